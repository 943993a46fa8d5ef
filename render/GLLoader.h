#pragma once

#include <SDL_opengl.h>

#include <cstddef>

// The OpenGL entry points beyond 1.1, looked up once at run time through
// SDL_GL_GetProcAddress (the first call of any of them does the lookup, so it
// must happen with a context current). A function the driver does not offer
// does nothing and returns 0 (glGetUniformLocation: -1), leaving
// out-parameters as the caller set them, so callers zero them first.
class GLLoader {
public:
    GLLoader() = delete;

    // The table in lookup order; null where the driver has no such function.
    struct EntryPoints {
        void(APIENTRY* ActiveTexture)(GLenum) = nullptr;
        void(APIENTRY* ClientActiveTexture)(GLenum) = nullptr;
        GLuint(APIENTRY* CreateShader)(GLenum) = nullptr;
        void(APIENTRY* ShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*) = nullptr;
        void(APIENTRY* CompileShader)(GLuint) = nullptr;
        void(APIENTRY* GetShaderiv)(GLuint, GLenum, GLint*) = nullptr;
        void(APIENTRY* GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
        void(APIENTRY* DeleteShader)(GLuint) = nullptr;
        GLuint(APIENTRY* CreateProgram)() = nullptr;
        void(APIENTRY* AttachShader)(GLuint, GLuint) = nullptr;
        void(APIENTRY* LinkProgram)(GLuint) = nullptr;
        void(APIENTRY* GetProgramiv)(GLuint, GLenum, GLint*) = nullptr;
        void(APIENTRY* GetProgramInfoLog)(GLuint, GLsizei, GLsizei*, GLchar*) = nullptr;
        void(APIENTRY* DeleteProgram)(GLuint) = nullptr;
        GLint(APIENTRY* GetUniformLocation)(GLuint, const GLchar*) = nullptr;
        void(APIENTRY* GenVertexArrays)(GLsizei, GLuint*) = nullptr;
        void(APIENTRY* BindVertexArray)(GLuint) = nullptr;
        void(APIENTRY* DeleteVertexArrays)(GLsizei, const GLuint*) = nullptr;
        void(APIENTRY* GenBuffers)(GLsizei, GLuint*) = nullptr;
        void(APIENTRY* BindBuffer)(GLenum, GLuint) = nullptr;
        void(APIENTRY* BufferData)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;
        void(APIENTRY* DeleteBuffers)(GLsizei, const GLuint*) = nullptr;
        void(APIENTRY* EnableVertexAttribArray)(GLuint) = nullptr;
        void(APIENTRY* VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei,
                                            const void*) = nullptr;
        void(APIENTRY* UseProgram)(GLuint) = nullptr;
        void(APIENTRY* UniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*) = nullptr;
        void(APIENTRY* Uniform1i)(GLint, GLint) = nullptr;
        void(APIENTRY* Uniform1f)(GLint, GLfloat) = nullptr;
        void(APIENTRY* GenerateMipmap)(GLenum) = nullptr;
        void*(APIENTRY* MapBuffer)(GLenum, GLenum) = nullptr;
        GLboolean(APIENTRY* UnmapBuffer)(GLenum) = nullptr;
    };
    static constexpr size_t kEntryPointCount = 31;
    // The names asked of SDL, in table order.
    static const char* const kEntryPointNames[kEntryPointCount];

    // Makes sure the table is filled (once per process) and returns it. Tests
    // may clear an entry to see the missing-function behaviour and put it
    // back afterwards.
    static EntryPoints& Table();

    static void glActiveTexture(GLenum texture);
    static void glClientActiveTexture(GLenum texture);
    static GLuint glCreateShader(GLenum type);
    static void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                               const GLint* length);
    static void glCompileShader(GLuint shader);
    static void glGetShaderiv(GLuint shader, GLenum pname, GLint* params);
    static void glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length,
                                   GLchar* infoLog);
    static void glDeleteShader(GLuint shader);
    static GLuint glCreateProgram();
    static void glAttachShader(GLuint program, GLuint shader);
    static void glLinkProgram(GLuint program);
    static void glGetProgramiv(GLuint program, GLenum pname, GLint* params);
    static void glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length,
                                    GLchar* infoLog);
    static void glDeleteProgram(GLuint program);
    static GLint glGetUniformLocation(GLuint program, const GLchar* name);
    static void glGenVertexArrays(GLsizei n, GLuint* arrays);
    static void glBindVertexArray(GLuint array);
    static void glDeleteVertexArrays(GLsizei n, const GLuint* arrays);
    static void glGenBuffers(GLsizei n, GLuint* buffers);
    static void glBindBuffer(GLenum target, GLuint buffer);
    static void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    static void glDeleteBuffers(GLsizei n, const GLuint* buffers);
    static void glEnableVertexAttribArray(GLuint index);
    static void glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, const void* pointer);
    static void glUseProgram(GLuint program);
    static void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                   const GLfloat* value);
    static void glUniform1i(GLint location, GLint v0);
    static void glUniform1f(GLint location, GLfloat v0);
    static void glGenerateMipmap(GLenum target);
    static void* glMapBuffer(GLenum target, GLenum access);
    static GLboolean glUnmapBuffer(GLenum target);
};

// Fills the entry-point table from SDL_GL_GetProcAddress, nulls included.
// Called through GLLoader's one-time guard; calling it again refreshes the table.
void LoadGLEntryPoints();

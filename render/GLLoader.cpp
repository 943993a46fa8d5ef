/*
 * Looks up OpenGL functions by name at run time and forwards calls to them through one
 * process-wide table. The first forwarder to run reaches LoadGLEntryPoints through the once flag
 * in Table, and each name is matched to its slot by position. Later calls read the filled table
 * and cost a flag check and a null test. An empty slot turns a call into nothing or into a fixed
 * answer.
 */
#include "render/GLLoader.h"

#include <SDL.h>

#include <mutex>

namespace {

// Shared by all contexts: pointers found with the first one serve later ones too, until
// LoadGLEntryPoints runs again.
GLLoader::EntryPoints g_entryPoints;
// Spent by the first Table call. A direct LoadGLEntryPoints before that leaves it unset, so Table
// would load once more.
std::once_flag g_loadOnce;

// Fn is deduced from the slot, so the cast takes its signature from EntryPoints. Nothing compares
// that signature with the named function: a name paired with the wrong slot still compiles.
template <typename Fn>
void Resolve(Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

} // namespace

// LoadGLEntryPoints takes these by index, so a name inserted in the middle shifts every later
// pairing. A new function needs a larger kEntryPointCount, a slot, a Resolve line and a forwarder;
// a list shorter than the count would end in null names.
const char* const GLLoader::kEntryPointNames[GLLoader::kEntryPointCount] = {
    "glActiveTexture",
    "glClientActiveTexture",
    "glCreateShader",
    "glShaderSource",
    "glCompileShader",
    "glGetShaderiv",
    "glGetShaderInfoLog",
    "glDeleteShader",
    "glCreateProgram",
    "glAttachShader",
    "glLinkProgram",
    "glGetProgramiv",
    "glGetProgramInfoLog",
    "glDeleteProgram",
    "glGetUniformLocation",
    "glGenVertexArrays",
    "glBindVertexArray",
    "glDeleteVertexArrays",
    "glGenBuffers",
    "glBindBuffer",
    "glBufferData",
    "glDeleteBuffers",
    "glEnableVertexAttribArray",
    "glVertexAttribPointer",
    "glUseProgram",
    "glUniformMatrix4fv",
    "glUniform1i",
    "glUniform1f",
    "glGenerateMipmap",
    "glMapBuffer",
    "glUnmapBuffer",
};

void LoadGLEntryPoints() {
    // Every slot is assigned, found or not, so a refresh also restores entries that a test has
    // cleared.
    GLLoader::EntryPoints& t = g_entryPoints;
    const char* const* n = GLLoader::kEntryPointNames;
    Resolve(t.ActiveTexture, n[0]);
    Resolve(t.ClientActiveTexture, n[1]);
    Resolve(t.CreateShader, n[2]);
    Resolve(t.ShaderSource, n[3]);
    Resolve(t.CompileShader, n[4]);
    Resolve(t.GetShaderiv, n[5]);
    Resolve(t.GetShaderInfoLog, n[6]);
    Resolve(t.DeleteShader, n[7]);
    Resolve(t.CreateProgram, n[8]);
    Resolve(t.AttachShader, n[9]);
    Resolve(t.LinkProgram, n[10]);
    Resolve(t.GetProgramiv, n[11]);
    Resolve(t.GetProgramInfoLog, n[12]);
    Resolve(t.DeleteProgram, n[13]);
    Resolve(t.GetUniformLocation, n[14]);
    Resolve(t.GenVertexArrays, n[15]);
    Resolve(t.BindVertexArray, n[16]);
    Resolve(t.DeleteVertexArrays, n[17]);
    Resolve(t.GenBuffers, n[18]);
    Resolve(t.BindBuffer, n[19]);
    Resolve(t.BufferData, n[20]);
    Resolve(t.DeleteBuffers, n[21]);
    Resolve(t.EnableVertexAttribArray, n[22]);
    Resolve(t.VertexAttribPointer, n[23]);
    Resolve(t.UseProgram, n[24]);
    Resolve(t.UniformMatrix4fv, n[25]);
    Resolve(t.Uniform1i, n[26]);
    Resolve(t.Uniform1f, n[27]);
    Resolve(t.GenerateMipmap, n[28]);
    Resolve(t.MapBuffer, n[29]);
    Resolve(t.UnmapBuffer, n[30]);
}

GLLoader::EntryPoints& GLLoader::Table() {
    // Concurrent first callers wait here until the table is filled. The load counts as done even
    // when every lookup gave null, so later calls do not repeat it.
    std::call_once(g_loadOnce, LoadGLEntryPoints);
    return g_entryPoints;
}

// Each forwarder calls the driver's function when there is one; the value
// after "?" is what a missing function answers.
#define KV_FORWARD_VOID(member, ...)                                                               \
    if (auto fn = Table().member) {                                                                \
        fn(__VA_ARGS__);                                                                           \
    }
// Declares fn in the function's own scope and ends in a return, so it has to be the last statement
// of a body. The caller supplies the closing semicolon.
#define KV_FORWARD_RESULT(member, fallback, ...)                                                   \
    auto fn = Table().member;                                                                      \
    return fn != nullptr ? fn(__VA_ARGS__) : (fallback)

void GLLoader::glActiveTexture(GLenum texture) {
    KV_FORWARD_VOID(ActiveTexture, texture);
}
void GLLoader::glClientActiveTexture(GLenum texture) {
    KV_FORWARD_VOID(ClientActiveTexture, texture);
}
// OpenGL also answers 0 when it cannot create a shader, so one test by the caller covers both
// cases.
GLuint GLLoader::glCreateShader(GLenum type) {
    KV_FORWARD_RESULT(CreateShader, 0u, type);
}
void GLLoader::glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string,
                              const GLint* length) {
    KV_FORWARD_VOID(ShaderSource, shader, count, string, length);
}
void GLLoader::glCompileShader(GLuint shader) {
    KV_FORWARD_VOID(CompileShader, shader);
}
void GLLoader::glGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
    KV_FORWARD_VOID(GetShaderiv, shader, pname, params);
}
void GLLoader::glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length,
                                  GLchar* infoLog) {
    KV_FORWARD_VOID(GetShaderInfoLog, shader, bufSize, length, infoLog);
}
void GLLoader::glDeleteShader(GLuint shader) {
    KV_FORWARD_VOID(DeleteShader, shader);
}
// No arguments follow the fallback, so __VA_ARGS__ is empty and the call becomes fn().
GLuint GLLoader::glCreateProgram() {
    KV_FORWARD_RESULT(CreateProgram, 0u);
}
void GLLoader::glAttachShader(GLuint program, GLuint shader) {
    KV_FORWARD_VOID(AttachShader, program, shader);
}
void GLLoader::glLinkProgram(GLuint program) {
    KV_FORWARD_VOID(LinkProgram, program);
}
void GLLoader::glGetProgramiv(GLuint program, GLenum pname, GLint* params) {
    KV_FORWARD_VOID(GetProgramiv, program, pname, params);
}
void GLLoader::glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length,
                                   GLchar* infoLog) {
    KV_FORWARD_VOID(GetProgramInfoLog, program, bufSize, length, infoLog);
}
void GLLoader::glDeleteProgram(GLuint program) {
    KV_FORWARD_VOID(DeleteProgram, program);
}
// The fallback is -1 because 0 is a valid location; OpenGL ignores uniform writes to -1.
GLint GLLoader::glGetUniformLocation(GLuint program, const GLchar* name) {
    KV_FORWARD_RESULT(GetUniformLocation, -1, program, name);
}
void GLLoader::glGenVertexArrays(GLsizei n, GLuint* arrays) {
    KV_FORWARD_VOID(GenVertexArrays, n, arrays);
}
void GLLoader::glBindVertexArray(GLuint array) {
    KV_FORWARD_VOID(BindVertexArray, array);
}
void GLLoader::glDeleteVertexArrays(GLsizei n, const GLuint* arrays) {
    KV_FORWARD_VOID(DeleteVertexArrays, n, arrays);
}
// When the function is missing, a zeroed array keeps its zeros, and 0 is the name that stands for
// no buffer.
void GLLoader::glGenBuffers(GLsizei n, GLuint* buffers) {
    KV_FORWARD_VOID(GenBuffers, n, buffers);
}
void GLLoader::glBindBuffer(GLenum target, GLuint buffer) {
    KV_FORWARD_VOID(BindBuffer, target, buffer);
}
void GLLoader::glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    KV_FORWARD_VOID(BufferData, target, size, data, usage);
}
void GLLoader::glDeleteBuffers(GLsizei n, const GLuint* buffers) {
    KV_FORWARD_VOID(DeleteBuffers, n, buffers);
}
void GLLoader::glEnableVertexAttribArray(GLuint index) {
    KV_FORWARD_VOID(EnableVertexAttribArray, index);
}
void GLLoader::glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                     GLsizei stride, const void* pointer) {
    KV_FORWARD_VOID(VertexAttribPointer, index, size, type, normalized, stride, pointer);
}
void GLLoader::glUseProgram(GLuint program) {
    KV_FORWARD_VOID(UseProgram, program);
}
void GLLoader::glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                  const GLfloat* value) {
    KV_FORWARD_VOID(UniformMatrix4fv, location, count, transpose, value);
}
void GLLoader::glUniform1i(GLint location, GLint v0) {
    KV_FORWARD_VOID(Uniform1i, location, v0);
}
void GLLoader::glUniform1f(GLint location, GLfloat v0) {
    KV_FORWARD_VOID(Uniform1f, location, v0);
}
void GLLoader::glGenerateMipmap(GLenum target) {
    KV_FORWARD_VOID(GenerateMipmap, target);
}
void* GLLoader::glMapBuffer(GLenum target, GLenum access) {
    KV_FORWARD_RESULT(MapBuffer, nullptr, target, access);
}
// The cast gives both sides of the conditional the type GLboolean; a plain GL_FALSE is an int and
// would widen the result.
GLboolean GLLoader::glUnmapBuffer(GLenum target) {
    KV_FORWARD_RESULT(UnmapBuffer, static_cast<GLboolean>(GL_FALSE), target);
}

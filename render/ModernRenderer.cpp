#include "render/ModernRenderer.h"

#include "framework/AsciiText.h"
#include "framework/Clock.h"
#include "framework/core/CoreAccess.h"
#include "render/GLLoader.h"
#include "render/Rend.h"

#include <cstddef>
#include <cstring>

namespace {

using GL = GLLoader;

constexpr const char* kVersion460 = "#version 460 core";
// Everything the program needs exists in GLSL 3.30, which every context this
// program can get compiles (Mesa's software renderer offers 4.5, not 4.6).
constexpr const char* kVersion330 = "#version 330 core";

constexpr const char* kVertexBody = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

constexpr const char* kFragmentBody = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTexture;
uniform float uBlurSigma;
out vec4 FragColor;
void main() {
    if (uUseTexture == 0) {
        FragColor = vColor;
        return;
    }
    if (uBlurSigma <= 0.0001) {
        FragColor = texture(uTex, vUV) * vColor;
        return;
    }
    vec2 texel = 1.0 / vec2(max(textureSize(uTex, 0), ivec2(1, 1)));
    float sigma = max(uBlurSigma, 0.0001);
    vec4 sum = vec4(0.0);
    float weightSum = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            float w = exp(-float(x * x + y * y) / (2.0 * sigma * sigma));
            sum += texture(uTex, vUV + vec2(float(x), float(y)) * texel) * w;
            weightSum += w;
        }
    }
    FragColor = (sum / max(weightSum, 0.000001)) * vColor;
}
)";

// Orthographic projection for (-1, 1, -1, 1, -1, 1): positions pass through.
constexpr GLfloat kProjection[16] = {
    1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
};

} // namespace

std::string ModernRenderer::VertexSource(const char* versionLine) {
    return std::string(versionLine) + kVertexBody;
}

std::string ModernRenderer::FragmentSource(const char* versionLine) {
    return std::string(versionLine) + kFragmentBody;
}

// Compiles and links one version of the program; 0 when it does not build.
bool ModernRenderer::BuildProgram(const char* versionLine) {
    const std::string vs = VertexSource(versionLine);
    const std::string fs = FragmentSource(versionLine);
    // Both stages are compiled so that both logs show up.
    const GLuint vertex = Rend::CompileShader(GL_VERTEX_SHADER, vs.c_str(), "modern_ui.vs");
    const GLuint fragment = Rend::CompileShader(GL_FRAGMENT_SHADER, fs.c_str(), "modern_ui.fs");
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) {
            GL::glDeleteShader(vertex);
        }
        if (fragment != 0) {
            GL::glDeleteShader(fragment);
        }
        return false;
    }
    GLuint linked = GL::glCreateProgram();
    if (linked != 0) {
        GL::glAttachShader(linked, vertex);
        GL::glAttachShader(linked, fragment);
        GL::glLinkProgram(linked);
        GLint status = 0;
        GL::glGetProgramiv(linked, GL_LINK_STATUS, &status);
        if (status != 1) {
            GLchar info[1024] = {};
            GL::glGetProgramInfoLog(linked, sizeof(info), nullptr, info);
            // Drivers end their logs with a line break; the line here has its own.
            CorePrint("(WW) Rend shader link failed (%s): %s\n", "modern_ui",
                      TrimTrailingLineBreaks(info).c_str());
            GL::glDeleteProgram(linked);
            linked = 0;
        }
    }
    GL::glDeleteShader(vertex);
    GL::glDeleteShader(fragment);
    program = linked;
    return program != 0;
}

bool ModernRenderer::Build() {
    if (built) {
        return available;
    }
    built = true;
    const char* version = nullptr;
    for (const char* candidate : {kVersion460, kVersion330}) {
        if (BuildProgram(candidate)) {
            version = candidate;
            break;
        }
    }
    if (version == nullptr) {
        CorePrint("<Error> Rend modern renderer: no shader program could be built (tried "
                  "\"%s\" and \"%s\"); nothing will be drawn.\n",
                  kVersion460, kVersion330);
        return false;
    }

    locProjection = GL::glGetUniformLocation(program, "uProjection");
    locUseTexture = GL::glGetUniformLocation(program, "uUseTexture");
    locTex = GL::glGetUniformLocation(program, "uTex");
    locBlurSigma = GL::glGetUniformLocation(program, "uBlurSigma");
    if (locProjection < 0 || locUseTexture < 0 || locTex < 0 || locBlurSigma < 0) {
        CorePrint("(WW) Rend modern renderer shader uniforms missing (projection=%d useTex=%d "
                  "tex=%d blur=%d)\n",
                  locProjection, locUseTexture, locTex, locBlurSigma);
        Destroy();
        return false;
    }

    GL::glGenVertexArrays(1, &vertexArray);
    GL::glGenBuffers(1, &vertexBuffer);
    GL::glGenBuffers(1, &indexBuffer);
    if (vertexArray == 0 || vertexBuffer == 0 || indexBuffer == 0) {
        CorePrint("(WW) Rend modern renderer failed to allocate VAO/VBO/EBO.\n");
        Destroy();
        return false;
    }
    GL::glBindVertexArray(vertexArray);
    GL::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    GL::glEnableVertexAttribArray(0);
    GL::glEnableVertexAttribArray(1);
    GL::glEnableVertexAttribArray(2);
    GL::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    GL::glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    GL::glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    GL::glBindVertexArray(0);
    GL::glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    available = true;
    shaderVersion = version;
    if (version == kVersion460) {
        CorePrint("Rend modern renderer initialized: OpenGL 4.6 core shader, VAO/VBO/EBO, "
                  "glDrawElements path.\n");
    } else {
        CorePrint("Rend modern renderer initialized: GLSL 3.30 core shader (\"%s\" did not "
                  "build on this context), VAO/VBO/EBO, glDrawElements path.\n",
                  kVersion460);
    }
    return true;
}

void ModernRenderer::Destroy() {
    if (indexBuffer != 0) {
        GL::glDeleteBuffers(1, &indexBuffer);
        indexBuffer = 0;
    }
    if (vertexBuffer != 0) {
        GL::glDeleteBuffers(1, &vertexBuffer);
        vertexBuffer = 0;
    }
    if (vertexArray != 0) {
        GL::glDeleteVertexArrays(1, &vertexArray);
        vertexArray = 0;
    }
    if (program != 0) {
        GL::glDeleteProgram(program);
        program = 0;
    }
    locProjection = locUseTexture = locTex = locBlurSigma = -1;
    uploadedIndices_.clear();
    available = false;
    inScope = false;
    scopeDepth = 0;
}

bool ModernRenderer::Begin(int width, int height) {
    if (inScope) {
        ++scopeDepth;
        return true;
    }
    if (!Build()) {
        return false;
    }
    viewportWidth = width < 2 ? 1 : width;
    viewportHeight = height < 2 ? 1 : height;
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GL::glUseProgram(program);
    GL::glBindVertexArray(vertexArray);
    GL::glUniformMatrix4fv(locProjection, 1, GL_FALSE, kProjection);
    GL::glUniform1i(locTex, 0);
    inScope = true;
    scopeDepth = 1;
    return true;
}

void ModernRenderer::End() {
    if (!inScope) {
        return;
    }
    if (scopeDepth < 2) {
        glBindTexture(GL_TEXTURE_2D, 0);
        GL::glBindVertexArray(0);
        GL::glUseProgram(0);
        inScope = false;
        scopeDepth = 0;
    } else {
        --scopeDepth;
    }
}

bool ModernRenderer::DrawElements(unsigned int mode, const UiVertex* vertices, int vertexCount,
                                  const uint32_t* indices, int indexCount, unsigned int texture,
                                  float lineWidth, float blurSigma, bool additive) {
    if (!inScope || vertexCount <= 0 || indexCount <= 0 || vertices == nullptr ||
        indices == nullptr || !available) {
        return false;
    }
    const int64_t t0 = Clock::NowNs();
    const auto vertexBytes = static_cast<GLsizeiptr>(vertexCount) * GLsizeiptr{sizeof(UiVertex)};
    const auto indexBytes = static_cast<GLsizeiptr>(indexCount) * GLsizeiptr{sizeof(uint32_t)};
    GL::glBindVertexArray(vertexArray);
    GL::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GL::glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices, GL_DYNAMIC_DRAW);
    const auto count = static_cast<size_t>(indexCount);
    if (uploadedIndices_.size() != count ||
        std::memcmp(uploadedIndices_.data(), indices, count * sizeof(uint32_t)) != 0) {
        GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        GL::glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_DYNAMIC_DRAW);
        uploadedIndices_.assign(indices, indices + count);
        bytesUploaded += static_cast<uint64_t>(indexBytes);
    }

    GL::glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    GL::glUniform1i(locUseTexture, texture != 0 ? 1 : 0);
    GL::glUniform1f(locBlurSigma, blurSigma);
    const bool addBlend = additive && texture != 0;
    if (addBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (mode == GL_LINES) {
        glLineWidth(lineWidth);
    }
    glDrawElements(static_cast<GLenum>(mode), indexCount, GL_UNSIGNED_INT, nullptr);
    if (addBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ++drawCalls;
    bytesUploaded += static_cast<uint64_t>(vertexBytes);
    submitSeconds += static_cast<double>(Clock::NowNs() - t0) / 1e9;
    return true;
}

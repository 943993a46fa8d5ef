/*
 * Draws user-interface triangles and lines through OpenGL, one batch per call. The outermost Begin
 * builds the programs and buffers on first use and sets up the viewport and blending; DrawElements
 * then uploads a batch, picks the cheapest program and blend state, draws, and tells frameColours
 * which pixels changed; the matching End unbinds everything. The bound program and the blending
 * switch are mirrored in members to spare repeated GL calls, so code drawing inside a scope by
 * other means must leave both as it found them. Building is attempted once, and Destroy is final.
 */
#include "render/ModernRenderer.h"

#include "framework/AsciiText.h"
#include "framework/Clock.h"
#include "framework/core/CoreAccess.h"
#include "render/GLLoader.h"
#include "render/Rend.h"

#include <algorithm>
#include <cmath>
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
// Every draw has one colour, so it is not interpolated: the software
// rasteriser then spends nothing on it per pixel.
flat out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// One source for every variant: UI_VARIANT (a UiShaderVariant value) is
// defined before it, the conditions on it are constant, and the compiler
// drops the branches (and the uniforms) a variant has no use for. The whole
// program branches on uUseTexture and uBlurSigma.
constexpr const char* kFragmentBody = R"(
#define COLOUR_ONLY (UI_VARIANT == 0)
#define TEXTURED (UI_VARIANT == 1)
#define WHOLE_PROGRAM (UI_VARIANT == 2)
in vec2 vUV;
flat in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTexture;
uniform float uBlurSigma;
out vec4 FragColor;
void main() {
    if (COLOUR_ONLY || (WHOLE_PROGRAM && uUseTexture == 0)) {
        FragColor = vColor;
        return;
    }
    if (TEXTURED || uBlurSigma <= 0.0001) {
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

// The whole program first, so that a context that cannot compile a version
// logs what the single program logged; then the cheap variants.
constexpr UiShaderVariant kBuildOrder[kUiShaderVariantCount] = {
    UiShaderVariant::TexturedBlur, UiShaderVariant::ColourOnly, UiShaderVariant::Textured};

constexpr size_t Index(UiShaderVariant variant) {
    return static_cast<size_t>(variant);
}

// Orthographic projection for (-1, 1, -1, 1, -1, 1): positions pass through.
constexpr GLfloat kProjection[16] = {
    1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
};

} // namespace

std::string ModernRenderer::VertexSource(const char* versionLine) {
    // The body starts with a line break, which ends the "#version" line.
    return std::string(versionLine) + kVertexBody;
}

std::string ModernRenderer::FragmentSource(const char* versionLine, UiShaderVariant variant) {
    // GLSL wants "#version" ahead of everything else, so the define follows it. The Textured
    // variant starts "#version 460 core", then "#define UI_VARIANT 1", and the line break that
    // opens the body ends the define.
    return std::string(versionLine) + "\n#define UI_VARIANT " +
           std::to_string(static_cast<int>(variant)) + kFragmentBody;
}

UiShaderVariant ModernRenderer::VariantFor(unsigned int texture, float blurSigma) {
    // The texture is asked about first: a sigma of 3 without a texture still gives ColourOnly, as
    // there is nothing to blur. The blur branch takes 25 samples per pixel where Textured takes
    // one.
    if (texture == 0) {
        return UiShaderVariant::ColourOnly;
    }
    return blurSigma <= 0.0001f ? UiShaderVariant::Textured : UiShaderVariant::TexturedBlur;
}

bool ModernRenderer::ReplacesDestination(unsigned int mode, const UiVertex* vertices,
                                         int vertexCount, unsigned int texture) {
    if (mode != GL_TRIANGLES || texture != 0 || vertices == nullptr) {
        return false;
    }
    // Reads the vertices and not the indices, so a translucent vertex that no triangle uses also
    // keeps blending on. With alpha 1 the blend is source x 1 + destination x 0, which is the
    // source itself.
    for (int i = 0; i < vertexCount; ++i) {
        if (!(vertices[i].a >= 1.0f)) { // NaN blends as it always did
            return false;
        }
    }
    return true;
}

// The vertex stage is only borrowed, since the caller shares it between variants and deletes it;
// the fragment stage is made and deleted here on every path.
unsigned int ModernRenderer::LinkVariant(unsigned int vertex, const char* versionLine,
                                         UiShaderVariant variant) {
    const std::string fs = fragmentSource(versionLine, variant);
    const GLuint fragment = Rend::CompileShader(GL_FRAGMENT_SHADER, fs.c_str(), "modern_ui.fs");
    if (vertex == 0 || fragment == 0) {
        if (fragment != 0) {
            GL::glDeleteShader(fragment);
        }
        return 0;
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
    // Deleting an attached shader only marks it: GL keeps it until the program goes, so a linked
    // program is not harmed.
    GL::glDeleteShader(fragment);
    return linked;
}

bool ModernRenderer::BuildPrograms(const char* versionLine) {
    const std::string vs = VertexSource(versionLine);
    // The vertex stage is shared; the first variant's fragment stage is
    // compiled even when it fails, so that both logs show up.
    const GLuint vertex = Rend::CompileShader(GL_VERTEX_SHADER, vs.c_str(), "modern_ui.vs");
    bool ok = true;
    for (UiShaderVariant variant : kBuildOrder) {
        // The result is stored before it is checked, so the clean-up below finds each variant
        // linked so far. A failure thus empties all the slots, and variants of two GLSL versions
        // never mix.
        programs[Index(variant)].program = LinkVariant(vertex, versionLine, variant);
        if (programs[Index(variant)].program == 0) {
            ok = false;
            break;
        }
    }
    if (vertex != 0) {
        GL::glDeleteShader(vertex);
    }
    if (!ok) {
        DeletePrograms();
    }
    return ok;
}

void ModernRenderer::DeletePrograms() {
    for (UiProgram& p : programs) {
        if (p.program != 0) {
            GL::glDeleteProgram(p.program);
        }
        p = UiProgram{};
    }
}

bool ModernRenderer::Build() {
    if (built) {
        return available;
    }
    // Set before the work starts, so that a failed build is not repeated on each Begin; later
    // calls then return the false left in available.
    built = true;
    const char* version = nullptr;
    for (const char* candidate : {kVersion460, kVersion330}) {
        if (BuildPrograms(candidate)) {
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

    // Each variant needs the projection, the textured ones the sampler, the
    // whole program all four; the uniforms that never change are set here.
    for (UiShaderVariant variant : kBuildOrder) {
        UiProgram& p = programs[Index(variant)];
        p.locProjection = GL::glGetUniformLocation(p.program, "uProjection");
        p.locUseTexture = GL::glGetUniformLocation(p.program, "uUseTexture");
        p.locTex = GL::glGetUniformLocation(p.program, "uTex");
        p.locBlurSigma = GL::glGetUniformLocation(p.program, "uBlurSigma");
        const bool textured = variant != UiShaderVariant::ColourOnly;
        const bool whole = variant == UiShaderVariant::TexturedBlur;
        // A location of -1 is a failure only where the variant uses the uniform. ColourOnly is
        // expected to lack the sampler, for instance, while TexturedBlur must have all four.
        if (p.locProjection < 0 || (textured && p.locTex < 0) ||
            (whole && (p.locUseTexture < 0 || p.locBlurSigma < 0))) {
            CorePrint("(WW) Rend modern renderer shader uniforms missing (projection=%d "
                      "useTex=%d tex=%d blur=%d)\n",
                      p.locProjection, p.locUseTexture, p.locTex, p.locBlurSigma);
            Destroy();
            return false;
        }
        // glUniform calls write to the program in use, so it is bound first. The values belong to
        // the program and outlast switches to another one, which is why draws do not set them
        // again.
        GL::glUseProgram(p.program);
        GL::glUniformMatrix4fv(p.locProjection, 1, GL_FALSE, kProjection);
        if (textured) {
            // Sampler value 0 means texture unit 0, the unit DrawElements activates before it
            // binds a texture.
            GL::glUniform1i(p.locTex, 0);
        }
    }
    GL::glUseProgram(0);

    GL::glGenVertexArrays(1, &vertexArray);
    GL::glGenBuffers(1, &vertexBuffer);
    GL::glGenBuffers(1, &indexBuffer);
    if (vertexArray == 0 || vertexBuffer == 0 || indexBuffer == 0) {
        CorePrint("(WW) Rend modern renderer failed to allocate VAO/VBO/EBO.\n");
        Destroy();
        return false;
    }
    // The vertex array must be bound first, as it records the index buffer and the attribute
    // layout that follow. Begin then needs only this one bind to bring them back.
    GL::glBindVertexArray(vertexArray);
    GL::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    GL::glEnableVertexAttribArray(0);
    GL::glEnableVertexAttribArray(1);
    GL::glEnableVertexAttribArray(2);
    // The attribute numbers match the layout locations in the vertex shader. Within each 32-byte
    // vertex the position starts at byte 0, the texture coordinates at 8 and the colour at 16.
    GL::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offsetof(UiVertex, x)));
    GL::glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offsetof(UiVertex, u)));
    GL::glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(offsetof(UiVertex, r)));
    // The vertex array goes first: unbinding the index buffer while it is still bound would take
    // that buffer out of it.
    GL::glBindVertexArray(0);
    GL::glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    available = true;
    shaderVersion = version;
    // Comparing pointers is enough, because version was copied from one of these two constants.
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
    DeletePrograms();
    // This list mirrors the index buffer just deleted, so it goes with it. The flag built stays
    // set, which makes a later Build or Begin answer false instead of starting afresh.
    uploadedIndices_.clear();
    available = false;
    inScope = false;
    scopeDepth = 0;
}

bool ModernRenderer::Begin(int width, int height) {
    // A nested Begin ignores its width and height and keeps the outer viewport, but still needs an
    // End of its own.
    if (inScope) {
        ++scopeDepth;
        return true;
    }
    if (!Build()) {
        return false;
    }
    // Zero and negative sizes become 1 as well, so a collapsed window still has a one-pixel
    // viewport.
    viewportWidth = width < 2 ? 1 : width;
    viewportHeight = height < 2 ? 1 : height;
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    blending_ = true;
    // The query can return a front and a back mode, hence two entries. Outlined or smoothed
    // triangles do not fill whole pixels, so writing them without blending would give different
    // edges.
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    solidTriangles_ = polygonMode[0] == GL_FILL && polygonMode[1] == GL_FILL &&
                      glIsEnabled(GL_POLYGON_SMOOTH) == GL_FALSE;
    // Fills come first in most windows; the projection and sampler of every
    // variant were set when it was built.
    boundVariant_ = -1;
    UseVariant(UiShaderVariant::ColourOnly);
    GL::glBindVertexArray(vertexArray);
    frameColours.Forget();
    inScope = true;
    scopeDepth = 1;
    return true;
}

void ModernRenderer::UseVariant(UiShaderVariant variant) {
    if (boundVariant_ != static_cast<int>(variant)) {
        GL::glUseProgram(programs[Index(variant)].program);
        boundVariant_ = static_cast<int>(variant);
    }
}

void ModernRenderer::SetBlending(bool on) {
    if (blending_ == on) {
        return;
    }
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    blending_ = on;
}

bool ModernRenderer::StencilPassesAll() {
    // With the test off there is nothing to suspend: DrawElements takes true as the order to
    // switch it off and then on again.
    if (glIsEnabled(GL_STENCIL_TEST) != GL_TRUE) {
        return false;
    }
    // Back faces count too, since culling is off in a scope and triangles of either winding are
    // drawn.
    GLint func = 0, backFunc = 0, pass = 0, backPass = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_BACK_FUNC, &backFunc);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &pass);
    glGetIntegerv(GL_STENCIL_BACK_PASS_DEPTH_PASS, &backPass);
    // The depth test is off in a scope, so a fragment that passes the
    // stencil meets only the depth-pass operation.
    return func == GL_ALWAYS && backFunc == GL_ALWAYS && pass == GL_KEEP && backPass == GL_KEEP;
}

PixelBounds ModernRenderer::DrawablePixels() const {
    PixelBounds drawable{0, 0, viewportWidth, viewportHeight};
    if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        // GL gives the scissor as origin and size, while the bounds take two corners: a box of 10,
        // 20, 30, 40 becomes 10, 20, 40, 60.
        drawable = drawable.Intersect({box[0], box[1], box[0] + box[2], box[1] + box[3]});
    }
    return drawable;
}

bool ModernRenderer::ReachedPixels(unsigned int mode, const UiVertex* vertices, int vertexCount,
                                   float lineWidth, PixelBounds& reached) const {
    // Starts from the first vertex, so callers must pass at least one; DrawElements has turned
    // away empty batches by then.
    float x1 = vertices[0].x, y1 = vertices[0].y, x2 = x1, y2 = y1;
    for (int i = 0; i < vertexCount; ++i) {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y)) {
            return false;
        }
        x1 = std::min(x1, vertices[i].x);
        y1 = std::min(y1, vertices[i].y);
        x2 = std::max(x2, vertices[i].x);
        y2 = std::max(y2, vertices[i].y);
    }
    // Wide and smoothed lines reach past their ends and sides.
    const double reach = mode == GL_LINES ? std::max(lineWidth, 1.0f) / 2.0 + 1.5 : kEdgeSlackPx;
    reached = PixelsWithin(x1, y1, x2, y2, viewportWidth, viewportHeight, -reach)
                  .Intersect(DrawablePixels());
    return true;
}

void ModernRenderer::TouchPixels(unsigned int mode, const UiVertex* vertices, int vertexCount,
                                 float lineWidth) {
    PixelBounds reached;
    if (!ReachedPixels(mode, vertices, vertexCount, lineWidth, reached)) {
        // Without usable positions the whole viewport is noted. Noting too much only forgets known
        // colours, whereas noting too little would keep colours that the draw has changed.
        reached = {0, 0, viewportWidth, viewportHeight};
    }
    frameColours.Touch(reached);
}

void ModernRenderer::End() {
    // An End without an open scope does nothing, so it may follow a Begin that returned false.
    if (!inScope) {
        return;
    }
    // The outermost level has depth 1. Deeper levels only count down and leave the bindings to the
    // scope around them.
    if (scopeDepth < 2) {
        // Blending stays on after a scope, as the scope found it set.
        SetBlending(true);
        glBindTexture(GL_TEXTURE_2D, 0);
        GL::glBindVertexArray(0);
        GL::glUseProgram(0);
        boundVariant_ = -1;
        frameColours.Forget();
        inScope = false;
        scopeDepth = 0;
    } else {
        --scopeDepth;
    }
}

bool ModernRenderer::DrawElements(unsigned int mode, const UiVertex* vertices, int vertexCount,
                                  const uint32_t* indices, int indexCount, unsigned int texture,
                                  float lineWidth, float blurSigma, bool additive, bool replace,
                                  std::span<const PixelBounds> touched) {
    if (!inScope || vertexCount <= 0 || indexCount <= 0 || vertices == nullptr ||
        indices == nullptr || !available) {
        return false;
    }
    const int64_t t0 = Clock::NowNs();
    const auto vertexBytes = static_cast<GLsizeiptr>(vertexCount) * GLsizeiptr{sizeof(UiVertex)};
    const auto indexBytes = static_cast<GLsizeiptr>(indexCount) * GLsizeiptr{sizeof(uint32_t)};
    // The index buffer binding is part of the vertex array's state, so the array is bound again in
    // case other code changed it; the upload below would otherwise attach the buffer to a
    // different array.
    GL::glBindVertexArray(vertexArray);
    GL::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    GL::glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices, GL_DYNAMIC_DRAW);
    const auto count = static_cast<size_t>(indexCount);
    // The sizes are compared first, so the byte comparison never reads past the stored list. When
    // both match, the buffer still attached to the vertex array already holds these indices.
    if (uploadedIndices_.size() != count ||
        std::memcmp(uploadedIndices_.data(), indices, count * sizeof(uint32_t)) != 0) {
        GL::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        GL::glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_DYNAMIC_DRAW);
        uploadedIndices_.assign(indices, indices + count);
        bytesUploaded += static_cast<uint64_t>(indexBytes);
    }

    const UiShaderVariant variant =
        singleProgram ? UiShaderVariant::TexturedBlur : VariantFor(texture, blurSigma);
    UseVariant(variant);
    GL::glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only the whole program has these uniforms. They keep their last values, so both are set on
    // every draw that uses it, or a plain image could inherit the blur of the one before.
    if (variant == UiShaderVariant::TexturedBlur) {
        const UiProgram& whole = programs[Index(variant)];
        GL::glUniform1i(whole.locUseTexture, texture != 0 ? 1 : 0);
        GL::glUniform1f(whole.locBlurSigma, blurSigma);
    }
    // With replace the caller vouches for the colours and the alpha scan is skipped. Neither route
    // applies when triangles do not cover whole pixels or when singleProgram asks for blending
    // throughout.
    const bool opaque = !singleProgram && solidTriangles_ &&
                        (replace || ReplacesDestination(mode, vertices, vertexCount, texture));
    SetBlending(!opaque);
    // Additive has no effect without a texture. With source 0.8, alpha 0.5 and destination 0.3,
    // adding gives 0.4 + 0.3 = 0.7, where the usual blend gives 0.4 + 0.15 = 0.55.
    const bool addBlend = additive && texture != 0;
    if (addBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (mode == GL_LINES) {
        glLineWidth(lineWidth);
    }
    // Asked anew for each draw, since the stencil may be changed between draws; the test is
    // switched back on straight after, so the caller's setting survives.
    const bool stencilOff = StencilPassesAll();
    if (stencilOff) {
        glDisable(GL_STENCIL_TEST);
    }
    // The null pointer is an offset of 0 into the bound index buffer, not client memory.
    glDrawElements(static_cast<GLenum>(mode), indexCount, GL_UNSIGNED_INT, nullptr);
    if (stencilOff) {
        glEnable(GL_STENCIL_TEST);
    }
    if (touched.empty()) {
        TouchPixels(mode, vertices, vertexCount, lineWidth);
    } else {
        // Each box is noted separately: two small pieces in opposite corners would otherwise mark
        // nearly the whole window as changed.
        const PixelBounds drawable = DrawablePixels();
        for (const PixelBounds& box : touched) {
            frameColours.Touch(box.Intersect(drawable));
        }
    }
    // Returns to the blend function that Begin set, for code that draws in the scope without
    // coming through here.
    if (addBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    ++drawCalls;
    ++variantDraws[Index(variant)];
    unblendedDraws += opaque ? 1 : 0;
    // Index bytes were added above only if sent: a rectangle of 4 vertices and 6 new indices
    // counts 128 + 24 = 152 bytes, and 128 when the indices repeat.
    bytesUploaded += static_cast<uint64_t>(vertexBytes);
    // This is the time spent in the calls on this side; GL may carry out the draw later.
    submitSeconds += static_cast<double>(Clock::NowNs() - t0) / 1e9;
    return true;
}

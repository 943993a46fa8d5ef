/*
 * Draws the program's frames with OpenGL and turns shapes, textured quads and clips into calls on
 * ModernRenderer and GL. Render resets the per-frame state, lets the hooks draw the windows, then
 * adds the overlays and presents. Apart from a fill turned into a clear, shapes go through
 * InScope, which checks the clips, settles the frame's delayed colour clear and opens a draw scope
 * if none is open. The innermost clip of the stack acts through a stencil mark or the scissor, and
 * the caller's own scissor is kept apart from the clip's. Init needs a current GL context.
 */
#include "render/Rend.h"

#include "framework/AsciiText.h"
#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/LaunchConfig.h"
#include "framework/Timer.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/core/LayerHooks.h"
#include "framework/input/Mouse.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/BezierCurve.h"
#include "render/CaptureSlot.h"
#include "render/DebugDraw.h"
#include "render/DirScanner.h"
#include "render/GLLoader.h"
#include "render/GLProfile.h"
#include "render/ImageDecoder.h"
#include "render/ModernRenderer.h"
#include "render/TTF.h"
#include "render/TextGrid.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>

namespace {

void SetLoadingProgress(const char* text, double fraction) {
    Hooks().LoadingProgress(text, fraction);
}

// Counts below this keep every index of a draw inside a signed 32-bit count.
constexpr size_t kMaxPoints = size_t{1} << 31;
// Callers refuse a count equal to this or above, so the largest batch is 357913941 quads, whose
// 2147483646 indices still fit an int.
constexpr size_t kMaxQuads = 357913942; // 6 indices per quad stay below 2^31

float LineWidth(float width) {
    return width > 1.0f ? width : 1.0f; // NaN, 0 and negatives give 1
}

ClipRect Normalized(float x1, float y1, float x2, float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// The bounding rectangle of both, so it also holds the gap between two that lie apart. That suits
// the stencil marks, which only need an area that holds them all.
ClipRect Union(const ClipRect& a, const ClipRect& b) {
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

Rend::ScissorState QueryScissor() {
    Rend::ScissorState state;
    state.enabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    state.x = box[0];
    state.y = box[1];
    state.width = box[2];
    state.height = box[3];
    return state;
}

// The GL scissor switch and box, as they are given.
void SetGlScissor(const Rend::ScissorState& state) {
    // GL refuses a negative width or height and would keep the previous box, so negative sizes
    // become 0, which lets no pixel through.
    glScissor(state.x, state.y, std::max(state.width, 0), std::max(state.height, 0));
    if (state.enabled) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Clears the buffers of mask within box (the whole buffer when box is null)
// and leaves the GL scissor as it was.
void ClearWithin(const ClipPixelBox* box, GLbitfield mask) {
    // glClear obeys the scissor but neither the viewport nor the stencil test, so the scissor
    // alone bounds the clear. The state is read back from GL, not from g_scissorClip, so that a
    // box cut by a held clip returns exactly as it was.
    const Rend::ScissorState saved = QueryScissor();
    if (box != nullptr) {
        SetGlScissor({true, box->x, box->y, box->width, box->height});
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glClear(mask);
    SetGlScissor(saved);
}

// Writes value into the stencil of box (the whole buffer when box is null).
void ClearStencil(const ClipPixelBox* box, GLint value) {
    // The stencil write mask applies to clears too; a narrower mask left by other code would drop
    // bits of value. The clear value goes back to 0 afterwards so that it does not leak into a
    // later stencil clear.
    glStencilMask(0xFF);
    glClearStencil(value);
    ClearWithin(box, GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
}

// The clip held by the scissor, when one is: its pixels, and the caller's
// own scissor, which acts within it. Scissor state belongs to the context, as
// do GetScissor and its siblings, so this lives beside it; owner is the Rend
// whose clip it is.
struct ScissorClip {
    const Rend* owner = nullptr;
    ClipPixelBox box;
    Rend::ScissorState caller;
};
// One holder at a time for all Rend objects. While owner is null, box and caller are leftovers and
// must not be read.
ScissorClip g_scissorClip;

// Sets the GL scissor to the caller's, cut to the held clip when there is one.
void ApplyCallerScissor(const Rend::ScissorState& caller) {
    if (g_scissorClip.owner == nullptr) {
        SetGlScissor(caller);
        return;
    }
    // The overlap of the two boxes, with sizes floored at 0. A clip box at (100, 100) of 200 by
    // 200 and a caller's at (250, 50) of 100 by 100 give (250, 100) of 50 by 50.
    ClipPixelBox box = g_scissorClip.box;
    if (caller.enabled) {
        const int x1 = std::max(box.x, caller.x);
        const int y1 = std::max(box.y, caller.y);
        const int x2 = std::min(box.x + box.width, caller.x + std::max(caller.width, 0));
        const int y2 = std::min(box.y + box.height, caller.y + std::max(caller.height, 0));
        box = {x1, y1, std::max(x2 - x1, 0), std::max(y2 - y1, 0)};
    }
    // The test is on even when the caller has its own switched off, because the clip must still
    // cut.
    SetGlScissor({true, box.x, box.y, box.width, box.height});
}

// Lets every pixel through while the stencil test stays enabled. The test must not be switched off
// instead: CheckClipStillOn takes a disabled test as the end of all clips.
void PassStencil() {
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

} // namespace

// An empty rectangle gives a box of size 0 at the origin, and bounds that cross also give size 0,
// so the result can go to glScissor as it is.
ClipPixelBox ClipPixels(const ClipRect& rect, int windowWidth, int windowHeight) {
    if (rect.Empty()) {
        return {};
    }
    const PixelBounds b =
        PixelsWithin(rect.x1, rect.y1, rect.x2, rect.y2, windowWidth, windowHeight, 0.0);
    return {b.x0, b.y0, std::max(b.x1 - b.x0, 0), std::max(b.y1 - b.y0, 0)};
}

// The helpers are made here because Init uses textGrid, dirScanner and modern without a null
// check.
Rend::Rend() {
    CorePrint("Rend.Rend()\n");
    textGrid = std::make_unique<TextGrid>();
    dirScanner = std::make_unique<DirScanner>();
    bezier = std::make_unique<BezierCurve>();
    captureSlots = std::make_unique<CaptureSlot[]>(kCaptureSlotCount);
    modern = std::make_unique<ModernRenderer>();
}

Rend::~Rend() {
    CorePrint("Rend.~Rend()\n");
    // The held clip is global and outlives this object, so its owner pointer must not be left
    // dangling. Only the pointer is dropped; the GL scissor is not touched.
    if (g_scissorClip.owner == this) {
        g_scissorClip.owner = nullptr;
    }
    // After Destroy this finds nothing left to release.
    if (modern) {
        modern->Destroy();
    }
    if (captureSlots) {
        ReleaseCaptureSlots(std::span<CaptureSlot>(captureSlots.get(), kCaptureSlotCount));
    }
}

// A missing font, a failed shader build, an image that cannot be decoded and a failed scan do not
// stop the start: their results are logged or left for later, and the return value is just
// rendererActive.
bool Rend::Init() {
    CorePrint("Rend.Init()\n");
    SetLoadingProgress("Loading renderer", 0.12);

    if (CoreSDL* sdl = CorePlatform()) {
        windowWidth = sdl->currentWidth;
        windowHeight = sdl->currentHeight;
    }
    glViewport(0, 0, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetBlend(blend);

    SetLoadingProgress("Loading renderer fonts", 0.3);
    font = std::make_unique<TTF>();
    font->baseSize = fontBaseSize;
    font->widthReference = fontBaseSize / 2;
    font->Init(); // a missing font only means no text

    SetLoadingProgress("Loading renderer assets", 0.48);
    textGrid->Init();
    modern->Build(); // drawing reports a failed build later
    LoadImage();

    SetLoadingProgress("Scanning filesystem", 0.72);
    dirScanner->path = LaunchConfig::GetProjectsDir();
    const std::string scanError = dirScanner->Scan();
    if (!scanError.empty()) {
        Log::WriteF(Level::Error, "Renderer", "Rend.Init() directory scan: %s", scanError.c_str());
        CorePrint("<Error> Rend.Init() - %s\n", scanError.c_str());
    } else {
        textGrid->text = dirScanner->JoinEntries();
    }

    SetLoadingProgress("Loading renderer", 0.95);
    return rendererActive;
}

// modern stays allocated with its GL objects released, so the destructor may call its Destroy
// again. textGrid and dirScanner are gone, so Init cannot be run on this object afterwards. The
// capture slots wait for the destructor.
void Rend::Destroy() {
    if (CoreSDL* sdl = CorePlatform()) {
        sdl->SetCursor(0);
    }
    font.reset();
    bezier.reset();
    dirScanner.reset();
    textGrid.reset();
    if (modern) {
        modern->Destroy();
    }
    CorePrint("Rend.Destroy()\n");
}

// With the clip reference at 0, the next clip that needs a mark first clears the whole stencil,
// whatever the bounds of earlier marks were.
void Rend::Resize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A resized buffer keeps no stencil values to rely on.
    clipReference = 0;
}

// Switching off disables only GL_BLEND; the blend function and the two smoothing switches keep
// their state. The flag is kept so that Init can apply a choice made before it.
void Rend::SetBlend(bool on) {
    CorePrint("Rend.SetBlend(%d)\n", on ? 1 : 0);
    blend = on;
    if (on) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
}

void Rend::SetDepthTest(bool on) {
    CorePrint("Rend.SetDepthTest(%d)\n", on ? 1 : 0);
    depthTest = on;
    if (on) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Rend::SetWireframe(bool on) {
    CorePrint("Rend.SetWireframe(%d)\n", on ? 1 : 0);
    wireframe = on;
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Tries the runtime image, then the demo image if it is another file. The second attempt passes no
// error string, so a double failure logs the first file's reason. The old imageTexture is
// overwritten, not deleted, which is why ReloadTexture frees it first.
void Rend::LoadImage() {
    const std::string runtimePath = LaunchConfig::GetRuntimeImageFile();
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    std::string error;
    if (!DecodeImageFile(runtimePath, pixels, width, height, &error)) {
        const std::string demoPath = LaunchConfig::GetDemoImageFile();
        if (!demoPath.empty() && demoPath != runtimePath &&
            DecodeImageFile(demoPath, pixels, width, height, nullptr)) {
            error.clear();
        }
    }
    if (!error.empty()) {
        CorePrint("(WW) Rend::LoadImage() failed: %s (%s)\n", runtimePath.c_str(), error.c_str());
        imageTexture = 0;
        return;
    }
    imageTexture = CreateRgbaTexture(pixels.data(), width, height, false);
}

namespace {
int g_textureSizeLimit = 0;
} // namespace

// Zero or a negative value lifts the limit. It holds for every Rend, and only for textures created
// afterwards.
void Rend::LimitTextureSize(int pixels) {
    g_textureSizeLimit = std::max(pixels, 0);
}

// With a context maximum of 16384, a limit of 4096 gives 4096, and a limit of 0 or of 32768 gives
// 16384.
int Rend::MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    const int context = std::max(static_cast<int>(size), 0);
    return g_textureSizeLimit > 0 ? std::min(context, g_textureSizeLimit) : context;
}

// Expects tightly packed rows of 4 bytes a pixel. Returns 0 for bad arguments, an oversized image
// or a failed upload; otherwise the caller owns the name and frees it with DeleteTexture. Texture
// binding 0 is left behind, not the caller's earlier binding.
unsigned int Rend::CreateRgbaTexture(const uint8_t* pixels, int width, int height, bool smooth) {
    const int maxSize = MaxTextureSize();
    if (pixels == nullptr || width < 1 || height < 1 || width > maxSize || height > maxSize) {
        return 0;
    }
    // Errors left by earlier calls must not count as this upload's.
    GLProfile::DrainErrors();
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows follow each other without padding. Under an alignment of 8 left by other code, a row 3
    // pixels wide would be read as 16 bytes instead of 12 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const bool uploaded = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!uploaded) {
        GLProfile::DrainErrors();
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

void Rend::DeleteTexture(unsigned int texture) {
    if (texture != 0) {
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
}

bool Rend::ReloadTexture() {
    CorePrint("Rend.ReloadTexture()\n");
    if (imageTexture != 0) {
        glDeleteTextures(1, &imageTexture);
        imageTexture = 0;
    }
    LoadImage();
    return imageTexture != 0;
}

// A new object replaces the old one, so what that held, such as inScope and frameColours, is not
// carried over. After a failed build modern is still set, and the return value tells the outcome.
bool Rend::ReloadShaders() {
    CorePrint("Rend.ReloadShaders()\n");
    if (modern) {
        modern->Destroy();
    }
    modern = std::make_unique<ModernRenderer>();
    return modern->Build();
}

bool Rend::IsModernRendererAvailable() const {
    return modern && modern->available;
}

void Rend::UpdateMouseNdc() {
    Mouse* pointer = CoreMouse();
    if (pointer == nullptr) {
        return;
    }
    int w = 1;
    int h = 1;
    CoreScreenSize(w, h);
    // Only the upper side is clamped: in a window 800 wide, x = 900 becomes 800, while a negative
    // x goes on unchanged.
    Mouse& mouse = *pointer;
    double panX = 0.0;
    double panY = 0.0;
    Hooks().GlobalPan(panX, panY);
    // A pointer past the right or bottom edge counts as on it.
    const PointerPosition p =
        PixelToPointer(std::min(w, mouse.x), std::min(h, mouse.y), w, h, panX, panY);
    mouse.pointerX = p.x;
    mouse.pointerY = p.y;
    mouse.pointerZ = 0.0;
}

// The order matters: clips left open by the last frame are dropped first, the colour clear is only
// marked as due, and the windows are drawn before the overlays that lie on top of them. The clock
// readings split the frame into UI, submission, overlay and swap time.
void Rend::Render() {
    ++frameCounter;
    // 180 frames make half a turn, so frameSin and frameCos repeat every 360 frames; at frame 90
    // frameSin is 1.
    const float angle = static_cast<float>(frameCounter) / 180.0f * 3.1415927f;
    frameSin = std::sin(angle);
    frameCos = std::cos(angle);
    uiSeconds = submitSeconds = swapSeconds = overlaySeconds = 0.0;

    CoreSDL* sdl = CorePlatform();
    const bool doubleBuffered = sdl == nullptr || sdl->doubleBuffered;
    glDrawBuffer(doubleBuffered ? GL_BACK : GL_FRONT);
    ResetClipStack();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Nothing writes depth, only a clip's mark writes the stencil, and a
    // swap may leave both undefined; so the frame starts from an unknown
    // stencil that its first mark clears (ApplyClip). A frame whose clips
    // the scissor holds, as the main window's are, clears neither: on the
    // software rasteriser that whole clear was about a tenth of a frame's
    // work. The colour clear waits for the first draw: an opaque full-screen
    // window replaces every pixel and needs none.
    colourClearPending_ = true;
    clipReference = 0;
    markedBounds_ = {};

    const int64_t t0 = Clock::NowNs();
    if (modern) {
        modern->submitSeconds = 0.0;
    }
    DebugDraw::Age(DebugAgeStep());
    UpdateMouseNdc();
    DrawWindows();
    // If no window drew anything, the clear is still due. It must happen before the status bar, or
    // the overlays would land on whatever the buffer held.
    SettleFrameClear(false);
    DebugDraw::DropOneFrame();
    // What debug drawing is left ages by the frame.
    if (!DebugDraw::Lines().empty() || !DebugDraw::Labels().empty()) {
        Redraws().Request();
    }
    const int64_t t1 = Clock::NowNs();
    submitSeconds = modern ? modern->submitSeconds : 0.0;
    // Submission happens within the window drawing, so it is taken out: 5 ms between the readings
    // with 2 ms of submission count as 3 ms of UI. The floor of 0 covers two measurements that
    // disagree slightly.
    uiSeconds = std::max(static_cast<double>(t1 - t0) / 1e9 - submitSeconds, 0.0);

    Hooks().DrawStatusBar();
    if (Vextra* shell = CoreShell()) {
        DebugDraw::DrawOverlay(shell);
    }
    Hooks().DrawToasts();

    const int64_t t2 = Clock::NowNs();
    overlaySeconds = static_cast<double>(t2 - t1) / 1e9;
    // Without a platform the frame still goes to the back buffer but cannot be swapped. glFinish
    // waits until GL has completed the drawing, so swapSeconds includes that wait.
    if (doubleBuffered && sdl != nullptr) {
        sdl->SwapWindow();
    } else {
        glFinish();
    }
    swapSeconds = static_cast<double>(Clock::NowNs() - t2) / 1e9;
}

float Rend::DebugAgeStep() {
    // One frame at 60 Hz without a clock; else the time since the last frame.
    constexpr float kFallback = 1.0f / 60.0f;
    if (g_core == nullptr || !g_core->masterTimer) {
        return kFallback;
    }
    g_core->masterTimer->Stop();
    const double now = g_core->masterTimer->Elapsed();
    const double previous = lastFrameSeconds_;
    // Stored before the test below, so a first frame or a clock that ran backwards gives 1/60 once
    // and the next frame measures from here. From 9.50 to 9.75 seconds the step is 0.25.
    lastFrameSeconds_ = now;
    if (previous < 0.0 || now < previous) {
        return kFallback;
    }
    return static_cast<float>(now - previous);
}

void Rend::DrawWindows() {
    Hooks().DrawWindows(*this);
}

// EndDraw belongs only to a BeginDraw that returned true; InScope keeps to that rule.
bool Rend::BeginDraw() {
    return modern && modern->Begin(windowWidth, windowHeight);
}

void Rend::EndDraw() {
    if (modern) {
        modern->End();
    }
}

// PlanFill replaces blending by the colour recorded for the pixels. Code that changes pixels by
// other means has to call this, or a later translucent fill may be composed over a colour that is
// no longer there.
void Rend::ForgetFrameColours() {
    if (modern) {
        modern->frameColours.Forget();
    }
}

// Runs draw with the frame ready for it. The clip check comes first, then the due clear, then the
// scope. Inside an open scope the draw joins it; otherwise it gets a scope of its own. draw is not
// called without a renderer or after a failed BeginDraw, so the lambdas use modern without a null
// check.
template <typename Draw>
bool Rend::InScope(Draw&& draw, bool replacesFrame) {
    if (!modern) {
        return false;
    }
    if (!clipStack.empty()) {
        CheckClipStillOn();
    }
    if (colourClearPending_) {
        SettleFrameClear(replacesFrame);
    }
    if (modern->inScope) {
        return draw();
    }
    if (!BeginDraw()) {
        return false;
    }
    const bool drawn = draw();
    EndDraw();
    return drawn;
}

namespace {

UiVertex Vertex(float x, float y, float u, float v, const GLColor& c) {
    return {x, y, u, v, c.r, c.g, c.b, c.a};
}

// Two triangles that share the diagonal from corner 0 to corner 2, for corners listed in order
// around the quad.
constexpr uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

} // namespace

// Takes one of three ways: a frame clear for an opaque first fill of the whole frame, an unblended
// fill when PlanFill knows the result, or an ordinary fill. Build must succeed for the clear, so
// that a renderer that cannot draw does not report success here.
bool Rend::FillRect(float x1, float y1, float x2, float y2, const GLColor& color) {
    if (colourClearPending_ && FillReplacesFrame(x1, y1, x2, y2, color) && std::isfinite(color.r) &&
        std::isfinite(color.g) && std::isfinite(color.b) && modern && modern->Build()) {
        // The frame's first draw gives every pixel one opaque colour: the
        // frame's clear in that colour gives the same pixels, and a clear
        // costs a software rasteriser a fraction of a fill.
        colourClearPending_ = false;
        ++colourClearsSkipped;
        glClearColor(color.r, color.g, color.b, 1.0f);
        ClearWithin(nullptr, GL_COLOR_BUFFER_BIT);
        // SettleFrameClear clears with whatever colour is set, so black has to be put back for the
        // next frame or a clear by other code.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        if (modern->inScope) {
            const Rgba8 cleared{UnormByte(color.r), UnormByte(color.g), UnormByte(color.b), 255};
            modern->frameColours.Paint({0, 0, modern->viewportWidth, modern->viewportHeight},
                                       cleared);
        }
        return true;
    }
    // FillReplacesFrame is evaluated as an argument, before InScope settles the clear and resets
    // the flag. PlanFill runs inside the lambda, so it sees the state after the clip check and the
    // clear.
    return InScope(
        [&] {
            const FillPlan plan = PlanFill(x1, y1, x2, y2, color);
            // A composed result goes through the shader as a float and comes back as the same
            // byte: 64 becomes 64 / 255, which UnormByte rounds to 64 again.
            const GLColor c = plan.replace ? ColourOf(plan.result) : color;
            const UiVertex v[4] = {Vertex(x1, y1, 0, 0, c), Vertex(x2, y1, 1, 0, c),
                                   Vertex(x2, y2, 1, 1, c), Vertex(x1, y2, 0, 1, c)};
            const bool drawn = modern->DrawElements(GL_TRIANGLES, v, 4, kQuadIndices, 6, 0, 1.0f,
                                                    0.0f, false, plan.replace);
            // Recorded only once the draw has succeeded; otherwise frameColours would claim a
            // colour that was not written.
            if (drawn && plan.paints) {
                modern->frameColours.Paint(plan.surely, plan.result);
            }
            fillsComposed += drawn && plan.replace ? 1 : 0;
            return drawn;
        },
        colourClearPending_ && FillReplacesFrame(x1, y1, x2, y2, color));
}

// Needs modern to be set. The default plan means an ordinary fill with nothing recorded. It is
// returned when depth or stencil might reject pixels, when a channel is not finite, and when alpha
// is 0 or less.
Rend::FillPlan Rend::PlanFill(float x1, float y1, float x2, float y2, const GLColor& color) const {
    FillPlan plan;
    if (!modern->FillsWriteWhole() || glIsEnabled(GL_DEPTH_TEST) == GL_TRUE ||
        (glIsEnabled(GL_STENCIL_TEST) == GL_TRUE && !ModernRenderer::StencilPassesAll()) ||
        !std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b) ||
        !std::isfinite(color.a) || !(color.a > 0.0f)) {
        return plan;
    }
    const int w = modern->viewportWidth;
    const int h = modern->viewportHeight;
    const PixelBounds scissor = modern->DrawablePixels();
    // The slack has opposite signs here and for reach below. Only pixels sure to be covered may be
    // recorded as painted, while every pixel the fill might touch must already have the one known
    // colour before blending can be left out.
    plan.surely = PixelsWithin(x1, y1, x2, y2, w, h, kEdgeSlackPx).Intersect(scissor);
    if (color.a >= 1.0f) {
        plan.result = UnormColour(color);
        plan.paints = true;
        return plan;
    }
    // A translucent fill over pixels of one known colour gives them all one
    // colour, which is then written without blending: the same pixels, and
    // an opaque fill lets the rasteriser drop the work it covers.
    const PixelBounds reach = PixelsWithin(x1, y1, x2, y2, w, h, -kEdgeSlackPx).Intersect(scissor);
    const std::optional<Rgba8> under = modern->frameColours.ColourOver(reach);
    if (under) {
        // White with alpha 0.5 becomes bytes 255, 255, 255, 128. Over opaque black each colour
        // channel gives 128 + 0 = 128, and alpha gives 64 + 127 = 191.
        plan.result = BlendOver(color, *under);
        plan.replace = true;
        plan.paints = true;
    }
    return plan;
}

// Compares pixels, not coordinates, and treats a window size of 0 as 1, as the clip code does, so
// both judge the same box.
bool Rend::CoversFrame(const ClipRect& rect) const {
    const int w = std::max(windowWidth, 1);
    const int h = std::max(windowHeight, 1);
    const ClipPixelBox box = ClipPixels(rect, w, h);
    return box.x == 0 && box.y == 0 && box.width == w && box.height == h;
}

// True only if the fill would write every pixel of the frame with an opaque colour. The negated
// comparison also refuses a NaN alpha. Wireframe draws outlines only, smoothing may soften edges,
// and an enabled scissor refuses even if its box covers the frame.
bool Rend::FillReplacesFrame(float x1, float y1, float x2, float y2, const GLColor& color) const {
    if (!(color.a >= 1.0f) || wireframe || !CoversFrame(Normalized(x1, y1, x2, y2)) ||
        glIsEnabled(GL_SCISSOR_TEST) || glIsEnabled(GL_POLYGON_SMOOTH)) {
        return false;
    }
    // With the stencil test on, only a clip of Rend's own that covers the
    // frame lets every pixel through.
    return !glIsEnabled(GL_STENCIL_TEST) || (!clipStack.empty() && CoversFrame(clipStack.back()));
}

void Rend::SettleFrameClear(bool replacesFrame) {
    if (!colourClearPending_) {
        return;
    }
    // Reset before anything else, so the clear is settled once a frame. It is skipped only if the
    // renderer builds, since a draw that cannot happen would replace nothing.
    colourClearPending_ = false;
    if (replacesFrame && modern && modern->Build()) {
        ++colourClearsSkipped;
        return;
    }
    ClearWithin(nullptr, GL_COLOR_BUFFER_BIT);
    if (modern) {
        modern->frameColours.Forget();
    }
}

bool Rend::DrawLine(float x1, float y1, float x2, float y2, const GLColor& color, float width) {
    return InScope([&] {
        const UiVertex v[2] = {Vertex(x1, y1, 0, 0, color), Vertex(x2, y2, 0, 0, color)};
        const uint32_t indices[2] = {0, 1};
        return modern->DrawElements(GL_LINES, v, 2, indices, 2, 0, LineWidth(width), 0.0f, false);
    });
}

// Call it only from within InScope: it uses modern unchecked and refills its scratch vectors. With
// pairs set, indexCount is ignored; three points closed give the indices 0 1, 1 2, 2 0. Without
// pairs, the first indexCount points are taken in order.
bool Rend::DrawPoints(unsigned int mode, std::span<const Point2f> points, const GLColor& color,
                      float width, size_t indexCount, bool pairs, bool closed) {
    std::vector<UiVertex>& vertices = modern->vertexScratch;
    std::vector<uint32_t>& indices = modern->indexScratch;
    vertices.clear();
    indices.clear();
    for (const Point2f& p : points) {
        vertices.push_back(Vertex(p.x, p.y, 0, 0, color));
    }
    const auto n = static_cast<uint32_t>(points.size());
    if (pairs) {
        // Polyline: (i - 1, i) for each point after the first, and back to 0.
        for (uint32_t i = 1; i < n; ++i) {
            indices.push_back(i - 1);
            indices.push_back(i);
        }
        if (closed) {
            indices.push_back(n - 1);
            indices.push_back(0);
        }
    } else {
        for (uint32_t i = 0; i < indexCount; ++i) {
            indices.push_back(i);
        }
    }
    return modern->DrawElements(mode, vertices.data(), static_cast<int>(vertices.size()),
                                indices.data(), static_cast<int>(indices.size()), 0, width, 0.0f,
                                false);
}

bool Rend::DrawLines(std::span<const Point2f> points, const GLColor& color, float width) {
    if (points.size() < 2 || points.size() % 2 != 0 || points.size() >= kMaxPoints) {
        return false;
    }
    return InScope([&] {
        return DrawPoints(GL_LINES, points, color, LineWidth(width), points.size(), false, false);
    });
}

bool Rend::DrawLines(std::span<const Point2f> points, const GLColor& color, float width,
                     std::span<const size_t> groupEnds) {
    if (points.size() < 2 || points.size() % 2 != 0 || points.size() >= kMaxPoints ||
        groupEnds.empty() || groupEnds.back() != points.size()) {
        return false;
    }
    for (size_t g = 0; g < groupEnds.size(); ++g) {
        if (groupEnds[g] % 2 != 0 || groupEnds[g] <= (g > 0 ? groupEnds[g - 1] : 0)) {
            return false;
        }
    }
    return InScope([&] {
        const float lineWidth = LineWidth(width);
        std::vector<UiVertex>& vertices = modern->vertexScratch;
        std::vector<uint32_t>& indices = modern->indexScratch;
        vertices.clear();
        indices.clear();
        for (const Point2f& p : points) {
            indices.push_back(static_cast<uint32_t>(vertices.size()));
            vertices.push_back(Vertex(p.x, p.y, 0, 0, color));
        }
        std::vector<PixelBounds> touched(groupEnds.size());
        size_t start = 0;
        for (size_t g = 0; g < groupEnds.size(); ++g) {
            const auto count = static_cast<int>(groupEnds[g] - start);
            // The pixels each group reaches are worked out separately and passed on with the
            // single draw, so the groups stay apart in touched although their vertices are joined.
            if (!modern->ReachedPixels(GL_LINES, &vertices[start], count, lineWidth, touched[g])) {
                // A point off every pixel: each group on its own, as it would be drawn.
                bool drawn = true;
                // DrawPoints refills the same scratch vectors, so the batch built above is lost
                // from here on and the loop has to finish the whole job.
                size_t from = 0;
                for (const size_t end : groupEnds) {
                    // The call stands left of && so that a group is still drawn after an earlier
                    // one failed.
                    drawn = DrawPoints(GL_LINES, points.subspan(from, end - from), color, lineWidth,
                                       end - from, false, false) &&
                            drawn;
                    from = end;
                }
                return drawn;
            }
            start = groupEnds[g];
        }
        return modern->DrawElements(GL_LINES, vertices.data(), static_cast<int>(vertices.size()),
                                    indices.data(), static_cast<int>(indices.size()), 0, lineWidth,
                                    0.0f, false, false, touched);
    });
}

bool Rend::FillTriangles(std::span<const Point2f> points, const GLColor& color) {
    if (points.size() < 3 || points.size() >= kMaxPoints) {
        return false;
    }
    return InScope([&] {
        // Rounds down to whole triangles: 8 points give 6 indices, and the last 2 points are sent
        // but not drawn.
        return DrawPoints(GL_TRIANGLES, points, color, 1.0f, points.size() / 3 * 3, false, false);
    });
}

bool Rend::DrawPolyline(std::span<const Point2f> points, const GLColor& color, float width,
                        bool closed) {
    // Half the usual limit, because a closed polyline has two indices for each point.
    if (points.size() < 2 || points.size() >= kMaxPoints / 2) {
        return false;
    }
    return InScope(
        [&] { return DrawPoints(GL_LINES, points, color, LineWidth(width), 0, true, closed); });
}

bool Rend::DrawTexturedRect(unsigned int texture, float x1, float y1, float x2, float y2, float u1,
                            float v1, float u2, float v2, const GLColor& tint, float blurSigma,
                            bool additive) {
    return InScope([&] {
        // Tested inside the scope, so even a refused draw has checked the clips and settled the
        // frame's clear.
        if (texture == 0) {
            return false;
        }
        const UiVertex v[4] = {Vertex(x1, y1, u1, v1, tint), Vertex(x2, y1, u2, v1, tint),
                               Vertex(x2, y2, u2, v2, tint), Vertex(x1, y2, u1, v2, tint)};
        return modern->DrawElements(GL_TRIANGLES, v, 4, kQuadIndices, 6, texture, 1.0f, blurSigma,
                                    additive);
    });
}

bool Rend::DrawTexturedQuads(unsigned int texture, std::span<const TexturedQuad> quads,
                             const GLColor& tint) {
    return DrawTintedQuads(texture, quads, [&](size_t) -> const GLColor& { return tint; }, {});
}

bool Rend::DrawTexturedQuads(unsigned int texture, std::span<const TexturedQuad> quads,
                             std::span<const GLColor> tints, std::span<const PixelBounds> touched) {
    // One tint for each quad is required; the lambda below indexes tints without a check of its
    // own.
    if (tints.size() != quads.size()) {
        return false;
    }
    return DrawTintedQuads(
        texture, quads, [&](size_t k) -> const GLColor& { return tints[k]; }, touched);
}

template <typename Tint>
bool Rend::DrawTintedQuads(unsigned int texture, std::span<const TexturedQuad> quads, Tint&& tint,
                           std::span<const PixelBounds> touched) {
    // Refused before InScope, so unlike DrawTexturedRect an empty batch leaves the frame's clear
    // pending.
    if (texture == 0 || quads.empty() || quads.size() >= kMaxQuads) {
        return false;
    }
    return InScope([&] {
        std::vector<UiVertex>& vertices = modern->vertexScratch;
        std::vector<uint32_t>& indices = modern->indexScratch;
        // Sized, not cleared: the loop overwrites every entry, so values of an earlier draw do not
        // survive.
        vertices.resize(quads.size() * 4);
        indices.resize(quads.size() * 6);
        for (size_t k = 0; k < quads.size(); ++k) {
            const TexturedQuad& q = quads[k];
            const GLColor& c = tint(k);
            UiVertex* v = &vertices[k * 4];
            v[0] = Vertex(q.x1, q.y1, q.u1, q.v1, c);
            v[1] = Vertex(q.x2, q.y1, q.u2, q.v1, c);
            v[2] = Vertex(q.x2, q.y2, q.u2, q.v2, c);
            v[3] = Vertex(q.x1, q.y2, q.u1, q.v2, c);
            // Quad 2 owns vertices 8..11, so its indices are 8, 9, 10, 8, 10, 11.
            const auto base = static_cast<uint32_t>(k * 4);
            uint32_t* i = &indices[k * 6];
            for (int j = 0; j < 6; ++j) {
                i[j] = base + kQuadIndices[j];
            }
        }
        return modern->DrawElements(
            GL_TRIANGLES, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
            static_cast<int>(indices.size()), texture, 1.0f, 0.0f, false, false, touched);
    });
}

bool Rend::DrawFullscreenTexture(unsigned int texture) {
    if (texture == 0 || !BeginDraw()) {
        return false;
    }
    const bool drawn = DrawTexturedRect(texture, -1.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                                        GLColor(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, false);
    EndDraw();
    return drawn;
}

// The stored rectangle is already cut by the clip outside it, and so by all of them; applying the
// innermost one is enough. clipStack and clipHeldByScissor_ grow and shrink together.
void Rend::BeginClip(float x1, float y1, float x2, float y2) {
    if (!clipStack.empty()) {
        CheckClipStillOn();
    }
    ClipRect rect = Normalized(x1, y1, x2, y2);
    if (!clipStack.empty()) {
        rect = Intersect(rect, clipStack.back());
    }
    const bool cuts = !CoversFrame(rect);
    clipStack.push_back(rect);
    // With the stencil test already on, a cutting clip goes to the scissor; with it off, the clip
    // marks the stencil. The test is not switched on here: SetStencilTest(true) must be called
    // before the next draw or nested clip, or CheckClipStillOn drops the whole stack.
    clipHeldByScissor_.push_back(cuts && glIsEnabled(GL_STENCIL_TEST) == GL_TRUE);
    clipsCut += cuts ? 1 : 0;
    ApplyInnermostClip();
}

// An EndClip too many does no harm to the stack. The last one switches the stencil test off, so
// the next clip needs it switched on again. An outer clip held by the stencil comes back with a
// new reference and a new mark.
void Rend::EndClip() {
    if (!clipStack.empty()) {
        clipStack.pop_back();
        clipHeldByScissor_.pop_back();
    }
    if (clipStack.empty()) {
        ReleaseScissorClip();
        glDisable(GL_STENCIL_TEST);
        return;
    }
    ApplyInnermostClip();
}

void Rend::ResetClipStack() {
    clipStack.clear();
    clipHeldByScissor_.clear();
    ReleaseScissorClip();
    glDisable(GL_STENCIL_TEST);
}

void Rend::ApplyInnermostClip() {
    // Inside a held clip the rectangle is within every outer one, so the
    // scissor alone cuts as they all would.
    if (clipHeldByScissor_.back()) {
        HoldScissorClip(clipStack.back());
        PassStencil();
        return;
    }
    // An inner clip may have held the scissor until now; its box must go before the wider outer
    // clip is applied.
    ReleaseScissorClip();
    ApplyClip(clipStack.back());
}

void Rend::HoldScissorClip(const ClipRect& rect) {
    // The caller's scissor is read from GL only while no clip is held. Later the GL box is the
    // clip's own, and reading it would make that cut permanent for the caller.
    if (g_scissorClip.owner == nullptr) {
        g_scissorClip.caller = QueryScissor();
    }
    g_scissorClip.owner = this;
    g_scissorClip.box = ClipPixels(rect, std::max(windowWidth, 1), std::max(windowHeight, 1));
    ApplyCallerScissor(g_scissorClip.caller);
}

void Rend::ReleaseScissorClip() {
    if (g_scissorClip.owner != this) {
        return;
    }
    // The owner is cleared first because ApplyCallerScissor still cuts to the held box while there
    // is one.
    g_scissorClip.owner = nullptr;
    ApplyCallerScissor(g_scissorClip.caller);
}

void Rend::SetStencilTest(bool on) {
    if (on) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

void Rend::SetTexture2D(bool on) {
    // A core profile has no such switch and would answer glEnable with an error.
    if (GLProfile::IsCore()) {
        return;
    }
    if (on) {
        glEnable(GL_TEXTURE_2D);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

bool Rend::IsTexture2DEnabled() {
    return !GLProfile::IsCore() && glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
}

void Rend::SetLineWidth(float width) {
    glLineWidth(LineWidth(width));
    // A forward-compatible core context refuses widths above 1.
    if (GLProfile::IsCore()) {
        GLProfile::DrainErrors();
    }
}

// Gives the caller's own scissor without the clip's cut, so a saved state can be restored after
// the clip has ended without narrowing anything.
Rend::ScissorState Rend::GetScissor() {
    return g_scissorClip.owner != nullptr ? g_scissorClip.caller : QueryScissor();
}

void Rend::SetScissor(int x, int y, int width, int height) {
    RestoreScissor({true, x, y, width, height});
}

void Rend::RestoreScissor(const ScissorState& state) {
    ScissorState caller = state;
    caller.width = std::max(caller.width, 0);
    caller.height = std::max(caller.height, 0);
    // While a clip is held the new state is remembered as well as applied, so it takes effect in
    // full when the clip lets go of the scissor.
    if (g_scissorClip.owner != nullptr) {
        g_scissorClip.caller = caller;
    }
    ApplyCallerScissor(caller);
}

// Turns depth testing and fixed-function texturing off for plain drawing. The texture binding is
// set to 0 and is not part of the saved state, so EndFlat does not bring it back.
Rend::FlatState Rend::BeginFlat() {
    FlatState state;
    state.texture2D = IsTexture2DEnabled();
    state.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glBindTexture(GL_TEXTURE_2D, 0);
    SetTexture2D(false);
    glDisable(GL_DEPTH_TEST);
    return state;
}

// Only switches on what was on before; a switch that was off at BeginFlat and enabled since then
// stays on.
void Rend::EndFlat(const FlatState& state) {
    if (state.depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
    if (state.texture2D) {
        SetTexture2D(true);
    }
}

// Saves the RGB blend factors only, and EndOverlay sets both the RGB and the alpha factors from
// them. The starting values are GL's own defaults.
Rend::OverlayState Rend::BeginOverlay() {
    OverlayState state;
    state.texture2D = IsTexture2DEnabled();
    state.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    state.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    GLint source = GL_ONE;
    GLint destination = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    state.blendSource = source;
    state.blendDestination = destination;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetTexture2D(false);
    return state;
}

// Unlike EndFlat, this sets each saved switch both ways, so changes made during the overlay are
// undone too.
void Rend::EndOverlay(const OverlayState& state) {
    if (state.depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    if (state.blend) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    glBlendFunc(static_cast<GLenum>(state.blendSource),
                static_cast<GLenum>(state.blendDestination));
    SetTexture2D(state.texture2D);
}

// A disabled stencil test means that other code has ended clipping, so the remembered clips no
// longer hold. Releasing the scissor gives the caller's box back.
void Rend::CheckClipStillOn() {
    if (!glIsEnabled(GL_STENCIL_TEST)) {
        clipStack.clear();
        clipHeldByScissor_.clear();
        ReleaseScissorClip();
    }
}

void Rend::ClearStencilMarks() {
    // After a clear only the clips since then wrote values, so a wrap needs
    // to clear just the pixels of their union, which holds every mark; an
    // unknown buffer (a frame's first mark, after a resize) is cleared whole,
    // with depth in one packed clear, which costs less than the stencil's
    // bits alone.
    if (clipReference == 0 || markedBounds_.Empty()) {
        glStencilMask(0xFF);
        glClearStencil(0);
        ClearWithin(nullptr, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        const ClipPixelBox box =
            ClipPixels(markedBounds_, std::max(windowWidth, 1), std::max(windowHeight, 1));
        ClearStencil(&box, 0);
    }
    ++stencilClears;
    // Reference 0 stands for no marks. ApplyClip increments before use, so the first clip after
    // this marks with 1 and cleared pixels never match it.
    clipReference = 0;
    markedBounds_ = {};
}

void Rend::ApplyClip(const ClipRect& rect) {
    // A clip as large as the frame (a full-screen window's) cuts nothing:
    // every pixel passes without a mark, which would cost a stencil clear of
    // the whole buffer.
    if (CoversFrame(rect)) {
        PassStencil();
        return;
    }
    // Marks use the values 1 to 255 of an 8-bit stencil. After 255 the stencil is cleared and
    // counting starts again at 1.
    if (clipReference == 0 || clipReference >= 255) {
        ClearStencilMarks();
    }
    // A fresh value for each clip saves erasing the old marks: when clip 3 is applied, pixels
    // still marked 2 outside it fail the equality test. Reusing a value without a clear would let
    // old pixels through.
    ++clipReference;
    const auto reference = static_cast<GLint>(clipReference);

    // The mark is a stencil-only clear of the clip's own pixels: no colour is
    // written, so a clip never paints, and no geometry has to be sent.
    if (!rect.Empty()) {
        const ClipPixelBox box =
            ClipPixels(rect, std::max(windowWidth, 1), std::max(windowHeight, 1));
        // This clear sets its own scissor, so the mark covers the whole clip even where the
        // caller's scissor is narrower and may be widened later.
        ClearStencil(&box, reference);
        ++stencilMarks;
        markedBounds_ = markedBounds_.Empty() ? rect : Union(markedBounds_, rect);
    }
    // For an empty rectangle no pixel holds the new reference, so everything is cut. The KEEP
    // operations stop drawing from changing the marks.
    glStencilFunc(GL_EQUAL, reference, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Returns a shader name that the caller has to delete, or 0 on failure, when the shader is already
// deleted. source must end in a null byte, because no length is passed.
unsigned int Rend::CompileShader(unsigned int type, const char* source, const char* name) {
    const GLuint shader = GLLoader::glCreateShader(type);
    if (shader == 0) {
        return 0;
    }
    GLLoader::glShaderSource(shader, 1, &source, nullptr);
    GLLoader::glCompileShader(shader);
    GLint status = 0;
    GLLoader::glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1) {
        return shader;
    }
    GLchar info[1024] = {};
    GLLoader::glGetShaderInfoLog(shader, sizeof(info) - 1, nullptr, info);
    // Drivers end their logs with a line break; the line here has its own.
    CorePrint("(WW) Rend shader compile failed (%s): %s\n", name != nullptr ? name : "?",
              TrimTrailingLineBreaks(info).c_str());
    GLLoader::glDeleteShader(shader);
    return 0;
}

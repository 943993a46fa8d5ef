#pragma once

#include "render/FrameColours.h"
#include "render/GLColor.h"
#include "render/PixelBlend.h"
#include "render/RenderProfile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TTF;
class TextGrid;
class DirScanner;
class BezierCurve;
class ModernRenderer;
struct CaptureSlot;

// A point in normalised device coordinates.
struct Point2f {
    float x = 0.0f;
    float y = 0.0f;
};

// One glyph or image piece: corners (x1, y1), (x2, y2) in normalised device
// coordinates and the texture coordinates that belong to them.
struct TexturedQuad {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f;
};

// A clip rectangle in normalised device coordinates, normalised so that
// x1 <= x2 and y1 <= y2.
struct ClipRect {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool Empty() const { return !(x1 < x2 && y1 < y2); }
};

// The window pixels of a clip rectangle: those whose centres lie inside it,
// as the rasteriser would cover them with a quad of that rectangle.
struct ClipPixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};
ClipPixelBox ClipPixels(const ClipRect& rect, int windowWidth, int windowHeight);

// The one OpenGL renderer: set-once GL state, the 2-D drawing operations of
// the user interface, stencil clipping, the font, and the per-frame render.
// The window system draws into it through hooks (framework/core/LayerHooks.h):
// the compositor of the shell's windows, the global status bar and the
// toasts. Main thread only, context current.
class Rend {
public:
    Rend();
    ~Rend();
    Rend(const Rend&) = delete;
    Rend& operator=(const Rend&) = delete;

    // Viewport, blending, font, shaders, image and the projects scan; answers
    // the renderer-active flag (a missing font or shader does not fail it).
    bool Init();
    void Destroy();
    void Resize(int width, int height);
    void SetBlend(bool on);
    void SetDepthTest(bool on);
    void SetWireframe(bool on);
    void LoadImage();
    // Replaces the UI renderer with a freshly built one; true when it works.
    bool ReloadShaders();
    bool ReloadTexture();
    bool IsModernRendererAvailable() const;
    // One frame: clear, composite the windows, status bar and toasts, present.
    void Render();
    void UpdateMouseNdc();
    // The window compositor's hook (ui/Compositor.h); nothing without it.
    void DrawWindows();

    // Drawing scope (nestable). Every drawing call opens its own scope when
    // none is open; batches bracket themselves to bind the program once.
    bool BeginDraw();
    void EndDraw();
    // Within a scope Rend knows which pixels hold one colour (what its fills
    // wrote), and blends a translucent fill over them by writing the result.
    // Whoever draws with GL calls of its own inside a scope calls this first.
    void ForgetFrameColours();

    // Each answers true when a draw call was issued.
    bool FillRect(float x1, float y1, float x2, float y2, const GLColor& color);
    // width in pixels; anything not above 1 (NaN included) draws 1 pixel wide.
    bool DrawLine(float x1, float y1, float x2, float y2, const GLColor& color, float width);
    // Independent segments; needs an even number of points, at least 2.
    bool DrawLines(std::span<const Point2f> points, const GLColor& color, float width);
    // The same for groups of segments that would otherwise be drawn one
    // group per call, in one draw with the pixels of those calls:
    // groupEnds holds the index after each group's last point (even, rising,
    // the last one points.size()), and each group's reach counts on its own
    // in what the frame's pixels are known to hold.
    bool DrawLines(std::span<const Point2f> points, const GLColor& color, float width,
                   std::span<const size_t> groupEnds);
    // Every three points one triangle; leftover points draw nothing.
    bool FillTriangles(std::span<const Point2f> points, const GLColor& color);
    bool DrawPolyline(std::span<const Point2f> points, const GLColor& color, float width,
                      bool closed);
    // Texture 0 draws nothing. The widgets pass blur 0 and additive false.
    bool DrawTexturedRect(unsigned int texture, float x1, float y1, float x2, float y2, float u1,
                          float v1, float u2, float v2, const GLColor& tint, float blurSigma,
                          bool additive);
    // All quads in one draw call.
    bool DrawTexturedQuads(unsigned int texture, std::span<const TexturedQuad> quads,
                           const GLColor& tint);
    // The same with a tint per quad (tints.size() == quads.size()); touched
    // are the pixels the quads may reach (see ModernRenderer::DrawElements).
    bool DrawTexturedQuads(unsigned int texture, std::span<const TexturedQuad> quads,
                           std::span<const GLColor> tints, std::span<const PixelBounds> touched);
    bool DrawFullscreenTexture(unsigned int texture);

    // Clipping. The caller enables GL_STENCIL_TEST, calls BeginClip,
    // draws, and then calls EndClip, which brings the outer clip back or,
    // when none is left, switches the stencil test off again. Clips nest: an
    // inner clip keeps only its intersection with the outer one. A clip acts
    // only while the stencil test is on; a caller that switches the test off
    // itself stops clipping as well, and Rend forgets the open clips at its
    // next drawing call.
    void BeginClip(float x1, float y1, float x2, float y2);
    void EndClip();
    // Ends every open clip and switches the stencil test off (start of a
    // frame and of each window, so one window's open clip cannot cut the next).
    void ResetClipStack();
    size_t ClipDepth() const { return clipStack.size(); }

    // The fixed-function switches the widgets set around their drawing: the
    // stencil test that their clips need and 2-D texturing for text.
    void SetStencilTest(bool on);
    // Every caller toggles 2-D texturing and sets the line width through
    // these, which are guarded once here: in a core profile, which has no
    // GL_TEXTURE_2D switch, the texture calls do nothing (and it counts as
    // off), and an error of a refused line width is drained.
    static void SetTexture2D(bool on);
    static bool IsTexture2DEnabled();
    // width in pixels; anything not above 1 counts as 1.
    static void SetLineWidth(float width);
    // The scissor test of a widget that keeps its drawing within boxes of
    // its own (a table's cells): the switch and box now, a box (window
    // pixels from the bottom-left corner) with the test on, and a saved pair
    // put back. While a clip is held by the scissor, these read and set the
    // caller's own scissor, which then acts within the clip.
    struct ScissorState {
        bool enabled = false;
        int x = 0, y = 0, width = 0, height = 0;
    };
    static ScissorState GetScissor();
    static void SetScissor(int x, int y, int width, int height);
    static void RestoreScissor(const ScissorState& state);
    // Flat drawing (a debug overlay): no texture bound, 2-D texturing and the
    // depth test off; EndFlat switches on again what BeginFlat found on.
    struct FlatState {
        bool texture2D = false;
        bool depthTest = false;
    };
    FlatState BeginFlat();
    void EndFlat(const FlatState& state);
    // Shell overlays drawn over everything (toasts, the snap preview): the
    // depth test and 2-D texturing off, blending on with source alpha / one
    // minus source alpha; EndOverlay puts the three switches and the blend
    // factors back as BeginOverlay found them.
    struct OverlayState {
        bool texture2D = false;
        bool depthTest = false;
        bool blend = false;
        int blendSource = 0;
        int blendDestination = 0;
    };
    OverlayState BeginOverlay();
    void EndOverlay(const OverlayState& state);

    // A texture of width x height RGBA pixels (4 bytes each, rows top first),
    // filtered linearly when smooth (else nearest), edges clamped; 0 without
    // pixels, for a size below 1 or above MaxTextureSize, or when the upload
    // fails. DeleteTexture frees one; nothing for 0.
    static unsigned int CreateRgbaTexture(const uint8_t* pixels, int width, int height,
                                          bool smooth);
    static void DeleteTexture(unsigned int texture);
    // The largest texture side in pixels: the context's GL_MAX_TEXTURE_SIZE,
    // lowered to a limit set with LimitTextureSize (0 lifts it: tests fake a
    // small context with it); 0 when the context answers nothing.
    static int MaxTextureSize();
    static void LimitTextureSize(int pixels);
    // Compiles one shader stage; 0 (with a warning) when it does not compile.
    static unsigned int CompileShader(unsigned int type, const char* source, const char* name);

    bool rendererActive = true;
    bool blend = true;
    bool depthTest = true;
    bool wireframe = false;
    int windowWidth = 1920;
    int windowHeight = 1080;
    uint32_t frameCounter = 0;
    float frameSin = 0.0f;
    float frameCos = 1.0f;
    unsigned int imageTexture = 0;
    std::unique_ptr<TextGrid> textGrid;
    std::unique_ptr<DirScanner> dirScanner;
    std::unique_ptr<BezierCurve> bezier;
    // Null until Init; without it no text is drawn.
    std::unique_ptr<TTF> font;
    int toastFontSize = 20;
    int fontBaseSize = 32;
    // The size widgets draw text at when they have none of their own.
    int defaultTextSize = 20;
    double uiSeconds = 0.0;
    double submitSeconds = 0.0;
    double swapSeconds = 0.0;
    // The last frame's status bar and toasts, drawn after the windows.
    double overlaySeconds = 0.0;
    static constexpr int kCaptureSlotCount = 3;
    std::unique_ptr<CaptureSlot[]> captureSlots;
    std::unique_ptr<ModernRenderer> modern;

    // Clip state: the open clips (innermost last) and the stencil value that
    // marks the current one (0: the buffer's content is unknown). A clip
    // begun with the stencil test on is held by the scissor, with the stencil
    // letting everything pass: a stencil test that cuts nothing costs the
    // software rasteriser nothing, while a tested stencil costs it every
    // pixel. A clip begun with the test off must still cut once the caller
    // turns the test on, which only a mark does: it marks its own pixels (a
    // stencil clear scissored to its rectangle) with a value not used since
    // the last reset, so the stencil is reset only once every 254 marks, and
    // then only where those clips wrote.
    std::vector<ClipRect> clipStack;
    uint32_t clipReference = 0;
    // Clips begun that cut something, and the stencil resets and marks done
    // by clipping (for the benchmarks and tests).
    uint64_t clipsCut = 0;
    uint64_t stencilClears = 0;
    uint64_t stencilMarks = 0;
    // Drawing times of the windows between the compositor's reports.
    RenderProfile windowProfile;
    // Frames whose colour clear was left out because their first draw
    // replaced every pixel (for the benchmarks and tests). When that draw
    // is a fill, the clear is made in the fill's colour instead of the fill.
    uint64_t colourClearsSkipped = 0;
    // Translucent fills written as the colour they blend to over pixels of
    // one known colour (for the benchmarks and tests).
    uint64_t fillsComposed = 0;

private:
    template <typename Tint>
    bool DrawTintedQuads(unsigned int texture, std::span<const TexturedQuad> quads, Tint&& tint,
                         std::span<const PixelBounds> touched);
    // Seconds the timed debug drawings age this frame.
    float DebugAgeStep();
    // Runs draw inside the open scope, or inside one of its own; replaces
    // tells a pending frame clear that the draw covers every pixel opaquely.
    template <typename Draw>
    bool InScope(Draw&& draw, bool replacesFrame = false);
    // Whether a fill of the rectangle writes every pixel of the frame with an
    // opaque colour: unclipped (or in a clip as large), no scissor, filled
    // polygons.
    bool FillReplacesFrame(float x1, float y1, float x2, float y2, const GLColor& color) const;
    // What a fill in the open scope does to the pixels it surely covers,
    // when that is known: paints them result. A translucent fill over pixels
    // known to hold one colour is replaced by writing the blended colour.
    struct FillPlan {
        bool paints = false;
        bool replace = false;
        PixelBounds surely;
        Rgba8 result;
    };
    FillPlan PlanFill(float x1, float y1, float x2, float y2, const GLColor& color) const;
    bool CoversFrame(const ClipRect& rect) const;
    // The frame's colour clear waits for its first draw: it is left out when
    // that draw replaces every pixel, and made otherwise (or after the
    // windows when nothing was drawn).
    void SettleFrameClear(bool replacesFrame);
    // One draw of a point list: sequential indices (indexCount of them), or
    // the (i - 1, i) pairs of a polyline when pairs is set.
    bool DrawPoints(unsigned int mode, std::span<const Point2f> points, const GLColor& color,
                    float width, size_t indexCount, bool pairs, bool closed);
    // Marks rect in the stencil buffer under a fresh value and lets only
    // that value pass.
    void ApplyClip(const ClipRect& rect);
    // Zeroes the stencil values the clips have written and restarts them.
    void ClearStencilMarks();
    // Before a draw with clips open: a stencil test switched off by the
    // caller has ended them.
    void CheckClipStillOn();
    // Puts the innermost open clip into effect: by the scissor when it is
    // held so, else by the stencil.
    void ApplyInnermostClip();
    // The scissor clip of this renderer, and its end, which puts the
    // caller's scissor back.
    void HoldScissorClip(const ClipRect& rect);
    void ReleaseScissorClip();

    bool colourClearPending_ = false;
    // Per open clip, innermost last: held by the scissor rather than marked.
    std::vector<bool> clipHeldByScissor_;
    // Union of the rectangles marked since the stencil was last cleared.
    ClipRect markedBounds_;
    // Master-timer seconds at the previous frame, for the debug-draw ageing.
    double lastFrameSeconds_ = -1.0;
};

/*
 * Times, lays out and draws the toasts as a stack that grows downward from the top right corner of
 * the window. DrawToasts requests the next redraw, takes sizes from ComputeToastMetrics and boxes
 * from LayoutToasts, and paints them between BeginOverlay and EndOverlay. ToastAlpha and
 * NextToastChangeMs share the fade times, 140 ms in and 260 ms out, and must change together.
 * Layout works in pixels with y growing upward; rectangles and lines are converted to -1..1 only
 * when drawn.
 */
#include "ui/Toast.h"

#include "framework/AsciiText.h"
#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool IsToastExpired(const Toast& toast, uint64_t nowMs) {
    // A start still ahead is not expired, and testing it first keeps the subtraction from
    // wrapping. With start 1000 and duration 1800, the toast expires at 2801, not at 2800.
    return nowMs >= toast.start && nowMs - toast.start > toast.duration;
}

double ToastAlpha(const Toast& toast, uint64_t nowMs) {
    const uint64_t elapsed = nowMs > toast.start ? nowMs - toast.start : 0;
    const uint64_t remaining = toast.duration > elapsed ? toast.duration - elapsed : 0;
    // The smallest of the three wins. With a duration of 1800, 70 ms elapsed gives 0.5, 900 gives
    // 1 and 1670 gives 0.5 again. A toast shorter than 400 ms never becomes fully opaque: one of
    // 200 ms peaks at 0.5.
    return std::min(
        {1.0, static_cast<double>(remaining) / 260.0, static_cast<double>(elapsed) / 140.0});
}

uint64_t NextToastChangeMs(const Toast& toast, uint64_t nowMs) {
    if (nowMs < toast.start) {
        return toast.start;
    }
    const uint64_t elapsed = nowMs - toast.start;
    // During either fade the alpha differs with every millisecond, so the next change is the next
    // tick.
    if (elapsed < 140 || (elapsed < toast.duration && toast.duration - elapsed < 260)) {
        return nowMs + 1;
    }
    if (elapsed < toast.duration) {
        // The first moment with less than 260 ms left: for start 0 and duration 1800 it is 1541.
        // Until then the alpha stays at 1 and no redraw is needed.
        return toast.start + toast.duration - 259;
    }
    // Run out it shows nothing more; ExpireToasts takes it off the list.
    return std::numeric_limits<uint64_t>::max();
}

std::string ShortenToLimit(const std::string& text, size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    // There is no room for text and dots here, and below 3 the unsigned limit - 3 would wrap.
    if (limit <= 3) {
        return text.substr(0, limit);
    }
    return text.substr(0, limit - 3) + "...";
}

std::vector<std::string> SplitToastLines(const std::string& text) {
    return SplitLines(text);
}

void ToastKindColors(int32_t kind, GLColor& accent, GLColor& body) {
    switch (kind) {
        case 1:
            accent = GLColor(0.22f, 0.8f, 0.46f, 1.0f);
            body = GLColor(0.08f, 0.14f, 0.11f, 1.0f);
            break;
        case 2:
            accent = GLColor(0.95f, 0.7f, 0.18f, 1.0f);
            body = GLColor(0.17f, 0.12f, 0.05f, 1.0f);
            break;
        case 3:
            accent = GLColor(0.92f, 0.3f, 0.3f, 1.0f);
            body = GLColor(0.18f, 0.08f, 0.08f, 1.0f);
            break;
        default:
            accent = GLColor(0.28f, 0.62f, 0.96f, 1.0f);
            body = GLColor(0.08f, 0.11f, 0.16f, 1.0f);
            break;
    }
}

namespace {

// max(12, floor(room / max(1, size x ratio))) as a byte count.
size_t ByteLimit(double room, double charWidth) {
    // At a room of 1048 and a character width of 8.96 the limit is 116. A narrow or negative room
    // gives 12, and the cap at 1e9 keeps the conversion to size_t in range.
    const double fit = std::floor(room / std::max(1.0, charWidth));
    return fit > 12.0 ? static_cast<size_t>(std::min(fit, 1e9)) : 12;
}

} // namespace

ToastMetrics ComputeToastMetrics(int baseTextSize, int widthReference, int fontBaseSize,
                                 int windowWidth) {
    ToastMetrics m;
    m.titleSize = std::max(16, baseTextSize + 2);
    m.textSize = std::max(14, baseTextSize - 2);
    // Character width as a part of the text size: a reference of 24 at a base size of 48 gives
    // 0.5. The test for a base below 1 also avoids a division by zero.
    const double ratio =
        fontBaseSize < 1
            ? 0.56
            : std::clamp(static_cast<double>(widthReference) / fontBaseSize, 0.35, 1.0);
    const double w = std::max(windowWidth, 1);
    m.upperWidth = std::min(w - 36.0, 1100.0);
    // In windows up to 596 pixels wide both bounds are equal, so all boxes get the same width.
    m.lowerWidth = std::min(w - 36.0, 560.0);
    const double room = m.upperWidth - 52.0;
    m.titleLimit = ByteLimit(room, m.titleSize * ratio);
    m.lineLimit = ByteLimit(room, m.textSize * ratio);
    m.advance = std::max(1.0, m.textSize * ratio + 4.0);
    return m;
}

std::vector<ToastBox> LayoutToasts(const std::vector<Toast>& toasts, const ToastMetrics& metrics,
                                   int windowWidth, int windowHeight, uint64_t nowMs) {
    std::vector<ToastBox> boxes;
    const double w = std::max(windowWidth, 1);
    const double h = std::max(windowHeight, 1);
    double top = h - 18.0;
    const double right = w - 18.0;
    // The last toast in the list takes the top place. The condition compares before it decrements,
    // so the unsigned index ends cleanly at 0.
    for (size_t i = toasts.size(); i-- > 0;) {
        const Toast& toast = toasts[i];
        const double alpha = ToastAlpha(toast, nowMs);
        // An invisible toast takes no room, so the next one moves into its place.
        if (alpha <= 0.0) {
            continue;
        }
        ToastBox box;
        // Skipped toasts make box and toast positions differ; DrawToasts needs this index to find
        // the toast's kind.
        box.index = i;
        box.alpha = alpha;
        box.title = ShortenToLimit(toast.title, metrics.titleLimit);
        size_t longest = box.title.size();
        for (const std::string& line : SplitToastLines(toast.text)) {
            box.lines.push_back(ShortenToLimit(line, metrics.lineLimit));
            longest = std::max(longest, box.lines.back().size());
        }
        // 40 bytes at an advance of 11.84 make 537.6 pixels, which the lower bound then raises to
        // 560 if the window is wide enough.
        double width = static_cast<double>(longest) * metrics.advance + 64.0;
        if (width < metrics.lowerWidth) {
            width = metrics.lowerWidth;
        } else if (width > metrics.upperWidth) {
            width = metrics.upperWidth;
        }
        const double height = metrics.titleSize + 28.0 +
                              static_cast<double>(box.lines.size()) * (metrics.textSize + 8.0);
        box.right = right;
        box.left = right - width;
        box.top = top;
        box.bottom = top - height;
        boxes.push_back(std::move(box));
        top = boxes.back().bottom - 12.0;
        // Tested after the box is stored, so a box that reaches past the bottom edge is kept and
        // only those after it are dropped.
        if (top < 18.0) {
            break;
        }
    }
    return boxes;
}

void DrawToasts(const std::vector<Toast>& toasts) {
    if (toasts.empty()) {
        return;
    }
    const uint64_t now = Clock::Ticks();
    for (const Toast& toast : toasts) {
        // Requested before the renderer is checked, so the fades stay scheduled even in a pass
        // that cannot draw.
        Redraws().RequestAt(NextToastChangeMs(toast, now));
    }
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr || CorePlatform() == nullptr) {
        return;
    }
    TTF& font = *rend->font;
    int w = 1;
    int h = 1;
    CoreScreenSize(w, h);
    const ToastMetrics metrics =
        ComputeToastMetrics(rend->defaultTextSize, font.widthReference, font.baseSize, w);
    const std::vector<ToastBox> boxes = LayoutToasts(toasts, metrics, w, h, now);
    // Pixel 0 maps to -1 and the full width to 1; in a window 800 wide, 600 becomes 0.5.
    const auto nx = [w](double px) { return static_cast<float>(px * 2.0 / w - 1.0); };
    const auto ny = [h](double py) { return static_cast<float>(py * 2.0 / h - 1.0); };
    const auto fill = [&](double l, double b, double r, double t, const GLColor& color) {
        if (rend->BeginDraw()) {
            rend->FillRect(nx(l), ny(b), nx(r), ny(t), color);
            rend->EndDraw();
        }
    };

    // The saved state goes back through EndOverlay, so the loop must not return early.
    const Rend::OverlayState saved = rend->BeginOverlay();
    for (const ToastBox& box : boxes) {
        const float a = static_cast<float>(box.alpha);
        GLColor accent;
        GLColor body;
        ToastKindColors(toasts[box.index].kind, accent, body);
        // Painted from back to front: a shadow shifted 3 pixels right and down, the body, the
        // accent strip, then the edge and the text.
        fill(box.left + 3.0, box.bottom - 3.0, box.right + 3.0, box.top - 3.0,
             GLColor(0.0f, 0.0f, 0.0f, 0.22f * a));
        fill(box.left, box.bottom, box.right, box.top, GLColor(body.r, body.g, body.b, 0.98f * a));
        fill(box.left, box.bottom, box.left + 6.0, box.top,
             GLColor(accent.r, accent.g, accent.b, a));
        if (rend->BeginDraw()) {
            const GLColor edge(0.85f, 0.9f, 0.98f, 0.88f * a);
            // Half a pixel inward puts the one-pixel lines on the centres of the box's border
            // pixels.
            const float l = nx(box.left + 0.5);
            const float b = ny(box.bottom + 0.5);
            const float r = nx(box.right - 0.5);
            const float t = ny(box.top - 0.5);
            rend->DrawLine(l, b, r, b, edge, 1.0f);
            rend->DrawLine(r, b, r, t, edge, 1.0f);
            rend->DrawLine(r, t, l, t, edge, 1.0f);
            rend->DrawLine(l, t, l, b, edge, 1.0f);
            rend->EndDraw();
        }
        Rend::SetTexture2D(true);
        const float x = static_cast<float>(box.left + 30.0);
        font.DrawTextPixels(box.title.c_str(), x, static_cast<float>(box.top - 10.0),
                            metrics.titleSize, GLColor(0.98f, 0.98f, 1.0f, a));
        // These steps mirror the height computed in LayoutToasts, textSize + 8 for each line;
        // change one and the text no longer fits its box.
        double lineTop = box.top - 10.0 - (metrics.titleSize + 8.0);
        for (const std::string& line : box.lines) {
            if (!line.empty()) {
                font.DrawTextPixels(line.c_str(), x, static_cast<float>(lineTop), metrics.textSize,
                                    GLColor(0.86f, 0.89f, 0.96f, a));
            }
            // An empty line still moves down, because the layout counted it too.
            lineTop -= metrics.textSize + 8.0;
        }
        // Switched off again so that the next box's rectangles are drawn without a texture.
        Rend::SetTexture2D(false);
    }
    rend->EndOverlay(saved);
}

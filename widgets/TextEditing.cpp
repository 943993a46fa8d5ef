#include "widgets/TextEditing.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/platform/Clipboard.h"

#include <algorithm>
#include <cmath>

bool SelectionExists(int32_t anchor, int32_t end) {
    return anchor >= 0 && end >= 0 && anchor != end;
}

void PlaceCaret(int32_t target, bool extend, int32_t& cursor, int32_t& anchor, int32_t& end) {
    if (extend) {
        if (anchor < 0 || end < 0) {
            anchor = cursor;
        }
    } else {
        anchor = target;
    }
    cursor = target;
    end = target;
}

void RestartCaretBlink(bool& visible, int64_t& start) {
    visible = true;
    start = static_cast<int64_t>(Clock::Ticks());
}

bool AdvanceCaretBlink(bool& visible, int64_t& start, int64_t periodMs) {
    const auto now = static_cast<int64_t>(Clock::Ticks());
    if (now - start >= periodMs) {
        visible = !visible;
        start = now;
    }
    // Drawn with its caret, the field turns it at the next blink.
    Redraws().RequestAt(static_cast<uint64_t>(start + periodMs));
    return visible;
}

int LineScrollCells(int scroll, int caretCell, int lineCells, double viewCells) {
    if (!(viewCells > 0.0) || lineCells <= viewCells) {
        return 0;
    }
    // The cells kept in view around the caret: a quarter of the box, at
    // most four.
    const double margin = std::min(std::floor(viewCells / 4.0), 4.0);
    if (caretCell - scroll < margin) {
        scroll = caretCell - static_cast<int>(margin);
    } else if (caretCell - scroll > viewCells - margin) {
        scroll = static_cast<int>(std::ceil(caretCell + margin - viewCells));
    }
    const int last = static_cast<int>(std::ceil(lineCells - viewCells));
    return std::clamp(scroll, 0, last);
}

bool CopyToClipboard(const std::string& text, const char* caller) {
    std::string error;
    if (ClipboardSetText(text, &error)) {
        return true;
    }
    CorePrint("(WW) %s - Could not copy to the clipboard (%s)\n", caller, error.c_str());
    return false;
}

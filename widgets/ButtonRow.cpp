/*
 * Gives a row of buttons one shared caption size and tells when the inputs to that size have
 * changed. FitButtonRow fits each caption on its own and stores the combined result in every
 * button; ButtonRowChanged checks the measurements and captions against the caller's key, so a
 * refit can wait until it returns true.
 */
#include "widgets/ButtonRow.h"

#include "framework/core/CoreAccess.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "ui/GLPanel.h"
#include "widgets/GLButton.h"
#include "widgets/WidgetDrawing.h"

#include <climits>
#include <cmath>

int FitButtonRow(const GLPanel& panel, const std::vector<GLButton*>& buttons) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr || buttons.empty()) {
        return 0;
    }
    TTF& font = *rend->font;
    const FontCells cells = CellsOf(font);
    const ScreenPixels screen = CurrentScreenPixels();
    std::vector<int> fitted;
    for (GLButton* button : buttons) {
        if (button == nullptr) {
            // Leaves before any shared size is assigned, so every button keeps the rowFontSize it
            // had.
            return 0;
        }
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        panel.GetChildRect(button, x1, y1, x2, y2);
        // Fitted as if alone: the row's size is what this works out.
        const int shared = button->rowFontSize;
        button->rowFontSize = 0;
        // The screen is 2 units across, hence the halving: a width of 0.5 on 1920 pixels is 480
        // pixels.
        fitted.push_back(FitButtonCaption(*button, std::fabs(x2 - x1) * screen.width / 2.0,
                                          std::fabs(y1 - y2) * screen.height / 2.0,
                                          rend->fontBaseSize, cells.width, cells.height)
                             .size);
        button->rowFontSize = shared;
    }
    const int size = GroupFontSize(INT_MAX, fitted);
    for (GLButton* button : buttons) {
        button->rowFontSize = size;
    }
    return size;
}

// Updates key in full even after the first difference, so a repeat call with nothing altered
// returns false. Buttons must not be null here.
bool ButtonRowChanged(const GLPanel& panel, std::span<GLButton* const> buttons, ButtonRowKey& key) {
    const Rend* rend = CoreRenderer();
    const ScreenPixels screen = CurrentScreenPixels();
    // The font's two values, then each button's three.
    const size_t count = 2 + 3 * buttons.size();
    // Tested before the resizes below, which would hide a changed button count.
    bool changed = key.captions.size() != buttons.size() || key.faces.size() != count;
    key.faces.resize(count, 0.0);
    size_t at = 0;
    const auto keep = [&](double value) {
        changed = changed || key.faces[at] != value;
        key.faces[at++] = value;
    };
    keep(rend != nullptr ? rend->fontBaseSize : 0.0);
    keep(GetBaseUiScale() * GetUiZoom());
    key.captions.resize(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        const GLButton& button = *buttons[i];
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        panel.GetChildRect(&button, x1, y1, x2, y2);
        // Not halved as in the fit, since only equality with the kept value matters.
        keep(std::fabs(x2 - x1) * screen.width);
        keep(std::fabs(y1 - y2) * screen.height);
        keep(button.fontSize);
        if (key.captions[i] != button.caption) {
            key.captions[i] = button.caption;
            changed = true;
        }
    }
    return changed;
}

#pragma once

#include <span>
#include <string>
#include <vector>

class GLButton;
class GLPanel;

// One caption size for a row of buttons side by side in a panel (the
// toolbar, the timeline's buttons), so that their captions do not read at
// several sizes: each caption fitted on its own (FitButtonCaption) in the
// face the panel gives its button now, without the row's size, and the
// least of them (GroupFontSize) written to every button's rowFontSize.
// Answers that size; 0, writing nothing, without a font or a button.
int FitButtonRow(const GLPanel& panel, const std::vector<GLButton*>& buttons);

// What a row's fit depends on, as it was when the row was last fitted: the
// font's base size and the zoom, each button's face in pixels and its
// size, and the captions.
struct ButtonRowKey {
    std::vector<double> faces;
    std::vector<std::string> captions;
};
// Whether the row's buttons (none null) differ from what key holds; key
// takes what they are now. Allocates nothing where nothing changed, so
// that a row can be asked every frame.
bool ButtonRowChanged(const GLPanel& panel, std::span<GLButton* const> buttons, ButtonRowKey& key);

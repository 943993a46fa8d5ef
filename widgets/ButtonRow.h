#pragma once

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

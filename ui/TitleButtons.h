#pragma once

#include <cstdint>

class Vextra;

// The title buttons of a window, by the index of GLWindow::GetTitleButtonRect.
enum TitleButton : int {
    TitleButtonClose = 0,
    TitleButtonIconify = 1,
    TitleButtonWindowed = 2,
    TitleButtonMaximize = 3,
    kTitleButtonCount = 4,
};

// The shell's handlers of the title buttons over its over and pressed
// flags: each logs; over and click only mark the button, release acts
// (Close hides, Iconify hides and clears focus, Windowed restores, Maximize
// maximises) for any button but the wheel's (3 and 4), which the title
// buttons ignore. Made where a handler runs.
class TitleButtons {
public:
    explicit TitleButtons(Vextra& shell);

    // The over and pressed flags of a title button.
    bool& Over(int index);
    bool& Pressed(int index);
    void Hover(int index, uint32_t windowId);
    void Click(int index, int button, uint32_t windowId);
    void Release(int index, int button, uint32_t windowId);
    void Out(int index, uint32_t windowId);

private:
    Vextra& shell_;
};

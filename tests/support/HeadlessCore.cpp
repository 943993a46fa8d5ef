/*
 * Builds a Core with a platform layer, a mouse and a shell but no drawing, and plays pointer input
 * into it. Tests place windows, write the mouse state, and run shell passes that react to that
 * state. The shell and mouse pointers kept here are borrowed from objects that the Core owns, so
 * they hold only while the Core keeps those objects.
 */
#include "tests/support/HeadlessCore.h"

#include "framework/platform/CoreSDL.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <cmath>

HeadlessCore::HeadlessCore() {
    core->coreSDL = std::make_unique<CoreSDL>();
    core->coreSDL->currentWidth = kWidth;
    core->coreSDL->currentHeight = kHeight;
    core->mouse = std::make_unique<Mouse>();
    mouse_ = core->mouse.get();
    core->vextra = std::make_unique<Vextra>();
    shell_ = core->vextra.get();
    shell_->Init();
    // As the application has it: the strip along the bottom takes no clicks.
    shell_->statusPanelShown = false;
}

HeadlessCore::~HeadlessCore() {
    // The lent window stays its owner's; the platform layer must not keep it.
    if (core && core->coreSDL) {
        core->coreSDL->window = nullptr;
    }
    // Windows first, while the Core they reach is still whole.
    if (core && core->vextra) {
        core->vextra->DestroyWindows();
    }
}

GLWindow* HeadlessCore::AddWindow(uint32_t windowId, double x1, double y1, double x2, double y2) {
    GLWindow* window = shell_->CreateWindow<GLWindow>(windowId, windowId);
    window->x1 = x1;
    window->y1 = y1;
    window->x2 = x2;
    window->y2 = y2;
    PutWindowInOrder(*shell_, windowId);
    return window;
}

void HeadlessCore::MoveTo(double x, double y) {
    mouse_->pointerX = x;
    mouse_->pointerY = y;
    // Normalised x runs from -1 at the left to 1, and y from 1 at the top to -1, so (0.5, 0.5)
    // becomes pixel (1200, 250).
    mouse_->x = static_cast<int32_t>(std::lround((x + 1.0) / 2.0 * kWidth));
    mouse_->y = static_cast<int32_t>(std::lround((1.0 - y) / 2.0 * kHeight));
}

void HeadlessCore::Press(int button) {
    mouse_->buttons[button] = 1;
    shell_->MouseProcessing();
    shell_->UpdateWindowDrag();
}

void HeadlessCore::Release(int button) {
    mouse_->buttons[button] = 0;
    shell_->MouseProcessing();
    shell_->UpdateWindowDrag();
}

// The move gets no pass of its own: the shell first sees the new position together with the button
// going down.
void HeadlessCore::Click(double x, double y, int button) {
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void HeadlessCore::Pass() {
    shell_->MouseProcessing();
    shell_->UpdateWindowDrag();
}

void HeadlessCore::DragTo(double x, double y) {
    MoveTo(x, y);
    Pass();
}

void HeadlessCore::Wheel(int button) {
    Press(button);
    Release(button);
}

void HeadlessCore::LendWindow(SDL_Window* window) {
    core->coreSDL->window = window;
}

#pragma once

#include "ui/FocusPath.h"

#include <cstddef>
#include <cstdint>

class GLChildWindow;
class GLWindow;
class Vextra;

// The one road of the keyboard focus: the shell's focus path (FocusPath),
// the only record of who holds the focus, and every move of it; beside it
// the one open popup, which takes the keys before the path. A move
// compares the path before with the path after and tells exactly the
// widgets that left it (their popup closed first) and then those that
// joined it; a widget or window removed while anywhere on the path is taken
// off it. The shell owns the one road (Vextra::Focus and its focus
// operations). Main thread only.
class FocusRoad {
public:
    explicit FocusRoad(Vextra& shell);
    FocusRoad(const FocusRoad&) = delete;
    FocusRoad& operator=(const FocusRoad&) = delete;

    const FocusPath& Path() const { return path_; }

    // The path becomes the child's in the window (the window's own when
    // child is null; both null: nobody holds it). The widgets that leave
    // it have their popup closed and hear EventFocusLost, holder first,
    // while neither they nor the new ones hold it; then the path is the
    // new one as it rests after what they did (Settled: a target that a
    // listener hid or removed hands the focus back), the window raised
    // with raise, and the widgets that join it hear EventFocusGained,
    // outermost first. A widget on both paths hears nothing. When a
    // listener moves the focus itself, that move stands and this one ends
    // there.
    void Move(GLWindow* window, GLChildWindow* child, bool raise);
    // The window takes the focus where it stands: a shown path already in
    // it stays (a press on its frame or edge keeps the field being typed
    // into), else the window holds the focus itself.
    void FocusWindow(GLWindow& window, bool raise);
    // A widget is being removed (with all it holds): when it lies on the
    // path, the widgets of the path hear that they lost it and the window
    // holds the focus.
    void ForgetIn(const GLChildWindow& removed);
    // A window is being replaced: when the path lies in it, its widgets
    // hear that they lost it and nobody holds the focus.
    void ForgetIn(const GLWindow& removed);
    // A widget or window is being deleted (or the window destroyed): the
    // path no longer names it, and nobody is told, since it is going.
    void ForgetDeleted(const GLChildWindow& widget);
    void ForgetDeleted(const GLWindow& window);
    // A widget was hidden: when it lies on the path, the focus goes back to
    // what its container names (GLChildWindow::FocusReturnFor: the table an
    // editor lies over), else to its window.
    void HandBack(const GLChildWindow& hidden);
    // A window was hidden: when the path lies in it, the front-most other
    // shown window takes the focus, so that the keys go where the screen
    // shows them.
    void LeaveHiddenWindow(const GLWindow& window);
    // The one open popup (a list or calendar drawn over the others): the
    // widget whose popup is open while it is shown in a shown window; null
    // when none is open or its widget is not shown.
    GLChildWindow* OpenPopup() const;
    // The widget whose popup is open, shown or not; null for none.
    GLChildWindow* PopupHolder() const { return popup_; }
    // The widget's popup is the open one from now: the one open before
    // closes first (its ClosePopup, which tells its listeners).
    void ShowPopup(GLChildWindow& widget);
    // The widget's popup closed.
    void PopupClosed(const GLChildWindow& widget);
    // The widget the keys reach first, which alone shows the focus: an open
    // popup, else the holder of a shown path; null for none.
    GLChildWindow* KeyHolder() const;
    // A Tab that nothing on the path used while the window or a widget
    // holding the focus itself has Tab stops below it (the Tab orders of
    // the panels in it, walked in key order, depth first): the first shown
    // stop takes the focus (the last with reverse). False when there is
    // none.
    bool EnterTabOrder(GLWindow& window, bool reverse);
    // Every window is gone: nobody holds the focus, and nobody is told.
    void Clear();

    // Where the focus may rest, the one rule of it, which every move meets
    // once the widgets that left the path have been told: on a shown,
    // active widget that takes keys (GLChildWindow::TakesKeys) in a shown
    // window, lying where its path says; or on the window itself, no
    // widget of it holding the focus. Where no window is named, nobody
    // holds it, or a widget of no window of the shell (a panel standing
    // alone) does.
    static bool Rests(const FocusPath& path);

private:
    // Where a path that does not rest leads: the holder where it lies now
    // if it rests there, else where HandBack sends the focus from the
    // first widget of the path that is gone or not shown, and so on
    // outwards; the window itself at the end.
    static FocusPath Settled(FocusPath wanted);
    // What the container of the path's first widget that is gone or not
    // shown hands the focus back to (GLChildWindow::FocusReturnFor); null
    // for the window.
    static GLChildWindow* ReturnTarget(const FocusPath& path);
    // What the container of the path's widget at index hands the focus
    // back to; null for the window (also for the first widget, which lies
    // in no container).
    static GLChildWindow* ReturnFrom(const FocusPath& path, size_t index);

    Vextra& shell_;
    FocusPath path_;
    // The target of the move in flight while the leavers hear of it.
    FocusPath moving_;
    // The widget whose popup is open, the one record of it.
    GLChildWindow* popup_ = nullptr;
    // Counts moves, so that one sees a listener's move within it.
    uint64_t moves_ = 0;
};

#pragma once

#include "ui/StateJson.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GLColor;
struct PointerPass;
class GLWindow;
class GLChildWindow;
class Vextra;

// A second click of the same button within this many seconds is a double
// click (the widget base compares inclusively; the shell's window clicks
// compare against its single-precision value).
constexpr double kDoubleClickSeconds = 0.3;

// Groups of a widget's saved state.
enum StateFlag : unsigned {
    StateFlagNone = 0,
    StateFlagRect = 1,
    StateFlagActive = 2,
    StateFlagVisible = 4,
    StateFlagDebugOverlay = 8,
    StateFlagExtra = 16,
    StateFlagAll = 31,
};

using SaveChildFn = std::function<nlohmann::json(GLChildWindow*)>;
using ApplyChildFn = std::function<void(GLChildWindow*, const nlohmann::json&)>;
using ChildVisitor = std::function<void(GLChildWindow*)>;

// The base of every widget: identity, switches, placement as fractions of
// the parent's client (or content) rectangle, the absolute rectangle the
// parent computes each frame, focus and hover, and the virtual operations
// through which windows, containers and the shell drive it.
class GLChildWindow {
public:
    GLChildWindow();
    virtual ~GLChildWindow();
    GLChildWindow(const GLChildWindow&) = delete;
    GLChildWindow& operator=(const GLChildWindow&) = delete;

    // Creates the background colour and the debug label; true.
    virtual bool Init();
    virtual void Destroy();
    virtual void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY);
    // The unclipped second drawing pass (open lists, calendars).
    virtual void DrawOverlay(double x1, double y1, double x2, double y2, double offsetX,
                             double offsetY);
    virtual void DrawRelative(double offsetX, double offsetY);
    virtual void EventMouseOver();
    virtual void EventMouseOut();
    // Focus, raising the window and double-click detection.
    virtual void EventMouseClick(int button, double x, double y);
    virtual void EventMouseRelease(int button, double x, double y);
    virtual void EventMouseDoubleClick(int button);
    virtual bool EventKeyDown(int key, bool shift, bool ctrl, bool alt);
    virtual bool EventChar(unsigned char c);
    // The focus path (FocusPath) came to the widget, or went from it: it
    // holds the focus, or a widget nested in it does. Told by the shell's
    // focus road (FocusRoad) only.
    virtual void EventFocusGained();
    virtual void EventFocusLost();
    // The widget takes keys of its own, and so may hold the focus (the
    // focus road's rule, FocusRoad::Rests) and takes it on a left click:
    // every widget, but for what only holds or shows others (panels,
    // splitters, labels, scroll bars), which answer false; a press on them
    // leaves the focus where it is.
    virtual bool TakesKeys() const;
    // Children of the focused window that answer true get keys before
    // anyone else.
    virtual bool CapturesKey(int key, bool shift, bool ctrl, bool alt);
    // The widget's list or calendar is the one open popup the shell keeps
    // (Vextra::OpenPopup), drawn over the others: while it is open the keys
    // go to the widget first, and those it does not use reach no widget
    // behind it. Read by the widget and its owner alike; false without a
    // shell.
    bool PopupOpen() const;
    // Closes the open list or calendar, telling the widget's listeners as a
    // close by the user would; here it only closes (SetPopupOpen). The
    // focus road calls it for a widget the focus leaves, hiding for a
    // widget hidden (ClosePopups), the shell for the popup that another
    // one opening replaces.
    virtual void ClosePopup();
    // EventKeyDown when visible and active; containers pass keys on.
    virtual bool DispatchKeyDown(int key, bool shift, bool ctrl, bool alt);
    // EventChar when visible and active; containers pass bytes on.
    virtual bool DispatchChar(unsigned char c);
    virtual void ForEachChild(const ChildVisitor& visit);
    virtual void ForEachChildConst(const ChildVisitor& visit) const;
    virtual void SaveState(nlohmann::json& out, const SaveChildFn& saveChild);
    virtual void ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild);
    virtual const char* GetStateType() const;
    virtual unsigned GetStateFlags() const;
    virtual bool HasState() const;
    virtual int GetStateVersion() const;
    virtual bool CanMigrateState(int from) const;
    virtual bool MigrateState(nlohmann::json& state, int from);
    virtual void SaveExtraState(nlohmann::json& out);
    virtual void ApplyExtraState(const nlohmann::json& in);
    // Inclusive rectangle test, shifted by GetScrollOffset.
    virtual bool HitTest(double x, double y);
    // Per-frame mouse work with the pointer of the shell's pass, which the
    // window or container hands down; nothing here.
    virtual void MouseProcessing(PointerPass& pass);
    // The same for a caller outside the shell's dispatch: with the pass in
    // flight, else the Mouse read now.
    void MouseProcessing();
    virtual void DrawDebugOverlay(double x1, double y1, double x2, double y2, double offsetX,
                                  double offsetY);

    // The shell's window-drag offset while the parent window is being moved,
    // else (0, 0).
    void GetScrollOffset(double& x, double& y) const;
    void GetScreenRect(double& outX1, double& outY1, double& outX2, double& outY2) const;
    void SetBackgroundColor(const GLColor& color);
    // Where DrawRelative places the widget: its fractions of the parent
    // window's rectangle, below the title bar, inset by half the window's
    // unscaled frame width when the window is framed (always with
    // insideFrame). False without a parent window or for an empty result.
    bool RelativeRect(bool insideFrame, double& left, double& top, double& right,
                      double& bottom) const;
    // The rectangle of the fractions within a parent's rectangle (left, top,
    // right, bottom): how windows and containers lay out their children.
    void RectInParent(double left, double top, double right, double bottom, double& outX1,
                      double& outY1, double& outX2, double& outY2) const;
    // The rectangle test of this class, whatever an override answers.
    bool BaseHitTest(double x, double y) const;
    // The widget holds the keyboard focus: it ends the shell's focus path
    // (FocusPath). Read from the path, the one record of the focus; false
    // without a shell.
    bool HasFocus() const;
    // The widget lies on the focus path: it holds the focus, or a widget
    // nested in it does.
    bool OnFocusPath() const;
    // The widget is the one the keys reach first (Vextra::KeyHolder: an
    // open popup, else the focus holder), and so the one that draws the
    // focus mark and a caret.
    bool ShowsFocus() const;
    // The focus road (Vextra::MoveFocus) from the widget's side: it takes
    // the focus in its window (raising the window with raise), or lets it
    // go (Escape in a field) to what its container names (FocusReturnFor:
    // the table an editor lies over), else to its window. Nothing without
    // a shell.
    void TakeFocus(bool raise);
    void ReleaseFocus();
    // Shows or hides the widget. Hiding it closes the popups in it
    // (ClosePopups), and while the focus lies in it hands the focus back
    // through the shell's road (Vextra::HandFocusBack), which tells the
    // widgets that lost it as leaving it would.
    void SetVisible(bool shown);
    // Makes the widget take input or not. Making it inactive does what
    // hiding it does: its popups close and the focus in it is handed back.
    void SetActive(bool on);
    // ClosePopup on the widget and on every widget nested in it.
    void ClosePopups();
    // Where the focus goes back to when child, a widget of this container
    // that holds it (or the focus lies in), is hidden: null for the window.
    virtual GLChildWindow* FocusReturnFor(const GLChildWindow& child) const;

protected:
    // The widget's popup opens, as the shell's one open popup (one open
    // before closes: its ClosePopup), or closes; a draw asked for. Nothing
    // without a shell.
    void SetPopupOpen(bool open);

private:
    // Hidden or made inactive: its popups close and the focus in it is
    // handed back (SetVisible, SetActive).
    void Withdraw();

public:
    uint32_t id = 0;
    bool active = true;
    bool visible = true;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    double sx1 = 0.0, sy1 = 0.0, sx2 = 1.0, sy2 = 1.0;
    std::unique_ptr<GLColor> background;
    bool hovered = false;
    bool debug_overlay = false;
    GLWindow* parent = nullptr;
    std::string anchor = "CenterMiddle";
    std::string debugLabel;
    bool resizable = true;
    bool movable = true;
    double minWidthPx = 48.0;
    double minHeightPx = 28.0;
    double grabBorderPx = 8.0;
    double lastClickTime = -1.0;
    int32_t lastClickButton = -1;
};

// The children of a window or container by key (ascending key is draw order).
using ChildMap = std::map<int, std::unique_ptr<GLChildWindow>>;
// The keys of a child map now, ascending: what a loop that calls handlers
// walks, looking each key up again (a handler may remove or replace
// children).
std::vector<int> ChildMapKeys(const ChildMap& children);
// How an owner removes a child: Destroy now, delete at the next Graveyard
// flush (framework/Graveyard.h), since the child's own handler may be the
// one removing it. Nothing for null.
void RetireChild(std::unique_ptr<GLChildWindow> child);

// Sets the parent window of a widget and of all its nested children.
void PropagateParentWindowRecursive(GLChildWindow* widget, GLWindow* window);

struct ChildHit {
    int key = -1;
    GLChildWindow* child = nullptr;
    bool overlayHit = false;
};

// The topmost visible, active child under a point: keys walked from the last
// to the first; a hit on a child's overlay (outside its own rectangle) wins
// at once.
ChildHit FindChildAt(const std::vector<int>& keys, const std::function<GLChildWindow*(int)>& lookup,
                     const std::function<void(GLChildWindow*)>& layout, double x, double y);

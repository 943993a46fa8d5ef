#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"
#include "widgets/TextEditing.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PointerPass;

// A one-line text field: caret, mouse and keyboard selection, the editing
// keys, clipboard copy, cut and paste, a password mask and a placeholder.
// The text is UTF-8, drawn one cell per character, with caret positions,
// selections and limits in bytes; the editing operations never split a UTF-8
// sequence (framework/Utf8Text.h), so Backspace, Delete, Left and Right act on
// whole characters, and the owner hears of the text only while it holds
// whole characters. The owner writes the fields directly and fills the
// listener lists. Saves "text" and "cursor_pos" (state version 2).
class GLTextInput : public GLChildWindow {
public:
    using TextListener = std::function<void(const std::string&)>;

    GLTextInput();
    explicit GLTextInput(uint32_t widgetId);
    ~GLTextInput() override;

    // The base Init, then the seven colours, then ClampState.
    bool Init() override;
    void Destroy() override;
    // Stores the rectangle, ClampState, then box, outline, selection, text
    // (or placeholder) and, while focused, the blinking caret.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // Clears the hover flag only: a drag goes on outside the field.
    void EventMouseOut() override;
    // The selection and the scroll go, a drag ends, then onDone.
    void EventFocusLost() override;
    // onEntered.
    void EventFocusGained() override;
    // Left button: the base click, then the caret to the pointer (Shift
    // extends the selection) and a drag begins.
    void EventMouseClick(int button, double x, double y) override;
    // The editing keys while active, visible and focused, without Alt.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // A typed byte (32..255) while active, visible and focused.
    bool EventChar(unsigned char c) override;
    unsigned GetStateFlags() const override;
    int GetStateVersion() const override;
    bool CanMigrateState(int from) const override;
    // From version 1: a missing or non-integer "cursor_pos" becomes the
    // length of "text".
    bool MigrateState(nlohmann::json& state, int from) override;
    // "text" and "cursor_pos"; empty and 0 in password mode.
    void SaveExtraState(nlohmann::json& out) override;
    // Takes "text" (no listener called) and "cursor_pos" when well typed,
    // then ClampState and the selection collapsed at the cursor.
    void ApplyExtraState(const nlohmann::json& in) override;
    // The pointer's drag selection and the claim of the left button.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Replaces the text (cut to maxLength), clamps the cursor, collapses the
    // selection there and, when notify is set, calls onChanged, also when
    // the text stayed the same. A text set with notify is the grower's
    // change (Typed); one set without is the owner's, and nothing typed
    // stands in the field any more.
    void SetText(const std::string& value, bool notify);
    // The grower changed the text (typing, an editing key, a cut or paste,
    // a text set with notify) since the owner last took it (FinishTyping):
    // the owner has a typed text to judge, once.
    bool Typed() const { return typed_; }
    // The owner took what was typed (judged, stored or dropped it):
    // answers whether it was typed into, which it no longer is.
    bool FinishTyping();
    // The owner ends the editing itself, about to take the field away or
    // write over it (a rebuild, the exit, a sync): when it was typed into,
    // onDone, as though the grower had left it.
    void EndEditing();
    // Cursor and both selection ends to the end; caret shown.
    void MoveCursorToEnd();
    // Both selection ends are set and differ.
    bool HasSelection() const;
    // The selection's byte range (min and max of the ends, each within the
    // text).
    void GetSelectionRange(int& lo, int& hi) const;
    // Erases the selected bytes; cursor and ends to its start; onChanged when
    // notify is set. Nothing without a selection.
    void DeleteSelection(bool notify);
    // Both selection ends to the cursor (keep) or to -1.
    void ClearSelection(bool keep);
    // The cursor to the position (clamped, on a character boundary),
    // extending the selection from the old cursor or collapsing it.
    void SetCursor(int position, bool extend);
    void SetCaretBlink(bool on);
    // maxLength at least 1, the text cut to it, cursor and selection ends
    // within the text on character boundaries, blinkPeriodMs 120..2000.
    void ClampState();
    // The text as shown: maskChar once per byte in password mode.
    std::string GetDisplayText() const;
    // The size the text is drawn at: HeightFontSize, fitted to the box's
    // width (FitTextToWidth).
    int EffectiveFontSize() const;
    // 62 % of the box height in pixels when fontSize is 0 or less; else
    // fontSize, drawn smaller where the line's ink would reach past the
    // box's outline (BoxTextSize, down to 10 px); 8..220.
    int HeightFontSize() const;
    // The size the shown text is drawn at in the box's width, from size
    // (what the height gives): size here, where a long text scrolls; a
    // date picker draws its date smaller rather than cut.
    virtual int FitTextToWidth(int size) const;
    // The advance of one byte at the size, in normalised device coordinates.
    double CharAdvance(int size) const;
    // The room at the box's right end that the text keeps clear of (normalised
    // device coordinates): none here; a date picker keeps its arrow's.
    virtual double TextEndReserve() const;
    // The caret position (a byte index on a character boundary) nearest to
    // the pointer's x, in screen coordinates, on the line as last drawn
    // (scrolled by scrollCells).
    int CaretIndexAtX(double x) const;
    // scrollCells for the stored rectangle: a line longer than the box
    // scrolls so that the caret and a few cells around it stay in view
    // (LineScrollCells), or, while the caret is where the pointer put it,
    // only as far as it needs to be in view (the text keeps still under
    // the pointer); one that fits is drawn from its start.
    void KeepCaretInView();
    // Inserts one typed byte at the cursor (replacing a selection) when
    // there is room; a lead byte needs room for its whole sequence, and a
    // continuation byte goes in only after the bytes it continues.
    void InsertChar(unsigned char c, bool notify);
    // The caret is shown, its blink counted from now.
    void RestartBlink();
    // Advances the blink on the clock and answers whether the caret is
    // drawn now (always while caretBlink is off).
    bool UpdateCaretBlink();

    std::string text;
    std::string placeholder = "Type here...";
    std::string prefix;
    std::string suffix;
    int32_t maxLength = 256;
    int32_t cursor = 0;
    bool readOnly = false;
    bool password = false;
    char maskChar = '*';
    bool caretBlink = true;
    std::unique_ptr<GLColor> backgroundColor;
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> focusBorderColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> placeholderColor;
    std::unique_ptr<GLColor> caretColor;
    std::unique_ptr<GLColor> selectionColor;
    bool drawBorder = true;
    double borderWidth = 5.0; // pixels
    double textPadding = 6.0; // pixels from the left edge
    int32_t fontSize = 0;     // 0 or less: automatic
    int64_t blinkPeriodMs = 530;
    std::vector<TextListener> onChanged;
    std::vector<TextListener> onSubmitted;
    std::vector<TextListener> onClipboard;
    // Escape: the grower gives up the field (its text as it stands); the
    // field has lost the focus, and its owner may put back what it held.
    std::vector<TextListener> onCancelled;
    // The grower is done with the field (its text as it stands): it was
    // left (a click elsewhere, Tab, Escape), submitted (Return, after
    // onSubmitted), a day was picked from a date picker's calendar, or the
    // owner ended the editing (EndEditing). The one road by which an owner
    // learns that a text is whole; Typed() tells whether it changed.
    std::vector<TextListener> onDone;
    // The field took the keyboard focus: the grower entered it.
    std::vector<TextListener> onEntered;
    // A typed or pasted character found no room under maxLength and was
    // left out (the text as it stands); after onChanged when the text
    // changed as well.
    std::vector<TextListener> onFull;
    bool caretVisible = true;
    int64_t blinkStart = 0;
    bool dragging = false;
    int32_t selectionAnchor = -1;
    int32_t selectionEnd = -1;
    // The first cell of the line (prefix, text, suffix) drawn at the text's
    // left edge; set by every Draw, so clicks land where the text was seen.
    int32_t scrollCells = 0;
    // The caret the pointer placed last (-1 none): while the cursor is
    // there, the line does not scroll by the margin a key's move keeps.
    int32_t pointerCaret = -1;
    // The clock's last step of a drag's scrolling (LineDragScroll).
    int64_t dragStepAt = 0;

protected:
    // onDone with the text.
    void NotifyDone();

private:
    bool typed_ = false;
    // Calls the listeners of the list with the text.
    void NotifyText(const char* listName, const std::vector<TextListener>& list,
                    const std::string& value) const;
    // onChanged with the text, which is typed from now on.
    void NotifyChanged();
    // The caret to target; with extend the anchor stays (or becomes the old
    // cursor), else the selection collapses there.
    void MoveCaret(int target, bool extend);
    // The caret placement of a left press at x.
    void PlaceCaretAtPointer(double x);
    // A drag's step with the pointer at x: the line scrolls while x is
    // outside the box, and the selection's moving end goes to the pointer.
    void DragCaretTo(double x);
    // The text, caret and selection as the shared editing steps see them.
    EditedLine Line();
    LineLimits Limits() const;
    int Length() const;
    // The room for the text between the paddings, in cells of advance a.
    double ViewCells(double a) const;
    // The position clamped into the text and moved to the start of the
    // character that holds it: where an edit at a cursor the owner may have
    // written anywhere happens.
    size_t BoundaryAt(int position) const;
};

#pragma once

#include "app/GrowLogRecords.h"
#include "app/PendingEdits.h"
#include "app/RhizodeskText.h"
#include "store/PlantRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GLButton;
class GLChildWindow;
class GLDatePicker;
class GLDropdown;
class GLPanel;
class GLTable;
class GLTableModel;
class GLTextInput;

// The widgets of the timeline pane, built by the main window; none owned.
struct TimelineWidgets {
    GLPanel* panel = nullptr;
    GLTable* table = nullptr;
    std::shared_ptr<GLTableModel> model;
    GLDatePicker* eventDatePicker = nullptr;
    GLDropdown* eventTypeDropdown = nullptr;
    GLButton* addEventButton = nullptr;
    GLButton* deleteEventButton = nullptr;
    GLDatePicker* inlineDateEditor = nullptr;
    GLDropdown* inlineTypeEditor = nullptr;
    GLTextInput* inlineDetailsEditor = nullptr;
};

// The selected plant's timeline: its events oldest first in a table of
// "Date", "Type" and "Details", added with the nine choices of the type
// list, deleted, and edited in place (details in the table's own cell
// editor, dates through a date picker and types through a list laid over
// their cells). Every change is stored at once and the table reloaded from
// the store; a save writes only the field the grower changed, and one
// changed elsewhere meanwhile keeps the file's value, shows it and is named
// on the status line. Row i of the table is entry i of Events().
class PlantTimeline {
public:
    PlantTimeline(const GrowLogRecords& records, GrowLogActions actions);

    // Keeps the widgets and fills their listener lists with the handlers.
    void Attach(const TimelineWidgets& widgets);
    // The store to read and write from now on; null while none is open.
    void SetStore(PlantStore* store) { records_.store = store; }

    // Reloads the events and the table (an open cell edit is dropped first,
    // so its text never reaches another plant's event); hides the inline
    // editors and clears the table's selection, except that the event just
    // added stays the current row. The care log calls it after its changes.
    void LoadTimeline();
    // The events in memory, as an edit stored one of them, in the table
    // as LoadTimeline shows them (oldest first), without reading them
    // again: what another program changed in the others shows at the next
    // load.
    void ShowEvents();
    // The current row's date in the event-date picker, else today's.
    void SyncEventDatePicker();
    // "Add Event": an event of the chosen type on the picker's date (today
    // when it holds none); "Flip to Flower" stores the plant in stage Flower
    // first. The new event becomes the current row.
    void AddEvent();
    // "Delete Event": the current row's event.
    void DeleteSelectedEvent();
    // Stores one edited cell: column 0 the date (only a valid one; another
    // text says so), 1 the type, 2 the details. An empty date or type is
    // refused with a word, the stored one shown again.
    void UpdateEventCell(int row, int column, const std::string& text);
    // Delete, BackSpace or Cut on the table's cells: one Details cell is
    // emptied (the status line names the event and the text it held); an
    // event's date and type are never emptied, and a block of more than one
    // cell empties nothing, which the line says.
    void ClearCells(int row1, int column1, int row2, int column2);
    // The program ends: each event edit that could not be stored is tried
    // once more; what still is not stored goes into lines, one an event
    // (NotStoredAtExitText), with the typed texts.
    void StoreBeforeExit(std::vector<std::string>& lines);
    // An event edit waits to be stored again.
    bool HoldsUnstored() const { return !unsaved_.Empty(); }
    // Why a kept edit of an event still there was not stored
    // (PendingEdits::RefusalText), empty while none is or it waits for a
    // lock; what the kept edits that wait for a lock hold typed.
    std::string RefusedText() const;
    std::vector<TypedValue> LockedValues() const { return unsaved_.LockedValues(); }
    // What the file kept instead of what was typed into a cell
    // (PendingEdits::Kept), named until the grower enters that cell again
    // or another plant's timeline is shown.
    std::vector<TypedValue> KeptValues() const { return unsaved_.Kept(); }
    // The grow log was replaced or removed: the kept edits typed against it
    // are dropped, what they held typed into typed.
    void DropOtherFiles(std::vector<TypedValue>& typed) { unsaved_.DropOtherFiles(typed); }
    // A kept edit waits for another program's lock: tried again, without
    // waiting, from the frame loop until it is stored. True when a try
    // stored one; what the stores say (RetriedText) goes into said, for
    // the owner's line.
    bool WaitsForLock() const { return unsaved_.WaitsForLock(); }
    bool RetryWaiting(std::string& said);

    void ShowInlineDateEditor(int row, int column);
    void ToggleInlineDateEditor(int row, int column);
    void ShowInlineTypeEditor(int row, int column);
    void ToggleInlineTypeEditor(int row, int column);
    void ShowInlineDetailsEditor(int row, int column);
    // Escape: the type list's box over its cell goes, closed; true when it
    // was shown.
    bool DismissTypeEditor();
    // Each frame: every visible inline editor over its cell, hidden when
    // the cell is scrolled out of view.
    void PlaceInlineEditors();
    void PlaceInlineDateEditor();
    void PlaceInlineTypeEditor();
    void PlaceInlineDetailsEditor();

    // The handlers the widgets call.
    void OnEventDateChanged(const std::string& text);
    void OnDetailsEdited(int row, int column, const std::string& text);
    void OnCellClicked(int row, int column);
    void OnInlineDateChanged(const std::string& text);
    void OnInlineTypeChosen(int index);
    void OnInlineDetailsChanged(const std::string& text);
    void OnInlineDetailsCancelled();

    // The row whose Date (column 0) or Type (1) button has its editor's
    // popup open, for the table's arrows; -1 for none.
    int OpenButtonRow(int column) const;
    // The table's active row when set, else its selected row; -1 for none.
    int CurrentRow() const;
    bool IsEventRow(int row) const;
    const std::vector<PlantEvent>& Events() const { return events_; }
    const TimelineWidgets& Widgets() const { return widgets_; }

    int32_t dateEditorRow = -1;
    int32_t typeEditorRow = -1;
    int32_t detailsEditorRow = -1;

private:
    void SetStatus(const std::string& text) const;
    void UpdateStatus() const;
    void HideDateEditor();
    void HideTypeEditor();
    void HideDetailsEditor();
    // The date editor on row, showing its event's date.
    void PutDateEditorOn(int row);
    // A shown editor laid over a table cell takes the keys from the table.
    void TakeKeysOverTable(GLChildWindow& editor) const;
    // The date field (the inline date editor or the event-date field) is
    // done with (its onDone: left, Return, or its editing ended before the
    // timeline writes it): when it was typed into, it is judged once: a
    // text that is no date says so, naming it, and the field shows the
    // stored date again. While writes are off what was typed waits.
    void FinishDate(GLDatePicker* field);
    void JudgeDate(GLTextInput* field);
    // The row of the event of that ID, or -1.
    int RowOfEvent(int64_t id) const;
    // The edit applied to the row's event (to one it could not store before,
    // if any) and stored from the event as shown before it; the row then
    // holds the event as stored. False, the edit kept to be tried again,
    // when it could not be stored (failed, then, is said with the reason).
    // Fields changed elsewhere meanwhile go into lost.
    bool SaveEventEdit(int row, const std::function<void(PlantEvent&)>& edit, const char* failed,
                       std::vector<TypedValue>& lost);
    // The file kept other details than the row's typed ones: the Details
    // edit of the row (its cell's or the inline editor's) ends unwritten,
    // the cell showing the file's.
    void EndDetailsEdit(int row);
    // The grower enters the cell: what the file kept there is named no
    // more, and the status line follows.
    void MoveOnFromCell(int row, int column);
    // The status line after a save of the event of id, as the kept edits
    // now give it: its refusal, or that of another a later try may store,
    // else what the file kept instead of what was typed (lost); with
    // neither, the window's line as the other drafts give it (saved), else
    // the counts.
    void ShowDraftsStatus(int64_t id, const std::vector<TypedValue>& lost) const;

    GrowLogRecords records_;
    GrowLogActions actions_;
    TimelineWidgets widgets_;
    std::vector<PlantEvent> events_;
    // The plant whose events were loaded last.
    std::string loadedPlantUuid_;
    // The event just added: the current row over the reloads that follow,
    // until the user acts on a row or another plant is shown.
    int64_t keptEventId_ = 0;
    bool syncingEventDate_ = false;
    bool placingDateEditor_ = false;
    bool placingTypeEditor_ = false;
    // The details of the inline details editor's event when it was shown.
    std::string detailsBeforeEdit_;
    // The event edits the store did not take.
    PendingEdits<PlantEvent> unsaved_;
};

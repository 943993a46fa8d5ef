#include "app/PlantTimeline.h"

#include "app/RhizodeskText.h"
#include "app/TableDrafts.h"
#include "app/TimelineRules.h"
#include "store/PlantDatabase.h"
#include "store/PlantDates.h"
#include "store/PlantEnums.h"
#include "store/PlantStore.h"
#include "store/RecordField.h"
#include "ui/GLPanel.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kReadFailed = "Could not read plant timeline.";
constexpr const char* kSaveFailed = "Could not save timeline event.";
constexpr const char* kAutosaveFailed = "Could not autosave timeline details.";
constexpr const char* kStageFailed = "Could not update plant stage.";
// What a failure calls one event.
constexpr const char* kEventRecord = "timeline event";

// Sets flag for the duration of one programmatic write into a widget.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// Lays child over the cell of the table, or hides it (false) when the cell
// is not in view.
bool PlaceChildOverCell(GLChildWindow& child, const GLTable& table, const GLPanel& panel, int row,
                        int column) {
    double cellLeft = 0.0, cellTop = 0.0, cellRight = 0.0, cellBottom = 0.0;
    if (!table.GetCellRect(row, column, cellLeft, cellTop, cellRight, cellBottom)) {
        return false;
    }
    // Children are placed in the panel's content rectangle.
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    panel.GetContentRect(left, top, right, bottom);
    CellPlacement placement;
    if (PlaceOverCell(cellLeft, cellTop, cellRight, cellBottom, left, top, right, bottom,
                      placement)) {
        child.sx1 = placement.sx1;
        child.sy1 = placement.sy1;
        child.sx2 = placement.sx2;
        child.sy2 = placement.sy2;
    }
    return true;
}

// The least padding an editor over a cell keeps before its text, in
// pixels.
constexpr double kLeastEditorPaddingPx = 2.0;

// The columns of the table.
enum TimelineColumn { kEventDateColumn, kEventTypeColumn, kEventDetailsColumn };

// Why an event's date or type is never emptied: Delete Event is how an
// event goes, and an emptied type would read as another type (a Note).
std::string KeptColumnText(int column) {
    return NotClearedText("an event's", column == kEventDateColumn ? "Date" : "Type",
                          "Delete Event removes the event");
}

// "the 2026-12-17 Note": an event as the status line names it.
std::string EventRecordText(const PlantEvent& event) {
    return "the " + event.EventDate + " " + EventTypeName(event.EventType);
}

// The table's column of each field of an event, and what the grower typed
// or chose there.
TypedValue EventValue(const std::string& field, const PlantEvent& event) {
    if (field == "EventDate") {
        return {"Date", event.EventDate};
    }
    if (field == "EventType") {
        return {"Type", EventTypeName(event.EventType)};
    }
    return {"Details", event.Details};
}

// The field of an event a column of the table shows.
const char* EventFieldOf(int column) {
    return column == kEventDateColumn   ? "EventDate"
           : column == kEventTypeColumn ? "EventType"
                                        : "Details";
}

} // namespace

PlantTimeline::PlantTimeline(const GrowLogRecords& records, GrowLogActions actions)
    : records_(records), actions_(std::move(actions)),
      unsaved_(&PlantStore::SaveEventChanges, EventFields(),
               {kEventRecord,
                [](const PlantEvent& event) {
                    return std::string(kEventRecord) + " of " + event.EventDate;
                },
                &EventValue},
               [this] { return actions_.OpenFile(); }) {}

void PlantTimeline::Attach(const TimelineWidgets& widgets) {
    widgets_ = widgets;
    if (GLDatePicker* picker = widgets_.eventDatePicker) {
        picker->onChanged.push_back([this](const std::string& text) { OnEventDateChanged(text); });
        picker->onDone.push_back([this, picker](const std::string&) { FinishDate(picker); });
    }
    if (widgets_.addEventButton != nullptr) {
        widgets_.addEventButton->onClick.push_back([this] { AddEvent(); });
    }
    if (widgets_.deleteEventButton != nullptr) {
        widgets_.deleteEventButton->onClick.push_back([this] { DeleteSelectedEvent(); });
    }
    if (GLTable* table = widgets_.table) {
        table->onCellCommitted.push_back(
            [this](int row, int column, std::string text) { UpdateEventCell(row, column, text); });
        table->onClearRequested.push_back([this](int row1, int column1, int row2, int column2) {
            ClearCells(row1, column1, row2, column2);
        });
        table->onEditTextChanged.push_back(
            [this](int row, int column, std::string text) { OnDetailsEdited(row, column, text); });
        table->onCellClicked.push_back([this](int row, int column) { OnCellClicked(row, column); });
        table->onEditBegun.push_back([this](int row, int column) { MoveOnFromCell(row, column); });
        table->onCellButtonA.push_back(
            [this](int row, int column) { ToggleInlineDateEditor(row, column); });
        table->onCellButtonB.push_back(
            [this](int row, int column) { ToggleInlineTypeEditor(row, column); });
        table->openButtonRow = [this](int column) { return OpenButtonRow(column); };
    }
    if (GLDatePicker* editor = widgets_.inlineDateEditor) {
        editor->onChanged.push_back([this](const std::string& text) { OnInlineDateChanged(text); });
        editor->onDone.push_back([this, editor](const std::string&) { FinishDate(editor); });
        // Escape gives the keys back to the table (its leaving judged what
        // was typed) and the editor goes, as the type list's box does.
        editor->onCancelled.push_back([this](const std::string&) { HideDateEditor(); });
    }
    if (GLDropdown* list = widgets_.inlineTypeEditor) {
        list->onSelectionChanged.push_back([this](int index) { OnInlineTypeChosen(index); });
    }
    if (widgets_.inlineDetailsEditor != nullptr) {
        widgets_.inlineDetailsEditor->onChanged.push_back(
            [this](const std::string& text) { OnInlineDetailsChanged(text); });
        widgets_.inlineDetailsEditor->onCancelled.push_back(
            [this](const std::string&) { OnInlineDetailsCancelled(); });
    }
}

void PlantTimeline::SetStatus(const std::string& text) const {
    if (actions_.setStatus) {
        actions_.setStatus(text);
    }
}

void PlantTimeline::UpdateStatus() const {
    if (actions_.updateStatus) {
        actions_.updateStatus();
    }
}

int PlantTimeline::CurrentRow() const {
    return widgets_.table != nullptr ? widgets_.table->CurrentRow() : -1;
}

bool PlantTimeline::IsEventRow(int row) const {
    return row >= 0 && static_cast<size_t>(row) < events_.size();
}

int PlantTimeline::RowOfEvent(int64_t id) const {
    for (size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].ID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PlantTimeline::LoadTimeline() {
    // A cell edit belongs to the rows being replaced; what it typed is
    // stored already.
    if (widgets_.table != nullptr) {
        widgets_.table->DropEdit();
    }
    events_.clear();
    const std::string plantUuid = records_.plantSelected ? records_.selectedPlant.UUID : "";
    if (plantUuid != loadedPlantUuid_) {
        keptEventId_ = 0;
        // What the file kept of the other plant's events is named no more.
        unsaved_.MoveOnFromAll();
    }
    loadedPlantUuid_ = plantUuid;
    if (records_.plantSelected && records_.store != nullptr &&
        !records_.store->ListEvents(plantUuid, events_)) {
        SetStatus(StoreFailureText(kReadFailed, *records_.store));
    }
    ShowEvents();
}

void PlantTimeline::ShowEvents() {
    if (widgets_.table != nullptr) {
        widgets_.table->DropEdit();
    }
    SortEventsOldestFirst(events_);
    if (widgets_.model == nullptr) {
        return;
    }
    widgets_.model->rows.clear();
    widgets_.model->rows.reserve(events_.size());
    for (const PlantEvent& event : events_) {
        // An edit kept to be stored again shows as the grower made it.
        const PlantEvent* kept = unsaved_.Kept(event.ID);
        const PlantEvent& shown = kept != nullptr ? *kept : event;
        widgets_.model->rows.push_back(
            {shown.EventDate, EventTypeName(shown.EventType), shown.Details});
    }
    if (GLTable* table = widgets_.table) {
        // The rows are new: a highlight left on one of them would show
        // another event than the one Delete Event takes.
        const int kept = keptEventId_ != 0 ? RowOfEvent(keptEventId_) : -1;
        table->SetCurrentRow(kept);
        table->EnsureActiveVisible();
    }
    HideDateEditor();
    HideTypeEditor();
    HideDetailsEditor();
    SyncEventDatePicker();
}

void PlantTimeline::SyncEventDatePicker() {
    GLDatePicker* picker = widgets_.eventDatePicker;
    if (picker == nullptr) {
        return;
    }
    const int row = CurrentRow();
    const std::string date =
        widgets_.table != nullptr && IsEventRow(row) ? events_[row].EventDate : TodayDate();
    picker->EndEditing();
    FlagScope syncing(syncingEventDate_);
    picker->SetDateText(date, false);
}

void PlantTimeline::FinishDate(GLDatePicker* field) {
    // While writes are off nothing can be stored: what was typed waits.
    if (actions_.CanWrite() && field->FinishTyping()) {
        JudgeDate(field);
    }
}

void PlantTimeline::JudgeDate(GLTextInput* field) {
    if (GLDatePicker::IsValidDate(field->text)) {
        return;
    }
    SetStatus(InvalidDateText(field->text));
    if (field == widgets_.eventDatePicker) {
        SyncEventDatePicker();
    } else if (field == widgets_.inlineDateEditor && IsEventRow(dateEditorRow)) {
        FlagScope placing(placingDateEditor_);
        widgets_.inlineDateEditor->SetDateText(events_[dateEditorRow].EventDate, false);
    }
}

void PlantTimeline::OnEventDateChanged(const std::string& text) {
    if (syncingEventDate_) {
        return;
    }
    if (widgets_.table == nullptr || !GLDatePicker::IsValidDate(text)) {
        return;
    }
    const int row = CurrentRow();
    if (row >= 0) {
        UpdateEventCell(row, 0, text);
    }
}

void PlantTimeline::AddEvent() {
    PlantStore* store = records_.store;
    if (!records_.plantSelected || store == nullptr) {
        return;
    }
    PlantDatabase::CommandScope command(store->Database());
    std::string choiceText = "Note";
    if (widgets_.eventTypeDropdown != nullptr) {
        if (const std::string* item =
                widgets_.eventTypeDropdown->GetItem(widgets_.eventTypeDropdown->selectedIndex)) {
            choiceText = *item;
        }
    }
    const TimelineChoice& choice = FindTimelineChoice(choiceText);
    PlantEvent event;
    event.PlantUUID = records_.selectedPlant.UUID;
    GLDatePicker* picker = widgets_.eventDatePicker;
    event.EventDate =
        picker != nullptr && GLDatePicker::IsValidDate(picker->text) ? picker->text : TodayDate();
    // A date typed there and not finished says so; the event takes today.
    if (picker != nullptr) {
        picker->EndEditing();
    }
    event.EventType = choice.type;
    event.Details = choice.details;
    // What the grower asked for, as a failure names it.
    const std::vector<TypedValue> asked = {{"Event", choice.text}};

    if (choice.flipsToFlower) {
        // The stage, the flip date and the event are stored together or not
        // at all; the rest of the plant stays as the file holds it.
        Plant& plant = records_.selectedPlant;
        Plant flipped = plant;
        std::vector<std::string> notStored;
        bool gone = false;
        if (!store->FlipToFlower(plant, flipped, event, notStored, &gone)) {
            if (gone) {
                SetStatus(DeletedElsewhereText("plant", asked));
            } else if (!notStored.empty()) {
                SetStatus(
                    ChangedElsewhereText({{"Stage", StageName(PlantStage::Flower)}, asked[0]}));
            } else {
                SetStatus(StoreFailureText(kStageFailed, *store));
            }
            // The grid and the tree show what the file holds.
            if ((gone || !notStored.empty()) && actions_.reload) {
                actions_.reload();
            }
            return;
        }
        plant = flipped;
    } else if (!event.Save(*store)) {
        // A failed insert is silent, but for a plant deleted elsewhere: the
        // grower would go on adding to it.
        Plant stored;
        if (!stored.Load(*store, event.PlantUUID) && store->Database().EngineCode() == 0) {
            SetStatus(DeletedElsewhereText("plant", asked));
        }
        return;
    }
    keptEventId_ = event.ID;
    LoadTimeline();
    if (choice.flipsToFlower && actions_.reload) {
        actions_.reload();
    }
    UpdateStatus();
}

void PlantTimeline::DeleteSelectedEvent() {
    const int row = CurrentRow();
    if (records_.store == nullptr || widgets_.table == nullptr || !IsEventRow(row)) {
        return;
    }
    keptEventId_ = 0;
    PlantDatabase::CommandScope command(records_.store->Database());
    if (events_[row].Delete(*records_.store)) {
        LoadTimeline();
        UpdateStatus();
    }
}

void PlantTimeline::UpdateEventCell(int row, int column, const std::string& text) {
    if (row < 0 || records_.store == nullptr) {
        return;
    }
    if (!IsEventRow(row)) {
        // A paste's lines below the last event: cells come row by row, so
        // the last one reported counts them all. The table drops them again.
        if (records_.plantSelected) {
            const int lines = row - static_cast<int>(events_.size()) + 1;
            SetStatus(UnpastedLinesText(lines, events_.size()));
            LoadTimeline();
        }
        return;
    }
    if ((column == kEventDateColumn || column == kEventTypeColumn) && text.empty()) {
        // Emptied (an empty cell pasted, an edit emptied): kept.
        SetStatus(KeptColumnText(column));
        ShowEvents();
        return;
    }
    if (column == kEventDateColumn) {
        if (!GLDatePicker::IsValidDate(text)) {
            SetStatus(InvalidDateText(text));
            ShowEvents();
            return;
        }
    } else if (column != kEventTypeColumn && column != kEventDetailsColumn) {
        return;
    }
    // A committed cell (Return, a click that leaves it, a date or type
    // picked) is the grower's key: another program's lock is not waited for.
    PlantDatabase::KeystrokeScope quick(records_.store->Database());
    keptEventId_ = 0;
    std::vector<TypedValue> lost;
    const int64_t id = events_[static_cast<size_t>(row)].ID;
    const bool saved = SaveEventEdit(
        row,
        [&](PlantEvent& event) {
            if (column == 0) {
                event.EventDate = text;
            } else if (column == 1) {
                event.EventType = ParseEventType(text);
            } else {
                event.Details = text;
            }
        },
        kSaveFailed, lost);
    if (saved) {
        ShowEvents();
        ShowDraftsStatus(id, lost);
    }
}

void PlantTimeline::ClearCells(int row1, int column1, int row2, int column2) {
    if (records_.store == nullptr) {
        return;
    }
    // One key must not empty many stored texts (Ctrl+A, Delete): a clear
    // is stored for one cell only.
    if (row1 != row2 || column1 != column2) {
        SetStatus(MultiCellClearText("Delete Event removes an event"));
        return;
    }
    if (column1 <= kEventTypeColumn) {
        SetStatus(KeptColumnText(column1));
        return;
    }
    const int row = row1;
    // Details the file kept over a refused key, not entered since: a
    // BackSpace or Delete may be the typing that key cut short, and would
    // empty a text the grower may not have read.
    if (!IsEventRow(row) || events_[static_cast<size_t>(row)].Details.empty() ||
        unsaved_.KeptInstead(events_[static_cast<size_t>(row)].ID, "Details")) {
        return;
    }
    // The grower's key: another program's lock is not waited for.
    PlantDatabase::KeystrokeScope quick(records_.store->Database());
    const int current = CurrentRow();
    const int64_t currentId = IsEventRow(current) ? events_[static_cast<size_t>(current)].ID : 0;
    const PlantEvent shown = events_[static_cast<size_t>(row)];
    std::vector<TypedValue> lost;
    PendingEdits<PlantEvent>::Refusal refusal;
    if (!unsaved_.Save(
            *records_.store, events_[static_cast<size_t>(row)],
            [](PlantEvent& event) { event.Details.clear(); }, kSaveFailed, lost, refusal)) {
        // Kept to be stored at the next edit or at exit; shown cleared.
        if (widgets_.model != nullptr) {
            widgets_.model->SetCell(row, kEventDetailsColumn, std::string());
        }
        ShowDraftsStatus(shown.ID, lost);
        return;
    }
    // The row the keys were on stays current: a second Delete acts on it,
    // not on the first row.
    keptEventId_ = currentId;
    ShowEvents();
    UpdateStatus();
    SetStatus(ClearedText({"Details", EventRecordText(shown), shown.Details}, lost.empty(), lost));
}

bool PlantTimeline::RetryWaiting(std::string& said) {
    if (!WaitsForLock() || records_.store == nullptr || !actions_.CanWrite()) {
        return false;
    }
    std::vector<TypedValue> lost;
    std::vector<PendingEdits<PlantEvent>::Stored> stored;
    RetryTableDrafts(unsaved_, *records_.store, kSaveFailed, events_, lost, &stored);
    if (stored.empty()) {
        return false;
    }
    // A Details edit whose waiting key the file's details kept out ends
    // as at a key's save.
    for (const auto& draft : stored) {
        if (const int row = RowOfEvent(draft.record.ID);
            row >= 0 && unsaved_.KeptInstead(draft.record.ID, "Details")) {
            EndDetailsEdit(row);
        }
    }
    // Stored: the rows read the file again, unless a cell is being typed
    // into (its next key stores it as shown).
    if (widgets_.table == nullptr || !widgets_.table->editing) {
        LoadTimeline();
    }
    said = RetriedText<PlantEvent>(stored, lost, &EventRecordText);
    return true;
}

void PlantTimeline::OnDetailsEdited(int row, int column, const std::string& text) {
    if (column != 2 || row < 0 || records_.store == nullptr || !IsEventRow(row)) {
        return;
    }
    // The grower's key: another program's lock is not waited for.
    PlantDatabase::KeystrokeScope quick(records_.store->Database());
    std::vector<TypedValue> lost;
    const int64_t id = events_[static_cast<size_t>(row)].ID;
    if (!SaveEventEdit(
            row, [&](PlantEvent& event) { event.Details = text; }, kAutosaveFailed, lost)) {
        return;
    }
    // The row shows what the file holds; the edit goes on, not re-sorted
    // under the grower.
    const PlantEvent& stored = events_[static_cast<size_t>(row)];
    if (widgets_.model != nullptr) {
        widgets_.model->SetCell(row, 0, stored.EventDate);
        widgets_.model->SetCell(row, 1, EventTypeName(stored.EventType));
    }
    if (!lost.empty()) {
        EndDetailsEdit(row);
    }
    ShowDraftsStatus(id, lost);
}

void PlantTimeline::EndDetailsEdit(int row) {
    // The keys that follow would be typed onto a text the grower has not
    // read: the edit ends unwritten, as the cell shows the file's details,
    // and the keys go nowhere until the grower enters the cell again.
    if (widgets_.model != nullptr) {
        widgets_.model->SetCell(row, kEventDetailsColumn,
                                events_[static_cast<size_t>(row)].Details);
    }
    if (GLTable* table = widgets_.table; table != nullptr && table->editing &&
                                         table->editCellRow == row &&
                                         table->editCellColumn == kEventDetailsColumn) {
        table->DropEdit();
    }
    if (detailsEditorRow == row) {
        HideDetailsEditor();
    }
}

void PlantTimeline::MoveOnFromCell(int row, int column) {
    if (IsEventRow(row) &&
        unsaved_.MoveOn(events_[static_cast<size_t>(row)].ID, EventFieldOf(column))) {
        if (actions_.saved) {
            actions_.saved();
        } else {
            UpdateStatus();
        }
    }
}

bool PlantTimeline::SaveEventEdit(int row, const std::function<void(PlantEvent&)>& edit,
                                  const char* failed, std::vector<TypedValue>& lost) {
    PendingEdits<PlantEvent>::Refusal refusal;
    const int64_t id = events_[static_cast<size_t>(row)].ID;
    if (!unsaved_.Save(*records_.store, events_[static_cast<size_t>(row)], edit, failed, lost,
                       refusal)) {
        ShowDraftsStatus(id, lost);
        return false;
    }
    return true;
}

std::string PlantTimeline::RefusedText() const {
    const auto* edit = unsaved_.RefusedStorable();
    return edit != nullptr && !edit->locked ? unsaved_.RefusalText(*edit) : std::string();
}

void PlantTimeline::ShowDraftsStatus(int64_t id, const std::vector<TypedValue>& lost) const {
    const auto* edit = unsaved_.RefusedStorable(id);
    // What waits for a lock is said with what the other windows hold
    // waiting, as the owner's line gives it.
    if (edit != nullptr) {
        SetStatus(edit->locked && actions_.draftsText ? actions_.draftsText()
                                                      : unsaved_.RefusalText(*edit));
    } else if (!lost.empty()) {
        SetStatus(ChangedElsewhereText(lost));
    } else if (actions_.saved) {
        actions_.saved();
    } else {
        UpdateStatus();
    }
}

void PlantTimeline::StoreBeforeExit(std::vector<std::string>& lines) {
    if (records_.store != nullptr) {
        unsaved_.StoreBeforeExit(*records_.store, actions_.CanWrite(), kSaveFailed, lines);
    }
}

void PlantTimeline::OnCellClicked(int row, int column) {
    keptEventId_ = 0;
    // A date or type cell is entered as its editor is laid over it; details
    // once their edit begins.
    if (column == kEventDateColumn || column == kEventTypeColumn) {
        MoveOnFromCell(row, column);
    }
    SyncEventDatePicker();
    ShowInlineDateEditor(row, column);
    ShowInlineTypeEditor(row, column);
    HideDetailsEditor();
}

void PlantTimeline::HideDateEditor() {
    GLDatePicker* editor = widgets_.inlineDateEditor;
    // What was typed is judged while the editor still has its row.
    if (editor != nullptr) {
        editor->EndEditing();
    }
    dateEditorRow = -1;
    if (editor != nullptr) {
        // Its calendar closes, and the keys the field took go back to its
        // table (the focus road).
        editor->SetVisible(false);
    }
}

void PlantTimeline::HideTypeEditor() {
    typeEditorRow = -1;
    if (GLDropdown* editor = widgets_.inlineTypeEditor) {
        editor->SetVisible(false);
    }
}

void PlantTimeline::HideDetailsEditor() {
    detailsEditorRow = -1;
    if (GLTextInput* editor = widgets_.inlineDetailsEditor) {
        editor->SetVisible(false);
    }
}

void PlantTimeline::PutDateEditorOn(int row) {
    GLDatePicker* editor = widgets_.inlineDateEditor;
    editor->EndEditing();
    dateEditorRow = row;
    {
        FlagScope placing(placingDateEditor_);
        editor->SetDateText(events_[row].EventDate, false);
    }
    editor->SetVisible(true);
    PlaceInlineDateEditor();
    TakeKeysOverTable(*editor);
}

void PlantTimeline::TakeKeysOverTable(GLChildWindow& editor) const {
    // A move by key leaves the keys with the table, whose arrows go on.
    if (!editor.visible || widgets_.table == nullptr || !widgets_.table->pressingCell) {
        return;
    }
    // The click that showed the editor focused the table under it (the
    // panel keeps the editor above the table it raised).
    editor.TakeFocus(false);
}

void PlantTimeline::ShowInlineDateEditor(int row, int column) {
    if (widgets_.inlineDateEditor == nullptr) {
        return;
    }
    if (column == 0 && IsEventRow(row)) {
        PutDateEditorOn(row);
        return;
    }
    HideDateEditor();
}

void PlantTimeline::ToggleInlineDateEditor(int row, int column) {
    GLDatePicker* editor = widgets_.inlineDateEditor;
    if (row < 0 || column != 0 || editor == nullptr || !IsEventRow(row)) {
        return;
    }
    if (editor->visible && dateEditorRow == row && editor->PopupOpen()) {
        editor->ClosePopup();
        return;
    }
    PutDateEditorOn(row);
    editor->OpenPopup();
}

void PlantTimeline::ShowInlineTypeEditor(int row, int column) {
    GLDropdown* editor = widgets_.inlineTypeEditor;
    if (editor == nullptr) {
        return;
    }
    if (column == 1 && IsEventRow(row)) {
        typeEditorRow = row;
        {
            FlagScope placing(placingTypeEditor_);
            const std::string name = EventTypeName(events_[row].EventType);
            const std::vector<std::string>& items = editor->GetItems();
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i] == name) {
                    editor->SetSelectedIndex(static_cast<int>(i), false);
                    break;
                }
            }
        }
        editor->SetVisible(true);
        PlaceInlineTypeEditor();
        return;
    }
    HideTypeEditor();
}

bool PlantTimeline::DismissTypeEditor() {
    const GLDropdown* editor = widgets_.inlineTypeEditor;
    if (editor == nullptr || !editor->visible) {
        return false;
    }
    HideTypeEditor();
    return true;
}

void PlantTimeline::ToggleInlineTypeEditor(int row, int column) {
    GLDropdown* editor = widgets_.inlineTypeEditor;
    if (row < 0 || column != 1 || editor == nullptr || !IsEventRow(row)) {
        return;
    }
    if (editor->visible && typeEditorRow == row && editor->PopupOpen()) {
        editor->ClosePopup();
        return;
    }
    ShowInlineTypeEditor(row, 1);
    editor->SetOpen(true, false);
}

void PlantTimeline::ShowInlineDetailsEditor(int row, int column) {
    GLTextInput* editor = widgets_.inlineDetailsEditor;
    if (editor == nullptr) {
        return;
    }
    if (column != 2 || !IsEventRow(row)) {
        HideDetailsEditor();
        return;
    }
    detailsEditorRow = row;
    detailsBeforeEdit_ = events_[row].Details;
    editor->SetText(events_[row].Details, false);
    editor->SetVisible(true);
    editor->TakeFocus(false);
    editor->MoveCursorToEnd();
    PlaceInlineDetailsEditor();
}

void PlantTimeline::OnInlineDateChanged(const std::string& text) {
    if (placingDateEditor_) {
        return;
    }
    if (!GLDatePicker::IsValidDate(text) || dateEditorRow < 0) {
        return;
    }
    UpdateEventCell(dateEditorRow, 0, text);
}

void PlantTimeline::OnInlineTypeChosen(int index) {
    const GLDropdown* editor = widgets_.inlineTypeEditor;
    if (placingTypeEditor_ || typeEditorRow < 0 || editor == nullptr) {
        return;
    }
    if (const std::string* item = editor->GetItem(index)) {
        UpdateEventCell(typeEditorRow, 1, *item);
    }
}

int PlantTimeline::OpenButtonRow(int column) const {
    const GLChildWindow* editor = nullptr;
    if (column == 0) {
        editor = widgets_.inlineDateEditor;
    } else if (column == 1) {
        editor = widgets_.inlineTypeEditor;
    }
    if (editor == nullptr || !editor->visible || !editor->PopupOpen()) {
        return -1;
    }
    return column == 0 ? dateEditorRow : typeEditorRow;
}

void PlantTimeline::OnInlineDetailsCancelled() {
    // Escape gives up the typing: the event's details as they were when
    // the editor opened, in the file as on screen.
    if (IsEventRow(detailsEditorRow)) {
        OnInlineDetailsChanged(detailsBeforeEdit_);
    }
    HideDetailsEditor();
}

void PlantTimeline::OnInlineDetailsChanged(const std::string& text) {
    if (records_.store == nullptr || !IsEventRow(detailsEditorRow)) {
        return;
    }
    const int row = detailsEditorRow;
    if (widgets_.model != nullptr) {
        widgets_.model->SetCell(row, 2, text);
    }
    std::vector<TypedValue> lost;
    const int64_t id = events_[static_cast<size_t>(row)].ID;
    if (!SaveEventEdit(
            row, [&](PlantEvent& event) { event.Details = text; }, kAutosaveFailed, lost)) {
        return;
    }
    if (!lost.empty()) {
        EndDetailsEdit(row);
    }
    ShowDraftsStatus(id, lost);
}

void PlantTimeline::PlaceInlineEditors() {
    PlaceInlineDateEditor();
    PlaceInlineTypeEditor();
    PlaceInlineDetailsEditor();
}

void PlantTimeline::PlaceInlineDateEditor() {
    GLDatePicker* editor = widgets_.inlineDateEditor;
    if (editor == nullptr || !editor->visible || widgets_.table == nullptr ||
        widgets_.panel == nullptr || dateEditorRow < 0) {
        return;
    }
    if (!PlaceChildOverCell(*editor, *widgets_.table, *widgets_.panel, dateEditorRow, 0)) {
        // Scrolled out of view: the editor goes, and so do its keys, back
        // to the table (what was typed is judged as when it is left).
        editor->SetVisible(false);
    }
    // An editor over a cell reads as the cells beside it: its date at the
    // table's size, in the room the cell's own text has.
    const GLTable& table = *widgets_.table;
    editor->fontSize = table.TextSize();
    const double screenPx = CurrentScreenPixels().width;
    const double boxPx = (editor->x2 - editor->x1 - editor->TextEndReserve()) * screenPx / 2.0;
    editor->textPadding = std::max(kLeastEditorPaddingPx, boxPx - table.CellTextRoomPx(0));
}

void PlantTimeline::PlaceInlineTypeEditor() {
    GLDropdown* editor = widgets_.inlineTypeEditor;
    if (editor == nullptr || !editor->visible || widgets_.table == nullptr ||
        widgets_.panel == nullptr || typeEditorRow < 0) {
        return;
    }
    if (!PlaceChildOverCell(*editor, *widgets_.table, *widgets_.panel, typeEditorRow, 1)) {
        editor->SetVisible(false);
    }
    editor->fontSize = widgets_.table->TextSize();
    editor->largestFontPx = editor->fontSize;
}

void PlantTimeline::PlaceInlineDetailsEditor() {
    GLTextInput* editor = widgets_.inlineDetailsEditor;
    if (editor == nullptr || !editor->visible || widgets_.table == nullptr ||
        widgets_.panel == nullptr || detailsEditorRow < 0) {
        return;
    }
    if (!PlaceChildOverCell(*editor, *widgets_.table, *widgets_.panel, detailsEditorRow, 2)) {
        editor->SetVisible(false);
    }
    editor->fontSize = widgets_.table->TextSize();
}

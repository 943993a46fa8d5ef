#include "app/HealthWindow.h"

#include "app/CompanionWindows.h"
#include "app/GrowLogLists.h"
#include "app/RhizodeskText.h"
#include "app/TableDrafts.h"
#include "store/PlantDatabase.h"
#include "store/PlantDates.h"
#include "store/PlantStore.h"
#include "store/RecordField.h"
#include "ui/GLWindow.h"
#include "widgets/GLButton.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace {

enum HealthColumn {
    kHealthDateColumn,
    kHealthIssueColumn,
    kHealthSeverityColumn,
    kHealthTreatmentColumn,
    kHealthNotesColumn
};

// The table's headers, and the observation's field of each column.
const std::array<const char*, 5> kHealthHeaders = {"Date", "Issue", "Severity", "Treatment",
                                                   "Notes"};
const std::array<const char*, 5> kHealthColumnFields = {"ObservationDate", "Issue", "Severity",
                                                        "Treatment", "Notes"};
constexpr const char* kObservationRecord = "observation";
constexpr const char* kHealthSaveFailed = "Could not save observation.";
constexpr const char* kHealthReadFailed = "Could not read health observations.";

// The table's column of an observation's field and its text there.
TypedValue HealthValue(const std::string& field, const HealthObservation& observation) {
    const std::vector<std::string> row = HealthObservationRow(observation);
    for (size_t column = 0; column < kHealthColumnFields.size(); ++column) {
        if (field == kHealthColumnFields[column]) {
            return {kHealthHeaders[column], row[column]};
        }
    }
    return {field, std::string()};
}

// "observation of 2026-01-02": an observation as the lines at exit name it.
std::string ObservationRecordText(const HealthObservation& observation) {
    return std::string(kObservationRecord) + " of " + observation.ObservationDate;
}

GLButton* AddButton(GLWindow& window, int key, int id, const char* caption, double x1, double x2) {
    GLButton* button = window.CreateChild<GLButton>(key, id);
    PlaceChild(button, x1, 0.025, x2, 0.105);
    button->caption = caption;
    button->borderWidth = 3.0;
    button->textPadding = 8.0;
    button->bevel = false;
    button->fontSize = 13;
    return button;
}

// Why an observation's date, issue or severity is never emptied: the store
// keeps no observation without an issue, and an emptied severity would read
// as 1.
std::string KeptHealthColumnText(const std::string& column) {
    return NotClearedText("an observation's", column, "Remove removes the observation");
}

} // namespace

SeverityText ReadSeverityText(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0) {
        ++start;
    }
    if (start < text.size() && text[start] == '+') {
        ++start;
    }
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (end == first) {
        return {};
    }
    const bool plain = std::all_of(
        end, last, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (error == std::errc::result_out_of_range) {
        // Too many digits still says which end of the scale was meant.
        return {true, *first == '-' ? 1 : 5, plain};
    }
    return {true, value <= 0 ? 1 : (value >= 5 ? 5 : static_cast<int32_t>(value)), plain};
}

int32_t ParseSeverityText(const std::string& text) {
    const SeverityText read = ReadSeverityText(text);
    return read.found ? read.severity : 1;
}

std::vector<std::string> HealthObservationRow(const HealthObservation& observation) {
    return {observation.ObservationDate, observation.Issue, std::to_string(observation.Severity),
            observation.Treatment, observation.Notes};
}

HealthWindow::HealthWindow()
    : unsaved_(&PlantStore::SaveHealthChanges, HealthFields(),
               {kObservationRecord, &ObservationRecordText, &HealthValue},
               [this] { return openFile ? openFile() : 0; }) {}

void HealthWindow::FollowRename(const Plant& plant) {
    GLWindow* window = Window();
    if (TakeNewName(plant_, plant) && window != nullptr) {
        window->title = Title();
    }
}

void HealthWindow::ShowPlant(const Plant* plant) {
    // A cell edit begun for the old plant's row must not land in the new
    // plant's observation of that row.
    if (GLTable* table = Table()) {
        table->CancelEdit();
    }
    if (plant != nullptr) {
        plant_ = *plant;
    } else {
        plant_.reset();
    }
    if (GLWindow* window = Window()) {
        window->title = Title();
        Refresh();
    }
}

std::string HealthWindow::Title() const {
    return plant_ ? "Plant Health - " + plant_->Name : "Plant Health";
}

GLWindow* HealthWindow::Window() const {
    return FindCompanionWindow(kWindowId);
}

GLTable* HealthWindow::Table() const {
    return CompanionChild<GLTable>(Window(), 0);
}

void HealthWindow::Build(GLWindow& window) {
    window.statusBarOn = true;
    window.minWidthPx = 820.0;
    window.minHeightPx = 440.0;
    window.x1 = -0.72;
    window.y1 = 0.62;
    window.x2 = 0.72;
    window.y2 = -0.62;

    GLTable* table = window.CreateChild<GLTable>(0, kTableId);
    PlaceChild(table, 0.02, 0.14, 0.98, 0.96);
    table->SetColumnFractions({0.12, 0.2, 0.09, 0.22, 0.37});
    model_ = std::make_shared<GLTableModel>();
    model_->headers.assign(kHealthHeaders.begin(), kHealthHeaders.end());
    table->SetModel(model_);
    table->onCellCommitted.push_back(
        [this](int row, int column, std::string text) { UpdateCell(row, column, text); });
    table->onClearRequested.push_back([this](int row1, int column1, int row2, int column2) {
        ClearCells(row1, column1, row2, column2);
    });

    AddButton(window, 1, kAddButtonId, "Add Observation", 0.02, 0.18)->onClick.push_back([this] {
        AddObservation();
    });
    AddButton(window, 2, kRemoveButtonId, "Remove", 0.2, 0.38)->onClick.push_back([this] {
        RemoveSelectedObservation();
    });
}

void HealthWindow::Open() {
    if (!plant_) {
        return;
    }
    bool created = false;
    GLWindow* window = FindOrCreateCompanionWindow(kWindowId, &created);
    if (window == nullptr) {
        return;
    }
    if (created || Table() == nullptr) {
        Build(*window);
    }
    window->title = Title();
    Refresh();
    ShowCompanionWindow(kWindowId);
}

void HealthWindow::Refresh() {
    // What the store did not take is tried again whenever the rows are
    // read again: another plant, an added or removed observation.
    std::vector<TypedValue> lost;
    RetryUnsaved(lost);
    observations_.clear();
    readWaits_ = false;
    std::string failed;
    if (plant_ && store_ != nullptr &&
        !store_->ListHealthObservations(plant_->UUID, observations_)) {
        // A part of the list is not the plant's observations.
        observations_.clear();
        readWaits_ = store_->Database().FailedOnLock();
        failed = StoreFailureText(kHealthReadFailed, *store_);
    }
    ShowObservations();
    if (!failed.empty()) {
        Say(failed);
    } else if (!lost.empty()) {
        Say(ChangedElsewhereText(lost));
    }
}

void HealthWindow::ShowObservations() {
    // Newest first, as the store lists them.
    SortByDateThenId(observations_, &HealthObservation::ObservationDate, true);
    if (!model_) {
        return;
    }
    model_->rows.clear();
    for (const HealthObservation& observation : observations_) {
        // A draft still to be stored shows as the grower made it.
        const HealthObservation* kept = unsaved_.Kept(observation.ID);
        model_->rows.push_back(HealthObservationRow(kept != nullptr ? *kept : observation));
    }
    if (GLTable* table = Table()) {
        table->SetModel(model_);
    }
}

void HealthWindow::AddObservation() {
    if (!plant_ || store_ == nullptr) {
        return;
    }
    HealthObservation observation;
    observation.PlantUUID = plant_->UUID;
    observation.ObservationDate = TodayDate();
    observation.Issue = kNewIssue;
    observation.Severity = 1;
    if (store_->AddHealthObservation(observation)) {
        Refresh();
    }
}

void HealthWindow::RemoveSelectedObservation() {
    const GLTable* table = Table();
    if (table == nullptr || store_ == nullptr) {
        return;
    }
    const int row = table->CurrentRow();
    if (row < 0 || row >= static_cast<int>(observations_.size())) {
        return;
    }
    if (store_->DeleteHealthObservation(observations_[row].ID)) {
        Refresh();
    }
}

void HealthWindow::Say(const std::string& text) const {
    if (GLWindow* window = Window()) {
        window->SetStatusText(text);
        // Read whole, as written: a "|" in a text it names is no column.
        window->ClearStatusSegments();
    }
}

bool HealthWindow::SaveField(int row, int column, const std::string& text,
                             std::vector<TypedValue>& lost) {
    const auto edit = [&](HealthObservation& observation) {
        switch (column) {
            case kHealthDateColumn:
                observation.ObservationDate = text;
                break;
            case kHealthIssueColumn:
                observation.Issue = text;
                break;
            case kHealthSeverityColumn:
                observation.Severity = ParseSeverityText(text);
                break;
            case kHealthTreatmentColumn:
                observation.Treatment = text;
                break;
            default:
                observation.Notes = text;
                break;
        }
    };
    // Only the cell the grower edited: the rest stays as the file holds it.
    PendingEdits<HealthObservation>::Refusal refusal;
    return unsaved_.Save(*store_, observations_[static_cast<size_t>(row)], edit, kHealthSaveFailed,
                         lost, refusal);
}

void HealthWindow::RetryUnsaved(std::vector<TypedValue>& lost,
                                std::vector<PendingEdits<HealthObservation>::Stored>* stored) {
    // Tried as a key tries them: the frame loop waits for a lock, no
    // command does.
    if (store_ != nullptr) {
        RetryTableDrafts(unsaved_, *store_, kHealthSaveFailed, observations_, lost, stored);
    }
}

void HealthWindow::ShowStoredEdit(std::vector<TypedValue>& lost) {
    // The next change tries again what the store did not take.
    RetryUnsaved(lost);
    ShowObservations();
}

void HealthWindow::ShowDraftsStatus(int64_t id, const std::vector<TypedValue>& lost,
                                    const std::string& otherwise) {
    const std::string drafts = TableDraftsText(unsaved_, id, lost);
    Say(drafts.empty() ? otherwise : drafts);
    TellOwner();
}

void HealthWindow::TellOwner() const {
    if (saved && RefusedDraftText(unsaved_).empty()) {
        saved();
    }
}

void HealthWindow::UpdateCell(int row, int column, const std::string& text) {
    if (row < 0 || store_ == nullptr || row >= static_cast<int>(observations_.size()) ||
        column < kHealthDateColumn || column > kHealthNotesColumn) {
        return;
    }
    const bool severity = column == kHealthSeverityColumn;
    const SeverityText read = ReadSeverityText(text);
    std::string said;
    if (column <= kHealthSeverityColumn && text.empty()) {
        said = KeptHealthColumnText(kHealthHeaders[static_cast<size_t>(column)]);
    } else if (severity && !read.found) {
        // No number to read: the stored severity stays, shown again.
        said = InvalidNumberText(text, true);
    }
    if (!said.empty()) {
        ShowObservations();
        Say(said);
        return;
    }
    // The grower's key: another program's lock is not waited for.
    PlantDatabase::KeystrokeScope quick(store_->Database());
    const int64_t id = observations_[static_cast<size_t>(row)].ID;
    std::vector<TypedValue> lost;
    // Kept when refused: the cell shows it, and it is tried again (from the
    // frame loop while a lock holds) and named at exit.
    if (SaveField(row, column, text, lost)) {
        ShowStoredEdit(lost);
    } else {
        ShowObservations();
    }
    ShowDraftsStatus(id, lost,
                     severity && !read.plain
                         ? PartlyReadNumberText(text, std::to_string(read.severity), true)
                         : std::string());
}

void HealthWindow::ClearCells(int row1, int column1, int row2, int column2) {
    if (store_ == nullptr || model_ == nullptr) {
        return;
    }
    // A clear is stored for one cell only: one key never empties many.
    if (row1 != row2 || column1 != column2) {
        Say(MultiCellClearText("Remove removes an observation"));
        return;
    }
    const int row = row1;
    const int column = column1;
    if (column < kHealthDateColumn || column > kHealthNotesColumn) {
        return;
    }
    const std::string header = kHealthHeaders[static_cast<size_t>(column)];
    // Only the treatment and the notes may be emptied.
    if (column <= kHealthSeverityColumn) {
        Say(KeptHealthColumnText(header));
        return;
    }
    if (row < 0 || row >= static_cast<int>(observations_.size())) {
        return;
    }
    const int64_t id = observations_[static_cast<size_t>(row)].ID;
    const HealthObservation* kept = unsaved_.Kept(id);
    const HealthObservation shown =
        kept != nullptr ? *kept : observations_[static_cast<size_t>(row)];
    const std::string old = HealthObservationRow(shown)[static_cast<size_t>(column)];
    if (old.empty()) {
        return;
    }
    PlantDatabase::KeystrokeScope quick(store_->Database());
    std::vector<TypedValue> lost;
    if (!SaveField(row, column, std::string(), lost)) {
        // Kept to be stored again, shown cleared.
        ShowObservations();
        ShowDraftsStatus(id, lost, std::string());
        return;
    }
    const bool taken = lost.empty();
    // The other drafts are tried again: what the file kept of them joins.
    ShowStoredEdit(lost);
    Say(ClearedText({header, "the " + ObservationRecordText(shown), old}, taken, lost));
    TellOwner();
}

bool HealthWindow::RetryWaiting(std::string& said) {
    if (!WaitsForLock() || store_ == nullptr) {
        return false;
    }
    PlantDatabase::KeystrokeScope quick(store_->Database());
    std::vector<TypedValue> lost;
    std::vector<PendingEdits<HealthObservation>::Stored> stored;
    RetryUnsaved(lost, &stored);
    if (unsaved_.WaitsForLock() && stored.empty()) {
        return false;
    }
    // Stored: the rows read the file again, unless a cell is being typed
    // into (its Return stores it as shown).
    if (const GLTable* table = Table(); table == nullptr || !table->editing) {
        Refresh();
    }
    // A read that still meets the lock has said so.
    if (readWaits_) {
        return !stored.empty();
    }
    said = RetriedText<HealthObservation>(stored, lost, [](const HealthObservation& observation) {
        return "the " + ObservationRecordText(observation);
    });
    const std::string drafts = TableDraftsText(unsaved_, 0, {});
    Say(drafts.empty() ? said : drafts);
    return !stored.empty();
}

std::string HealthWindow::RefusedText() const {
    return RefusedDraftText(unsaved_, false);
}

std::vector<TypedValue> HealthWindow::LockedValues() const {
    return unsaved_.LockedValues();
}

void HealthWindow::StoreBeforeExit(bool write, std::vector<std::string>& lines) {
    StoreDraftsBeforeExit(unsaved_, Table(), store_, write, kHealthSaveFailed, lines);
}

bool HealthWindow::HoldsUnstored() const {
    return TableHoldsUnstored(unsaved_, Table());
}

void HealthWindow::DropOtherFiles(std::vector<TypedValue>& typed) {
    unsaved_.DropOtherFiles(typed);
    ShowObservations();
}

#include "app/HealthWindow.h"

#include "app/CompanionWindows.h"
#include "app/GrowLogLists.h"
#include "app/RhizodeskText.h"
#include "store/PlantDates.h"
#include "store/PlantStore.h"
#include "ui/GLWindow.h"
#include "widgets/GLButton.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"

#include <algorithm>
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
    model_->headers = {"Date", "Issue", "Severity", "Treatment", "Notes"};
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
    observations_.clear();
    if (plant_ && store_ != nullptr) {
        store_->ListHealthObservations(plant_->UUID, observations_);
    }
    ShowObservations();
}

void HealthWindow::ShowObservations() {
    // Newest first, as the store lists them.
    SortByDateThenId(observations_, &HealthObservation::ObservationDate, true);
    if (!model_) {
        return;
    }
    model_->rows.clear();
    for (const HealthObservation& observation : observations_) {
        model_->rows.push_back(HealthObservationRow(observation));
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
    if (GLWindow* window = Window(); window != nullptr && !text.empty()) {
        window->SetStatusText(text);
        // Read whole, as written: a "|" in a text it names is no column.
        window->ClearStatusSegments();
    }
}

bool HealthWindow::SaveField(int row, int column, const std::string& text,
                             std::vector<std::string>& notStored) {
    const HealthObservation& shown = observations_[static_cast<size_t>(row)];
    HealthObservation observation = shown;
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
        case kHealthNotesColumn:
            observation.Notes = text;
            break;
        default:
            return false;
    }
    // Only the cell the grower edited: the rest stays as the file holds it.
    if (!store_->SaveHealthChanges(shown, observation, notStored)) {
        return false;
    }
    observations_[static_cast<size_t>(row)] = observation;
    return true;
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
        said = KeptHealthColumnText(model_->headers[static_cast<size_t>(column)]);
    } else if (severity && !read.found) {
        // No number to read: the stored severity stays, shown again.
        said = InvalidNumberText(text, true);
    }
    if (!said.empty()) {
        ShowObservations();
        Say(said);
        return;
    }
    std::vector<std::string> notStored;
    if (!SaveField(row, column, text, notStored)) {
        return;
    }
    const int32_t stored = observations_[static_cast<size_t>(row)].Severity;
    ShowObservations();
    if (!notStored.empty() && model_ != nullptr) {
        Say(ChangedElsewhereText({{model_->headers[static_cast<size_t>(column)], text}}));
    } else if (severity && !read.plain) {
        Say(PartlyReadNumberText(text, std::to_string(stored), true));
    }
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
    const std::string& header = model_->headers[static_cast<size_t>(column)];
    // Only the treatment and the notes may be emptied.
    if (column <= kHealthSeverityColumn) {
        Say(KeptHealthColumnText(header));
        return;
    }
    if (row < 0 || row >= static_cast<int>(observations_.size())) {
        return;
    }
    const HealthObservation shown = observations_[static_cast<size_t>(row)];
    const std::string old = HealthObservationRow(shown)[static_cast<size_t>(column)];
    std::vector<std::string> notStored;
    if (old.empty() || !SaveField(row, column, std::string(), notStored)) {
        return;
    }
    ShowObservations();
    std::vector<TypedValue> lost;
    if (!notStored.empty()) {
        lost.push_back({header, std::string()});
    }
    Say(ClearedText({header, "the observation of " + shown.ObservationDate, old}, lost.empty(),
                    lost));
}

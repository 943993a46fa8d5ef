/*
 * Keeps the care entries of one plant in step with the store and with an optional table. Load
 * copies the plant and Reload reads its entries into entries_, then builds one model row for each,
 * so a table row number is also an index into entries_. AddEntry, DeleteSelectedEntry and
 * UpdateCell write to the store first and, once it has taken the change, go through Changed, which
 * reads everything again and then calls timelineChanged_. Nothing is patched in memory.
 */
#include "app/CareLog.h"

#include "app/CompanionWindows.h"
#include "app/GrowLogNumbers.h"
#include "app/RhizodeskText.h"
#include "store/PlantDates.h"
#include "store/PlantEnums.h"
#include "store/PlantStore.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"

#include <utility>

namespace {

// The order is shared by CareEntryRow, kColumnNames and the switch in UpdateCell. A column moved
// in one must move in all, or an edit lands in another field.
enum CareColumn {
    kDateColumn,
    kActionColumn,
    kProductColumn,
    kAmountColumn,
    kEcColumn,
    kPhColumn,
    kRunoffColumn,
    kNotesColumn,
};

// What each column shows, to name it.
constexpr const char* kColumnNames[] = {"Date", "Action", "Product", "Amount",
                                        "EC",   "pH",     "Runoff",  "Notes"};

} // namespace

std::vector<std::string> CareEntryRow(const CareEntry& entry) {
    return {entry.CareDate,
            CareActionName(entry.Action),
            entry.Product,
            FormatFixed(entry.AmountMl, 0),
            FormatFixed(entry.EC, 2),
            FormatFixed(entry.PH, 2),
            FormatFixed(entry.RunoffMl, 0),
            entry.Notes};
}

CareLog::CareLog(std::function<void(const std::string&)> setStatus,
                 std::function<void()> timelineChanged)
    : setStatus_(std::move(setStatus)), timelineChanged_(std::move(timelineChanged)) {}

void CareLog::Attach(GLTable* table, std::shared_ptr<GLTableModel> model) {
    table_ = table;
    model_ = std::move(model);
}

void CareLog::SetStatus(const std::string& text) const {
    if (setStatus_) {
        setStatus_(text);
    }
}

void CareLog::Load(const Plant* plant) {
    if (table_ != nullptr) {
        table_->CancelEdit();
    }
    if (plant != nullptr) {
        // A copy, so a later change to the caller's plant shows here only after another Load.
        plant_ = *plant;
    } else {
        plant_.reset();
    }
    Reload();
}

void CareLog::Reload() {
    entries_.clear();
    if (plant_ && store_ != nullptr && !store_->ListCareEntries(plant_->UUID, entries_)) {
        SetStatus(StoreFailureText("Could not read plant care log.", *store_));
    }
    // Without a model the entries are still loaded, and Entries() serves them.
    if (!model_) {
        return;
    }
    model_->rows.clear();
    for (const CareEntry& entry : entries_) {
        model_->rows.push_back(CareEntryRow(entry));
    }
    if (table_ != nullptr) {
        table_->SetModel(model_);
        // No row is current after a reload, so DeleteSelectedEntry does nothing until one is
        // chosen: IsEntryRow refuses -1.
        table_->SetCurrentRow(-1);
    }
}

void CareLog::Changed() {
    Reload();
    if (timelineChanged_) {
        timelineChanged_();
    }
}

// Checked before each cast to size_t, where -1 would become a huge index. With 3 entries, rows 0
// to 2 pass; with none, no row does.
bool CareLog::IsEntryRow(int row) const {
    return row >= 0 && row < static_cast<int>(entries_.size());
}

void CareLog::AddEntry() {
    if (!plant_ || store_ == nullptr) {
        return;
    }
    CareEntry entry;
    entry.PlantUUID = plant_->UUID;
    entry.CareDate = TodayDate();
    entry.Action = CareAction::Water;
    entry.Product = "Water";
    if (!entry.Save(*store_)) {
        return;
    }
    Changed();
    if (table_ != nullptr && !entries_.empty()) {
        table_->SetCurrentRow(0);
    }
}

void CareLog::DeleteSelectedEntry() {
    if (store_ == nullptr || table_ == nullptr) {
        return;
    }
    const int row = table_->CurrentRow();
    if (!IsEntryRow(row)) {
        return;
    }
    if (entries_[static_cast<size_t>(row)].Delete(*store_)) {
        Changed();
    }
}

void CareLog::UpdateCell(int row, int column, const std::string& text) {
    if (store_ == nullptr || !IsEntryRow(row)) {
        return;
    }
    // Refers into entries_, which Changed() clears, so it must not be used after that call.
    const CareEntry& shown = entries_[static_cast<size_t>(row)];
    CareEntry entry = shown;
    switch (column) {
        case kDateColumn:
            entry.CareDate = text;
            break;
        case kActionColumn:
            entry.Action = ParseCareAction(text);
            break;
        case kProductColumn:
            entry.Product = text;
            break;
        case kAmountColumn:
            entry.AmountMl = ParsePositiveNumber(text);
            break;
        case kEcColumn:
            entry.EC = ParsePositiveNumber(text);
            break;
        case kPhColumn:
            entry.PH = ParsePositiveNumber(text);
            break;
        case kRunoffColumn:
            entry.RunoffMl = ParsePositiveNumber(text);
            break;
        case kNotesColumn:
            entry.Notes = text;
            break;
        default:
            // An unknown column leaves before the save, which also keeps kColumnNames[column]
            // below within its eight names.
            return;
    }
    // Only the cell the grower edited: the rest stays as the file holds it.
    std::vector<std::string> notStored;
    if (!store_->SaveCareChanges(shown, entry, notStored)) {
        SetStatus(StoreFailureText("Could not save care entry.", *store_));
        return;
    }
    Changed();
    // Said after Changed(), so that a status text set during the reload or by timelineChanged_
    // does not replace it.
    if (!notStored.empty()) {
        SetStatus(ChangedElsewhereText({{kColumnNames[column], text}}));
    }
}

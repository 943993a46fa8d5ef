#pragma once

#include "store/PlantRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GLTable;
class GLTableModel;

// The care table's row of one entry: date, "Feed" or "Water", product,
// amount (ml, 0 decimals), EC and pH (2 decimals), runoff (ml, 0 decimals),
// notes.
std::vector<std::string> CareEntryRow(const CareEntry& entry);

// The shown plant's feeding and watering entries, newest first. The store
// keeps a "Feed" or "Water" timeline event beside each entry, so every
// change here changes the timeline too, which the owner reloads through
// timelineChanged. No window of this program shows a care table; one can be
// attached, and the entries are loaded on every selection all the same.
// Main thread only.
class CareLog {
public:
    // setStatus: the main window's status line; timelineChanged: after each
    // stored change (reload the timeline and the counts). Either may be empty.
    CareLog(std::function<void(const std::string&)> setStatus,
            std::function<void()> timelineChanged);

    // store may be null (no database open): then nothing is read or stored.
    void SetStore(PlantStore* store) { store_ = store; }
    // A table and its model to show the entries in (either may be null).
    void Attach(GLTable* table, std::shared_ptr<GLTableModel> model);
    // The entries of plant (null: none) again: "Could not read plant care
    // log." when the store cannot list them. An open cell edit of the table
    // is dropped first, so it never reaches another plant's entry.
    void Load(const Plant* plant);
    // A "Water" entry of today for the shown plant, then the current row.
    void AddEntry();
    // Deletes the current row's entry with its timeline event.
    void DeleteSelectedEntry();
    // Stores one edited cell: 0 date, 1 action ("Feed", else Water),
    // 2 product, 3 amount, 4 EC, 5 pH, 6 runoff (a number from the start of
    // the text; 0 when none or not above 0), 7 notes. "Could not save care
    // entry." when the store refuses.
    void UpdateCell(int row, int column, const std::string& text);

    const std::vector<CareEntry>& Entries() const { return entries_; }

private:
    void Reload();
    void Changed();
    void SetStatus(const std::string& text) const;
    bool IsEntryRow(int row) const;

    PlantStore* store_ = nullptr;
    std::optional<Plant> plant_;
    std::vector<CareEntry> entries_;
    GLTable* table_ = nullptr;
    std::shared_ptr<GLTableModel> model_;
    std::function<void(const std::string&)> setStatus_;
    std::function<void()> timelineChanged_;
};

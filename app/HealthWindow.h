#pragma once

#include "store/PlantRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GLTable;
class GLTableModel;
class GLWindow;

// How a committed severity cell reads: whether a decimal whole number
// begins the text (after white space, with an optional sign), the severity
// it gives, kept within 1..5 ("9" gives 5, "0" 1, "3 x" 3), and whether it
// is the whole text (blanks around it allowed; not "3 x" or "4.9").
struct SeverityText {
    bool found = false;
    int32_t severity = 1;
    bool plain = false;
};
SeverityText ReadSeverityText(const std::string& text);
// ReadSeverityText's severity, 1 when none reads ("abc", "").
int32_t ParseSeverityText(const std::string& text);
// The health table's row of one observation: date, issue, severity in
// decimal, treatment, notes.
std::vector<std::string> HealthObservationRow(const HealthObservation& observation);

// The window "Plant Health - <name>" (44130): the shown plant's health
// observations in a table edited in place, with "Add Observation" and
// "Remove". Made on the first Open and kept by the shell. Every change is
// stored at once and the list reloaded; store failures are silent, as the
// table shows the stored state again at the next refresh. Main thread only.
class HealthWindow {
public:
    static constexpr uint32_t kWindowId = 44130;
    static constexpr int kTableId = 44131;
    static constexpr int kAddButtonId = 44132;
    static constexpr int kRemoveButtonId = 44133;
    static constexpr const char* kNewIssue = "New observation";

    // store may be null (no database open): then nothing is read or stored.
    void SetStore(PlantStore* store) { store_ = store; }
    // The plant the window works on (null for none). A window already made
    // follows at once: retitled and refreshed, or emptied, so that what it
    // adds or removes always belongs to the plant it shows.
    void ShowPlant(const Plant* plant);
    // The plant shown was stored with a new name: the title says it now.
    void FollowRename(const Plant& plant);
    // Makes the window on first use, titles it after the plant, refreshes
    // and brings it to the front; nothing without a shell or a plant.
    void Open();
    // The plant's observations again, newest first, into the table.
    void Refresh();
    // The observations in memory, as an edit stored one of them, into the
    // table as Refresh shows them, without reading them again: what another
    // program changed in the others shows at the next Refresh.
    void ShowObservations();
    // "Add Observation": "New observation", today, severity 1.
    void AddObservation();
    // "Remove": the current row's observation.
    void RemoveSelectedObservation();
    // Stores one edited cell: 0 date, 1 issue, 2 severity, 3 treatment,
    // 4 notes; any other column or row does nothing. An empty date, issue
    // or severity, and a severity with no number to read, keep the stored
    // value, shown again, and the window's status line says why.
    void UpdateCell(int row, int column, const std::string& text);
    // Delete, BackSpace or Cut on the table's cells: one treatment or note
    // is emptied (the status line names it and the text it held); a date,
    // issue or severity is never emptied, and a block of more than one cell
    // empties nothing, which the line says.
    void ClearCells(int row1, int column1, int row2, int column2);

    const std::vector<HealthObservation>& Observations() const { return observations_; }
    // The window and its table, when made.
    GLWindow* Window() const;
    GLTable* Table() const;

private:
    void Build(GLWindow& window);
    // The window's status line (nothing for an empty text).
    void Say(const std::string& text) const;
    // The row's observation with the column's field set to text, stored;
    // true with the row as stored.
    bool SaveField(int row, int column, const std::string& text,
                   std::vector<std::string>& notStored);
    std::string Title() const;

    PlantStore* store_ = nullptr;
    std::optional<Plant> plant_;
    std::vector<HealthObservation> observations_;
    std::shared_ptr<GLTableModel> model_;
};

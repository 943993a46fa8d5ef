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

// The severity an edited cell stores: the decimal whole number at the start
// of text (after white space, with an optional sign), 1 when none reads,
// then kept within 1..5 ("9" gives 5, "0" and "abc" 1, "3 x" 3).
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
    // "Add Observation": "New observation", today, severity 1.
    void AddObservation();
    // "Remove": the current row's observation.
    void RemoveSelectedObservation();
    // Stores one edited cell: 0 date, 1 issue, 2 severity, 3 treatment,
    // 4 notes; any other column or row does nothing.
    void UpdateCell(int row, int column, const std::string& text);

    const std::vector<HealthObservation>& Observations() const { return observations_; }
    // The window and its table, when made.
    GLWindow* Window() const;
    GLTable* Table() const;

private:
    void Build(GLWindow& window);
    std::string Title() const;

    PlantStore* store_ = nullptr;
    std::optional<Plant> plant_;
    std::vector<HealthObservation> observations_;
    std::shared_ptr<GLTableModel> model_;
};

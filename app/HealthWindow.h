#pragma once

#include "app/PendingEdits.h"
#include "store/PlantRecords.h"

#include <cstdint>
#include <functional>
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
// stored at once; what the store does not take is kept as a draft of its
// observation, shown in its cells as the grower made it, said on the
// window's status line, tried again and named at exit. Main thread only.
class HealthWindow {
public:
    static constexpr uint32_t kWindowId = 44130;
    static constexpr int kTableId = 44131;
    static constexpr int kAddButtonId = 44132;
    static constexpr int kRemoveButtonId = 44133;
    static constexpr const char* kNewIssue = "New observation";

    HealthWindow();
    // Its drafts ask it which grow log is open.
    HealthWindow(const HealthWindow&) = delete;
    HealthWindow& operator=(const HealthWindow&) = delete;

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
    // The plant's observations again, newest first, into the table; the
    // kept drafts are tried again first, as a key tries them (a lock they
    // meet is waited for by the frame loop, not here). A read that fails
    // leaves the table empty and says why; one that met another program's
    // lock is tried again by RetryWaiting.
    void Refresh();
    // The observations in memory, as an edit stored one of them, into the
    // table as Refresh shows them, without reading them again: what another
    // program changed in the others shows at the next Refresh. A kept
    // draft shows as the grower made it.
    void ShowObservations();
    // "Add Observation": "New observation", today, severity 1.
    void AddObservation();
    // "Remove": the current row's observation.
    void RemoveSelectedObservation();
    // Stores one edited cell: 0 date, 1 issue, 2 severity, 3 treatment,
    // 4 notes; any other column or row does nothing. An empty date, issue
    // or severity, and a severity with no number to read, keep the stored
    // value, shown again, and the window's status line says why. A key:
    // another program's lock is not waited for. What the store does not
    // take is kept (the cell shows it) and the line says why.
    void UpdateCell(int row, int column, const std::string& text);
    // Delete, BackSpace or Cut on the table's cells: one treatment or note
    // is emptied (the status line names it and the text it held); a date,
    // issue or severity is never emptied, and a block of more than one cell
    // empties nothing, which the line says. A clear the store does not
    // take is kept as UpdateCell keeps an edit, shown cleared.
    void ClearCells(int row1, int column1, int row2, int column2);
    // The program ends: a cell being typed into is committed, and every
    // draft the store did not take is tried once more (when write is set);
    // what still is not stored goes into lines, one an observation
    // ("Not stored at exit: observation of 2026-01-02: ..."). None is kept
    // after.
    void StoreBeforeExit(bool write, std::vector<std::string>& lines);
    // A cell is being typed into, or a draft waits to be stored:
    // StoreBeforeExit may have to write.
    bool HoldsUnstored() const;
    // Why a kept draft of an observation still there was not stored, as
    // the window's line says it; empty while none is or it waits for a
    // lock. What the drafts that wait for a lock hold typed.
    std::string RefusedText() const;
    std::vector<TypedValue> LockedValues() const;
    // A kept draft, or the last read of the observations, met another
    // program's lock; RetryWaiting, from the frame loop, tries them again
    // without waiting for it, and once they are through reads the
    // observations again (unless a cell is being typed into).
    bool WaitsForLock() const { return readWaits_ || unsaved_.WaitsForLock(); }
    // True when a try stored a draft; what the stores say (RetriedText),
    // which the window's line says too, goes into said for the owner's.
    bool RetryWaiting(std::string& said);
    // The grow log was replaced or removed: the drafts typed against it
    // are dropped, never stored into the open one, and what they held
    // typed goes into typed; the cells show the observations read.
    void DropOtherFiles(std::vector<TypedValue>& typed);

    const std::vector<HealthObservation>& Observations() const { return observations_; }
    // The window and its table, when made.
    GLWindow* Window() const;
    GLTable* Table() const;

    // Which grow log is open (GrowLogActions::openFile): a draft is stored
    // only into the one it was typed against. Unset, always 0.
    std::function<uint64_t()> openFile;
    // A save or a retry left no draft a later try may store (RefusedText
    // is empty): the owner's status line, which may have named one, as the
    // other drafts give it.
    std::function<void()> saved;

private:
    void Build(GLWindow& window);
    // The window's status line; an empty text empties it.
    void Say(const std::string& text) const;
    // The edit of the column to text applied to the row's observation (to
    // its draft, when one is kept) and stored (PendingEdits::Save): true
    // with the row as stored and what the file kept instead in lost; false
    // with the draft kept.
    bool SaveField(int row, int column, const std::string& text, std::vector<TypedValue>& lost);
    // The kept drafts tried again, as a key tries them (RetryTableDrafts):
    // each row stored takes what the file now holds. What the file kept
    // instead goes into lost, the drafts stored into stored.
    void RetryUnsaved(std::vector<TypedValue>& lost,
                      std::vector<PendingEdits<HealthObservation>::Stored>* stored = nullptr);
    // After an edit stored one observation: the drafts tried again, then
    // the observations in memory shown (ShowObservations).
    void ShowStoredEdit(std::vector<TypedValue>& lost);
    // The line after a save or retry of the observation of id, as the
    // drafts now give it (DraftsStatusText), else otherwise; then the
    // owner is told (TellOwner).
    void ShowDraftsStatus(int64_t id, const std::vector<TypedValue>& lost,
                          const std::string& otherwise);
    // saved, when no draft a later try may store is left.
    void TellOwner() const;
    std::string Title() const;

    PlantStore* store_ = nullptr;
    // The observation edits the store did not take.
    PendingEdits<HealthObservation> unsaved_;
    // The last read of the observations met another program's lock.
    bool readWaits_ = false;
    std::optional<Plant> plant_;
    std::vector<HealthObservation> observations_;
    std::shared_ptr<GLTableModel> model_;
};

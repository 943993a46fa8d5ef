#pragma once

#include "app/PlantCounts.h"
#include "store/PlantRecords.h"

#include <string>
#include <vector>

class PlantStore;

// The texts the main window writes: status lines, captions and the names of
// new records.

inline constexpr const char* kCouldNotSavePlant = "Could not save plant.";
inline constexpr const char* kStrainNameTaken = "Could not save strain. Names must be unique.";
inline constexpr const char* kStrainInUse = "Cannot delete a strain while plants use it.";
inline constexpr const char* kCouldNotReadDatabase = "Could not read plant database.";
inline constexpr const char* kCouldNotReadStrainSummary = "Could not read strain summary.";
// Why a typed value was not stored, at exit: the file's own won.
inline constexpr const char* kChangedElsewhere = "Changed elsewhere meanwhile.";

// The category the main window logs its failures under: the grow log's,
// not one the Log would guess from words of a path or an engine's message.
inline constexpr const char* kStoreLogCategory = "Store";

// "Plant database error: " + the store's message.
std::string DatabaseErrorText(const std::string& error);
// "<path>: <reason>": which file a failure is about, and why.
std::string FileReasonText(const std::string& path, const std::string& reason);
// "Could not read plant database." + " <path>: <reason>" (the engine's words).
std::string CouldNotReadDatabaseText(const std::string& path, const std::string& reason);

// A store operation's failure: text, then the engine's reason for it in
// brackets when the operation failed on one ("Could not save plant.
// (database is locked)"); text alone when the store refused for a reason of
// its own or for a rule of the data (a constraint), which text names.
std::string StoreFailureText(const std::string& text, const PlantStore& store);

// A plant ("plant") or strain ("strain") that could not be saved, for
// its own reason: an empty name ("Could not save strain. A strain needs a
// name."), a strain name in use (kStrainNameTaken), else StoreFailureText
// of "Could not save <record>.".
std::string NamedSaveFailureText(const std::string& record, bool emptyName,
                                 const PlantStore& store);

// The grow log at path is another file now than the one this program
// opened: "The grow log '<path>' was replaced by another file while Kelvara
// ran, so nothing more is stored in the one it had open; Refresh opens the
// new one."
std::string GrowLogReplacedText(const std::string& path);

// The same for a grow log that was removed, not replaced: "The grow log
// '<path>' was removed while Kelvara ran, so nothing more is stored in the
// one it had open; Refresh starts an empty grow log at that path."
std::string GrowLogRemovedText(const std::string& path);
// What the exit says while it waits to store what was typed: "Kelvara is
// ending: waiting up to 2.5 s for another program to let go of the grow
// log, to store what you typed."
std::string ExitWaitText(int waitMs);

// A field that held all it could take: "<label> takes at most <n> bytes;
// what was typed past them was left out."
std::string FieldFullText(const std::string& label, size_t maxBytes);

// What a second program on a data folder says, on its status line and on
// standard error: "Another Kelvara has the data folder '<folder>' open; this
// one shows its grow log and saves nothing until Refresh finds the other
// closed."
std::string FolderInUseText(const std::string& folder);

// What a failed save leaves unstored once the grid shows the stored values
// again: failure + " Not stored: " + the fields' labels joined by ", " + ".".
std::string NotStoredText(const std::string& failure, const std::vector<std::string>& labels);

// A field's label and the text the grower typed or chose there; where the
// grower emptied a field that held a text (a cleared cell), was is that
// text, so that what goes is named too.
struct TypedValue {
    std::string label;
    std::string text;
    std::string was = {};
};

// What a save says of the fields it did not store because the grow log
// changed them elsewhere meanwhile (the grow log's values show instead):
// "Changed elsewhere meanwhile, so not stored: Name \"base-1G\", Tent \"x\"."
std::string ChangedElsewhereText(const std::vector<TypedValue>& fields);

// What Refresh says as it opens the file now at the path: what was typed
// against the one it had open is named and dropped ("Not stored, typed
// before the grow log was replaced: Name \"Plant 2XQ\""; "removed" for a
// removed one), and for a removed one that it starts an empty grow log
// there ("Started an empty grow log at '<path>'."). Empty when there is
// nothing to say.
std::string TypedBeforeReplacedText(bool removed, const std::vector<TypedValue>& fields);
std::string StartedEmptyGrowLogText(const std::string& path);
// A save of the grower's key that met another program's lock: "Another
// program holds the grow log; waiting to store: Name \"Plant 1X\"." (a
// cleared field: Details \"\" (was \"early\")). It is tried again from the
// frame loop until it is stored.
std::string WaitingForLockText(const std::vector<TypedValue>& fields);

// A record chosen in the tree that another program's lock kept from being
// read: "Another program holds the grow log; \"Plant 2\" cannot be read
// now, so \"Plant 1\" stays shown: choose it again once that program lets
// go." (without ", so ... stays shown" when nothing is shown).
std::string NotShownForLockText(const std::string& chosen, const std::string& shown);

// What the status line says of the drafts the file did not take yet:
// refused (a refusal that is no lock, its own text), then the drafts that
// wait for another program's lock (WaitingForLockText of waiting), joined
// by a space; with neither, kept (what the file kept instead of what was
// typed).
std::string DraftsStatusText(const std::string& refused, const std::vector<TypedValue>& waiting,
                             const std::string& kept);

// A cell emptied by Delete, BackSpace or Cut: its column, the record it is
// of ("the 2026-12-17 Note") and the text it held.
struct ClearedCell {
    std::string column;
    std::string record;
    std::string text;
};
// What a stored clear of the cell says: "Cleared the Details of the
// 2026-12-17 Note: \"old text\".", the old text whole so that nothing goes
// without a word, when the file took it (taken); then what the file kept
// instead (ChangedElsewhereText of lost), joined by a space.
std::string ClearedText(const ClearedCell& cell, bool taken, const std::vector<TypedValue>& lost);

// What clearing a cell of a column that cannot be empty says: "Not
// cleared: " + whose + " " + column + " cannot be empty (" + hint + ")."
// ("Not cleared: an event's Type cannot be empty (Delete Event removes the
// event).").
std::string NotClearedText(const std::string& whose, const std::string& column,
                           const std::string& hint);

// Delete, BackSpace or Cut on more than one cell, which clear nothing: "Not
// cleared: select one cell to clear it; " + hint + "." (the hint names how
// a row goes: "Delete Event removes an event").
std::string MultiCellClearText(const std::string& hint);

// A save that found its record deleted elsewhere (record "plant",
// "strain", "timeline event", "photo"): "This plant was deleted elsewhere;
// what you typed was not stored: Name \"Mango X\"." ("This plant was
// deleted elsewhere." when nothing was typed, as the lines at exit give
// why).
std::string DeletedElsewhereText(const std::string& record, const std::vector<TypedValue>& fields);

// What the program says as it ends of a record whose typed values it could
// not store: "Not stored at exit: " + record + ": " + the fields as above +
// "." and, when given, " " + why.
std::string NotStoredAtExitText(const std::string& record, const std::vector<TypedValue>& fields,
                                const std::string& why);

// A harvested plant's Harvest Date left empty: "A harvested plant keeps its
// harvest date: " + date + " stays (type another date to change it)."
std::string HarvestDateKeptText(const std::string& date);

// "Plants N | Veg v | Flower f | Harvested h | <path>".
std::string PlantCountsText(const PlantCounts& counts, const std::string& databasePath);

// "Plant " + (count + 1).
std::string NewPlantName(size_t plantCount);

// "Strain " + the first number from (count + 1) on that no strain's name
// takes, so that deleting a strain never leaves the next name taken.
std::string NewStrainName(const std::vector<Strain>& strains);

// What a date field says of a text that is no date when it is left: "Not a
// valid date: " + text + " (use YYYY-MM-DD).".
std::string InvalidDateText(const std::string& text);

// The same for a number field with no number to read (ReadNumberText): "Not a valid number: " +
// text + " (use digits, such as 12.5)." (or "such as 9" for whole numbers).
std::string InvalidNumberText(const std::string& text, bool whole);

// The same for a height or weight below 0: "Not a valid number: " + text +
// " (a height or weight cannot be below 0)."
std::string NegativeNumberText(const std::string& text);

// What a number field says once it is left when only the number its text
// begins with was stored: "Stored " + stored + " from " + text + ": what
// follows the number is dropped (use a point for decimals, such as 12.5)."
// (for whole numbers: "what follows the whole number is dropped (use
// digits, such as 9).").
std::string PartlyReadNumberText(const std::string& text, const std::string& stored, bool whole);

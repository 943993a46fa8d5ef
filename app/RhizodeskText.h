#pragma once

#include "store/PlantRecords.h"

#include <string>
#include <vector>

class PlantStore;

// The texts the main window writes: status lines, captions and the names of
// new records.

inline constexpr const char* kCouldNotSavePlant = "Could not save plant.";
inline constexpr const char* kCouldNotSaveStrain = "Could not save strain. Names must be unique.";
inline constexpr const char* kStrainInUse = "Cannot delete a strain while plants use it.";
inline constexpr const char* kCouldNotReadDatabase = "Could not read plant database.";
inline constexpr const char* kCouldNotReadStrainSummary = "Could not read strain summary.";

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

// What a second program on a data folder says, on its status line and on
// standard error: "Another Kelvara has the data folder '<folder>' open; this
// one shows its grow log and saves nothing until Refresh finds the other
// closed."
std::string FolderInUseText(const std::string& folder);

// What a failed save leaves unstored once the grid shows the stored values
// again: failure + " Not stored: " + the fields' labels joined by ", " + ".".
std::string NotStoredText(const std::string& failure, const std::vector<std::string>& labels);

// "Plants N | Veg v | Flower f | Harvested h | <path>".
std::string PlantCountsText(const std::vector<Plant>& plants, const std::string& databasePath);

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

// What a number field says once it is left when only the number its text
// begins with was stored: "Stored " + stored + " from " + text + ": what
// follows the number is dropped (use a point for decimals, such as 12.5)."
// (for whole numbers: "what follows the whole number is dropped (use
// digits, such as 9).").
std::string PartlyReadNumberText(const std::string& text, const std::string& stored, bool whole);

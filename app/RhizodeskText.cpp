/*
 * Puts status, failure and exit messages together from the values passed in, and picks the names
 * for new records. The functions keep no state, so they can be called in any order. The two
 * save-failure functions also read the store's database, so their answer depends on what it
 * reports at the moment of the call. Messages that name typed values share TypedValuesText, which
 * gives them one way of quoting, and several longer messages are built from shorter ones:
 * DraftsStatusText from WaitingForLockText, ClearedText from ChangedElsewhereText.
 */
#include "app/RhizodeskText.h"

#include "store/PlantDatabase.h"
#include "store/PlantEnums.h"
#include "store/PlantStore.h"

#include <sqlite3.h>
#include <unordered_set>

std::string DatabaseErrorText(const std::string& error) {
    return "Plant database error: " + error;
}

std::string FileReasonText(const std::string& path, const std::string& reason) {
    return path + ": " + reason;
}

std::string CouldNotReadDatabaseText(const std::string& path, const std::string& reason) {
    return std::string(kCouldNotReadDatabase) + " " + FileReasonText(path, reason);
}

// Call this before another operation on the same store, since code and message are read from its
// database here, not handed in with the failure.
std::string StoreFailureText(const std::string& text, const PlantStore& store) {
    const PlantDatabase& database = store.Database();
    // A rule of the data (a name taken, a plant still of a strain) is what
    // the text itself says; the engine's words for it add nothing.
    if (database.EngineCode() == SQLITE_CONSTRAINT || database.EngineMessage().empty()) {
        // An empty engine message also ends here, which keeps a bare " ()" off the end of the
        // text.
        return text;
    }
    return text + " (" + database.EngineMessage() + ")";
}

// The checks run from the most specific reason to the most general. An empty name wins whatever
// the engine reports, and a constraint on a "plant" falls through to StoreFailureText, which then
// gives just "Could not save plant.". record is both wording and key: only the exact text "strain"
// reaches the unique-name message.
std::string NamedSaveFailureText(const std::string& record, bool emptyName,
                                 const PlantStore& store) {
    const std::string failed = "Could not save " + record + ".";
    if (emptyName) {
        return failed + " A " + record + " needs a name.";
    }
    // Strain names are unique; the one rule of the data a save meets.
    if (record == "strain" && store.Database().EngineCode() == SQLITE_CONSTRAINT) {
        return kStrainNameTaken;
    }
    return StoreFailureText(failed, store);
}

std::string GrowLogReplacedText(const std::string& path) {
    return "The grow log '" + path +
           "' was replaced by another file while Kelvara ran, so nothing more is stored in the "
           "one it had open; Refresh opens the new one.";
}

std::string GrowLogRemovedText(const std::string& path) {
    return "The grow log '" + path +
           "' was removed while Kelvara ran, so nothing more is stored in the one it had open; "
           "Refresh starts an empty grow log at that path.";
}

std::string StartedEmptyGrowLogText(const std::string& path) {
    return "Started an empty grow log at '" + path + "'.";
}

std::string ExitWaitText(int waitMs) {
    // Rounds to the nearest tenth of a second in whole numbers: 2449 gives 24 and shows "2.4",
    // 2450 gives 25 and shows "2.5", and anything under 50 shows "0.0". waitMs must not be
    // negative, or the remainder below would put a minus sign after the point.
    const int tenths = (waitMs + 50) / 100;
    return "Kelvara is ending: waiting up to " + std::to_string(tenths / 10) + "." +
           std::to_string(tenths % 10) +
           " s for another program to let go of the grow log, to store what you typed.";
}

// The limit counts bytes, not characters: in UTF-8 an accented letter takes two or more of them.
std::string FieldFullText(const std::string& label, size_t maxBytes) {
    return label + " takes at most " + std::to_string(maxBytes) +
           " bytes; what was typed past them was left out.";
}

std::string FolderInUseText(const std::string& folder) {
    return "Another Kelvara has the data folder '" + folder +
           "' open; this one shows its grow log and saves nothing until Refresh finds the other "
           "closed.";
}

// Expects at least one label; the colon is written before the list is looked at.
std::string NotStoredText(const std::string& failure, const std::vector<std::string>& labels) {
    std::string text = failure + " Not stored:";
    for (size_t i = 0; i < labels.size(); ++i) {
        text += (i == 0 ? " " : ", ") + labels[i];
    }
    return text + ".";
}

namespace {

// "Name \"base-1G\", Tent \"x\"", a cleared field with what it held:
// "Details \"\" (was \"early\")".
std::string TypedValuesText(const std::vector<TypedValue>& fields) {
    std::string text;
    for (const TypedValue& field : fields) {
        // An empty text marks the first field. That holds even for a field with empty label and
        // text, because each turn adds at least a space and two quotes.
        text += (text.empty() ? "" : ", ") + field.label + " \"" + field.text + "\"";
        // The old text is named only for a cleared field; a field changed from one text to another
        // shows just the new one.
        if (field.text.empty() && !field.was.empty()) {
            text += " (was \"" + field.was + "\")";
        }
    }
    return text;
}

} // namespace

// Unlike the other messages built on TypedValuesText, this one ends without a full stop, so text
// joined after it has to bring its own separator.
std::string TypedBeforeReplacedText(bool removed, const std::vector<TypedValue>& fields) {
    if (fields.empty()) {
        return {};
    }
    return std::string("Not stored, typed before the grow log was ") +
           (removed ? "removed: " : "replaced: ") + TypedValuesText(fields);
}

std::string WaitingForLockText(const std::vector<TypedValue>& fields) {
    return "Another program holds the grow log; waiting to store: " + TypedValuesText(fields) + ".";
}

std::string NotShownForLockText(const std::string& chosen, const std::string& shown) {
    return "Another program holds the grow log; \"" + chosen + "\" cannot be read now" +
           (shown.empty() ? "" : ", so \"" + shown + "\" stays shown") +
           ": choose it again once that program lets go.";
}

// kept is a fallback, not a third part: it is dropped as soon as there is a refusal or a waiting
// draft.
std::string DraftsStatusText(const std::string& refused, const std::vector<TypedValue>& waiting,
                             const std::string& kept) {
    std::string text = refused;
    if (!waiting.empty()) {
        text += (text.empty() ? "" : " ") + WaitingForLockText(waiting);
    }
    return text.empty() ? kept : text;
}

std::string ChangedElsewhereText(const std::vector<TypedValue>& fields) {
    return "Changed elsewhere meanwhile, so not stored: " + TypedValuesText(fields) + ".";
}

std::string DeletedElsewhereText(const std::string& record, const std::vector<TypedValue>& fields) {
    const std::string deleted = "This " + record + " was deleted elsewhere";
    return fields.empty()
               ? deleted + "."
               : deleted + "; what you typed was not stored: " + TypedValuesText(fields) + ".";
}

// The two halves are independent: taken with nothing lost gives the first sentence, not taken with
// losses gives the second without a leading space, and neither gives an empty string.
std::string ClearedText(const ClearedCell& cell, bool taken, const std::vector<TypedValue>& lost) {
    const std::string cleared =
        taken ? "Cleared the " + cell.column + " of " + cell.record + ": \"" + cell.text + "\"."
              : std::string();
    if (lost.empty()) {
        return cleared;
    }
    return cleared + (cleared.empty() ? "" : " ") + ChangedElsewhereText(lost);
}

std::string NotClearedText(const std::string& whose, const std::string& column,
                           const std::string& hint) {
    return "Not cleared: " + whose + " " + column + " cannot be empty (" + hint + ").";
}

std::string MultiCellClearText(const std::string& hint) {
    return "Not cleared: select one cell to clear it; " + hint + ".";
}

std::string NotStoredAtExitText(const std::string& record, const std::vector<TypedValue>& fields,
                                const std::string& why) {
    // why is appended as it stands, so it must be a whole sentence with its own full stop, as
    // kChangedElsewhere is.
    return "Not stored at exit: " + record + ": " + TypedValuesText(fields) + "." +
           (why.empty() ? "" : " " + why);
}

std::string HarvestDateKeptText(const std::string& date) {
    return "A harvested plant keeps its harvest date: " + date +
           " stays (type another date to change it).";
}

std::string PlantCountsText(const PlantCounts& counts, const std::string& databasePath) {
    return "Plants " + std::to_string(counts.total) + " | Veg " + std::to_string(counts.veg) +
           " | Flower " + std::to_string(counts.flower) + " | Harvested " +
           std::to_string(counts.harvested) + " | " + databasePath;
}

// Goes by the count alone and, unlike NewStrainName, does not look at names in use: with "Plant 2"
// and "Plant 3" left, the count of 2 gives "Plant 3" again.
std::string NewPlantName(size_t plantCount) {
    return "Plant " + std::to_string(plantCount + 1);
}

std::string NewStrainName(const std::vector<Strain>& strains) {
    std::unordered_set<std::string> taken;
    taken.reserve(strains.size());
    for (const Strain& strain : strains) {
        taken.insert(strain.Name);
    }
    // At most strains.size() numbers are taken, so this ends.
    for (size_t number = strains.size() + 1;; ++number) {
        std::string name = "Strain " + std::to_string(number);
        if (taken.count(name) == 0) {
            return name;
        }
    }
}

std::string InvalidDateText(const std::string& text) {
    return "Not a valid date: " + text + " (use YYYY-MM-DD).";
}

std::string InvalidNumberText(const std::string& text, bool whole) {
    return "Not a valid number: " + text +
           (whole ? " (use digits, such as 9)." : " (use digits, such as 12.5).");
}

std::string NegativeNumberText(const std::string& text) {
    return "Not a valid number: " + text + " (a height or weight cannot be below 0).";
}

// stored is the number as the caller has formatted it, shown beside the typed text so that the
// loss is visible: "12,5" read up to the comma gives "Stored 12 from 12,5", which is why the
// decimal hint asks for a point.
std::string PartlyReadNumberText(const std::string& text, const std::string& stored, bool whole) {
    return "Stored " + stored + " from " + text +
           (whole ? ": what follows the whole number is dropped (use digits, such as 9)."
                  : ": what follows the number is dropped (use a point for decimals, such as "
                    "12.5).");
}

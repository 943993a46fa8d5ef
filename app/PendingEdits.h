#pragma once

#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"
#include "store/PlantStore.h"
#include "store/RecordField.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

// The grower's edits of stored rows (a timeline event, a photo) that the
// store did not take, by the row's ID: each kept as the row was shown
// before it and as the grower made it, with why, so that the next edit of
// the row goes on from it, the rows show it, it is tried again and, if it
// still is not stored, named at exit. Main thread only.
template <typename Record>
class PendingEdits {
public:
    // PlantStore's Save...Changes of the record.
    using SaveChanges = bool (PlantStore::*)(const Record& base, Record& record,
                                             std::vector<std::string>& notStored, bool* rowGone);
    struct Edit {
        Record base;
        Record changed;
        // Why it is kept: the store's refusal (StoreFailureText), or that
        // the row was deleted elsewhere (DeletedElsewhereText).
        std::string failure;
    };
    // How the owner names what was not stored: the kind of row, as a row
    // deleted elsewhere is named ("timeline event", "photo"), one row as
    // the lines at exit name it ("timeline event of 2026-01-02") and a
    // field (its column, the text as typed).
    struct Names {
        std::string kind;
        std::function<std::string(const Record&)> record;
        std::function<TypedValue(const std::string& field, const Record&)> value;
    };
    // Why a save did not take, for the status line.
    struct Refusal {
        // The store found the row gone, deleted elsewhere.
        bool gone = false;
        // For a row gone, DeletedElsewhereText with everything the kept
        // edit holds typed; else the store's reason (StoreFailureText).
        std::string text;
    };

    PendingEdits(SaveChanges save, std::span<const RecordField<Record>> fields, Names names)
        : save_(save), fields_(fields), names_(std::move(names)) {}

    // The edit applied to the one kept for shown (else to shown) and stored
    // from the row as it was shown before either: true, with shown the row
    // as stored and the fields the file kept (changed elsewhere meanwhile)
    // in lost, as the names give them; false, the edit kept, and why in
    // refusal (the store's reason failed, or the row gone).
    bool Save(PlantStore& store, Record& shown, const std::function<void(Record&)>& edit,
              const std::string& failed, std::vector<TypedValue>& lost, Refusal& refusal) {
        const auto kept = edits_.find(shown.ID);
        const Record base = kept != edits_.end() ? kept->second.base : shown;
        Record changed = kept != edits_.end() ? kept->second.changed : shown;
        edit(changed);
        Record stored = changed;
        std::vector<std::string> names;
        std::string failure;
        if (!Store(store, base, stored, names, failed, failure, &refusal.gone)) {
            const Edit& keptEdit = edits_[shown.ID] = {base, changed, failure};
            refusal.text =
                refusal.gone ? DeletedElsewhereText(names_.kind, Typed(keptEdit)) : failure;
            return false;
        }
        edits_.erase(shown.ID);
        AddValues(names, changed, lost);
        shown = stored;
        return true;
    }

    // The row as the grower made it while an edit of it is kept, else null.
    const Record* Kept(int64_t id) const {
        const auto kept = edits_.find(id);
        return kept != edits_.end() ? &kept->second.changed : nullptr;
    }
    bool Empty() const { return edits_.empty(); }

    // Every kept edit stored once more; those stored leave, and what the
    // file kept of them goes into lost. The others stay, silent: each said
    // why when it failed.
    void Retry(PlantStore& store, const std::string& failed, std::vector<TypedValue>& lost) {
        for (auto it = edits_.begin(); it != edits_.end();) {
            Record stored = it->second.changed;
            std::vector<std::string> names;
            std::string failure;
            if (Store(store, it->second.base, stored, names, failed, failure)) {
                AddValues(names, it->second.changed, lost);
                it = edits_.erase(it);
            } else {
                it->second.failure = failure;
                ++it;
            }
        }
    }

    // The grow log these edits were made against is no longer the file at
    // its path: each is dropped, never stored into another file, and what
    // it held typed goes into typed.
    void DropAll(std::vector<TypedValue>& typed) {
        for (const auto& [id, edit] : edits_) {
            const std::vector<TypedValue> values = Typed(edit);
            typed.insert(typed.end(), values.begin(), values.end());
        }
        edits_.clear();
    }
    // Whether a kept edit waits for another program's lock (the store's
    // reason was SQLITE_BUSY): the frame loop tries it again.
    bool WaitsForLock() const { return waitsForLock_ && !edits_.empty(); }

    // The program ends: every kept edit is tried once more (when write is
    // set), and what still is not stored, or was kept by the file instead,
    // goes into lines (NotStoredAtExitText), one a row. None is kept after.
    void StoreBeforeExit(PlantStore& store, bool write, const std::string& failed,
                         std::vector<std::string>& lines) {
        for (const auto& [id, edit] : edits_) {
            std::vector<TypedValue> typed = Typed(edit);
            Record stored = edit.changed;
            std::vector<std::string> names;
            std::string why = edit.failure;
            if (write && Store(store, edit.base, stored, names, failed, why)) {
                typed.clear();
                AddValues(names, edit.changed, typed);
                why = kChangedElsewhere;
            }
            if (!typed.empty()) {
                lines.push_back(NotStoredAtExitText(names_.record(edit.base), typed, why));
            }
        }
        edits_.clear();
    }

private:
    // One try: false with why in failure, and *gone (when given) set when
    // the store found the row deleted elsewhere.
    bool Store(PlantStore& store, const Record& base, Record& record,
               std::vector<std::string>& names, const std::string& failed, std::string& failure,
               bool* gone = nullptr) {
        bool rowGone = false;
        if ((store.*save_)(base, record, names, &rowGone)) {
            return true;
        }
        waitsForLock_ = store.Database().EngineCode() == SQLITE_BUSY;
        failure = rowGone ? DeletedElsewhereText(names_.kind, {}) : StoreFailureText(failed, store);
        if (gone != nullptr) {
            *gone = rowGone;
        }
        return false;
    }
    // The fields the edit changed, with the texts the grower gave them.
    std::vector<TypedValue> Typed(const Edit& edit) const {
        std::vector<TypedValue> typed;
        AddValues(ChangedFieldNames(edit.changed, edit.base, fields_), edit.changed, typed);
        return typed;
    }
    void AddValues(const std::vector<std::string>& names, const Record& changed,
                   std::vector<TypedValue>& into) const {
        for (const std::string& name : names) {
            into.push_back(names_.value(name, changed));
        }
    }

    SaveChanges save_;
    std::span<const RecordField<Record>> fields_;
    Names names_;
    std::map<int64_t, Edit> edits_;
    bool waitsForLock_ = false;
};

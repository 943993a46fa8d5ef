#pragma once

#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"
#include "store/PlantStore.h"
#include "store/RecordField.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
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
                                             std::vector<std::string>& notStored);
    struct Edit {
        Record base;
        Record changed;
        // The store's refusal (StoreFailureText), or goneText.
        std::string failure;
    };
    // How the owner names what was not stored: a record ("timeline event
    // of 2026-01-02") and a field (its column, the text as typed), and why
    // when the row is gone ("This photo was deleted elsewhere.").
    struct Names {
        std::function<std::string(const Record&)> record;
        std::function<TypedValue(const std::string& field, const Record&)> value;
        std::string goneText;
    };

    PendingEdits(SaveChanges save, std::span<const RecordField<Record>> fields, Names names)
        : save_(save), fields_(fields), names_(std::move(names)) {}

    // The edit applied to the one kept for shown (else to shown) and stored
    // from the row as it was shown before either: true, with shown the row
    // as stored and the fields the file kept (changed elsewhere meanwhile)
    // in lost, as the names give them; false, the edit kept, and why in
    // failure (failed with the store's reason, or goneText).
    bool Save(PlantStore& store, Record& shown, const std::function<void(Record&)>& edit,
              const std::string& failed, std::vector<TypedValue>& lost, std::string& failure) {
        const auto kept = edits_.find(shown.ID);
        const Record base = kept != edits_.end() ? kept->second.base : shown;
        Record changed = kept != edits_.end() ? kept->second.changed : shown;
        edit(changed);
        Record stored = changed;
        std::vector<std::string> names;
        if (!Store(store, base, stored, names, failed, failure)) {
            edits_[shown.ID] = {base, changed, failure};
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

    // The program ends: every kept edit is tried once more (when write is
    // set), and what still is not stored, or was kept by the file instead,
    // goes into lines (NotStoredAtExitText), one a row. None is kept after.
    void StoreBeforeExit(PlantStore& store, bool write, const std::string& failed,
                         std::vector<std::string>& lines) {
        for (const auto& [id, edit] : edits_) {
            std::vector<TypedValue> typed;
            for (const RecordField<Record>& field : fields_) {
                if (!field.same(edit.changed, edit.base)) {
                    typed.push_back(names_.value(field.name, edit.changed));
                }
            }
            Record stored = edit.changed;
            std::vector<std::string> names;
            std::string why = edit.failure;
            if (write && Store(store, edit.base, stored, names, failed, why)) {
                typed.clear();
                AddValues(names, edit.changed, typed);
                why = "Changed elsewhere meanwhile.";
            }
            if (!typed.empty()) {
                lines.push_back(NotStoredAtExitText(names_.record(edit.base), typed, why));
            }
        }
        edits_.clear();
    }

private:
    // One try: false with why in failure (goneText for a row that is gone).
    bool Store(PlantStore& store, const Record& base, Record& record,
               std::vector<std::string>& names, const std::string& failed, std::string& failure) {
        if ((store.*save_)(base, record, names)) {
            return true;
        }
        // A false answer without the engine's failure is a row gone.
        failure = store.Database().EngineCode() == 0 && !names_.goneText.empty()
                      ? names_.goneText
                      : StoreFailureText(failed, store);
        return false;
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
};

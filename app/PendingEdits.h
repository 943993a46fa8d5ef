#pragma once

#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"
#include "store/PlantStore.h"
#include "store/RecordField.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

// The grower's changes to stored rows (a strain, a plant, its harvest, a
// timeline event, a photo), each kept as one draft of its row, by the row's
// ID, until the file takes it: the row as it was shown when the grower
// began (base), the row as the grower made it (changed), the texts typed
// into its fields, and the grow log it was typed against. A draft is stored
// by read-compare-write from its base (PlantStore's Save...Changes): what
// another program stored meanwhile stays; a field it changed too keeps the
// file's value, and what the grower typed there is kept here, named, until
// the grower moves on from it. A draft the store refused stays, with why,
// is shown as the grower made it and tried again; the owner says what
// still is not stored when it lets the draft go (the property grid when it
// is rebuilt for another record, the others at exit). It is never stored
// into another grow log than its own. Main thread only.
template <typename Record>
class PendingEdits {
public:
    // PlantStore's Save...Changes of the record.
    using SaveChanges = std::function<bool(PlantStore& store, const Record& base, Record& record,
                                           std::vector<std::string>& notStored, bool* rowGone)>;
    struct Edit {
        Record base;
        Record changed;
        // What the grower typed into each field typed into, as typed (a
        // number being typed, "12c"); a field without one is named by its
        // value in changed.
        std::map<std::string, std::string> texts;
        // The fields typed into whose text is not in changed yet: they are
        // stored once the grower is done with them, and keep their base.
        std::set<std::string> waiting;
        // The grow log it was typed against (PendingEdits' openFile).
        uint64_t file = 0;
        // Why the last try did not store it; empty before a refusal. The
        // store's reason (StoreFailureText or the owner's), or that the row
        // was deleted elsewhere (gone), or another program's lock (locked),
        // or the engine's own failure (fault: a full disk, an I/O error).
        std::string failure;
        bool gone = false;
        bool locked = false;
        bool fault = false;
        // What was found deleted when gone: the kind of row, or what held
        // it (Names::goneKind).
        std::string goneKind = {};
        bool Refused() const { return !failure.empty(); }
        // A later try may store it: the lock or the fault may pass. A draft
        // refused otherwise (a rule of the data, an empty name, its row
        // gone) never will be stored as it is.
        bool MayStoreLater() const { return locked || fault; }
    };
    // A draft a retry stored: its row as the grower began it, the row as
    // stored, and what it held typed.
    struct Stored {
        Record base;
        Record record;
        std::vector<TypedValue> typed;
    };
    // How the owner names what was not stored: the kind of row, as a row
    // deleted elsewhere is named ("timeline event", "photo"), one row as
    // the lines at exit name it ("timeline event of 2026-01-02") and a
    // field (its label, the row's value as the grower made it).
    struct Names {
        std::string kind;
        std::function<std::string(const Record&)> record;
        std::function<TypedValue(const std::string& field, const Record&)> value;
        // Why a row as the grower made it cannot be stored at all (an empty
        // name), asked before the store is; empty, or unset, when it can.
        std::function<std::string(const Record&, const PlantStore&)> refuses = {};
        // The store's refusal of a save, from the text given to the save;
        // StoreFailureText when unset.
        std::function<std::string(const std::string& failed, const PlantStore&)> failure = {};
        // What a save found deleted, asked once it found the row gone: a
        // row that goes with another (a plant's harvest) may name that
        // one; kind when unset.
        std::function<std::string(const Record&, PlantStore&)> goneKind = {};
    };
    // Why a save did not take, for the status line.
    struct Refusal {
        // The store found the row gone, deleted elsewhere.
        bool gone = false;
        // For a row gone, DeletedElsewhereText with everything the draft
        // holds typed; else the store's reason (StoreFailureText).
        std::string text;
    };

    // openFile answers which grow log is open now; unset, it is always 0.
    PendingEdits(SaveChanges save, std::span<const RecordField<Record>> fields, Names names,
                 std::function<uint64_t()> openFile = {})
        : save_(std::move(save)), fields_(fields), names_(std::move(names)),
          openFile_(std::move(openFile)) {}

    // The draft of shown (by its ID): made from shown, against the grow log
    // open now, when there is none.
    Edit& Draft(const Record& shown) {
        const auto [at, made] = edits_.try_emplace(shown.ID);
        if (made) {
            at->second.base = shown;
            at->second.changed = shown;
            at->second.file = OpenFile();
        }
        return at->second;
    }
    Edit* Find(int64_t id) {
        const auto found = edits_.find(id);
        return found != edits_.end() ? &found->second : nullptr;
    }
    const Edit* Find(int64_t id) const {
        const auto found = edits_.find(id);
        return found != edits_.end() ? &found->second : nullptr;
    }
    // The row as the grower made it while a draft of it is kept, else null.
    const Record* Kept(int64_t id) const {
        const Edit* edit = Find(id);
        return edit != nullptr ? &edit->changed : nullptr;
    }
    bool Empty() const { return edits_.empty(); }
    // Whether a draft's last try met another program's lock: the frame loop
    // tries it again.
    bool WaitsForLock() const {
        return std::any_of(edits_.begin(), edits_.end(),
                           [](const auto& kept) { return kept.second.locked; });
    }
    // The IDs of the drafts kept now, and of those that wait for a lock.
    std::vector<int64_t> Ids() const {
        std::vector<int64_t> ids;
        for (const auto& [id, edit] : edits_) {
            ids.push_back(id);
        }
        return ids;
    }
    // What the drafts that wait for another program's lock hold typed, in
    // the order of their IDs.
    std::vector<TypedValue> LockedValues() const {
        std::vector<TypedValue> values;
        for (const auto& [id, edit] : edits_) {
            if (edit.locked) {
                const std::vector<TypedValue> typed = Typed(edit);
                values.insert(values.end(), typed.begin(), typed.end());
            }
        }
        return values;
    }
    // The first refused draft, null when none is.
    const Edit* Refused() const {
        for (const auto& [id, edit] : edits_) {
            if (edit.Refused()) {
                return &edit;
            }
        }
        return nullptr;
    }
    // The first refused draft that does not wait for a lock, null when none
    // is.
    const Edit* RefusedUnlocked() const {
        for (const auto& [id, edit] : edits_) {
            if (edit.Refused() && !edit.locked) {
                return &edit;
            }
        }
        return nullptr;
    }
    // The first refused draft whose row is still there, which a later try
    // may store; one of a row deleted elsewhere was said at its save and is
    // named at exit. With an id, the draft of id when it is refused (its
    // row gone or not), else the first such.
    const Edit* RefusedStorable() const {
        for (const auto& [id, edit] : edits_) {
            if (edit.Refused() && !edit.gone) {
                return &edit;
            }
        }
        return nullptr;
    }
    const Edit* RefusedStorable(int64_t id) const {
        const Edit* edit = Find(id);
        return edit != nullptr && edit->Refused() ? edit : RefusedStorable();
    }

    // The grower's text of the named field into the draft of shown: written
    // into changed by write; without write it waits (a number being typed),
    // and changed keeps base's value of it.
    void Type(const Record& shown, const std::string& name, const std::string& text,
              const std::function<void(Record&)>& write) {
        Edit& edit = Draft(shown);
        edit.texts[name] = text;
        if (write) {
            edit.waiting.erase(name);
            write(edit.changed);
            return;
        }
        edit.waiting.insert(name);
        for (const RecordField<Record>& field : fields_) {
            if (name == field.name) {
                field.copy(edit.changed, edit.base);
            }
        }
    }

    // The edit applied to the draft of shown and the draft stored: true,
    // with shown the row as stored and the fields the file kept in lost;
    // false, the draft kept, and why in refusal.
    bool Save(PlantStore& store, Record& shown, const std::function<void(Record&)>& edit,
              const std::string& failed, std::vector<TypedValue>& lost, Refusal& refusal) {
        const int64_t id = shown.ID;
        edit(Draft(shown).changed);
        if (!Store(store, id, failed, shown, lost)) {
            refusal = RefusalOf(*Find(id));
            return false;
        }
        return true;
    }

    // Stores the draft of id from its base (read-compare-write). True, with
    // stored the row as the file now holds it and what the file kept
    // instead in lost (and kept, to be named: Kept()): the fields written
    // leave the draft, which goes once none waits. False, nothing written,
    // the draft kept with why: failed with the store's reason (or the row
    // gone, or the lock); also for a draft of another grow log than the
    // open one, which is never stored. No draft of id is stored at once.
    bool Store(PlantStore& store, int64_t id, const std::string& failed, Record& stored,
               std::vector<TypedValue>& lost) {
        const auto at = edits_.find(id);
        if (at == edits_.end()) {
            return true;
        }
        Edit& edit = at->second;
        if (edit.file != OpenFile()) {
            return false;
        }
        if (std::string why = names_.refuses ? names_.refuses(edit.changed, store) : std::string();
            !why.empty()) {
            edit.failure = std::move(why);
            edit.gone = edit.locked = edit.fault = false;
            return false;
        }
        Record record = edit.changed;
        std::vector<std::string> names;
        bool rowGone = false;
        if (!save_(store, edit.base, record, names, &rowGone)) {
            edit.gone = rowGone;
            edit.goneKind = !rowGone          ? std::string()
                            : names_.goneKind ? names_.goneKind(edit.changed, store)
                                              : names_.kind;
            edit.locked = !rowGone && store.Database().FailedOnLock();
            edit.fault = !rowGone && store.Database().FailedOnFault();
            edit.failure = rowGone          ? DeletedElsewhereText(edit.goneKind, {})
                           : names_.failure ? names_.failure(failed, store)
                                            : StoreFailureText(failed, store);
            return false;
        }
        for (const std::string& name : names) {
            const TypedValue value = ValueOf(name, edit);
            lost.push_back(value);
            kept_.push_back({record.ID, name, value, edit.file});
        }
        stored = record;
        Settle(at, record);
        return true;
    }

    // The fields written into the draft of id leave it with nothing stored
    // (there was nothing to store); the draft goes once none waits.
    void Settle(int64_t id) {
        const auto at = edits_.find(id);
        if (at != edits_.end()) {
            const Record base = at->second.base;
            Settle(at, base);
        }
    }
    // The draft of id goes, stored or not.
    void Forget(int64_t id) { edits_.erase(id); }
    // Every draft goes, and what the file kept instead with them.
    void Clear() {
        edits_.clear();
        kept_.clear();
    }
    // The field leaves the draft of id, as it was in base (its text was
    // refused); the draft goes once it holds nothing.
    void Unwrite(int64_t id, const std::string& name) {
        const auto at = edits_.find(id);
        if (at == edits_.end()) {
            return;
        }
        Edit& edit = at->second;
        edit.texts.erase(name);
        edit.waiting.erase(name);
        bool changed = false;
        for (const RecordField<Record>& field : fields_) {
            if (name == field.name) {
                field.copy(edit.changed, edit.base);
            }
            changed = changed || !field.same(edit.changed, edit.base);
        }
        if (!changed && edit.texts.empty()) {
            edits_.erase(at);
        }
    }

    // What the file kept instead of what the grower typed, as the stores
    // found it, until the grower moves on from the field (MoveOn: true when
    // it named one) or from all of them (MoveOnFromAll).
    std::vector<TypedValue> Kept() const {
        std::vector<TypedValue> values;
        for (const KeptValue& kept : kept_) {
            values.push_back(kept.value);
        }
        return values;
    }
    bool MoveOn(int64_t id, const std::string& field) {
        return std::erase_if(kept_, [&](const KeptValue& kept) {
                   return kept.id == id && kept.field == field;
               }) > 0;
    }
    // Whether the file kept its value of the field of id instead, and the
    // grower has not moved on from it yet.
    bool KeptInstead(int64_t id, const std::string& field) const {
        return std::any_of(kept_.begin(), kept_.end(), [&](const KeptValue& kept) {
            return kept.id == id && kept.field == field;
        });
    }
    void MoveOnFromAll() { kept_.clear(); }

    // Every refused draft stored once more; those stored leave, and what the
    // file kept of them goes into lost (and each, when asked, into stored).
    // The others stay, silent: each said why when it failed.
    void Retry(PlantStore& store, const std::string& failed, std::vector<TypedValue>& lost,
               std::vector<Stored>* stored = nullptr) {
        std::vector<int64_t> refused;
        for (const auto& [id, edit] : edits_) {
            if (edit.Refused()) {
                refused.push_back(id);
            }
        }
        for (const int64_t id : refused) {
            const Edit before = edits_.at(id);
            Record record;
            if (Store(store, id, failed, record, lost) && stored != nullptr) {
                stored->push_back({before.base, record, Typed(before)});
            }
        }
    }

    // The fields typed into that are not done with yet leave every draft,
    // as in base (nothing of them was stored); a draft that then holds
    // nothing goes.
    void DropUnfinished() {
        std::vector<std::pair<int64_t, std::string>> unfinished;
        for (const auto& [id, edit] : edits_) {
            for (const std::string& name : edit.waiting) {
                unfinished.emplace_back(id, name);
            }
        }
        for (const auto& [id, name] : unfinished) {
            Unwrite(id, name);
        }
    }

    // The drafts typed against another grow log than the one open now are
    // dropped, never stored into this one, and what each held typed goes
    // into typed; so is what such a grow log kept instead.
    void DropOtherFiles(std::vector<TypedValue>& typed) {
        const uint64_t open = OpenFile();
        for (auto it = edits_.begin(); it != edits_.end();) {
            if (it->second.file == open) {
                ++it;
                continue;
            }
            const std::vector<TypedValue> values = Typed(it->second);
            typed.insert(typed.end(), values.begin(), values.end());
            it = edits_.erase(it);
        }
        std::erase_if(kept_, [open](const KeptValue& kept) { return kept.file != open; });
    }

    // The fields the draft holds typed, in field order, with the texts the
    // grower gave them.
    std::vector<TypedValue> Typed(const Edit& edit) const {
        std::vector<TypedValue> typed;
        for (const RecordField<Record>& field : fields_) {
            if (edit.texts.count(field.name) > 0 || !field.same(edit.changed, edit.base)) {
                typed.push_back(ValueOf(field.name, edit));
            }
        }
        return typed;
    }
    // The labels of those fields.
    std::vector<std::string> TypedLabels(const Edit& edit) const {
        std::vector<std::string> labels;
        for (const TypedValue& value : Typed(edit)) {
            labels.push_back(value.label);
        }
        return labels;
    }
    // Why the draft did not take, as a save's status line says it.
    Refusal RefusalOf(const Edit& edit) const {
        return {edit.gone,
                edit.gone ? DeletedElsewhereText(edit.goneKind, Typed(edit)) : edit.failure};
    }
    // What the status line says of a refused draft that stays: that it
    // waits for another program's lock, else RefusalOf's text.
    std::string RefusalText(const Edit& edit) const {
        return edit.locked ? WaitingForLockText(Typed(edit)) : RefusalOf(edit).text;
    }

    // The program ends: every refused draft is tried once more (when write
    // is set), and what still is not stored, or was kept by the file
    // instead, goes into lines (NotStoredAtExitText), one a row. None is
    // kept after.
    void StoreBeforeExit(PlantStore& store, bool write, const std::string& failed,
                         std::vector<std::string>& lines) {
        std::vector<int64_t> ids;
        for (const auto& [id, edit] : edits_) {
            ids.push_back(id);
        }
        for (const int64_t id : ids) {
            const std::string record = names_.record(edits_.at(id).base);
            std::vector<TypedValue> lost;
            Record stored;
            if (write && edits_.at(id).Refused() && Store(store, id, failed, stored, lost) &&
                !lost.empty()) {
                lines.push_back(NotStoredAtExitText(record, lost, kChangedElsewhere));
            }
            const Edit* edit = Find(id);
            if (const std::vector<TypedValue> typed =
                    edit != nullptr ? Typed(*edit) : std::vector<TypedValue>{};
                !typed.empty()) {
                lines.push_back(NotStoredAtExitText(record, typed, edit->failure));
            }
        }
        edits_.clear();
        kept_.clear();
    }

private:
    struct KeptValue {
        int64_t id;
        std::string field;
        TypedValue value;
        // The grow log that kept it (PendingEdits' openFile).
        uint64_t file;
    };
    using Edits = std::map<int64_t, Edit>;

    uint64_t OpenFile() const { return openFile_ ? openFile_() : 0; }
    // What the field holds as the grower made it: the typed text, else
    // the value in changed.
    // An emptied field names what it held as the grower began (was).
    TypedValue ValueOf(const std::string& name, const Edit& edit) const {
        TypedValue value = names_.value(name, edit.changed);
        if (const auto text = edit.texts.find(name); text != edit.texts.end()) {
            value.text = text->second;
        }
        if (value.text.empty()) {
            value.was = names_.value(name, edit.base).text;
        }
        return value;
    }
    // stored is what the file holds now: the draft goes on from it, but for
    // the fields still waiting, which keep their base and text. Keyed by
    // stored's ID (a row stored for the first time gets one).
    void Settle(typename Edits::iterator at, const Record& stored) {
        Edit& edit = at->second;
        if (edit.waiting.empty()) {
            edits_.erase(at);
            return;
        }
        Record base = stored;
        std::map<std::string, std::string> texts;
        for (const RecordField<Record>& field : fields_) {
            if (edit.waiting.count(field.name) > 0) {
                field.copy(base, edit.base);
                if (const auto text = edit.texts.find(field.name); text != edit.texts.end()) {
                    texts.insert(*text);
                }
            }
        }
        Edit next{base,  base, std::move(texts), std::move(edit.waiting), edit.file, {}, false,
                  false, false};
        edits_.erase(at);
        edits_.insert_or_assign(stored.ID, std::move(next));
    }

    SaveChanges save_;
    std::span<const RecordField<Record>> fields_;
    Names names_;
    std::function<uint64_t()> openFile_;
    Edits edits_;
    std::vector<KeptValue> kept_;
};

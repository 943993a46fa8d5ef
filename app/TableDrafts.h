#pragma once

#include "app/PendingEdits.h"
#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"
#include "widgets/GLTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The drafts a window's table keeps (PendingEdits): what its status line
// says of them and how they end with the program, one rule for every such
// window.

// Why a kept draft was not stored: another program's lock it waits for, or
// its row deleted elsewhere, each with what was typed; else the store's
// reason and the columns not stored.
template <typename Record>
std::string DraftRefusalText(const PendingEdits<Record>& drafts,
                             const typename PendingEdits<Record>::Edit& edit) {
    return edit.gone || edit.locked ? drafts.RefusalText(edit)
                                    : NotStoredText(edit.failure, drafts.TypedLabels(edit));
}

// The refusal of the first kept draft whose row is still there, which a
// later try may store; empty while there is none. Without locked, one
// that waits for another program's lock is passed over: the owner's line
// names those of every window together.
template <typename Record>
std::string RefusedDraftText(const PendingEdits<Record>& drafts, bool locked = true) {
    const auto* edit = drafts.RefusedStorable();
    return edit != nullptr && (locked || !edit->locked) ? DraftRefusalText(drafts, *edit)
                                                        : std::string();
}

// After a save of the row of id: its draft's refusal, or that of another
// draft a later try may store; else what the file kept instead of what was
// typed (lost); empty when there is neither.
template <typename Record>
std::string TableDraftsText(const PendingEdits<Record>& drafts, int64_t id,
                            const std::vector<TypedValue>& lost) {
    if (const auto* edit = drafts.RefusedStorable(id)) {
        return DraftRefusalText(drafts, *edit);
    }
    return lost.empty() ? std::string() : ChangedElsewhereText(lost);
}

// The refused drafts stored once more, as a key stores them (another
// program's lock is not waited for: the frame loop comes again); each row
// stored takes its place in rows, found by its ID, so that it shows as the
// file now holds it. What the file kept instead goes into lost, and the
// drafts stored into stored, when given.
template <typename Record>
void RetryTableDrafts(PendingEdits<Record>& drafts, PlantStore& store, const std::string& failed,
                      std::vector<Record>& rows, std::vector<TypedValue>& lost,
                      std::vector<typename PendingEdits<Record>::Stored>* stored = nullptr) {
    if (drafts.Empty()) {
        return;
    }
    PlantDatabase::KeystrokeScope quick(store.Database());
    std::vector<typename PendingEdits<Record>::Stored> done;
    drafts.Retry(store, failed, lost, &done);
    for (const auto& draft : done) {
        for (Record& row : rows) {
            if (row.ID == draft.record.ID) {
                row = draft.record;
            }
        }
    }
    if (stored != nullptr) {
        stored->insert(stored->end(), done.begin(), done.end());
    }
}

// What the drafts a retry stored say: each clear among them as a clear that
// did not wait says it (ClearedText, its row named by record), the first
// with what the file kept instead (lost); without a clear, what the file
// kept instead (ChangedElsewhereText); else nothing.
template <typename Record>
std::string RetriedText(const std::vector<typename PendingEdits<Record>::Stored>& stored,
                        const std::vector<TypedValue>& lost,
                        const std::function<std::string(const Record&)>& record) {
    std::string text;
    for (const auto& draft : stored) {
        for (const TypedValue& value : draft.typed) {
            if (value.text.empty() && !value.was.empty()) {
                text += (text.empty() ? "" : " ") +
                        ClearedText({value.label, record(draft.base), value.was}, true,
                                    text.empty() ? lost : std::vector<TypedValue>{});
            }
        }
    }
    return !text.empty() || lost.empty() ? text : ChangedElsewhereText(lost);
}

// A cell of the table is being typed into, or a draft waits to be stored:
// the exit may have to write.
template <typename Record>
bool TableHoldsUnstored(const PendingEdits<Record>& drafts, const GLTable* table) {
    return !drafts.Empty() || (table != nullptr && table->editing);
}

// The program ends: a cell still being typed into is done with, as Return
// does, then the drafts are stored or named (PendingEdits::StoreBeforeExit;
// without a store, nothing is).
template <typename Record>
void StoreDraftsBeforeExit(PendingEdits<Record>& drafts, GLTable* table, PlantStore* store,
                           bool write, const std::string& failed, std::vector<std::string>& lines) {
    if (table != nullptr) {
        table->CommitEdit();
    }
    if (store != nullptr) {
        drafts.StoreBeforeExit(*store, write, failed, lines);
    }
}

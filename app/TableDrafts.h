#pragma once

#include "app/PendingEdits.h"
#include "app/RhizodeskText.h"
#include "widgets/GLTable.h"

#include <cstdint>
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
// later try may store; empty while there is none.
template <typename Record>
std::string RefusedDraftText(const PendingEdits<Record>& drafts) {
    const auto* edit = drafts.RefusedStorable();
    return edit != nullptr ? DraftRefusalText(drafts, *edit) : std::string();
}

// After a save of the row of id: its draft's refusal, or that of another
// draft a later try may store; else what the file kept instead of what was
// typed (lost); empty when there is neither.
template <typename Record>
std::string DraftsStatusText(const PendingEdits<Record>& drafts, int64_t id,
                             const std::vector<TypedValue>& lost) {
    if (const auto* edit = drafts.RefusedStorable(id)) {
        return DraftRefusalText(drafts, *edit);
    }
    return lost.empty() ? std::string() : ChangedElsewhereText(lost);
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

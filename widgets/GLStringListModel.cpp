/*
 * Answers lookups by an int index that may be out of range, giving null or 0 instead of failing.
 */
#include "widgets/GLStringListModel.h"

#include <climits>

int GLStringListModel::Count() const {
    return items.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(items.size());
}

const std::string* GLStringListModel::At(int index) const {
    return index >= 0 && index < Count() ? &items[static_cast<size_t>(index)] : nullptr;
}

std::string* GLStringListModel::At(int index) {
    return index >= 0 && index < Count() ? &items[static_cast<size_t>(index)] : nullptr;
}

// heads may be shorter than items, so the index is checked against its own size.
size_t GLStringListModel::HeadOf(int index) const {
    return index >= 0 && static_cast<size_t>(index) < heads.size()
               ? heads[static_cast<size_t>(index)]
               : 0;
}

#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The items of a drop-down list in display order, shared between the widget
// and its owner (std::shared_ptr): the owner may fill it and hand the same
// model to the widget again. It has no listeners; whoever changes the items
// tells the widget (GLDropdown::SetItems or SetModel), which then clamps its
// selection.
struct GLStringListModel {
    std::vector<std::string> items;
    // Per item, how many of its first bytes get the room first where it is
    // shortened (ElideHeadFirst: a plant's name before its strain); an item
    // without an entry, or with 0, loses its middle (ElideMiddle).
    std::vector<size_t> heads;

    int Count() const;
    // The head of the item at index; 0 when it has none.
    size_t HeadOf(int index) const;
    // The item at index, or null for a negative index or one past the end.
    const std::string* At(int index) const;
    std::string* At(int index);
};

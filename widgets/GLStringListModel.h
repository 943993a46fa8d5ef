#pragma once

#include <string>
#include <vector>

// The items of a drop-down list in display order, shared between the widget
// and its owner (std::shared_ptr): the owner may fill it and hand the same
// model to the widget again. It has no listeners; whoever changes the items
// tells the widget (GLDropdown::SetItems or SetModel), which then clamps its
// selection.
struct GLStringListModel {
    std::vector<std::string> items;

    int Count() const;
    // The item at index, or null for a negative index or one past the end.
    const std::string* At(int index) const;
    std::string* At(int index);
};

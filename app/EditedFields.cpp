/*
 * Holds each typed-into field once, in the order of first typing, until Finish, TakeLeft or
 * TakeAll removes it.
 */
#include "app/EditedFields.h"

#include "widgets/GLTextInput.h"

#include <algorithm>
#include <utility>

void EditedFields::Edited(GLTextInput* field) {
    if (field != nullptr && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) {
        fields_.push_back(field);
    }
}

bool EditedFields::Finish(GLTextInput* field) {
    const auto found = std::find(fields_.begin(), fields_.end(), field);
    if (found == fields_.end()) {
        return false;
    }
    fields_.erase(found);
    return true;
}

std::vector<GLTextInput*> EditedFields::TakeLeft() {
    std::vector<GLTextInput*> left;
    // Reads the widgets themselves, so a field must leave the list before its widget is destroyed.
    const auto isLeft = [](const GLTextInput* field) {
        return !field->HasFocus() || !field->visible || !field->active;
    };
    for (GLTextInput* field : fields_) {
        if (isLeft(field)) {
            left.push_back(field);
        }
    }
    // The same test as in the loop, so exactly the fields handed out are removed.
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), isLeft), fields_.end());
    return left;
}

std::vector<GLTextInput*> EditedFields::TakeAll() {
    return std::exchange(fields_, {});
}

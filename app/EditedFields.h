#pragma once

#include <vector>

class GLTextInput;

// The one-line fields the grower has typed into and is not yet done with.
// A field is done with once it is left (it has lost the keyboard focus or
// is no longer shown) or its text is submitted with Return; only then is
// its text judged, never while it is being typed. The fields are not
// owned.
class EditedFields {
public:
    // The grower changed the field's text.
    void Edited(GLTextInput* field);
    // The field is done with now (Return, or its owner is about to write
    // another text into it): true when it was typed into, once.
    bool Finish(GLTextInput* field);
    // The fields typed into that are left now, each given once.
    std::vector<GLTextInput*> TakeLeft();
    // All fields typed into, whether left or not (their widgets are
    // going), each given once.
    std::vector<GLTextInput*> TakeAll();
    // No field is being typed into.
    bool Empty() const { return fields_.empty(); }

private:
    std::vector<GLTextInput*> fields_;
};

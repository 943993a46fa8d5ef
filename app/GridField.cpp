/*
 * Judges a finished field text by the field's kind: kept whole, cut to its leading number, or
 * refused.
 */
#include "app/GridField.h"

#include "app/GrowLogNumbers.h"
#include "widgets/GLDatePicker.h"

GridField::Take GridField::Takes(const std::string& text) const {
    if (text.empty() || kind == Kind::Text) {
        return Take::AsTyped;
    }
    if (kind == Kind::Date || kind == Kind::HarvestDate) {
        return GLDatePicker::IsValidDate(text) ? Take::AsTyped : Take::Nothing;
    }
    // Asked before the number is read, so a value below zero is refused rather than taken as a
    // plain number.
    if (refusesNegative && ParsesBelowZero(text, Whole())) {
        return Take::Negative;
    }
    switch (ReadNumberText(text, Whole())) {
        case NumberText::Plain:
            return Take::AsTyped;
        case NumberText::Leading:
            return Take::LeadingNumber;
        case NumberText::None:
            break;
    }
    return Take::Nothing;
}

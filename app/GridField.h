#pragma once

#include "app/GrowLogRecords.h"
#include "store/PlantRecords.h"

#include <functional>
#include <string>

class GLTextInput;

// One one-line field of the property grid, as its row is built: the key of
// its editor (the name of the record's field, RecordField's), the kind of
// text it takes, and how its stored value is read into its text and its
// text written into a draft of its record. The grid keeps one for each such
// row, in the grid's order, and judges, shows and drafts every field's text
// through it alone.
struct GridField {
    enum class Kind {
        Text,          // stored as it stands
        Date,          // a whole date (YYYY-MM-DD)
        HarvestDate,   // a date that dates the plant's harvest
        WholeNumber,   // the whole number that begins the text
        Decimal,       // the decimal number that begins the text
        HarvestNumber, // a decimal, stored with the plant's harvest record
    };
    // What the field stores of a text once the grower is done with it; all
    // but AsTyped are named on the status line.
    enum class Take {
        AsTyped,       // stored as it stands; an empty text always is
        LeadingNumber, // the number that begins it is stored, the rest dropped
        Nothing,       // refused: the stored value stays
        Negative,      // a number below 0 where none can be: refused too
    };
    // What a field's text is written into: the draft of its record (a
    // strain's, a plant's or a harvest's field); the others are null.
    struct Target {
        Strain* strain = nullptr;
        Plant* plant = nullptr;
        HarvestRecord* harvest = nullptr;
    };
    // How the stored value and the field's text pass into each other.
    struct Access {
        // The stored value as the field shows it.
        std::function<std::string(const GrowLogRecords&)> read;
        // The field's text into its record's draft.
        std::function<void(const std::string& text, const Target& into)> write;
        // A harvest number's value in the stored record, which the field
        // shows once the store took the typed number otherwise (a quality
        // above 10); empty for the other kinds.
        std::function<double(const HarvestRecord&)> storedNumber = {};
    };

    std::string key;
    Kind kind = Kind::Text;
    Access access;
    // The row's editor, owned by the grid. What the grower typed into it
    // and is not done with yet (GLTextInput::Typed) is judged once, when
    // it is left or its text submitted, never while typed.
    GLTextInput* editor = nullptr;

    // A height or weight: a number below 0 is refused (Take::Negative).
    bool refusesNegative = false;

    Take Takes(const std::string& text) const;
    // Its number is whole, as its messages say.
    bool Whole() const { return kind == Kind::WholeNumber; }
    // Its text is stored only once the grower is done with the field, never
    // while it is typed: each number typed on the way ("1", "12", "12e9")
    // would be stored, and a harvest date being retyped would re-date the
    // harvest at each key.
    bool WaitsUntilDone() const { return kind != Kind::Text && kind != Kind::Date; }
};

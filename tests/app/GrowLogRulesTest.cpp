// The number texts, the harvest rule, the mother candidates and the
// timeline's own rules, without a window.
#include "app/GridField.h"
#include "app/GrowLogNumbers.h"
#include "app/HarvestRule.h"
#include "app/MotherCandidates.h"
#include "app/TimelineRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Checks the rules behind the grow log's property grid and timeline by calling them directly with
// literal inputs, so neither a database nor a window is set up. The tests go from formatting and
// reading numbers, through what a grid field takes of a text, to storing a harvest, choosing a
// mother, and ordering and placing timeline entries. Where many inputs share one rule, a table of
// cases runs through a loop of EXPECT checks, so one failing row does not hide the rest. The tests
// share no state and can run in any order; two small helpers in the unnamed namespace serve the
// mother tests.
TEST(GrowLogNumbers, FormatFixedRoundsAsAStreamDoes) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // -1.25 is exact in binary, so it is a true tie and goes to the even digit, -1.2; rounding
    // halves away from zero would give -1.3. A negative number of decimals counts as none, and
    // infinity or NaN prints as zero with the decimals asked for.
    const Case cases[] = {
        {12.345, 1, "12.3"},
        {0.0, 1, "0.0"},
        {2.0, 0, "2"},
        {6.456, 2, "6.46"},
        {-1.25, 1, "-1.2"},
        {3.0, -2, "3"},
        {std::numeric_limits<double>::infinity(), 1, "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(GrowLogNumbers, ParsePositiveNumberNeverAnswersUnusableValues) {
    struct Case {
        const char* text;
        double value;
    };
    // Zero stands for no number, a value not above zero and a value outside a double's finite
    // range alike, so the result cannot tell "0" from "abc". Trailing text does not spoil a
    // number, and an exponent belongs to it: "1e3x" gives 1000.
    const Case cases[] = {
        {"12cm", 12.0}, {"  7.5", 7.5},  {"2.5", 2.5},     {"abc", 0.0},      {"", 0.0},
        {"-4", 0.0},    {"0", 0.0},      {"inf", 0.0},     {"-inf", 0.0},     {"nan", 0.0},
        {"1e999", 0.0}, {"1e-999", 0.0}, {"1e3x", 1000.0}, {"infinity", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParsePositiveNumber(c.text), c.value) << c.text;
    }
}

// What a number field takes of a text: all of it, the number that begins
// it, or nothing (then it keeps the stored value and names the text).
TEST(GrowLogNumbers, ANumberFieldReadsTheNumberThatBeginsItsText) {
    constexpr NumberText P = NumberText::Plain;
    constexpr NumberText L = NumberText::Leading;
    constexpr NumberText N = NumberText::None;
    struct Case {
        const char* text;
        NumberText decimal;
        NumberText whole;
    };
    // The two readings part where a point, an exponent or the range matters. "12.5" is plain as a
    // decimal, but as a whole number gives 12 and leaves ".5". "1e999" overflows as a decimal,
    // while the whole reading stops at the e and takes 1. "1e3" is Leading even as a decimal,
    // because an exponent is not plain writing. Blanks around a number do not count as leftover
    // text.
    const Case cases[] = {
        {"12", P, P},          {" 12 ", P, P}, {"-3", P, P},    {"+8", P, P},  {"12.5", P, L},
        {".5", P, N},          {"5.", P, L},   {"0", P, P},     {"8x", L, L},  {"12cm", L, L},
        {"1 2", L, L},         {"1,5", L, L},  {"1.2.3", L, L}, {"1e3", L, L}, {"0x10", L, L},
        {"abc", N, N},         {"", N, N},     {" ", N, N},     {"-", N, N},   {".", N, N},
        {"inf", N, N},         {"nan", N, N},  {"--1", N, N},   {"x8", N, N},  {"1e999", N, L},
        {"99999999999", P, N},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadNumberText(c.text, false), c.decimal) << c.text;
        EXPECT_EQ(ReadNumberText(c.text, true), c.whole) << c.text;
    }
}

// The one reading behind every number field: what begins the text, how
// much of it that took (what a field says it dropped follows from it) and
// whether it is written plainly.
TEST(GrowLogNumbers, TheLeadingNumberOfAText) {
    struct Case {
        const char* text;
        bool whole;
        bool found;
        double value;
        // Characters consumed from the start of the text, leading white space included: "  7.5"
        // gives 5. It is 0 when nothing was found.
        size_t used;
        // Says how the consumed part is written, not whether text follows it: "12cm" is plain with
        // 2 characters used. A leading tab is allowed here, but a leading line break is not.
        bool plain;
    };
    // A number out of range is not found at all; it is not clamped to the nearest limit. The whole
    // reading therefore takes 2147483647 but finds nothing in 2147483648. It also knows no hex:
    // "0x10" is 16 with 4 characters used as a decimal, but 0 with 1 used as a whole number.
    const Case cases[] = {
        // Signs, and the white space before the number, which it takes.
        {"12", false, true, 12.0, 2, true},
        {"+8", true, true, 8.0, 2, true},
        {"-3", false, true, -3.0, 2, true},
        {"-3", true, true, -3.0, 2, true},
        {"--1", false, false, 0.0, 0, false},
        {"- 1", true, false, 0.0, 0, false},
        {"  7.5", false, true, 7.5, 5, true},
        {"\t9", true, true, 9.0, 2, true},
        {"\n9", true, true, 9.0, 2, false},
        // A point is the decimal mark; a comma ends the number, as a point
        // ends a whole one.
        {"1.5", false, true, 1.5, 3, true},
        {"1,5", false, true, 1.0, 1, true},
        {"1.5", true, true, 1.0, 1, true},
        {"5.", false, true, 5.0, 2, true},
        {".5", false, true, 0.5, 2, true},
        {".5", true, false, 0.0, 0, false},
        {"1.2.3", false, true, 1.2, 3, true},
        // Nothing to read.
        {"", false, false, 0.0, 0, false},
        {"", true, false, 0.0, 0, false},
        {"   ", false, false, 0.0, 0, false},
        {".", false, false, 0.0, 0, false},
        {"-", true, false, 0.0, 0, false},
        {"abc", false, false, 0.0, 0, false},
        {"x8", true, false, 0.0, 0, false},
        {"inf", false, false, 0.0, 0, false},
        {"nan", false, false, 0.0, 0, false},
        // Beyond the reading's range: a decimal past a double's, a whole
        // number past 32 bits.
        {"1e999", false, false, 0.0, 0, false},
        {"1e-999", false, false, 0.0, 0, false},
        {"99999999999", false, true, 99999999999.0, 11, true},
        {"99999999999", true, false, 0.0, 0, false},
        {"2147483647", true, true, 2147483647.0, 10, true},
        {"-2147483648", true, true, -2147483648.0, 11, true},
        {"2147483648", true, false, 0.0, 0, false},
        {"-2147483649", true, false, 0.0, 0, false},
        // Trailing text is left, blanks too; an exponent or hex is read
        // but is not plain.
        {"12cm", false, true, 12.0, 2, true},
        {"10 weeks", true, true, 10.0, 2, true},
        {" 12 ", false, true, 12.0, 3, true},
        {"1e999", true, true, 1.0, 1, true},
        {"1e3x", false, true, 1000.0, 3, false},
        {"1e", false, true, 1.0, 1, true},
        {"0x10", false, true, 16.0, 4, false},
        {"0x10", true, true, 0.0, 1, true},
    };
    for (const Case& c : cases) {
        // The four checks below print only the differing values, so the trace adds which reading
        // and which text they belong to. The quotes make blank and empty texts visible.
        SCOPED_TRACE(std::string(c.whole ? "whole " : "decimal ") + "\"" + c.text + "\"");
        const LeadingNumber number = ReadLeadingNumber(c.text, c.whole);
        EXPECT_EQ(number.found, c.found);
        EXPECT_EQ(number.value, c.value);
        EXPECT_EQ(number.used, c.used);
        EXPECT_EQ(number.plain, c.plain);
    }
}

// Both functions answer 0 for unusable input but treat large values differently: a text of weeks
// beyond 32 bits becomes 0, while a count that is too large stops at INT32_MAX.
TEST(GrowLogNumbers, FloweringWeeksAndCounts) {
    EXPECT_EQ(ParseFloweringWeeks("9"), 9);
    EXPECT_EQ(ParseFloweringWeeks(" +8 weeks"), 8);
    EXPECT_EQ(ParseFloweringWeeks("0"), 0);
    EXPECT_EQ(ParseFloweringWeeks("-3"), 0);
    EXPECT_EQ(ParseFloweringWeeks("abc"), 0);
    EXPECT_EQ(ParseFloweringWeeks("99999999999"), 0);
    EXPECT_EQ(ParseFloweringWeeks("2147483647"), INT32_MAX);

    // A half goes up here, unlike the tie to even that FormatFixed shows, so 2.5 seeds count as 3.
    EXPECT_EQ(RoundedCount(2.5), 3);
    EXPECT_EQ(RoundedCount(2.49), 2);
    EXPECT_EQ(RoundedCount(-4.0), 0);
    EXPECT_EQ(RoundedCount(1e300), INT32_MAX);
    // Infinity is not treated as a very large count: it gives 0, whereas the finite 1e300 gives
    // the maximum.
    EXPECT_EQ(RoundedCount(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(RoundedCount(std::numeric_limits<double>::quiet_NaN()), 0);
}

// What each kind of grid field stores of a text once it is left: a harvest
// number is judged as a decimal, a whole number stops at a point, a date
// must be a real day, and an empty text is always taken.
TEST(GridField, EachKindTakesItsTexts) {
    using Kind = GridField::Kind;
    using Take = GridField::Take;
    struct Case {
        Kind kind;
        const char* text;
        Take take;
    };
    // An empty text is AsTyped even for dates and numbers, although ReadNumberText answers None
    // for it; this is what lets a user clear a field. "2024-02-30" has the right shape but is no
    // real day, and a month without a day is refused as well.
    const Case cases[] = {
        {Kind::Text, "abc", Take::AsTyped},
        {Kind::Text, "", Take::AsTyped},
        {Kind::Date, "2024-02-29", Take::AsTyped},
        {Kind::Date, "2024-02-30", Take::Nothing},
        {Kind::Date, "2024-02", Take::Nothing},
        {Kind::Date, "", Take::AsTyped},
        {Kind::WholeNumber, " 9 ", Take::AsTyped},
        {Kind::WholeNumber, "9.5", Take::LeadingNumber},
        {Kind::WholeNumber, "99999999999", Take::Nothing},
        {Kind::WholeNumber, "", Take::AsTyped},
        {Kind::Decimal, "9.5", Take::AsTyped},
        {Kind::Decimal, "13,7", Take::LeadingNumber},
        {Kind::Decimal, "99999999999", Take::AsTyped},
        {Kind::Decimal, "cm", Take::Nothing},
        {Kind::HarvestNumber, "2.5", Take::AsTyped},
        {Kind::HarvestNumber, "52.5 g", Take::LeadingNumber},
        {Kind::HarvestNumber, "nan", Take::Nothing},
        {Kind::HarvestNumber, "", Take::AsTyped},
    };
    for (const Case& c : cases) {
        GridField field;
        field.kind = c.kind;
        EXPECT_EQ(field.Takes(c.text), c.take)
            << static_cast<int>(c.kind) << " \"" << c.text << "\"";
    }
}

TEST(HarvestRule, ReadsTheEditorsTexts) {
    // The rating is capped at 10, so "15" becomes 10. The seed yield is read as a decimal and then
    // rounded, so "2.5" gives 3; a whole-number reading would stop at the point and give 2.
    const HarvestEntry entry = ReadHarvestEntry("52.5 g", "15", "2.5", "sticky");
    EXPECT_EQ(entry.dryWeightG, 52.5);
    EXPECT_EQ(entry.qualityRating, 10.0);
    EXPECT_EQ(entry.seedYield, 3);
    EXPECT_EQ(entry.notes, "sticky");
    const HarvestEntry bad = ReadHarvestEntry("nan", "inf", "-4", "");
    EXPECT_EQ(bad.dryWeightG, 0.0);
    EXPECT_EQ(bad.qualityRating, 0.0);
    EXPECT_EQ(bad.seedYield, 0);
    // The exponent has to be read before the limit applies: a whole-number reading of "1e300"
    // would stop after the 1 and store a single seed.
    EXPECT_EQ(ReadHarvestEntry("", "", "1e300", "").seedYield, INT32_MAX);
}

TEST(HarvestRule, DecidesWhenToStore) {
    HarvestRecord stored;
    stored.ID = 4;
    stored.HarvestDate = "2024-05-01";
    stored.DryWeightG = 40.0;
    stored.QualityRating = 8.0;
    stored.SeedYield = 2;
    stored.Notes = "n";
    // The dry weight differs from the stored 40.0 by 0.00001, and the "unchanged" row expects no
    // save. Weights are thus compared with a tolerance, and tiny differences do not cause a write.
    const HarvestEntry same{40.00001, 8.0, 2, "n"};
    HarvestRecord wetOnly;
    wetOnly.WetWeightG = 120.0;

    struct Case {
        const char* name;
        // A reference, so the records named in the table must outlive it; they are locals declared
        // before it.
        const HarvestRecord& record;
        bool stored;
        const char* date;
        HarvestEntry entry;
        bool save;
    };
    const HarvestRecord none;
    // Without a stored record, any single value is enough to save, including a wet weight that the
    // entry itself does not carry. With one, a difference in the date or an entry value decides.
    // The last row is the exception: once the date and all entry values are empty, the answer is
    // no although the stored record differs, so false does not always mean unchanged.
    const Case cases[] = {
        {"nothing at all", none, false, "", {}, false},
        {"a harvest date", none, false, "2024-05-01", {}, true},
        {"a dry weight", none, false, "", {1.0, 0.0, 0, ""}, true},
        {"a quality", none, false, "", {0.0, 2.0, 0, ""}, true},
        {"a seed yield", none, false, "", {0.0, 0.0, 1, ""}, true},
        {"notes", none, false, "", {0.0, 0.0, 0, "x"}, true},
        {"a stored wet weight", wetOnly, false, "", {}, true},
        {"unchanged", stored, true, "2024-05-01", same, false},
        {"another date", stored, true, "2024-05-02", same, true},
        {"another dry weight", stored, true, "2024-05-01", {41.0, 8.0, 2, "n"}, true},
        {"another quality", stored, true, "2024-05-01", {40.0, 7.0, 2, "n"}, true},
        {"another seed yield", stored, true, "2024-05-01", {40.0, 8.0, 3, "n"}, true},
        {"other notes", stored, true, "2024-05-01", {40.0, 8.0, 2, "m"}, true},
        {"everything cleared", stored, true, "", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HarvestNeedsSave(c.record, c.stored, c.date, c.entry), c.save) << c.name;
    }
}

// The plant supplies the UUID and the harvest date, the entry supplies the four edited values, and
// the rest of the record must survive. Building a fresh record instead would lose the wet weight
// and the cure outcome.
TEST(HarvestRule, ApplyKeepsWetWeightAndCureOutcome) {
    HarvestRecord record;
    record.ID = 3;
    record.WetWeightG = 200.0;
    record.CureOutcome = "smooth";
    Plant plant;
    plant.UUID = "p-1";
    plant.HarvestDate = "2024-06-01";
    ApplyHarvestEntry(record, plant, HarvestEntry{50.0, 9.0, 4, "top shelf"});
    EXPECT_EQ(record.PlantUUID, "p-1");
    EXPECT_EQ(record.HarvestDate, "2024-06-01");
    EXPECT_EQ(record.DryWeightG, 50.0);
    EXPECT_EQ(record.QualityRating, 9.0);
    EXPECT_EQ(record.SeedYield, 4);
    EXPECT_EQ(record.Notes, "top shelf");
    EXPECT_EQ(record.WetWeightG, 200.0);
    EXPECT_EQ(record.CureOutcome, "smooth");
}

namespace {

Plant Member(const std::string& uuid, const std::string& name, const std::string& mother,
             const std::string& strain = "") {
    Plant plant;
    plant.UUID = uuid;
    plant.Name = name;
    plant.MotherUUID = mother;
    plant.Strain = strain;
    return plant;
}

// Keeps the order of the choices, so the comparisons below check the sequence as well as the
// membership.
std::vector<std::string> Uuids(const std::vector<MotherChoice>& choices) {
    std::vector<std::string> uuids;
    for (const MotherChoice& choice : choices) {
        uuids.push_back(choice.uuid);
    }
    return uuids;
}

} // namespace

TEST(MotherCandidates, LeaveOutThePlantAndItsDescendants) {
    // A is the mother of B, B of C; D has a mother that names no plant.
    const std::vector<Plant> family = {
        Member("a", "A", "", "Haze"),
        Member("b", "B", "a"),
        Member("c", "C", "b", "Kush"),
        Member("d", "D", "gone"),
    };
    using Ids = std::vector<std::string>;
    // B has A as its mother and C reaches A through B, so both drop out along with A itself. D
    // stays, since its mother "gone" leads nowhere. The empty UUID in front is the "None" choice,
    // and the others keep the order of the plant list.
    EXPECT_EQ(Uuids(MotherCandidates(family, "a")), (Ids{"", "d"}));
    EXPECT_EQ(Uuids(MotherCandidates(family, "b")), (Ids{"", "a", "d"}));
    EXPECT_EQ(Uuids(MotherCandidates(family, "c")), (Ids{"", "a", "b", "d"}));
    EXPECT_EQ(Uuids(MotherCandidates(family, "d")), (Ids{"", "a", "b", "c"}));

    const std::vector<MotherChoice> forD = MotherCandidates(family, "d");
    EXPECT_EQ(forD[0].label, "None");
    // The strain follows the name only when there is one; B has none and gets no dash.
    EXPECT_EQ(forD[1].label, "A - Haze");
    EXPECT_EQ(forD[2].label, "B");
    EXPECT_EQ(forD[3].label, "C - Kush");
    // Descent is followed over several generations, C to B to A, and in one direction: A is an
    // ancestor of C, not its descendant.
    EXPECT_TRUE(DescendsFrom(family[2], "a", family));
    EXPECT_FALSE(DescendsFrom(family[0], "c", family));
}

TEST(MotherCandidates, EndOnImportedLoops) {
    // X and Y are each other's mother; Z is its own mother.
    const std::vector<Plant> plants = {
        Member("x", "X", "y"),
        Member("y", "Y", "x"),
        Member("z", "Z", "z"),
        Member("s", "S", ""),
    };
    using Ids = std::vector<std::string>;
    // None of the looped plants leads to S, so all of them remain possible mothers. The search
    // must notice that it has come round again, or it would not return.
    EXPECT_EQ(Uuids(MotherCandidates(plants, "s")), (Ids{"", "x", "y", "z"}));
    // Y drops out because its mother is X. Z stays: its loop contains only itself.
    EXPECT_EQ(Uuids(MotherCandidates(plants, "x")), (Ids{"", "z", "s"}));
    EXPECT_FALSE(DescendsFrom(plants[0], "s", plants));
}

TEST(TimelineRules, OldestFirstWithIdsForEqualDates) {
    auto make = [](int64_t id, const char* date) {
        PlantEvent event;
        event.ID = id;
        event.EventDate = date;
        return event;
    };
    // Both equal-date pairs come with the higher ID first, so a stable sort by date alone would
    // leave 9 before 2 and 5 before 1 and fail.
    std::vector<PlantEvent> events = {make(5, "2024-03-02"), make(9, "2024-03-01"),
                                      make(2, "2024-03-01"), make(7, "2024-03"),
                                      make(1, "2024-03-02")};
    SortEventsOldestFirst(events);
    std::vector<int64_t> ids;
    for (const PlantEvent& event : events) {
        ids.push_back(event.ID);
    }
    // The incomplete date "2024-03" sorts before every full day of that month, as a shorter text
    // does before a longer one that begins with it.
    EXPECT_EQ(ids, (std::vector<int64_t>{7, 2, 9, 1, 5}));
}

TEST(TimelineRules, UnpastedLinesSayHowManyAndHowManyRowsThereAre) {
    const struct {
        int lines;
        size_t rows;
        const char* text;
    } cases[] = {
        {1, 3, "1 pasted line was not stored: the timeline has only 3 rows."},
        {2, 1, "2 pasted lines were not stored: the timeline has only 1 row."},
        {4, 0, "4 pasted lines were not stored: the timeline has no rows."},
    };
    // Lines and rows choose singular or plural independently, as "2 pasted lines" with "1 row"
    // shows, and zero rows is worded "no rows".
    for (const auto& c : cases) {
        EXPECT_EQ(UnpastedLinesText(c.lines, c.rows), c.text);
    }
}

TEST(TimelineRules, TheNineChoices) {
    EXPECT_EQ(TimelineChoiceTexts(),
              (std::vector<std::string>{"Note", "Watered", "Fed", "Topped", "Defoliated",
                                        "Transplanted", "Cloned", "Flip to Flower", "Harvested"}));
    // The flip is stored under the general Stage type, so the type alone does not identify it;
    // flipsToFlower is what marks this choice.
    EXPECT_EQ(FindTimelineChoice("Flip to Flower").type, PlantEventType::Stage);
    EXPECT_TRUE(FindTimelineChoice("Flip to Flower").flipsToFlower);
    EXPECT_EQ(FindTimelineChoice("Transplanted").type, PlantEventType::Transplant);
    // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(FindTimelineChoice("Watered").details, "");
    // An unknown text falls back to the Note choice with its details, so the lookup has a usable
    // result for any text.
    EXPECT_STREQ(FindTimelineChoice("unknown").text, "Note");
    EXPECT_STREQ(FindTimelineChoice("unknown").details, "New timeline note");
    // The type names are a separate list from the choices, in wording, length and order: it says
    // "Clone" where the choice says "Cloned", and has Note last instead of first.
    EXPECT_EQ(EventTypeNames().size(), 10u);
    EXPECT_EQ(EventTypeNames().front(), "Clone");
    EXPECT_EQ(EventTypeNames().back(), "Note");
}

TEST(TimelineRules, PlaceOverCell) {
    CellPlacement placement;
    // Parent from -1..1 across and 1..-1 down; the cell is its upper-right quarter.
    ASSERT_TRUE(PlaceOverCell(0.0, 1.0, 1.0, 0.0, -1.0, 1.0, 1.0, -1.0, placement));
    // Results are fractions of the parent, measured from its left and top edges. Across: (0 - -1)
    // / 2 = 0.5. Down, with y growing upward in the input: the top is (1 - 1) / 2 = 0 and the
    // bottom (1 - 0) / 2 = 0.5.
    EXPECT_DOUBLE_EQ(placement.sx1, 0.5);
    EXPECT_DOUBLE_EQ(placement.sy1, 0.0);
    EXPECT_DOUBLE_EQ(placement.sx2, 1.0);
    EXPECT_DOUBLE_EQ(placement.sy2, 0.5);
    // Parts outside the parent are clamped.
    ASSERT_TRUE(PlaceOverCell(-2.0, 2.0, 0.0, -3.0, -1.0, 1.0, 1.0, -1.0, placement));
    // Unclamped, the left edge would be (-2 + 1) / 2 = -0.5 and the bottom (1 + 3) / 2 = 2; they
    // are held at 0 and 1.
    EXPECT_DOUBLE_EQ(placement.sx1, 0.0);
    EXPECT_DOUBLE_EQ(placement.sy1, 0.0);
    EXPECT_DOUBLE_EQ(placement.sy2, 1.0);
    // A parent without width, and on the next line one without height, is refused, as the
    // fractions would divide by zero. Callers must check the result before using the placement.
    EXPECT_FALSE(PlaceOverCell(0.0, 1.0, 1.0, 0.0, 0.5, 1.0, 0.5, -1.0, placement));
    EXPECT_FALSE(PlaceOverCell(0.0, 1.0, 1.0, 0.0, -1.0, 0.0, 1.0, 0.0, placement));
}

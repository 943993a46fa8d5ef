/*
 * Pins the names that plant enums are written as and read from, and the defaults of the records
 * that hold them. Known values must survive a trip from number to name and back, while unknown
 * numbers and unknown text end in one fixed fallback for each enum. Those fallbacks are also the
 * defaults checked on the records, so a change to one of them has to be made in the parser, the
 * name function and the record together.
 */
#include "store/PlantEnums.h"
#include "store/PlantRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Casts without a range check, so the tests can also make values that no enumerator has.
template <typename Enum>
Enum E(int32_t value) {
    return static_cast<Enum>(value);
}

TEST(PlantEnums, EveryNameParsesBackToItsValue) {
    // The position in each list is the expected numeric value, for example Flower is 3. Reordering
    // the enumerators or adding one in the middle therefore fails here even if names and parser
    // still agree.
    const std::vector<std::string> stages = {"Seed", "Clone", "Veg",       "Flower",
                                             "Dry",  "Cure",  "Harvested", "Archived"};
    const std::vector<std::string> sexes = {"Unknown", "Female", "Male", "Hermaphrodite"};
    const std::vector<std::string> events = {"Clone", "Transplant", "Flip",   "Harvest",    "Feed",
                                             "Water", "Stage",      "Topped", "Defoliated", "Note"};
    const std::vector<std::string> journal = {"Observation", "Training",    "Pruning",
                                              "Topping",     "Defoliation", "Milestone"};
    // Asserted before the loops, which index the lists up to these counts: a count larger than its
    // list would read past the end.
    ASSERT_EQ(stages.size(), static_cast<size_t>(kPlantStageCount));
    ASSERT_EQ(sexes.size(), static_cast<size_t>(kPlantSexCount));
    ASSERT_EQ(events.size(), static_cast<size_t>(kPlantEventTypeCount));
    ASSERT_EQ(journal.size(), static_cast<size_t>(kJournalEntryTypeCount));

    for (int32_t i = 0; i < kPlantStageCount; ++i) {
        EXPECT_EQ(StageName(E<PlantStage>(i)), stages[i]);
        EXPECT_EQ(ParseStage(stages[i]), E<PlantStage>(i));
    }
    for (int32_t i = 0; i < kPlantSexCount; ++i) {
        EXPECT_EQ(SexName(E<PlantSex>(i)), sexes[i]);
        EXPECT_EQ(ParseSex(sexes[i]), E<PlantSex>(i));
    }
    for (int32_t i = 0; i < kPlantEventTypeCount; ++i) {
        EXPECT_EQ(EventTypeName(E<PlantEventType>(i)), events[i]);
        EXPECT_EQ(ParseEventType(events[i]), E<PlantEventType>(i));
    }
    for (int32_t i = 0; i < kJournalEntryTypeCount; ++i) {
        EXPECT_EQ(JournalTypeName(E<JournalEntryType>(i)), journal[i]);
        EXPECT_EQ(ParseJournalType(journal[i]), E<JournalEntryType>(i));
    }
    // Care actions are checked by name alone, without a list or a count, so a new action needs its
    // own lines here.
    EXPECT_STREQ(CareActionName(CareAction::Feed), "Feed");
    EXPECT_STREQ(CareActionName(CareAction::Water), "Water");
    EXPECT_EQ(ParseCareAction("Feed"), CareAction::Feed);
    EXPECT_EQ(ParseCareAction("Water"), CareAction::Water);
}

TEST(PlantEnums, ValuesOutOfRangeGiveTheFallbackName) {
    // Stages run from 0 to 7, so 8 is the first value past the end. The fallback is Veg, which is
    // value 2 and not the first enumerator. The negative values matter because a check of the
    // upper bound alone would let them through as indexes.
    for (int32_t value : {-1, 8, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(StageName(E<PlantStage>(value)), "Veg") << value;
    }
    // 0 is Unknown itself, so here the real name and the fallback are the same; 4 is the first
    // value past the end.
    for (int32_t value : {-1, 0, 4, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(SexName(E<PlantSex>(value)), "Unknown") << value;
    }
    // Note is both the last event type, 9, and the fallback for 10 and beyond.
    for (int32_t value : {-1, 10, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(EventTypeName(E<PlantEventType>(value)), "Note") << value;
    }
    for (int32_t value : {-1, 1, 2, 7, INT32_MIN}) {
        EXPECT_STREQ(CareActionName(E<CareAction>(value)), "Water") << value;
    }
    for (int32_t value : {-1, 0, 6, INT32_MIN, INT32_MAX}) {
        EXPECT_STREQ(JournalTypeName(E<JournalEntryType>(value)), "Observation") << value;
    }
}

TEST(PlantEnums, ParsingIsExactAndFallsBack) {
    // One text goes through all five parsers, and each must answer for its own enum alone. "Feed"
    // is both an event and a care action, whereas "Topping" is known only to the journal and
    // "Topped" only to the events.
    struct Case {
        std::string text;
        PlantStage stage;
        PlantSex sex;
        PlantEventType event;
        CareAction action;
        JournalEntryType journal;
    };
    // Case, blanks and missing letters all count as a mismatch. The last two texts are given a
    // length so that the zero byte belongs to the string; "Seed" with that byte must fall back to
    // Veg, which a comparison stopping at the zero would turn into Seed.
    const std::vector<Case> cases = {
        {"flower", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {" Flower", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {"Flower ", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {"Flower", PlantStage::Flower, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {"", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {"feed", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {"Feed", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Feed, CareAction::Feed,
         JournalEntryType::Observation},
        {"Topping", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Topping},
        {"Topped", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Topped, CareAction::Water,
         JournalEntryType::Observation},
        {"Clone", PlantStage::Clone, PlantSex::Unknown, PlantEventType::Clone, CareAction::Water,
         JournalEntryType::Observation},
        {"Hermaphrodite", PlantStage::Veg, PlantSex::Hermaphrodite, PlantEventType::Note,
         CareAction::Water, JournalEntryType::Observation},
        {"Femal", PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note, CareAction::Water,
         JournalEntryType::Observation},
        {std::string("Veg\0", 4), PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note,
         CareAction::Water, JournalEntryType::Observation},
        {std::string("Seed\0", 5), PlantStage::Veg, PlantSex::Unknown, PlantEventType::Note,
         CareAction::Water, JournalEntryType::Observation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        EXPECT_EQ(ParseStage(c.text), c.stage);
        EXPECT_EQ(ParseSex(c.text), c.sex);
        EXPECT_EQ(ParseEventType(c.text), c.event);
        EXPECT_EQ(ParseCareAction(c.text), c.action);
        EXPECT_EQ(ParseJournalType(c.text), c.journal);
    }
}

TEST(PlantRecords, DefaultsAreTheDocumentedOnes) {
    // Declared without braces, so the values come from the type's own member defaults and not from
    // zeroing at the point of use.
    const Plant plant;
    EXPECT_EQ(plant.ID, 0);
    EXPECT_EQ(plant.Stage, PlantStage::Veg);
    EXPECT_EQ(plant.Sex, PlantSex::Unknown);
    EXPECT_EQ(plant.FlipHeightCm, 0.0);
    EXPECT_EQ(plant.FinalHeightCm, 0.0);
    // The list is kept by hand: a new text field of Plant is not checked until its address is
    // added.
    for (const std::string* text :
         {&plant.UUID, &plant.Name, &plant.Strain, &plant.MotherUUID, &plant.Tent, &plant.PotSize,
          &plant.Medium, &plant.SeedDate, &plant.CloneDate, &plant.TransplantDate, &plant.FlipDate,
          &plant.HarvestDate, &plant.Notes}) {
        EXPECT_TRUE(text->empty());
    }
    EXPECT_EQ(PlantEvent{}.EventType, PlantEventType::Note);
    EXPECT_EQ(CareEntry{}.Action, CareAction::Water);
    // Severity starts at 1, unlike the numbers of Plant above, which start at 0.
    EXPECT_EQ(HealthObservation{}.Severity, 1);
    EXPECT_EQ(JournalEntry{}.Type, JournalEntryType::Observation);
    // An estimate nobody has filled in must not pass for a real one; EstimateHarvest reports
    // unreadable dates with the same flag.
    EXPECT_FALSE(HarvestEstimate{}.Valid);
}

} // namespace

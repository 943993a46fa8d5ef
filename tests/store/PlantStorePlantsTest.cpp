/*
 * Runs plants through PlantStore and checks the outcome twice: through the store's own calls and
 * through direct SQL on the same SQLite handle. Helpers build or flatten plants, so the tests can
 * compare records field by field or as short strain/name strings. Row counts and list positions
 * are absolute, which means each test relies on starting with no plants stored. Add calls write
 * the new ID and UUID back into the record passed in, and later steps use those keys to find, link
 * or delete it. The last test aborts list queries from inside SQLite to check what a half-read
 * list leaves behind.
 */
#include "tests/store/StoreTest.h"

#include <functional>
#include <sqlite3.h>
#include <tuple>

namespace {

using PlantTest = StoreTest;

// Ties references rather than copies, so the plant must outlive the tuple; a temporary such as
// Fields(FullPlant()) works because the comparison ends within the same expression. A field added
// to Plant has to be added here as well, or the comparisons below will not notice when it gets
// lost.
auto Fields(const Plant& p) {
    return std::tie(p.ID, p.UUID, p.Name, p.Strain, p.MotherUUID, p.Stage, p.Sex, p.Tent, p.PotSize,
                    p.Medium, p.SeedDate, p.FlipHeightCm, p.FinalHeightCm, p.CloneDate,
                    p.TransplantDate, p.FlipDate, p.HarvestDate, p.Notes);
}

// Leaves ID, UUID and MotherUUID at their defaults: the first two are filled by AddPlant, and an
// unknown mother would make the add fail.
Plant FullPlant() {
    Plant plant;
    // The quote would end an SQL string literal if the name were pasted into the statement text,
    // so a round trip shows it is handled as data.
    plant.Name = "Mango 'No. 1'; DROP TABLE Plants;--";
    plant.Strain = "Ümlaut Kush";
    plant.Stage = PlantStage::Flower;
    plant.Sex = PlantSex::Hermaphrodite;
    plant.Tent = "Tent 2";
    plant.PotSize = "11 l";
    plant.Medium = "coco";
    plant.SeedDate = "2024-01-02";
    // 41.25 and 97.5 are exact in binary floating point, so they can be compared with plain
    // equality after the round trip.
    plant.FlipHeightCm = 41.25;
    plant.FinalHeightCm = 97.5;
    // Dates travel as plain text: this value has to come back unchanged instead of being parsed or
    // refused.
    plant.CloneDate = "not a date at all";
    plant.TransplantDate = "2024-02-03";
    plant.FlipDate = "2024-03-04";
    plant.HarvestDate = "";
    plant.Notes = std::string("line one\nline two\ttab \xF0\x9F\x8C\xB1");
    return plant;
}

// Joins strain and name so one comparison covers both sort keys; a plant without a strain gives
// "/Lone". The helper uses EXPECT because ASSERT needs a function that returns void, so a failed
// list call is recorded and the names are still returned.
std::vector<std::string> PlantNames(PlantStore& store) {
    std::vector<Plant> plants;
    EXPECT_TRUE(store.ListPlants(plants));
    std::vector<std::string> names;
    for (const Plant& plant : plants) {
        names.push_back(plant.Strain + "/" + plant.Name);
    }
    return names;
}

// Compares against the record that AddPlant has just completed, so the generated ID and UUID are
// part of the check. FindPlant and ListPlants are both read, since a column could be right in one
// and wrong in the other.
TEST_F(PlantTest, EveryFieldComesBackByteForByte) {
    Plant plant = FullPlant();
    ASSERT_TRUE(store.AddPlant(plant));
    EXPECT_NE(plant.ID, 0);
    Plant read;
    ASSERT_TRUE(store.FindPlant(plant.UUID, read));
    EXPECT_EQ(Fields(read), Fields(plant));
    std::vector<Plant> plants;
    ASSERT_TRUE(store.ListPlants(plants));
    ASSERT_EQ(plants.size(), 1u);
    EXPECT_EQ(Fields(plants[0]), Fields(plant));
    // Stage and sex are stored as words, not numbers, so renaming one of these words would affect
    // existing databases.
    EXPECT_EQ(QueryText(Db(), "SELECT Stage||'/'||Sex FROM Plants;"), "Flower/Hermaphrodite");

    // The update also goes from filled to empty and from 41.25 to 0, which catches an update that
    // skips empty or zero values.
    plant.Stage = PlantStage::Cure;
    plant.Sex = PlantSex::Female;
    plant.Notes = "";
    plant.FlipHeightCm = 0;
    ASSERT_TRUE(store.UpdatePlant(plant));
    ASSERT_TRUE(store.FindPlant(plant.UUID, read));
    EXPECT_EQ(Fields(read), Fields(plant));
}

// A generated UUID has the usual text form of 36 characters, 32 hex digits and 4 hyphens. A given
// one is kept as it is, whatever its length.
TEST_F(PlantTest, AddGivesAnEmptyUuidANewOneAndKeepsAGivenOne) {
    Plant generated = MakePlant("Generated");
    EXPECT_EQ(generated.UUID.size(), 36u);
    EXPECT_EQ(
        QueryText(Db(), "SELECT UUID FROM Plants WHERE ID=" + std::to_string(generated.ID) + ";"),
        generated.UUID);

    Plant given;
    given.Name = "Given";
    given.UUID = "my-own-uuid";
    ASSERT_TRUE(store.AddPlant(given));
    EXPECT_EQ(given.UUID, "my-own-uuid");

    // The same UUID again is refused, yet its strain name is stored first.
    Plant twin;
    twin.Name = "Twin";
    twin.UUID = "my-own-uuid";
    twin.Strain = "Twin Strain";
    EXPECT_FALSE(store.AddPlant(twin));
    // The ID stays 0 after a refused add, so callers can still tell that the record is not stored.
    EXPECT_EQ(twin.ID, 0);
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Strains WHERE Name='Twin Strain';"), 1);

    // A plant needs a name; the count of 2 stands for Generated and Given, so neither refused
    // plant left a row.
    Plant unnamed;
    EXPECT_FALSE(store.AddPlant(unnamed));
    EXPECT_EQ(Count("Plants"), 2);
}

// ValidateMother has to follow the mothers upwards until the chain ends, meets the plant itself or
// turns out to be a loop. AddPlant and UpdatePlant are then checked to refuse such links too.
TEST_F(PlantTest, MotherLinksAreCheckedAlongTheWholeChain) {
    const Plant grand = MakePlant("Grand");
    const Plant mother = MakePlant("Mother", "", grand.UUID);
    const Plant daughter = MakePlant("Daughter", "", mother.UUID);
    // B and C are each other's mothers (only possible by writing the file).
    Plant b = MakePlant("B");
    Plant c = MakePlant("C", "", b.UUID);
    // The column holds the mother's row ID, while records name her by UUID. With this write B
    // points to C and C to B, a state the store's own calls would refuse.
    ExecSql(Db(), "UPDATE Plants SET MotherPlantID=" + std::to_string(c.ID) +
                      " WHERE ID=" + std::to_string(b.ID) + ";");

    struct Case {
        std::string name;
        std::string uuid;
        std::string mother;
        bool valid;
    };
    // For Grand with mother Daughter the walk goes Daughter, Mother, Grand and meets the plant
    // itself, so it is refused. For new-plant with mother B it goes B, C, B without meeting
    // new-plant or an end, so a check that looks just for the plant would run forever. The last
    // case fails although Grand exists, because a plant without a UUID cannot name a mother.
    const std::vector<Case> cases = {
        {"no mother", daughter.UUID, "", true},
        {"no mother, no uuid", "", "", true},
        {"three generations", "new-plant", daughter.UUID, true},
        {"own mother", daughter.UUID, daughter.UUID, false},
        {"mother's mother is the plant", grand.UUID, mother.UUID, false},
        {"chain back to the plant", grand.UUID, daughter.UUID, false},
        {"loop above the plant", "new-plant", b.UUID, false},
        {"unknown mother", "new-plant", "nobody", false},
        {"mother without uuid", "", grand.UUID, false},
    };
    // Only the two UUIDs are filled in. "new-plant" is not stored, which shows that a link can be
    // validated before the plant is added.
    for (const Case& test : cases) {
        Plant plant;
        plant.UUID = test.uuid;
        plant.MotherUUID = test.mother;
        EXPECT_EQ(store.ValidateMother(plant), test.valid) << test.name;
    }

    // A refused link leaves the stored plant as it was.
    Plant loop = grand;
    loop.MotherUUID = daughter.UUID;
    EXPECT_FALSE(store.UpdatePlant(loop));
    Plant read;
    ASSERT_TRUE(store.FindPlant(grand.UUID, read));
    EXPECT_EQ(read.MotherUUID, "");
    // An unknown mother makes the add fail after the UUID was generated, so a non-empty UUID does
    // not prove that a plant is stored; the ID does.
    Plant orphan;
    orphan.Name = "Orphan";
    orphan.MotherUUID = "nobody";
    EXPECT_FALSE(store.AddPlant(orphan));
    EXPECT_FALSE(orphan.UUID.empty()); // the new UUID stays in the record
    EXPECT_EQ(orphan.ID, 0);
}

// Strains sort without regard to case: "alpha" comes before "Beta", although byte order would put
// the capital B first. Plants without a strain lead the list.
TEST_F(PlantTest, ListSortsByStrainThenNameAndNamesMothersByUuid) {
    // Starts with one stale row, so an empty result shows that the list is cleared and not
    // appended to.
    std::vector<Plant> plants = {Plant{}};
    ASSERT_TRUE(store.ListPlants(plants));
    EXPECT_TRUE(plants.empty());

    const Plant mother = MakePlant("zeta", "Beta");
    MakePlant("Alpha", "Beta", mother.UUID);
    MakePlant("b", "alpha");
    MakePlant("A", "alpha");
    MakePlant("Lone");
    EXPECT_EQ(PlantNames(store),
              (std::vector<std::string>{"/Lone", "alpha/A", "alpha/b", "Beta/Alpha", "Beta/zeta"}));
    ASSERT_TRUE(store.ListPlants(plants));
    EXPECT_EQ(plants[3].MotherUUID, mother.UUID);

    // Deleting the mother keeps her daughter and empties the link. Beta/zeta was last in the list,
    // so Alpha stays at index 3.
    ASSERT_TRUE(store.DeletePlant(mother.UUID));
    ASSERT_TRUE(store.ListPlants(plants));
    ASSERT_EQ(plants.size(), 4u);
    EXPECT_EQ(plants[3].Name, "Alpha");
    EXPECT_EQ(plants[3].MotherUUID, "");
}

// A failed find leaves the output record untouched, so callers may keep using what it held before.
TEST_F(PlantTest, FindAndUpdateOfAnUnknownUuidAnswerFalse) {
    MakePlant("Stored");
    Plant out = FullPlant();
    EXPECT_FALSE(store.FindPlant("nobody", out));
    EXPECT_EQ(Fields(out), Fields(FullPlant()));

    // The refused update still leaves "Ghost Strain" behind, as a refused AddPlant does: the
    // strain name is stored before the plant row is found missing.
    Plant ghost;
    ghost.UUID = "nobody";
    ghost.Name = "Ghost";
    ghost.Strain = "Ghost Strain";
    EXPECT_FALSE(store.UpdatePlant(ghost));
    EXPECT_EQ(Count("Plants"), 1);
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Strains WHERE Name='Ghost Strain';"), 1);
    EXPECT_FALSE(store.DeletePlant("nobody"));
    EXPECT_FALSE(store.DeletePlant(""));

    // This plant is stored, so the refusal comes from the empty name and not from a missing row.
    Plant unnamed = MakePlant("Named");
    unnamed.Name = "";
    EXPECT_FALSE(store.UpdatePlant(unnamed));
}

// Mother and Other each get a row in six dependent tables. Checking both catches a delete that
// misses a table as well as one that forgets to limit itself to the plant.
TEST_F(PlantTest, DeleteTakesEveryRowOfThePlantAlong) {
    const Plant mother = MakePlant("Mother", "Alpha");
    const Plant clone = MakePlant("Clone", "Alpha", mother.UUID);
    const Plant other = MakePlant("Other", "Alpha");
    for (const Plant* plant : {&mother, &other}) {
        PlantEvent event;
        event.PlantUUID = plant->UUID;
        ASSERT_TRUE(store.AddEvent(event));
        MakeCare(*plant, CareAction::Feed, "2024-01-01", 100);
        // The loop's plants are const, so SaveHarvest gets a copy it may change.
        Plant copy = *plant;
        HarvestRecord harvest;
        ASSERT_TRUE(store.SaveHarvest(copy, harvest));
        PlantPhoto photo;
        photo.PlantUUID = plant->UUID;
        photo.FilePath = "/photos/a.jpg";
        ASSERT_TRUE(store.AddPhoto(photo));
        HealthObservation observation;
        observation.PlantUUID = plant->UUID;
        observation.Issue = "mites";
        ASSERT_TRUE(store.AddHealthObservation(observation));
        JournalEntry entry;
        entry.PlantUUID = plant->UUID;
        ASSERT_TRUE(store.AddJournalEntry(entry));
    }
    const std::vector<std::string> tables = {
        "PlantEvents", "PlantCareEntries",        "HarvestRecords",
        "PlantPhotos", "PlantHealthObservations", "PlantJournalEntries"};
    ASSERT_TRUE(store.DeletePlant(mother.UUID));
    for (const std::string& table : tables) {
        EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM " + table + " WHERE PlantUUID='" +
                                     mother.UUID + "';"),
                  0)
            << table;
        // Asks for more than zero instead of an exact number, because one call can write into a
        // second table: a care entry also has a timeline row in PlantEvents.
        EXPECT_GT(QueryInt(Db(), "SELECT COUNT(*) FROM " + table + " WHERE PlantUUID='" +
                                     other.UUID + "';"),
                  0)
            << table;
    }
    // The clone survives with its mother link emptied; the 2 plants left are Clone and Other.
    Plant read;
    ASSERT_TRUE(store.FindPlant(clone.UUID, read));
    EXPECT_EQ(read.MotherUUID, "");
    EXPECT_EQ(Count("Plants"), 2);
}

// The copy is stored as a new plant with its own ID and UUID, and " copy" is appended to the name.
TEST_F(PlantTest, DuplicateStoresACopyWithoutMother) {
    const Plant mother = MakePlant("Mother");
    Plant mango = FullPlant();
    mango.Name = "Mango";
    mango.MotherUUID = mother.UUID;
    ASSERT_TRUE(store.AddPlant(mango));

    Plant copy;
    ASSERT_TRUE(store.DuplicatePlant(mango, copy));
    EXPECT_NE(copy.ID, 0);
    EXPECT_NE(copy.ID, mango.ID);
    EXPECT_NE(copy.UUID, mango.UUID);
    EXPECT_EQ(copy.UUID.size(), 36u);
    EXPECT_EQ(copy.Name, "Mango copy");
    EXPECT_EQ(copy.MotherUUID, "");
    // Starts from the source and overrides the four fields that may differ, so a difference in one
    // of the others fails the test.
    Plant expected = mango;
    expected.ID = copy.ID;
    expected.UUID = copy.UUID;
    expected.Name = "Mango copy";
    expected.MotherUUID = "";
    Plant read;
    ASSERT_TRUE(store.FindPlant(copy.UUID, read));
    EXPECT_EQ(Fields(read), Fields(expected));
}

// Interrupts the engine after a number of its progress calls.
struct Interrupter {
    int64_t calls = 0;
    int64_t limit = -1; // -1 counts without interrupting

    // SQLite takes a plain function and a void pointer, hence the static member and the cast. A
    // non-zero answer makes the running statement fail as interrupted. With limit 50, calls 1 to
    // 50 answer 0 and call 51 answers 1; with -1 the engine runs to its end. The object must stay
    // alive while it is registered.
    static int Callback(void* self) {
        auto* interrupter = static_cast<Interrupter*>(self);
        ++interrupter->calls;
        return interrupter->limit >= 0 && interrupter->calls > interrupter->limit ? 1 : 0;
    }
};

// A list call answering its result and how many rows it handed back.
using List = std::function<std::pair<bool, size_t>()>;

// Wraps list calls of different record types into one signature so they can share a table. Record
// has to be named by the caller, while Call is deduced and copied into the closure.
template <typename Record, typename Call>
List Lister(Call call) {
    return [call]() {
        std::vector<Record> rows(3); // stale rows must go as well
        const bool ok = call(rows);
        return std::make_pair(ok, rows.size());
    };
}

// A list that stops on an error must not look like a short but complete one. Each call runs twice:
// first to count progress calls, then with an interruption at half that count.
TEST_F(PlantTest, ListsThatFailPartWayAnswerFalseAndHandBackNothing) {
    const Plant plant = MakePlant("Busy", "Alpha");
    // Forty rows per list make the query long enough for its halfway point to fall in the middle
    // of the work.
    for (int i = 0; i < 40; ++i) {
        MakePlant("Plant " + std::to_string(i), i % 2 == 0 ? "Alpha" : "Beta");
        PlantEvent event;
        event.PlantUUID = plant.UUID;
        // The day runs from 10 to 29, so it has two digits without padding; i = 0 and i = 20 both
        // give day 10.
        event.EventDate = "2024-01-" + std::to_string(10 + i % 20);
        ASSERT_TRUE(store.AddEvent(event));
        MakeCare(plant, CareAction::Water, event.EventDate, i);
        PlantPhoto photo;
        photo.PlantUUID = plant.UUID;
        photo.FilePath = "/p/" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(store.AddPhoto(photo));
        HealthObservation observation;
        observation.PlantUUID = plant.UUID;
        observation.Issue = "issue";
        ASSERT_TRUE(store.AddHealthObservation(observation));
        JournalEntry entry;
        entry.PlantUUID = plant.UUID;
        ASSERT_TRUE(store.AddJournalEntry(entry));
        Strain strain;
        strain.Name = "Strain " + std::to_string(i);
        ASSERT_TRUE(store.AddStrain(strain));
    }
    // The closures hold plant by reference and the store through this, so they are valid only
    // inside this test.
    const std::vector<std::pair<std::string, List>> lists = {
        {"plants", Lister<Plant>([this](auto& rows) { return store.ListPlants(rows); })},
        {"strains", Lister<Strain>([this](auto& rows) { return store.ListStrains(rows); })},
        {"events",
         Lister<PlantEvent>([&](auto& rows) { return store.ListEvents(plant.UUID, rows); })},
        {"care",
         Lister<CareEntry>([&](auto& rows) { return store.ListCareEntries(plant.UUID, rows); })},
        {"photos",
         Lister<PlantPhoto>([&](auto& rows) { return store.ListPhotos(plant.UUID, rows); })},
        {"health", Lister<HealthObservation>(
                       [&](auto& rows) { return store.ListHealthObservations(plant.UUID, rows); })},
        {"journal", Lister<JournalEntry>(
                        [&](auto& rows) { return store.ListJournalEntries(plant.UUID, rows); })},
    };
    for (const auto& [name, list] : lists) {
        SCOPED_TRACE(name);
        Interrupter counter;
        // The interval of 1 asks for a callback at about each virtual machine instruction, the
        // finest count SQLite offers.
        sqlite3_progress_handler(Db(), 1, Interrupter::Callback, &counter);
        const auto whole = list();
        ASSERT_TRUE(whole.first);
        ASSERT_GE(whole.second, 40u);

        // Stop the engine halfway through the same query.
        Interrupter halfway;
        // With 1000 counted calls the limit is 500 and call 501 interrupts. The data has not
        // changed in between, so the second run takes a comparable number of steps.
        halfway.limit = counter.calls / 2;
        // A connection has one progress handler, so this registration replaces the counting one.
        sqlite3_progress_handler(Db(), 1, Interrupter::Callback, &halfway);
        const auto cut = list();
        // Removed before halfway goes out of scope, since SQLite would otherwise keep a dangling
        // pointer and interrupt the next list's counting run.
        sqlite3_progress_handler(Db(), 0, nullptr, nullptr);
        EXPECT_FALSE(cut.first);
        EXPECT_EQ(cut.second, 0u);
    }
}

} // namespace

/*
 * Checks the strain table and its tie to plants, which carry a strain by name and not by ID.
 * Saving a plant adds its strain name when it is new, renaming a strain has to move the plants
 * that carry the old name, and deletion has to wait until none does. Names match byte for byte in
 * all of this, while lists sort without regard to case. Dumps of the whole database show that a
 * refused change leaves no trace, and the last test works through the counts and averages of a
 * strain summary.
 */
#include "tests/store/StoreTest.h"

#include <sqlite3.h>

namespace {

using StrainTest = StoreTest;

// Builds a record in memory and stores nothing, unlike MakePlant; the caller still has to add it.
Strain MakeStrain(const std::string& name, const std::string& breeder = "", int32_t weeks = 0) {
    Strain strain;
    strain.Name = name;
    strain.Breeder = breeder;
    strain.FloweringWeeks = weeks;
    return strain;
}

std::vector<std::string> StrainNames(PlantStore& store) {
    std::vector<Strain> strains;
    EXPECT_TRUE(store.ListStrains(strains));
    std::vector<std::string> names;
    for (const Strain& strain : strains) {
        names.push_back(strain.Name);
    }
    return names;
}

TEST_F(StrainTest, AddGetAndListStrains) {
    // The stale entry shows that listing an empty table clears the vector.
    std::vector<Strain> strains = {MakeStrain("old")};
    EXPECT_TRUE(store.ListStrains(strains));
    EXPECT_TRUE(strains.empty());

    Strain beta = MakeStrain("Beta", "Seedhouse", 9);
    beta.Notes = "Sativa-leaning, \"tall\" — stretches";
    ASSERT_TRUE(store.AddStrain(beta));
    EXPECT_NE(beta.ID, 0);
    Strain alpha = MakeStrain("alpha");
    ASSERT_TRUE(store.AddStrain(alpha));
    Strain gamma = MakeStrain("Gamma");
    ASSERT_TRUE(store.AddStrain(gamma));
    // Plain byte order would give Beta, Gamma, alpha, since capitals come before small letters.
    EXPECT_EQ(StrainNames(store), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));

    Strain read;
    ASSERT_TRUE(store.GetStrain(beta.ID, read));
    EXPECT_EQ(read.ID, beta.ID);
    EXPECT_EQ(read.Name, "Beta");
    EXPECT_EQ(read.Breeder, "Seedhouse");
    EXPECT_EQ(read.FloweringWeeks, 9);
    EXPECT_EQ(read.Notes, beta.Notes);

    // A failed lookup leaves the output record as it was.
    Strain untouched = MakeStrain("keep");
    EXPECT_FALSE(store.GetStrain(9999, untouched));
    EXPECT_EQ(untouched.Name, "keep");
}

// A refused add leaves the ID at 0, as for plants, and the second "Alpha" is refused although its
// breeder differs.
TEST_F(StrainTest, AddRefusesEmptyAndDuplicateNames) {
    Strain empty;
    EXPECT_FALSE(store.AddStrain(empty));
    EXPECT_EQ(empty.ID, 0);
    Strain first = MakeStrain("Alpha");
    ASSERT_TRUE(store.AddStrain(first));
    Strain second = MakeStrain("Alpha", "other breeder");
    EXPECT_FALSE(store.AddStrain(second));
    EXPECT_EQ(second.ID, 0);
    // Names are unique byte for byte only.
    Strain lower = MakeStrain("alpha");
    EXPECT_TRUE(store.AddStrain(lower));
    EXPECT_EQ(Count("Strains"), 2);
}

// An empty name counts as success and adds no row, because plants may have no strain. Repeating a
// known name succeeds as well, where AddStrain would refuse it.
TEST_F(StrainTest, EnsureStrainAddsOnlyNewNames) {
    EXPECT_TRUE(store.EnsureStrain(""));
    EXPECT_EQ(Count("Strains"), 0);
    EXPECT_TRUE(store.EnsureStrain("Alpha"));
    EXPECT_TRUE(store.EnsureStrain("Alpha"));
    EXPECT_EQ(Count("Strains"), 1);
}

// The third plant differs from the old name just in case, so it has to keep "alpha": matching
// without regard to case would wrongly move it to "Beta".
TEST_F(StrainTest, RenameMovesThePlantsThatCarryTheExactName) {
    Strain alpha = MakeStrain("Alpha", "A", 8);
    ASSERT_TRUE(store.AddStrain(alpha));
    const Plant one = MakePlant("One", "Alpha");
    const Plant two = MakePlant("Two", "Alpha");
    const Plant lower = MakePlant("Lower", "alpha");

    alpha.Name = "Beta";
    alpha.Breeder = "B";
    ASSERT_TRUE(store.UpdateStrain(alpha));
    Plant read;
    for (const Plant* plant : {&one, &two}) {
        ASSERT_TRUE(store.FindPlant(plant->UUID, read));
        EXPECT_EQ(read.Strain, "Beta");
    }
    ASSERT_TRUE(store.FindPlant(lower.UUID, read));
    EXPECT_EQ(read.Strain, "alpha");
    Strain stored;
    ASSERT_TRUE(store.GetStrain(alpha.ID, stored));
    EXPECT_EQ(stored.Name, "Beta");
    EXPECT_EQ(stored.Breeder, "B");
}

// A rename touches the strain row and the plants that carry its name, so both have to change
// together or not at all.
TEST_F(StrainTest, RefusedRenameChangesNothing) {
    Strain alpha = MakeStrain("Alpha", "A");
    Strain beta = MakeStrain("Beta");
    ASSERT_TRUE(store.AddStrain(alpha));
    ASSERT_TRUE(store.AddStrain(beta));
    MakePlant("One", "Alpha");
    const std::string before = DumpDatabase(Db());

    // The breeder is changed along with the taken name, so the dump would also show a partial
    // write of the other columns.
    Strain taken = alpha;
    taken.Name = "Beta";
    taken.Breeder = "changed";
    EXPECT_FALSE(store.UpdateStrain(taken));
    EXPECT_EQ(DumpDatabase(Db()), before);

    // A failure after the strain row was written rolls the row back too.
    ExecSql(Db(), "CREATE TRIGGER NoRename BEFORE UPDATE OF Strain ON Plants "
                  "BEGIN SELECT RAISE(ABORT,'refused'); END;");
    // A new baseline, taken once the trigger exists, so that the comparison covers the refused
    // rename alone.
    const std::string withTrigger = DumpDatabase(Db());
    // "Gamma" is free, so writing the strain row succeeds. The plant "One" carries "Alpha", so the
    // plant update that follows fires the trigger and fails.
    Strain renamed = alpha;
    renamed.Name = "Gamma";
    renamed.Breeder = "changed";
    EXPECT_FALSE(store.UpdateStrain(renamed));
    EXPECT_EQ(DumpDatabase(Db()), withTrigger);

    // Keeping the name runs no plant update, so the trigger does not fire.
    Strain sameName = alpha;
    sameName.Notes = "notes only";
    EXPECT_TRUE(store.UpdateStrain(sameName));
    ExecSql(Db(), "DROP TRIGGER NoRename;");

    Strain missing = MakeStrain("Delta");
    EXPECT_FALSE(store.UpdateStrain(missing)); // ID 0
    missing.ID = 4242;
    EXPECT_FALSE(store.UpdateStrain(missing)); // no such row
    Strain unnamed = alpha;
    unnamed.Name.clear();
    EXPECT_FALSE(store.UpdateStrain(unnamed));
    EXPECT_EQ(StrainNames(store), (std::vector<std::string>{"Alpha", "Beta"}));
}

// Plants hold the name as text, so deleting a strain in use would leave them with a name that has
// no row. A plant with "alpha" does not block "Alpha".
TEST_F(StrainTest, DeleteIsRefusedWhileAPlantCarriesTheName) {
    Strain alpha = MakeStrain("Alpha");
    ASSERT_TRUE(store.AddStrain(alpha));
    Plant plant = MakePlant("One", "Alpha");
    MakePlant("Two", "alpha");
    EXPECT_FALSE(store.DeleteStrain(alpha.ID));
    EXPECT_EQ(Count("Strains"), 2); // "alpha" came with the second plant

    // Taking the strain off the one plant that carries it clears the way for the delete.
    plant.Strain = "";
    ASSERT_TRUE(store.UpdatePlant(plant));
    EXPECT_TRUE(store.DeleteStrain(alpha.ID));
    EXPECT_EQ(StrainNames(store), (std::vector<std::string>{"alpha"}));
    EXPECT_FALSE(store.DeleteStrain(alpha.ID)); // gone now
    EXPECT_FALSE(store.DeleteStrain(0));
}

TEST_F(StrainTest, SummaryCountsPlantsAndAveragesNonZeroHarvests) {
    Strain alpha = MakeStrain("Alpha");
    ASSERT_TRUE(store.AddStrain(alpha));
    Strain empty = MakeStrain("Empty");
    ASSERT_TRUE(store.AddStrain(empty));

    StrainSummary summary;
    // A leftover count has to be overwritten with 0 even when the strain has no plants.
    summary.PlantCount = 99;
    ASSERT_TRUE(store.GetStrainSummary(empty.ID, summary));
    EXPECT_EQ(summary.StrainID, empty.ID);
    EXPECT_EQ(summary.Name, "Empty");
    EXPECT_EQ(summary.PlantCount, 0);
    EXPECT_EQ(summary.HarvestCount, 0);
    // With no harvests the averages are 0, not an undefined division by zero.
    EXPECT_EQ(summary.AvgDryWeightG, 0.0);
    EXPECT_EQ(summary.AvgQualityRating, 0.0);

    MakePlant("Veg one", "Alpha");
    MakePlant("Veg two", "Alpha");
    Plant harvested = MakePlant("Done", "Alpha");
    MakePlant("Other case", "ALPHA");
    HarvestRecord harvest;
    harvest.DryWeightG = 100;
    harvest.HarvestDate = "2024-06-01";
    // Saving a harvest also moves the plant to the harvested stage: three plants were made alike,
    // and the summary below finds 2 in veg and 1 harvested. "ALPHA" is a different name and is not
    // counted.
    ASSERT_TRUE(store.SaveHarvest(harvested, harvest));
    ASSERT_TRUE(store.GetStrainSummary(alpha.ID, summary));
    EXPECT_EQ(summary.PlantCount, 3);
    EXPECT_EQ(summary.VegCount, 2);
    EXPECT_EQ(summary.HarvestedCount, 1);
    // Counts cannot be negative, so a sum of 0 shows that no plant landed in any of these stages.
    EXPECT_EQ(summary.SeedCount + summary.CloneCount + summary.FlowerCount + summary.DryCount +
                  summary.CureCount + summary.ArchivedCount,
              0);
    EXPECT_EQ(summary.HarvestCount, 1);
    EXPECT_DOUBLE_EQ(summary.AvgDryWeightG, 100.0);
    EXPECT_DOUBLE_EQ(summary.AvgQualityRating, 0.0);

    // A second harvest with no weight is left out of the weight average.
    Plant flower = MakePlant("Flower", "Alpha");
    flower.Stage = PlantStage::Flower;
    ASSERT_TRUE(store.UpdatePlant(flower));
    Plant rated = MakePlant("Rated", "Alpha");
    HarvestRecord ratedHarvest;
    ratedHarvest.QualityRating = 7.5;
    ASSERT_TRUE(store.SaveHarvest(rated, ratedHarvest));
    ASSERT_TRUE(store.GetStrainSummary(alpha.ID, summary));
    // The earlier 3 plants plus Flower and Rated make 5.
    EXPECT_EQ(summary.PlantCount, 5);
    EXPECT_EQ(summary.FlowerCount, 1);
    EXPECT_EQ(summary.HarvestedCount, 2);
    EXPECT_EQ(summary.HarvestCount, 2);
    // The weights are 100 and 0, and a plain mean would give 50; leaving out the zero gives 100.
    // The ratings 0 and 7.5 give 7.5 instead of 3.75 in the same way. HarvestCount still counts
    // both harvests, so it is not the divisor of either average.
    EXPECT_DOUBLE_EQ(summary.AvgDryWeightG, 100.0);
    EXPECT_DOUBLE_EQ(summary.AvgQualityRating, 7.5);

    // Unlike GetStrain, a failed summary resets its output, so old numbers cannot be taken for
    // those of the unknown strain.
    summary.Name = "stale";
    EXPECT_FALSE(store.GetStrainSummary(4242, summary));
    EXPECT_EQ(summary.StrainID, 0);
    EXPECT_EQ(summary.Name, "");
    EXPECT_EQ(summary.PlantCount, 0);
}

} // namespace

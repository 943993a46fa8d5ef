#pragma once

#include "tests/store/StoreTest.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Every table's rows as values, row ids and mirror links left out (a
// mirror shows as its event's date, type and details), sorted, so two
// databases with the same log compare equal.
using TableRows = std::map<std::string, std::vector<std::vector<std::string>>>;
TableRows RowsIdsAside(sqlite3* db);

// A store test with a varied grow log: strains, a mother with two
// generations of clones, events, care entries, photos, harvests with every
// field, an archived plant with a harvest, and health and journal records
// that backups leave out.
class BackupTest : public StoreTest {
protected:
    void TearDown() override;

    void PopulateLog();
    // A second, empty database in the same folder.
    PlantStore& OpenOther();
    std::string BackupPath(const std::string& name = "backup.json") const;

    Plant mother;
    Plant clone;
    Plant grandClone;
    Plant archived;
    Plant loner;

    std::unique_ptr<PlantDatabase> otherDatabase;
    std::unique_ptr<PlantStore> otherStore;
};

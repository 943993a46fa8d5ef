#pragma once

#include "store/PlantRecords.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The main window's lists of plants and strains kept in the store's order
// while one record at a time changes, so that they read as the store would
// list them again: plants by strain, then name; strains by name; equal
// texts by ID, so that no two records tie and a list kept in step equals
// one read afresh.

// The grow log's case-blind order of texts: bytes compared with the ASCII
// letters folded, a prefix first. Below 0, 0 or above 0.
int CompareNoCase(std::string_view a, std::string_view b);
bool PlantSortsBefore(const Plant& a, const Plant& b);
bool StrainSortsBefore(const Strain& a, const Strain& b);

// The index of the plant of uuid in a list in the store's order, looked for
// first among the plants of hint's strain and name (the record as the list
// may still hold it), then in the whole list; plants.size() when none.
size_t FindPlantIndex(const std::vector<Plant>& plants, const std::string& uuid, const Plant& hint);
size_t FindStrainIndex(const std::vector<Strain>& strains, int64_t id);

// The entry at becomes stored, moved to where the store's order puts it;
// its index now.
size_t ReplacePlant(std::vector<Plant>& plants, size_t at, Plant stored);
size_t ReplaceStrain(std::vector<Strain>& strains, size_t at, Strain stored);

// The plants of strain from belong to strain to, as the store renames them
// with their strain record, and move to their places. False when plants of
// strain to were listed already (named a strain that did not exist): they
// now join the renamed strain's group.
bool RenamePlantsStrain(std::vector<Plant>& plants, const std::string& from, const std::string& to);

// Rows of one kind in the store's order of a plant's dated rows: by date
// (compared byte by byte), equal dates by ID, oldest or newest first; stable.
template <typename Record>
void SortByDateThenId(std::vector<Record>& rows, std::string Record::*date, bool newestFirst) {
    std::stable_sort(
        rows.begin(), rows.end(), [date, newestFirst](const Record& a, const Record& b) {
            const Record& first = newestFirst ? b : a;
            const Record& second = newestFirst ? a : b;
            return first.*date != second.*date ? first.*date < second.*date : first.ID < second.ID;
        });
}

#pragma once

#include "store/PlantRecords.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class PlantStore;

// The main window's records that its property grid and timeline read and
// write; the window owns them and binds them once, the helpers keep the
// references. store is null while no database is open: then nothing is
// read or stored.
struct GrowLogRecords {
    PlantStore* store;
    std::vector<Plant>& plants;
    std::vector<Strain>& strains;
    Plant& selectedPlant;
    Strain& selectedStrain;
    StrainSummary& strainSummary;
    HarvestRecord& selectedHarvest;
    bool& plantSelected;
    bool& strainSelected;
    bool& harvestExists;
};

// What the helpers ask of the main window. Every member may be empty.
struct GrowLogActions {
    // The one line of status text.
    std::function<void(const std::string&)> setStatus;
    // The status line of plant counts.
    std::function<void()> updateStatus;
    // A save succeeded: the counts again, over any failure text that stood,
    // or, when notice is not empty, the notice (what was typed and not
    // stored); the same notice comes again with each save while the grower
    // types on in that field, and is logged once.
    std::function<void(const std::string& notice)> saved;
    // The whole window again: lists, tree, grid, timeline. It may run
    // later, so that no widget is freed inside its own handler.
    std::function<void()> reload;
    // The tree again from the plants and strains in memory.
    std::function<void()> rebuildTree;
    // One record of the lists changed as stored: plants[at] was before (as
    // the tree shows it), or strains[at] was before (its plants renamed
    // with it). The tree follows that record alone.
    std::function<void(const Plant& before, size_t at)> plantStored;
    std::function<void(const Strain& before, size_t at)> strainStored;
    // The selected plant's timeline again from the store (a harvest save
    // writes its Harvest event).
    std::function<void()> loadTimeline;
    // Writes are on: a field left now can be judged and stored.
    std::function<bool()> canWrite;

    // canWrite's answer; true while it is unset.
    bool CanWrite() const { return !canWrite || canWrite(); }
};

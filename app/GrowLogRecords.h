#pragma once

#include "store/PlantRecords.h"

#include <cstddef>
#include <cstdint>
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
    // A save stored a draft, or the grower moved on from a field whose typed
    // text the file kept out: the status line as the drafts of the window
    // now give it (what they hold unstored, and why; else the counts), over
    // any text that stood.
    std::function<void()> saved;
    // The status line as the drafts of every window give it now, what
    // waits for a lock in any of them too (DraftsStatusText); for a refusal.
    std::function<std::string()> draftsText;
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
    // Which grow log is open: a new number once the file at its path is
    // another than the one opened. A draft is stored only into its own.
    std::function<uint64_t()> openFile;

    // canWrite's answer; true while it is unset.
    bool CanWrite() const { return !canWrite || canWrite(); }
    // openFile's answer; 0 while it is unset.
    uint64_t OpenFile() const { return openFile ? openFile() : 0; }
};

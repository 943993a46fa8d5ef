#pragma once

#include "app/GLRhizodesk.h"

#include <string>

// Stores plants spread over strains in the main window's open grow log, in
// one transaction: plant p in strain p % strains, stages in turn, seed and
// clone dates spread over nine months. From first on, a grow log that holds
// plants 0..first-1 (and so the strains) grows to plants.
inline void AddPlantsInStrains(GLRhizodesk& window, long plants, int strains, long first = 0) {
    PlantStore& store = *window.plantStore;
    window.database.Exec("BEGIN;");
    for (int s = 0; first == 0 && s < strains; ++s) {
        Strain strain;
        strain.Name = "Strain " + std::to_string(s);
        store.AddStrain(strain);
    }
    for (long p = first; p < plants; ++p) {
        Plant plant;
        plant.Name = "Plant " + std::to_string(p);
        plant.Strain = "Strain " + std::to_string(p % strains);
        plant.Stage = static_cast<PlantStage>(p % kPlantStageCount);
        plant.SeedDate = "2024-0" + std::to_string(1 + p % 9) + "-1" + std::to_string(p % 10);
        plant.CloneDate = plant.SeedDate;
        store.AddPlant(plant);
    }
    window.database.Exec("COMMIT;");
}

// Fills the grow log as above, reloads the window and selects the first
// plant of the tree, which gets the given number of timeline events.
inline void FillGrowLog(GLRhizodesk& window, long plants, int strains, int events) {
    AddPlantsInStrains(window, plants, strains);
    window.Reload();
    PlantStore& store = *window.plantStore;
    const Plant& chosen = window.plants.front();
    for (int e = 0; e < events; ++e) {
        PlantEvent event;
        event.PlantUUID = chosen.UUID;
        event.EventDate = "2024-06-" + std::to_string(10 + e % 20);
        event.EventType = static_cast<PlantEventType>(e % kPlantEventTypeCount);
        event.Details = "Event " + std::to_string(e) + " of the selected plant";
        store.AddEvent(event);
    }
    window.SelectPlant(chosen.UUID);
}

/*
 * Forwards the records' load, save and delete calls to the PlantStore passed in; in each Save, ID
 * alone picks insert or update.
 */
#include "store/PlantRecords.h"

#include "store/PlantStore.h"

bool Plant::Load(PlantStore& store, const std::string& uuid) {
    return store.FindPlant(uuid, *this);
}

// Not const because the insert fills in ID, so a second Save of the same record updates its row
// instead of adding another.
bool Plant::Save(PlantStore& store) {
    return ID != 0 ? store.UpdatePlant(*this) : store.AddPlant(*this);
}

bool Plant::Delete(PlantStore& store) const {
    return store.DeletePlant(UUID);
}

// The store's answer is dropped, so the caller has to look at the copy's ID.
Plant Plant::Duplicate(PlantStore& store) const {
    Plant copy;
    store.DuplicatePlant(*this, copy);
    return copy;
}

bool PlantEvent::Save(PlantStore& store) {
    return ID != 0 ? store.UpdateEvent(*this) : store.AddEvent(*this);
}

bool PlantEvent::Delete(PlantStore& store) const {
    return store.DeleteEvent(ID);
}

bool CareEntry::Save(PlantStore& store) {
    return ID != 0 ? store.UpdateCareEntry(*this) : store.AddCareEntry(*this);
}

bool CareEntry::Delete(PlantStore& store) const {
    return store.DeleteCareEntry(ID);
}

bool PlantPhoto::Save(PlantStore& store) {
    return ID != 0 ? store.UpdatePhoto(*this) : store.AddPhoto(*this);
}

bool PlantPhoto::Delete(PlantStore& store) const {
    return store.DeletePhoto(UUID);
}

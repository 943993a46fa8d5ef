#pragma once

#include "store/PlantRecords.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PlantDatabase;
class StoreStatement;

// The statement layer over an open PlantDatabase: one operation per SQL
// statement (or per group that must succeed together), each answering true
// or false and recording no message. Statements are fixed texts with bound
// values, prepared and finalized within the operation. The multi-row writes
// run in one transaction ("BEGIN IMMEDIATE;", or a savepoint when the
// caller already holds a transaction) and leave nothing behind on failure.
// A list answers false, with the list emptied, when its query fails at any
// row; an UPDATE or DELETE of a key that matches no row answers false.
// The database must stay open for as long as the store exists.
class PlantStore {
public:
    explicit PlantStore(PlantDatabase& database) : database_(&database) {}

    PlantDatabase& Database() const { return *database_; }

    // --- Strains ---

    // Makes sure a strain of that name exists (an empty name is fine and
    // adds nothing). Changes Strains only when the name is new.
    bool EnsureStrain(const std::string& name);
    // Every strain, by name without regard to case, equal names by ID.
    bool ListStrains(std::vector<Strain>& strains);
    // Fills strain from the row of id; false, strain untouched, when none.
    bool GetStrain(int64_t id, Strain& strain);
    // Needs a non-empty name that no strain has; inserts and sets strain.ID.
    bool AddStrain(Strain& strain);
    // Needs a stored ID and a non-empty name; in one transaction updates the
    // row and renames the strain text of every plant that carried the old
    // name (exact match). False, nothing changed, when refused.
    bool UpdateStrain(const Strain& strain);
    // Deletes the strain of id; false while a plant carries its name or when
    // no strain has that id.
    bool DeleteStrain(int64_t id);
    // Counts the strain's plants (all, and per stage) and harvests, and
    // averages dry weight and quality with zeros left out; summary is reset
    // first, false when no strain has that id.
    bool GetStrainSummary(int64_t strainId, StrainSummary& summary);

    // --- Plants ---

    // Whether plant.MotherUUID may be stored: empty, or a stored plant whose
    // chain of mothers neither comes back to plant.UUID nor loops.
    bool ValidateMother(const Plant& plant);
    // Every plant by strain, then name, without regard to case, then by ID;
    // mothers as UUIDs.
    bool ListPlants(std::vector<Plant>& plants);
    // Fills plant with the stored plant of uuid; false, plant untouched, when none.
    bool FindPlant(const std::string& uuid, Plant& plant);
    // Stores the plant's strain name, gives an empty UUID a new one (kept
    // even when refused), checks the mother and inserts; sets plant.ID.
    bool AddPlant(Plant& plant);
    // Stores the strain name, checks the mother and updates the row of
    // plant.UUID (ID is not used); false when no plant has that UUID.
    bool UpdatePlant(const Plant& plant);
    // Deletes the plant of uuid with its events, care entries, harvest,
    // photo links, health observations and journal entries; its clones keep
    // no mother. False when no plant has that UUID.
    bool DeletePlant(const std::string& uuid);
    // Stores a copy of source as copy: new UUID, "<name> copy", no mother;
    // copy.ID is 0 unless the insert succeeded.
    bool DuplicatePlant(const Plant& source, Plant& copy);

    // --- Timeline events ---

    // The plant's events, newest date first, then higher ID first.
    bool ListEvents(const std::string& plantUuid, std::vector<PlantEvent>& events);
    // Needs PlantUUID; inserts and sets event.ID.
    bool AddEvent(PlantEvent& event);
    // AddEvent for many events at once (an import, say): one transaction and
    // one prepared statement. False, nothing stored, when any is refused.
    bool AddEvents(std::span<PlantEvent> events);
    // Needs ID and PlantUUID; updates date, type and details of that event
    // of that plant; false when there is none.
    bool UpdateEvent(const PlantEvent& event);
    // Deletes the event of id; a care entry or harvest it mirrored loses the
    // link. False when there is none.
    bool DeleteEvent(int64_t id);

    // --- Care entries and their "Feed"/"Water" mirror events ---

    // "<product> | <ml> ml | EC <ec> | pH <ph> | Runoff <ml> ml | <notes>",
    // leaving out empty texts and values that are not above 0.
    static std::string CareDetailsText(const CareEntry& entry);
    // The plant's care entries, newest first; a lost mirror reads as 0.
    bool ListCareEntries(const std::string& plantUuid, std::vector<CareEntry>& entries);
    // Needs PlantUUID; in one transaction inserts the mirror event and the
    // entry; sets entry.TimelineEventID and entry.ID.
    bool AddCareEntry(CareEntry& entry);
    // AddCareEntry for many entries at once, all in one transaction with
    // the statements prepared once. False, nothing stored, when any is refused.
    bool AddCareEntries(std::span<CareEntry> entries);
    // Needs ID and PlantUUID; in one transaction rewrites the mirror (or
    // inserts a new one when the linked event is gone, belongs to another
    // plant or entry, or is no care event; then sets entry.TimelineEventID)
    // and updates the entry; false when that entry of that plant is missing.
    bool UpdateCareEntry(CareEntry& entry);
    // In one transaction deletes the entry of id and its mirror event;
    // false when there is no such entry.
    bool DeleteCareEntry(int64_t id);

    // --- Harvests and their "Harvest" mirror events ---

    // "Wet <g> g | Dry <g> g | Seeds <n> | Quality <q>/10 | <cure> | <notes>",
    // leaving out empty texts and values that are not above 0.
    static std::string HarvestDetailsText(const HarvestRecord& harvest);
    // Resets harvest, then fills it with the plant's harvest; false when none.
    bool GetHarvest(const std::string& plantUuid, HarvestRecord& harvest);
    // As GetHarvest, but tells a plant without a harvest (true, found false)
    // from a query that failed (false).
    bool LookUpHarvest(const std::string& plantUuid, HarvestRecord& harvest, bool& found);
    // Needs plant.UUID. Sets harvest.PlantUUID and an empty HarvestDate to
    // today; in one transaction writes the mirror event (as UpdateCareEntry
    // does), inserts (ID 0) or updates the record and marks the stored plant
    // Harvested on that date. On success sets harvest.ID and TimelineEventID
    // and plant.Stage and HarvestDate; on failure the plant record is untouched.
    bool SaveHarvest(Plant& plant, HarvestRecord& harvest);
    // In one transaction deletes the plant's harvest and its mirror event;
    // the plant keeps its stage and date. False when it has no harvest.
    bool DeleteHarvest(const std::string& plantUuid);

    // --- Photo links ---

    // The plant's photo links, newest first.
    bool ListPhotos(const std::string& plantUuid, std::vector<PlantPhoto>& photos);
    // Needs PlantUUID and FilePath; gives an empty UUID a new one (kept even
    // when refused); inserts and sets photo.ID.
    bool AddPhoto(PlantPhoto& photo);
    // Needs ID, UUID, PlantUUID and FilePath; updates date, path and caption
    // of the photo of that UUID and plant; false when there is none.
    bool UpdatePhoto(const PlantPhoto& photo);
    // Removes the link of uuid (never the file); false when there is none.
    bool DeletePhoto(const std::string& uuid);

    // --- Health observations (severity kept within 1..5) ---

    bool ListHealthObservations(const std::string& plantUuid,
                                std::vector<HealthObservation>& observations);
    // Needs PlantUUID and Issue; clamps observation.Severity in the record,
    // inserts and sets observation.ID.
    bool AddHealthObservation(HealthObservation& observation);
    // Needs ID, PlantUUID and Issue; stores date, issue, clamped severity
    // (the record keeps its value), treatment and notes; false when that
    // observation of that plant is missing.
    bool UpdateHealthObservation(const HealthObservation& observation);
    // Deletes the observation of id; false when there is none.
    bool DeleteHealthObservation(int64_t id);

    // --- The grower's changes to a stored record ---
    //
    // Each takes the record as the program read it (base) and as the
    // grower changed it (record, with base's keys). In one transaction it
    // reads the stored row of those keys and merges field by field
    // (MergeChanges): a field the grower left as in base keeps what the file
    // holds now; a field the grower changed is written, unless the file
    // changed it too since base, when the file's value stays and the field's
    // name (its member's, "Tent") goes into notStored. It writes with the
    // record's update operation above, so its rules hold; on success record
    // becomes the row as stored. False, record and the file unchanged and
    // notStored empty, when the row is gone (then *rowGone, when given, is
    // set; EngineCode SQLITE_OK) or a statement or that update fails.
    bool SavePlantChanges(const Plant& base, Plant& plant, std::vector<std::string>& notStored,
                          bool* rowGone = nullptr);
    bool SaveStrainChanges(const Strain& base, Strain& strain, std::vector<std::string>& notStored,
                           bool* rowGone = nullptr);
    bool SaveEventChanges(const PlantEvent& base, PlantEvent& event,
                          std::vector<std::string>& notStored, bool* rowGone = nullptr);
    bool SaveCareChanges(const CareEntry& base, CareEntry& entry,
                         std::vector<std::string>& notStored, bool* rowGone = nullptr);
    bool SavePhotoChanges(const PlantPhoto& base, PlantPhoto& photo,
                          std::vector<std::string>& notStored, bool* rowGone = nullptr);
    // The stored severity is the clamped one (1..5), as record says after.
    bool SaveHealthChanges(const HealthObservation& base, HealthObservation& observation,
                           std::vector<std::string>& notStored, bool* rowGone = nullptr);
    // The plant's harvest through SaveHarvest (its mirror event, and the
    // plant marked Harvested on the harvest's date, which plant then
    // carries). A base that was not stored (ID 0) while the plant still has
    // no harvest is added as the grower made it; one stored since is merged
    // with base as the record the grower started from. False, with
    // *rowGone, when the plant is gone, or base was stored and the plant's
    // harvest is gone.
    bool SaveHarvestChanges(Plant& plant, const HarvestRecord& base, HarvestRecord& harvest,
                            std::vector<std::string>& notStored, bool* rowGone = nullptr);
    // "Flip to Flower" of the plant as the program read it (base), in one
    // transaction: the stored plant goes to stage Flower, taking
    // event.EventDate as its flip date when the file holds none, and event
    // (of that plant) is inserted, setting event.ID; the plant's other
    // fields stay as the file holds them. On success plant becomes the row
    // as stored. When the file's stage changed since base to another than
    // Flower, the flip is no longer the grower's: false, nothing stored,
    // with "Stage" in notStored. False, nothing stored and notStored empty,
    // when the row is gone (*rowGone) or a statement fails.
    bool FlipToFlower(const Plant& base, Plant& plant, PlantEvent& event,
                      std::vector<std::string>& notStored, bool* rowGone = nullptr);

    // --- Journal entries ---

    bool ListJournalEntries(const std::string& plantUuid, std::vector<JournalEntry>& entries);
    // Needs PlantUUID; inserts and sets entry.ID.
    bool AddJournalEntry(JournalEntry& entry);
    // Needs ID and PlantUUID; updates date, type and details of that entry
    // of that plant; false when there is none.
    bool UpdateJournalEntry(const JournalEntry& entry);
    // Deletes the entry of id; false when there is none.
    bool DeleteJournalEntry(int64_t id);

private:
    // Runs a prepared (or reset) event INSERT for event; needs its PlantUUID.
    static bool InsertEvent(StoreStatement& insert, PlantEvent& event);
    // Writes the mirror event of an entry inside the caller's transaction:
    // rewrites the event of mirror.ID when it still is this entry's mirror,
    // else inserts mirror as a new one and sets mirror.ID.
    bool WriteMirrorEvent(const char* updateSql, int64_t ownerId, PlantEvent& mirror);

    PlantDatabase* database_;
};

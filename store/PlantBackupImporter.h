#pragma once

#include <string>

class PlantStore;

// Needs an open store. Merges the backup file at path into the database,
// deleting nothing: strains by name and plants by UUID are updated or
// added, mother links restored, and each plant's events, care entries and
// photo links added unless an equal one is stored; a harvest replaces the
// stored one's values. Plants keep the stage and harvest date the backup
// gives them. The file is read as a stream, one plant at a time, so memory
// does not grow with it. All or nothing: it runs in one transaction (a
// savepoint when the caller holds one) and any failure leaves the database
// as it was. False, with the reason in *error (when given), for a file that
// cannot be read, is no single JSON document (cut short, followed by more
// than white space, or with a member twice in one object), is no backup of
// this format ("Unsupported plant backup format.", whatever the place of
// its format and version members), holds a member of the wrong type, or
// cannot be stored.
bool ImportPlantBackup(PlantStore& store, const std::string& path, std::string* error = nullptr);

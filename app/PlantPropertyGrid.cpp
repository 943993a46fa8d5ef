/*
 * Shows the selected strain or plant as editable rows and carries what is typed into the store
 * through three sets of drafts: strains, plants and harvests. A key enters a draft through
 * TypeField, TypeNotes or TypeChoice, SaveChange stores the draft, and ShowStored redraws just the
 * fields where the file holds something else. Numbers and harvest dates wait in the draft until
 * FinishField. storedStrain_ and storedPlant_ are the record the rows were built for, which may
 * differ from the selection in records_ until BuildProperties runs. Drafts that a lock kept from
 * the file outlive the rows and are tried again.
 */
#include "app/PlantPropertyGrid.h"

#include "app/GrowLogLists.h"
#include "app/GrowLogNumbers.h"
#include "app/HarvestRule.h"
#include "app/MotherCandidates.h"
#include "app/PlantDerivedRows.h"
#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"
#include "store/PlantEnums.h"
#include "store/PlantStore.h"
#include "store/RecordField.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLTable.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

constexpr uint32_t kNotesAreaId = 44040;
constexpr uint32_t kStageDropdownId = 44041;
constexpr uint32_t kMotherDropdownId = 44042;
constexpr uint32_t kStrainDropdownId = 44043;
constexpr uint32_t kFirstHarvestNumberId = 44050;
constexpr uint32_t kSexDropdownId = 44065;
constexpr uint32_t kFirstDateRowId = 45000;

constexpr double kTextRowPx = 36.0;
constexpr double kDateRowPx = 30.0;
constexpr double kValueRowPx = 28.0;

constexpr const char* kStrainFailed = "Could not save strain.";
constexpr const char* kHarvestFailed = "Could not save harvest details.";

// The kinds of record whose fields' labels the grid keeps (FieldLabel).
constexpr const char* kStrainKind = "strain";
// These words serve twice: in messages, such as plant "X", and as the first half of the keys in
// labels_, so that the Notes column can carry one label for a plant and another for its harvest.
constexpr const char* kPlantKind = "plant";
constexpr const char* kHarvestKind = "harvest record";

// Item i is the name of value i, so the enum has to run from 0 to count - 1 without gaps. The
// lists built from this are read back by name, not by position.
std::vector<std::string> EnumNames(int32_t count, const char* (*name)(int32_t)) {
    std::vector<std::string> names;
    for (int32_t value = 0; value < count; ++value) {
        names.emplace_back(name(value));
    }
    return names;
}

std::vector<std::string> StageNames() {
    return EnumNames(kPlantStageCount,
                     [](int32_t v) { return StageName(static_cast<PlantStage>(v)); });
}

std::vector<std::string> SexNames() {
    return EnumNames(kPlantSexCount, [](int32_t v) { return SexName(static_cast<PlantSex>(v)); });
}

// The first item equal to text, without notification; nothing when none is.
void SelectItem(GLDropdown* list, const std::string& text) {
    if (list == nullptr) {
        return;
    }
    const std::vector<std::string>& items = list->GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            list->SetSelectedIndex(static_cast<int>(i), false);
            return;
        }
    }
}

// The last position from 1 on whose value is value, else 0.
int LastChoiceOf(const std::vector<std::string>& choices, const std::string& value) {
    // Position 0 is not compared and doubles as the answer for no match: with the choices "", "A",
    // "B", "A" the value "A" gives 3, and "C" gives 0.
    int found = 0;
    for (size_t i = 1; i < choices.size(); ++i) {
        if (choices[i] == value) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

// The value at the list's selection when it lies within the choices.
bool ChosenValue(const GLDropdown* list, const std::vector<std::string>& choices,
                 std::string& value) {
    // On false, value is left as it was, and TypeChoice then finds no column to write.
    if (list == nullptr || list->selectedIndex < 0 ||
        static_cast<size_t>(list->selectedIndex) >= choices.size()) {
        return false;
    }
    value = choices[list->selectedIndex];
    return true;
}

const std::string* SelectedItem(const GLDropdown* list) {
    return list != nullptr ? list->GetItem(list->selectedIndex) : nullptr;
}

// A stored value into its field or notes area, without notifying: whole,
// also when it is longer than what the grower may type there, so that a
// save of another field never stores it cut. In the one the grower types
// into, the caret goes to its end: where the file's value replaced what was
// typed, the field lets go of the keys (LetGoOfKeptFields), and entered
// again it edits that value from its end.
template <typename Editor>
void ShowStoredText(Editor& editor, const std::string& text) {
    // The limit only grows: a stored text of 80 bytes in a field limited to 60 raises it to 80,
    // and it stays there as long as the editor lives. The floor of 1 matters for a negative limit,
    // which as a size_t would be huge and would never be raised.
    if (text.size() > static_cast<size_t>(std::max(editor.maxLength, 1))) {
        editor.maxLength = static_cast<int32_t>(text.size());
    }
    editor.SetText(text, false);
    if (!editor.HasFocus()) {
        return;
    }
    // The two kinds of editor name their caret move differently, so the call is picked at compile
    // time. Date pickers come in as GLTextInput and take the second branch.
    if constexpr (std::is_same_v<Editor, GLTextArea>) {
        editor.MoveCaret(static_cast<int>(editor.text.size()), false);
    } else {
        editor.MoveCursorToEnd();
    }
}

// A height of 0 stands for none entered and shows as an empty field rather than as a number.
std::string HeightText(double cm) {
    return cm > 0.0 ? FormatFixed(cm, 1) : std::string();
}

// The harvest rows' texts of the stored record (empty without one).
std::string HarvestValueText(double value, bool stored) {
    // Unlike a height, a 0 in a stored harvest is shown, so a weight of 0 can be told from a plant
    // without a harvest record.
    return stored ? FormatFixed(value, 1) : std::string();
}

// A stored count of 0 shows as empty, unlike the weight and the quality.
std::string SeedYieldText(int32_t seeds, bool stored) {
    return stored && seeds > 0 ? std::to_string(seeds) : std::string();
}

using Kind = GridField::Kind;
using Access = GridField::Access;
using Target = GridField::Target;

// How each kind of stored value passes into a field's text and back.
Access StrainText(std::string Strain::*text) {
    // The member pointer is captured by value, so one builder serves each text column of a strain.
    // The writer goes through into.strain, which TargetOf sets for a Strain draft; used with
    // another record's target it would have no strain to write to.
    return {[text](const GrowLogRecords& records) { return records.selectedStrain.*text; },
            [text](const std::string& typed, const Target& into) { into.strain->*text = typed; }};
}

Access StrainWeeks(int32_t Strain::*weeks) {
    return {[weeks](const GrowLogRecords& records) {
                return std::to_string(records.selectedStrain.*weeks);
            },
            [weeks](const std::string& typed, const Target& into) {
                into.strain->*weeks = ParseFloweringWeeks(typed);
            }};
}

// A text or a date of the plant.
Access PlantText(std::string Plant::*text) {
    return {[text](const GrowLogRecords& records) { return records.selectedPlant.*text; },
            [text](const std::string& typed, const Target& into) { into.plant->*text = typed; }};
}

Access PlantHeight(double Plant::*cm) {
    return {[cm](const GrowLogRecords& records) { return HeightText(records.selectedPlant.*cm); },
            [cm](const std::string& typed, const Target& into) {
                into.plant->*cm = ParsePositiveNumber(typed);
            }};
}

// A value of the plant's harvest: shown from the stored record (empty
// without one), read into the harvest's draft as the harvest rule reads it.
template <typename Value>
Access HarvestValue(Value HarvestRecord::*stored, std::string (*text)(Value, bool),
                    Value (*read)(const std::string&)) {
    // The third function gives the stored value as a double, whatever its own type is, so that
    // ShowsOther can compare a seed count and a weight in the same way.
    return {[stored, text](const GrowLogRecords& records) {
                return text(records.selectedHarvest.*stored, records.harvestExists);
            },
            [stored, read](const std::string& typed, const Target& into) {
                into.harvest->*stored = read(typed);
            },
            [stored](const HarvestRecord& record) { return static_cast<double>(record.*stored); }};
}

// A record of a draft as what a field's text is written into.
template <typename Record>
Target TargetOf(Record& record) {
    // Sets the one pointer that fits the record's type, decided at compile time. An Access
    // therefore has to be used with the type of record it was built for.
    Target into;
    if constexpr (std::is_same_v<Record, Strain>) {
        into.strain = &record;
    } else if constexpr (std::is_same_v<Record, Plant>) {
        into.plant = &record;
    } else {
        into.harvest = &record;
    }
    return into;
}

// The field's text written into a draft's record; none (the text waits)
// unless write. Used at once: it refers to field and text.
template <typename Record>
std::function<void(Record&)> WriteOf(const GridField& field, const std::string& text, bool write) {
    if (!write) {
        return {};
    }
    return [&field, &text](Record& record) { field.access.write(text, TargetOf(record)); };
}

// Whether a and b hold the same value of the named field: a grid field's
// key is its column's name.
template <typename Record>
bool SameField(const std::string& name, const Record& a, const Record& b) {
    // A name that has no column counts as unchanged, which leaves the field's text alone.
    const RecordField<Record>* field = ColumnNamed<Record>(name);
    return field == nullptr || field->same(a, b);
}

// Whether the field, after a store of the record from before, shows
// another value than stored holds: what was typed keeps its text ("12." is
// 12) unless the file holds another value (one changed elsewhere
// meanwhile); a field not typed into (text null) shows before's value. A
// harvest number compares as typed, so that one the store took otherwise
// (a quality above 10, a seed yield with decimals) shows as stored.
template <typename Record>
bool ShowsOther(const GridField& field, const Record& before, const Record& stored,
                const std::string* text) {
    // A quality typed as "12" against a stored 10 differs by 2, so the field is redrawn; "8."
    // against a stored 8 differs by 0 and keeps its text. The tolerance absorbs rounding in the
    // doubles.
    if constexpr (std::is_same_v<Record, HarvestRecord>) {
        const double shown =
            text != nullptr ? ParsePositiveNumber(*text) : field.access.storedNumber(before);
        return std::fabs(shown - field.access.storedNumber(stored)) > 1e-9;
    } else {
        if (text == nullptr) {
            return !SameField(field.key, before, stored);
        }
        // The text is written into a copy of the stored record by the field's own writer, and then
        // this one column is compared. The text is thus read here exactly as it was read for the
        // draft.
        Record read = stored;
        field.access.write(*text, TargetOf(read));
        return !SameField(field.key, read, stored);
    }
}

} // namespace

// Builds the callbacks with which PendingEdits words its messages about strains and plants: the
// quoted name, a column's label, the failure text for an empty name (an empty string for any
// other), and the text of a failed save. They outlive this call, so kind is captured by value and
// the labels are looked up through this when needed.
template <typename Record>
typename PendingEdits<Record>::Names PlantPropertyGrid::NamedRecord(const std::string& kind) {
    return {kind, [kind](const Record& record) { return kind + " \"" + record.Name + "\""; },
            // Every field of the draft was typed into: PendingEdits names
            // it with its text, the row giving the label.
            [this, kind](const std::string& name, const Record&) {
                return TypedValue{FieldLabel(kind, name), std::string()};
            },
            [kind](const Record& record, const PlantStore& store) {
                return record.Name.empty() ? NamedSaveFailureText(kind, true, store)
                                           : std::string();
            },
            // A name another strain has is named as such.
            [kind](const std::string&, const PlantStore& store) {
                return NamedSaveFailureText(kind, false, store);
            }};
}

// Strains and plants are saved by store methods directly. A harvest goes through
// SaveHarvestOfItsPlant, since it has to be stored together with its plant. The callbacks given to
// the draft sets hold this and read actions_ and the records when they run, so the object has to
// stay at the address where it was made.
PlantPropertyGrid::PlantPropertyGrid(const GrowLogRecords& records, GrowLogActions actions)
    : records_(records), actions_(std::move(actions)),
      strainDrafts_(&PlantStore::SaveStrainChanges, StrainFields(),
                    NamedRecord<Strain>(kStrainKind), [this] { return actions_.OpenFile(); }),
      plantDrafts_(&PlantStore::SavePlantChanges, PlantFields(), NamedRecord<Plant>(kPlantKind),
                   [this] { return actions_.OpenFile(); }),
      harvestDrafts_(
          [this](PlantStore& store, const HarvestRecord& base, HarvestRecord& harvest,
                 std::vector<std::string>& notStored, bool* gone) {
              return SaveHarvestOfItsPlant(store, base, harvest, notStored, gone);
          },
          HarvestFields(),
          {kHarvestKind,
           [this](const HarvestRecord& harvest) {
               return "harvest of plant \"" + PlantNameOf(harvest.PlantUUID) + "\"";
           },
           // Its date alone is in it untyped, the plant's, taken at the
           // store (StoreHarvestDraft); the others have their texts.
           [this](const std::string& name, const HarvestRecord& harvest) {
               return TypedValue{FieldLabel(kHarvestKind, name),
                                 name == "HarvestDate" ? harvest.HarvestDate : std::string()};
           },
           {},
           {},
           // Gone with its plant, the plant is named, as its own rows do.
           [](const HarvestRecord& harvest, PlantStore& store) {
               Plant plant;
               // A load that failed with an engine error does not prove the plant gone, so the
               // message then speaks of the harvest record. Only a load that found nothing, with
               // the error code at 0, names the plant.
               const bool planted =
                   plant.Load(store, harvest.PlantUUID) || store.Database().EngineCode() != 0;
               return std::string(planted ? kHarvestKind : kPlantKind);
           }},
          [this] { return actions_.OpenFile(); }) {}

// Stores a harvest draft whether or not its plant is the selected one. The selected plant is
// passed to the store itself, so what the store changes in it lands in records_. Another plant is
// loaded for the purpose and handed on through markedPlant_.
bool PlantPropertyGrid::SaveHarvestOfItsPlant(PlantStore& store, const HarvestRecord& base,
                                              HarvestRecord& harvest,
                                              std::vector<std::string>& notStored, bool* gone) {
    HarvestRecord fileBase = base;
    // A draft of a harvest not stored yet is keyed by a negative ID (ShownHarvestId). The store
    // must not see that key, so it becomes 0 in both the base and the changed record; a real ID
    // passes unchanged.
    fileBase.ID = std::max<int64_t>(fileBase.ID, 0);
    harvest.ID = std::max<int64_t>(harvest.ID, 0);
    // Stored with its plant, which the store marks harvested.
    if (records_.plantSelected && harvest.PlantUUID == records_.selectedPlant.UUID) {
        return store.SaveHarvestChanges(records_.selectedPlant, fileBase, harvest, notStored, gone);
    }
    Plant plant;
    if (!plant.Load(store, harvest.PlantUUID)) {
        // Not found, rather than not read.
        *gone = store.Database().EngineCode() == 0;
        return false;
    }
    // The draft's own date may be older than the plant's, so the plant just loaded gives it.
    // StoreHarvestDraft does the same for the harvest shown, which keeps the two records on one
    // date.
    harvest.HarvestDate = plant.HarvestDate;
    if (!store.SaveHarvestChanges(plant, fileBase, harvest, notStored, gone)) {
        return false;
    }
    // Set only after the store succeeded. Callers reset it before a store and test it afterwards
    // to learn whether a plant other than the selected one was marked and has to be followed in
    // the lists.
    markedPlant_ = plant;
    return true;
}

// A harvest not stored yet has the ID 0, which would be the same key for each plant without one.
// The negated plant ID keeps their drafts apart: plant 7 without a harvest uses -7, and with
// harvest 3 it uses 3.
int64_t PlantPropertyGrid::ShownHarvestId() const {
    return records_.selectedHarvest.ID != 0 ? records_.selectedHarvest.ID
                                            : -records_.selectedPlant.ID;
}

// The draft key goes into a copy, so selectedHarvest itself keeps its 0 and still reads as not
// stored.
HarvestRecord PlantPropertyGrid::ShownHarvest() const {
    HarvestRecord shown = records_.selectedHarvest;
    shown.ID = ShownHarvestId();
    return shown;
}

// The list is searched first, so that the draft of a plant not shown can be named too. The record
// the rows were built for covers a plant that is no longer listed.
std::string PlantPropertyGrid::PlantNameOf(const std::string& uuid) const {
    for (const Plant& plant : records_.plants) {
        if (plant.UUID == uuid) {
            return plant.Name;
        }
    }
    return storedPlant_.UUID == uuid ? storedPlant_.Name : records_.selectedPlant.Name;
}

// Both pointers are borrowed and may be null. Attaching shows nothing by itself: the rows appear
// with the next BuildProperties, which returns at once without a grid.
void PlantPropertyGrid::Attach(GLPropertyGrid* grid, GLTable* timelineTable) {
    grid_ = grid;
    timelineTable_ = timelineTable;
}

// An empty text leaves the line as it stands, so callers can pass on StatusText() without first
// asking whether there is anything to say.
void PlantPropertyGrid::SetStatus(const std::string& text) const {
    if (actions_.setStatus && !text.empty()) {
        actions_.setStatus(text);
    }
}

// Sets the text without notifying, so nothing enters a draft. Harvest numbers are not in
// propertyEditors and cannot be reached by this or by GetPropertyText; an unknown key is ignored.
void PlantPropertyGrid::SetPropertyText(const std::string& key, const std::string& text) {
    const auto found = propertyEditors.find(key);
    if (found != propertyEditors.end()) {
        found->second->SetText(text, false);
    }
}

std::string PlantPropertyGrid::GetPropertyText(const std::string& key) const {
    const auto found = propertyEditors.find(key);
    return found != propertyEditors.end() ? found->second->text : std::string();
}

// The order matters. Editing ends and drafts are settled while fields_, storedStrain_ and
// storedPlant_ still belong to the old rows; only then do the two records move to the new
// selection and the rows get cleared. Moved earlier, a text typed for the old record would be
// taken as one for the new.
void PlantPropertyGrid::BuildProperties() {
    if (grid_ == nullptr) {
        return;
    }
    // The rows go: the editing of each field ends now, and what the grower
    // typed is stored or named (FinishField).
    EndFieldEditing();
    KeepDraftsOverRebuild();
    storedStrain_ = records_.selectedStrain;
    storedPlant_ = records_.selectedPlant;
    // The grid owns the editors, and the pointers reset below are plain references into its rows.
    // They are cleared together with it, so that nothing reaches for an editor that went.
    grid_->Clear();
    fields_.clear();
    // This set holds editor addresses. A new editor at a reused address would otherwise count as
    // already told that it is full.
    fullSaid_.clear();
    propertyEditors.clear();
    notesArea = harvestNotesArea = nullptr;
    dryWeightInput = qualityInput = seedYieldInput = nullptr;
    strainDropdown = stageDropdown = sexDropdown = motherDropdown = nullptr;
    strainChoices.clear();
    motherChoices.clear();
    nextHarvestId_ = kFirstHarvestNumberId;

    if (!records_.plantSelected && !records_.strainSelected) {
        grid_->columnPairs = 1;
        grid_->AddLabelRow("Plant", "Select a plant or strain from the tree.", 32.0);
        return;
    }
    grid_->columnPairs = 2;
    // The strain flag is tested before the plant's, as it is in TypeField and PopulateProperties,
    // so that they agree on whose rows exist.
    if (records_.strainSelected) {
        BuildStrainRows();
    } else {
        BuildPlantRows();
    }
    PopulateProperties();
}

// Ending an editor runs FinishField, which can save and call the owner's actions. The editors are
// therefore gathered first, so that fields_ itself is not being walked meanwhile. StoreShownDrafts
// leaves its losses in lastLost_; clearing that before each editor keeps the losses of one field
// from being added again for the next.
void PlantPropertyGrid::EndFieldEditing(std::vector<TypedValue>* lost) {
    std::vector<GLTextInput*> editors;
    for (const GridField& field : fields_) {
        editors.push_back(field.editor);
    }
    for (GLTextInput* editor : editors) {
        lastLost_.clear();
        editor->EndEditing();
        if (lost != nullptr) {
            lost->insert(lost->end(), lastLost_.begin(), lastLost_.end());
        }
    }
}

void PlantPropertyGrid::SaveChange(bool reload) {
    // Filling the rows can set off change handlers. Without this test the values just shown would
    // be stored back as if they had been typed.
    if (populatingProperties) {
        return;
    }
    // The grower's key: another program's lock is not waited for.
    std::optional<PlantDatabase::KeystrokeScope> quick;
    // The scope is optional because it needs a database to exist. It lasts until this method
    // returns, so the whole save runs under it.
    if (records_.store != nullptr) {
        quick.emplace(records_.store->Database());
    }
    SaveProperties(reload);
}

// The handlers find their row by the editor's address each time they run and do not hold on to a
// GridField, since fields_ is a vector that moves its elements as rows are added. They are
// attached before AddField lists the row, so an event that early finds no row and is ignored.
void PlantPropertyGrid::ListenToField(GLTextInput* field, const std::string& label) {
    field->onChanged.push_back([this, field](const std::string&) {
        const GridField* row = FieldOf(field);
        if (row == nullptr || populatingProperties) {
            return;
        }
        // A number or a harvest date waits in the draft until the grower is
        // done with it.
        const bool waits = row->WaitsUntilDone();
        TypeField(*row, field->text, waits);
        if (!waits) {
            SaveChange(false);
        }
    });
    field->onDone.push_back([this, field](const std::string&) { FinishField(field); });
    field->onEntered.push_back([this, field](const std::string&) {
        // Back in the field: what the file kept there is said no more.
        const GridField* row = FieldOf(field);
        if (row == nullptr) {
            return;
        }
        const bool harvest = MoveOnFrom(row->key, row->kind == Kind::HarvestNumber ||
                                                      row->kind == Kind::HarvestDate);
        // The call stands left of the || so that the strain's and plant's drafts are told even
        // when the harvest's already had something to clear: a harvest date can be noted in both.
        if (MoveOnFrom(row->key, false) || harvest) {
            ShowDraftsStatus();
        }
    });
    // Said once while the field is typed into: keys that find no room
    // change nothing, so nothing else would tell.
    field->onFull.push_back([this, field, label](const std::string&) {
        // FinishField erases the entry, so it can be said again the next time the field is typed
        // into.
        if (fullSaid_.insert(field).second) {
            SetStatus(FieldFullText(label, static_cast<size_t>(field->maxLength)));
        }
    });
}

// Puts a text into the draft of the record shown. One that waits, or that Accepts refuses, is held
// as text only and leaves the draft's record alone, so that an unfinished value never reaches the
// file while the grower still sees what was typed.
void PlantPropertyGrid::TypeField(const GridField& field, const std::string& text, bool waits) {
    const bool write = !waits && Accepts(field, text);
    if (field.kind == Kind::HarvestNumber) {
        harvestDrafts_.Type(ShownHarvest(), field.key, text,
                            WriteOf<HarvestRecord>(field, text, write));
        return;
    }
    if (records_.strainSelected) {
        strainDrafts_.Type(storedStrain_, field.key, text, WriteOf<Strain>(field, text, write));
        return;
    }
    plantDrafts_.Type(storedPlant_, field.key, text, WriteOf<Plant>(field, text, write));
    // A harvest date dates the harvest record too: its draft holds it.
    if (field.kind == Kind::HarvestDate) {
        // The field's own writer goes into a Plant, so the harvest's draft needs another one here.
        // Left empty, the date waits in this draft just as it does in the plant's.
        std::function<void(HarvestRecord&)> date;
        if (write) {
            date = [&text](HarvestRecord& harvest) { harvest.HarvestDate = text; };
        }
        harvestDrafts_.Type(ShownHarvest(), field.key, text, date);
    }
}

// Notes take any text, so there is nothing to judge and the writer is always given. The area's
// address tells harvest notes from the other area, which strains and plants share.
void PlantPropertyGrid::TypeNotes(const GLTextArea* area, const std::string& text) {
    if (populatingProperties) {
        return;
    }
    if (area == harvestNotesArea) {
        harvestDrafts_.Type(ShownHarvest(), "Notes", text,
                            [&text](HarvestRecord& harvest) { harvest.Notes = text; });
    } else if (records_.strainSelected) {
        strainDrafts_.Type(storedStrain_, "Notes", text,
                           [&text](Strain& strain) { strain.Notes = text; });
    } else if (records_.plantSelected) {
        plantDrafts_.Type(storedPlant_, "Notes", text,
                          [&text](Plant& plant) { plant.Notes = text; });
    }
}

// Turns a list's selection into a column name and a writer for it. Strain and mother go through
// their choices, because what is shown is not what is stored: "Unassigned" stands for an empty
// strain. Stage and sex are parsed back from the name shown.
void PlantPropertyGrid::TypeChoice(const GLDropdown* list) {
    if (populatingProperties || !records_.plantSelected) {
        return;
    }
    const std::string* item = SelectedItem(list);
    std::string value;
    std::string name;
    std::function<void(Plant&)> write;
    if (list == strainDropdown && ChosenValue(list, strainChoices, value)) {
        name = "Strain";
        write = [value](Plant& plant) { plant.Strain = value; };
    } else if (list == motherDropdown && ChosenValue(list, motherChoices, value)) {
        name = "MotherUUID";
        write = [value](Plant& plant) { plant.MotherUUID = value; };
    } else if (list == stageDropdown && item != nullptr) {
        name = "Stage";
        write = [stage = ParseStage(*item)](Plant& plant) { plant.Stage = stage; };
    } else if (list == sexDropdown && item != nullptr) {
        name = "Sex";
        write = [sex = ParseSex(*item)](Plant& plant) { plant.Sex = sex; };
    }
    // A list the grower has not chosen from is no part of the draft: the
    // plant keeps its value, also one the list has no item for (a strain or
    // mother made elsewhere meanwhile).
    if (!name.empty()) {
        // The text kept with the draft is the item as shown, so a message can quote a mother's
        // label and not her UUID; the value itself travels in the writer.
        plantDrafts_.Type(storedPlant_, name, item != nullptr ? *item : "", write);
    }
}

// Takes a refused text out of the drafts again. It follows the same split as TypeField: a harvest
// number is in the harvest's draft alone, a harvest date in two drafts, anything else in the
// strain's or the plant's. A new kind of field has to be added in both places.
void PlantPropertyGrid::Unwrite(const GridField& field) {
    if (field.kind == Kind::HarvestNumber || field.kind == Kind::HarvestDate) {
        harvestDrafts_.Unwrite(ShownHarvestId(), field.key);
    }
    if (field.kind == Kind::HarvestNumber) {
        return;
    }
    if (records_.strainSelected) {
        strainDrafts_.Unwrite(storedStrain_.ID, field.key);
    } else {
        plantDrafts_.Unwrite(storedPlant_.ID, field.key);
    }
}

void PlantPropertyGrid::MoveOnFromKept() {
    strainDrafts_.MoveOnFromAll();
    plantDrafts_.MoveOnFromAll();
    harvestDrafts_.MoveOnFromAll();
}

// For other than harvest fields both sets are asked before the answers are joined, so that neither
// is passed over. True tells the caller that something was cleared and the status line has to be
// worded anew.
bool PlantPropertyGrid::MoveOnFrom(const std::string& name, bool harvest) {
    if (harvest) {
        return harvestDrafts_.MoveOn(ShownHarvestId(), name);
    }
    const bool strain = strainDrafts_.MoveOn(storedStrain_.ID, name);
    return plantDrafts_.MoveOn(storedPlant_.ID, name) || strain;
}

bool PlantPropertyGrid::FileKept(const std::string& name, bool harvest) const {
    if (harvest) {
        return harvestDrafts_.KeptInstead(ShownHarvestId(), name);
    }
    return records_.strainSelected ? strainDrafts_.KeptInstead(storedStrain_.ID, name)
                                   : plantDrafts_.KeptInstead(storedPlant_.ID, name);
}

void PlantPropertyGrid::LetGoOfKeptFields() {
    // The field shows the file's value now: the grower's next keys would
    // edit the other program's text unseen, so the field lets go of them
    // (as fields do when the file is replaced), and entering it again
    // edits what it shows.
    for (const GridField& field : fields_) {
        const bool harvest = field.kind == Kind::HarvestNumber;
        // A harvest date is looked up in both drafts, because the file may have kept its own date
        // against either of them.
        if (field.editor->HasFocus() &&
            (FileKept(field.key, harvest) ||
             (field.kind == Kind::HarvestDate && FileKept(field.key, true)))) {
            field.editor->ReleaseFocus();
        }
    }
    for (GLTextArea* area : {notesArea, harvestNotesArea}) {
        if (area != nullptr && area->HasFocus() && FileKept("Notes", area == harvestNotesArea)) {
            area->ReleaseFocus();
        }
    }
}

bool PlantPropertyGrid::Refused() const {
    return strainDrafts_.Refused() != nullptr || plantDrafts_.Refused() != nullptr ||
           harvestDrafts_.Refused() != nullptr;
}

// Runs when the grower is done with a field; one not typed into is left alone. For a number or a
// harvest date this is the moment it gets judged and stored. The other fields were offered to the
// store at each key and are judged here, so that a text that is no date gives way to the stored
// one.
void PlantPropertyGrid::FinishField(GLTextInput* editor) {
    fullSaid_.erase(editor);
    GridField* field = FieldOf(editor);
    if (field == nullptr || !editor->Typed()) {
        return;
    }
    if (!ShowsSelected()) {
        FinishFieldOfUnselected(*field, editor);
        return;
    }
    // While writes are off nothing can be stored: what was typed waits.
    if (!actions_.CanWrite()) {
        return;
    }
    // Typing ends before anything is stored. ShowDerivedRows holds back rows that come or go while
    // any field counts as typed into, so calling it with this one still open would leave the old
    // rows standing.
    editor->FinishTyping();
    if (field->WaitsUntilDone() && field->Takes(editor->text) == GridField::Take::LeadingNumber) {
        // Stored first: the field then shows what was kept of the text,
        // and says so, unless the save failed (which the line says).
        TypeField(*field, editor->text, false);
        SaveChange(false);
        if (!Refused()) {
            JudgeField(editor);
        }
        ShowDerivedRows();
        return;
    }
    // JudgeField stands left of the && so that a plain date is judged as well, although only a
    // field that waits is stored at this point.
    const bool store = JudgeField(editor) && field->WaitsUntilDone();
    ShowDerivedRows();
    // Being done with a field tries again a draft a save could not store; a
    // number or a harvest date is stored now.
    if (store) {
        TypeField(*field, editor->text, false);
        SaveChange(false);
    } else if (Refused()) {
        SaveChange(false);
    }
}

// Tells whether the rows still belong to the selection, which may have moved on before they were
// rebuilt. The tests for an empty UUID and for the ID 0 keep two unset records from passing as the
// same one.
bool PlantPropertyGrid::ShowsSelected() const {
    return (records_.plantSelected && !storedPlant_.UUID.empty() &&
            records_.selectedPlant.UUID == storedPlant_.UUID) ||
           (records_.strainSelected && storedStrain_.ID != 0 &&
            records_.selectedStrain.ID == storedStrain_.ID);
}

void PlantPropertyGrid::FinishFieldOfUnselected(const GridField& field, GLTextInput* editor) {
    // Typed for a record no longer selected: named, not stored into the
    // one selected now.
    editor->FinishTyping();
    const GridField::Take take = field.Takes(editor->text);
    // A number waited in its draft and was never stored, so a readable one is named as lost right
    // away. Anything else goes to JudgeField, after which a readable harvest date is named only if
    // it differs from the one the plant had, since an unchanged date loses nothing.
    const bool number = field.WaitsUntilDone() && field.kind != Kind::HarvestDate;
    if (number && (take == GridField::Take::AsTyped || take == GridField::Take::LeadingNumber)) {
        SetStatus(
            NotStoredText(field.Whole() ? kStrainFailed : kCouldNotSavePlant, {LabelOf(editor)}));
        return;
    }
    if (JudgeField(editor) && field.kind == Kind::HarvestDate &&
        editor->text != storedPlant_.HarvestDate) {
        SetStatus(NotStoredText(kCouldNotSavePlant, {LabelOf(editor)}));
    }
}

// Makes the row that suits the kind and then registers it: by key in propertyEditors, by label for
// the messages, and in fields_, which the fill, judge and store steps walk. key has to be the
// column's name, because drafts and comparisons look it up that way. When the grid gives no row,
// nothing is registered and null comes back.
GLTextInput* PlantPropertyGrid::AddField(const std::string& label, const std::string& key,
                                         GridField::Kind kind, GridField::Access access,
                                         bool refusesNegative) {
    GLTextInput* editor = nullptr;
    switch (kind) {
        case Kind::Text:
        case Kind::WholeNumber:
        case Kind::Decimal:
            editor = AddTextRow(label);
            break;
        case Kind::Date:
        case Kind::HarvestDate:
            editor = AddDateRow(label);
            break;
        case Kind::HarvestNumber:
            editor = AddHarvestNumberRow(label);
            break;
    }
    if (editor == nullptr) {
        return nullptr;
    }
    if (kind != Kind::HarvestNumber) {
        propertyEditors[key] = editor;
    }
    NoteLabel(kind == Kind::HarvestNumber ? kHarvestKind
              : records_.strainSelected   ? kStrainKind
                                          : kPlantKind,
              key, label);
    // A harvest date dates the harvest's draft too.
    if (kind == Kind::HarvestDate) {
        NoteLabel(kHarvestKind, key, label);
    }
    fields_.push_back({key, kind, std::move(access), editor, refusesNegative});
    return editor;
}

GLTextInput* PlantPropertyGrid::AddTextRow(const std::string& label) {
    GLTextInput* input = grid_->AddTextInputRow(label, "", kTextRowPx);
    if (input != nullptr) {
        ListenToField(input, label);
    }
    return input;
}

GLTextInput* PlantPropertyGrid::AddDateRow(const std::string& label) {
    // propertyEditors already holds the rows added before this one, so its size gives each date
    // row an id of its own: Seed Date follows Name, Tent, Pot Size and Medium and gets 45004, and
    // Clone Date, after two more heights, gets 45007.
    const uint32_t id = kFirstDateRowId + static_cast<uint32_t>(propertyEditors.size());
    auto owned = std::make_unique<GLDatePicker>(id);
    owned->placeholder = "YYYY-MM-DD";
    ListenToField(owned.get(), label);
    // Taken before the move leaves owned empty. It is returned only when the grid accepted the
    // row.
    GLDatePicker* picker = owned.get();
    return grid_->AddRow(label, std::move(owned), kDateRowPx) != nullptr ? picker : nullptr;
}

GLTextInput* PlantPropertyGrid::AddHarvestNumberRow(const std::string& label) {
    auto owned = std::make_unique<GLTextInput>(nextHarvestId_++);
    ListenToField(owned.get(), label);
    // The cast relies on AddRow giving back the child it was handed; a null stays null.
    return static_cast<GLTextInput*>(grid_->AddRow(label, std::move(owned), kDateRowPx));
}

GLTextArea* PlantPropertyGrid::AddNotesRow(const std::string& label, uint32_t id,
                                           const std::string& placeholder, double height) {
    auto owned = std::make_unique<GLTextArea>(id);
    owned->placeholder = placeholder;
    GLTextArea* area = owned.get();
    // The handlers hold the plain area pointer. They belong to the area itself, so they do not
    // outlive it.
    owned->onChanged.push_back([this, area](const std::string& text) {
        TypeNotes(area, text);
        SaveChange(false);
    });
    owned->onEntered.push_back([this, area](const std::string&) {
        if (MoveOnFrom("Notes", area == harvestNotesArea)) {
            ShowDraftsStatus();
        }
    });
    return static_cast<GLTextArea*>(grid_->AddRow(label, std::move(owned), height));
}

// reload decides what follows a stored choice: Stage and Sex have the owner reload, while Strain
// and Mother Plant only update the one record in the lists. heads gives, for each item, how many
// bytes at its start make up the name.
GLDropdown* PlantPropertyGrid::AddChoiceRow(const std::string& label, uint32_t id,
                                            const std::vector<std::string>& items, int visibleRows,
                                            bool reload, const std::vector<size_t>& heads) {
    auto owned = std::make_unique<GLDropdown>(id);
    owned->SetItems(items, heads);
    owned->visibleRows = visibleRows;
    owned->saveSelection = false;
    GLDropdown* list = owned.get();
    owned->onSelectionChanged.push_back([this, reload, list](int) {
        TypeChoice(list);
        SaveChange(reload);
    });
    return static_cast<GLDropdown*>(grid_->AddRow(label, std::move(owned), kTextRowPx));
}

// The summary rows are plain labels, filled here once. PopulateProperties does not touch them, so
// new counts show only when the rows are built again.
void PlantPropertyGrid::BuildStrainRows() {
    const StrainSummary& summary = records_.strainSummary;
    AddField("Strain Name", "Name", Kind::Text, StrainText(&Strain::Name));
    AddField("Breeder", "Breeder", Kind::Text, StrainText(&Strain::Breeder));
    AddField("Flowering Weeks", "FloweringWeeks", Kind::WholeNumber,
             StrainWeeks(&Strain::FloweringWeeks));
    notesArea = AddNotesRow("Notes", kNotesAreaId, "Strain notes", 118.0);
    // AddNotesRow records no label, unlike AddField, so it is done here for the messages.
    NoteLabel(kStrainKind, "Notes", "Notes");
    grid_->AddLabelRow("Total Plants", std::to_string(summary.PlantCount), kValueRowPx);
    // "Seed 1 | Clone 2 | ...": longer than one column pair holds, so the
    // stage counts span both, below the other rows.
    const auto counts = [](std::initializer_list<std::pair<const char*, int32_t>> stages) {
        std::string text;
        for (const auto& [stage, count] : stages) {
            text += (text.empty() ? "" : " | ") + std::string(stage) + " " + std::to_string(count);
        }
        return text;
    };
    grid_->AddWideLabelRow("Stages",
                           counts({{"Seed", summary.SeedCount},
                                   {"Clone", summary.CloneCount},
                                   {"Veg", summary.VegCount},
                                   {"Flower", summary.FlowerCount}}),
                           kDateRowPx);
    grid_->AddWideLabelRow("Later Stages",
                           counts({{"Dry", summary.DryCount},
                                   {"Cure", summary.CureCount},
                                   {"Harvested", summary.HarvestedCount},
                                   {"Archived", summary.ArchivedCount}}),
                           kDateRowPx);
    grid_->AddLabelRow("Completed Harvests", std::to_string(summary.HarvestCount), kValueRowPx);
    grid_->AddLabelRow("Average Dry Weight", FormatFixed(summary.AvgDryWeightG, 1) + " g",
                       kValueRowPx);
    grid_->AddLabelRow("Average Quality", FormatFixed(summary.AvgQualityRating, 1) + " / 10",
                       kValueRowPx);
}

void PlantPropertyGrid::BuildPlantRows() {
    const Plant& plant = records_.selectedPlant;
    AddField("Name", "Name", Kind::Text, PlantText(&Plant::Name));

    // The items shown and the values stored run in parallel and must grow together: index 0 is
    // "Unassigned" with an empty value, and from 1 on both hold the strain's name.
    std::vector<std::string> strainItems{"Unassigned"};
    strainChoices.emplace_back();
    for (const Strain& strain : records_.strains) {
        strainItems.push_back(strain.Name);
        strainChoices.push_back(strain.Name);
    }
    strainDropdown = AddChoiceRow("Strain", kStrainDropdownId, strainItems, 8, false);
    stageDropdown = AddChoiceRow("Stage", kStageDropdownId, StageNames(), 6, true);
    sexDropdown = AddChoiceRow("Sex", kSexDropdownId, SexNames(), 6, true);

    std::vector<std::string> motherItems;
    std::vector<size_t> motherNames;
    // Three lists share one index: the UUID that is stored, the label that is shown, and the
    // length of the name within that label. An entry missing from one would shift the choice made
    // in the others.
    for (MotherChoice& choice : MotherCandidates(records_.plants, plant.UUID)) {
        motherChoices.push_back(std::move(choice.uuid));
        motherItems.push_back(std::move(choice.label));
        motherNames.push_back(choice.nameBytes);
    }
    // Where a candidate is shortened its name keeps the room, not its
    // strain: names that differ only at their ends stay apart.
    motherDropdown =
        AddChoiceRow("Mother Plant", kMotherDropdownId, motherItems, 8, false, motherNames);
    for (const auto& [name, label] :
         {std::pair{"Strain", "Strain"}, std::pair{"Stage", "Stage"}, std::pair{"Sex", "Sex"},
          std::pair{"MotherUUID", "Mother Plant"}, std::pair{"Notes", "Notes"}}) {
        NoteLabel(kPlantKind, name, label);
    }

    AddField("Tent", "Tent", Kind::Text, PlantText(&Plant::Tent));
    AddField("Pot Size", "PotSize", Kind::Text, PlantText(&Plant::PotSize));
    AddField("Medium", "Medium", Kind::Text, PlantText(&Plant::Medium));
    AddField("Seed Date", "SeedDate", Kind::Date, PlantText(&Plant::SeedDate));
    AddField("Flip Height (cm)", "FlipHeightCm", Kind::Decimal, PlantHeight(&Plant::FlipHeightCm),
             true);
    AddField("Final Height (cm)", "FinalHeightCm", Kind::Decimal,
             PlantHeight(&Plant::FinalHeightCm), true);
    AddField("Clone Date", "CloneDate", Kind::Date, PlantText(&Plant::CloneDate));
    AddField("Transplant Date", "TransplantDate", Kind::Date, PlantText(&Plant::TransplantDate));
    AddField("Flip Date", "FlipDate", Kind::Date, PlantText(&Plant::FlipDate));
    notesArea = AddNotesRow("Notes", kNotesAreaId, "Notes", 96.0);
    AddField("Harvest Date", "HarvestDate", Kind::HarvestDate, PlantText(&Plant::HarvestDate));

    // Marks where the computed rows start, so that ShowDerivedRows can replace them later by
    // position. No row above may come or go after this. derivedRows_ is emptied because the new
    // grid holds none of them yet; a list left from the old rows would make the next call remove
    // rows that are not its own.
    derivedRowsAt_ = grid_->rows.size();
    derivedRows_.clear();
    ShowDerivedRows();
    dryWeightInput =
        AddField("Dry Weight (g)", "DryWeightG", Kind::HarvestNumber,
                 HarvestValue(&HarvestRecord::DryWeightG, &HarvestValueText, &ReadDryWeight), true);
    qualityInput =
        AddField("Quality (0-10)", "QualityRating", Kind::HarvestNumber,
                 HarvestValue(&HarvestRecord::QualityRating, &HarvestValueText, &ReadQuality));
    seedYieldInput =
        AddField("Seed Yield (count)", "SeedYield", Kind::HarvestNumber,
                 HarvestValue(&HarvestRecord::SeedYield, &SeedYieldText, &ReadSeedYield));
    harvestNotesArea = AddNotesRow("Harvest Notes", nextHarvestId_ - 2, "Harvest notes", 72.0);
    NoteLabel(kHarvestKind, "Notes", "Harvest Notes");
}

// Works from the selected record, so it belongs after a store. When nothing differs from the rows
// shown it returns without touching the grid, which is the usual case while typing.
void PlantPropertyGrid::ShowDerivedRows() {
    if (grid_ == nullptr || !records_.plantSelected) {
        return;
    }
    std::vector<PlantValueRow> rows = DerivedPlantRows(records_.selectedPlant, records_.strains);
    if (rows == derivedRows_) {
        return;
    }
    // A row that comes or goes moves the rows below it: while a field is
    // being typed into, the grower's next press must land on the field
    // drawn under it, so the rows change once the field is left. Values
    // alone change at once.
    const auto sameLabels = [&] {
        // This form of std::equal compares the lengths too, so two lists with a different number
        // of rows never count as having the same labels.
        return std::equal(
            rows.begin(), rows.end(), derivedRows_.begin(), derivedRows_.end(),
            [](const PlantValueRow& a, const PlantValueRow& b) { return a.label == b.label; });
    };
    const bool typing = std::any_of(fields_.begin(), fields_.end(),
                                    [](const GridField& field) { return field.editor->Typed(); });
    // An age going from 10 to 11 days keeps the labels and is redrawn even while typing. A first
    // flip date adds two rows and waits; FinishField calls this method again once the field is
    // done.
    if (typing && !sameLabels()) {
        return;
    }
    // Only these rows change: the editor being typed into stays.
    for (size_t i = 0; i < derivedRows_.size(); ++i) {
        // The index stays the same on purpose: each removal moves the next computed row up into
        // it.
        grid_->RemoveRow(derivedRowsAt_);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        grid_->InsertLabelRow(derivedRowsAt_ + i, rows[i].label, rows[i].value, kValueRowPx);
    }
    derivedRows_ = std::move(rows);
}

// Fills the rows in two layers, the stored values first and the drafts over them. The flag is up
// throughout, so that the change handlers do not take the filling for typing and store it.
void PlantPropertyGrid::PopulateProperties() {
    populatingProperties = true;
    for (const GridField& field : fields_) {
        ShowStoredText(*field.editor, field.access.read(records_));
    }
    if (records_.strainSelected) {
        if (notesArea != nullptr) {
            ShowStoredText(*notesArea, records_.selectedStrain.Notes);
        }
    } else if (records_.plantSelected) {
        const Plant& plant = records_.selectedPlant;
        SelectPlantLists();
        if (notesArea != nullptr) {
            ShowStoredText(*notesArea, plant.Notes);
        }
        if (harvestNotesArea != nullptr) {
            ShowStoredText(*harvestNotesArea, records_.selectedHarvest.Notes);
        }
    }
    // Comes last, so that a text the store has not taken yet stays visible over the file's value.
    ShowDraftTexts();
    populatingProperties = false;
}

void PlantPropertyGrid::ShowDraftTexts() {
    const auto show = [this](const auto* edit, bool harvest) {
        if (edit == nullptr) {
            return;
        }
        for (const GridField& field : fields_) {
            const auto text = edit->texts.find(field.key);
            // The kinds have to match because a harvest date is in both drafts: it is shown from
            // the plant's, and the pass over the harvest's draft fills just the harvest numbers.
            if ((field.kind == Kind::HarvestNumber) == harvest && text != edit->texts.end()) {
                ShowStoredText(*field.editor, text->second);
            }
        }
        GLTextArea* area = harvest ? harvestNotesArea : notesArea;
        if (const auto notes = edit->texts.find("Notes");
            area != nullptr && notes != edit->texts.end()) {
            ShowStoredText(*area, notes->second);
        }
    };
    if (records_.strainSelected) {
        show(strainDrafts_.Find(storedStrain_.ID), false);
        return;
    }
    if (!records_.plantSelected) {
        return;
    }
    const auto* plant = plantDrafts_.Find(storedPlant_.ID);
    show(plant, false);
    show(harvestDrafts_.Find(ShownHarvestId()), true);
    if (plant == nullptr) {
        return;
    }
    // The lists chosen from show the choice, the others the file's value.
    Plant chosen = records_.selectedPlant;
    for (const char* name : {"Strain", "Stage", "Sex", "MotherUUID"}) {
        if (plant->texts.count(name) > 0) {
            // The column is used without a test for null, so the four names in this list must be
            // columns of Plant.
            ColumnNamed<Plant>(name)->copy(chosen, plant->changed);
        }
    }
    SelectPlantLists(chosen);
}

// The pointer reaches into fields_ and holds until a row is added or the rows are cleared.
const GridField* PlantPropertyGrid::FieldOf(const GLTextInput* editor) const {
    const auto found = std::find_if(fields_.begin(), fields_.end(),
                                    [editor](const GridField& f) { return f.editor == editor; });
    return editor != nullptr && found != fields_.end() ? &*found : nullptr;
}

// Casting the const away is allowed here because the object itself is not const.
GridField* PlantPropertyGrid::FieldOf(const GLTextInput* editor) {
    return const_cast<GridField*>(std::as_const(*this).FieldOf(editor));
}

// A text that merely begins with a number passes, as "12cm" does for 12, since that number can be
// stored. JudgeField then tells the grower what was kept.
bool PlantPropertyGrid::Accepts(const GridField& field, const std::string& text) {
    const GridField::Take take = field.Takes(text);
    return take != GridField::Take::Nothing && take != GridField::Take::Negative;
}

// Decides about a finished text and returns whether it holds a value to store. One taken as typed
// is left untouched. One that begins with a number is replaced by what was stored of it. A refused
// one leaves the draft and gives way to the stored value.
bool PlantPropertyGrid::JudgeField(GLTextInput* editor) {
    const GridField* field = FieldOf(editor);
    if (field == nullptr) {
        return false;
    }
    const GridField::Take take = field->Takes(editor->text);
    // Read from records_, so for a text that begins with a number the caller has to save first.
    // Otherwise the old value would be shown, and quoted, as what was kept of the new text.
    const std::string stored = field->access.read(records_);
    const bool keptDate = field->kind == Kind::HarvestDate &&
                          KeepsHarvestDate(editor->text, storedPlant_.HarvestDate, Harvested());
    if (take == GridField::Take::AsTyped && !keptDate) {
        return true;
    }
    if (keptDate) {
        SetStatus(HarvestDateKeptText(storedPlant_.HarvestDate));
    } else if (field->kind == Kind::Date || field->kind == Kind::HarvestDate) {
        SetStatus(InvalidDateText(editor->text));
    } else if (take == GridField::Take::Negative) {
        SetStatus(NegativeNumberText(editor->text));
    } else if (take == GridField::Take::Nothing) {
        SetStatus(InvalidNumberText(editor->text, field->Whole()));
    } else {
        // A number that begins the text was stored ("12cm" is 12, "13,7" is
        // 13): the field shows it, and says once what it kept of what.
        SetStatus(PartlyReadNumberText(editor->text, stored, field->Whole()));
    }
    // A refused text leaves the draft: the stored value stays, and shows.
    if (take != GridField::Take::LeadingNumber) {
        Unwrite(*field);
    }
    populatingProperties = true;
    ShowStoredText(*editor, keptDate ? storedPlant_.HarvestDate : stored);
    populatingProperties = false;
    // A kept harvest date also ends in false, although it reads as a date, so FinishField does not
    // go on to store it.
    return take == GridField::Take::LeadingNumber;
}

// Either sign is enough: a harvest record, or the stage in the copy the rows were built from or
// last stored with.
bool PlantPropertyGrid::Harvested() const {
    return records_.plantSelected &&
           (records_.harvestExists || storedPlant_.Stage == PlantStage::Harvested);
}

// Falls back to the column's name, so a message can still name a field whose row was never built.
std::string PlantPropertyGrid::FieldLabel(const std::string& kind, const std::string& name) const {
    const auto found = labels_.find(kind + ":" + name);
    return found != labels_.end() ? found->second : name;
}

// labels_ is not cleared with the rows, so a draft whose record is no longer shown can still be
// named by its captions. The kind keeps equal columns apart: "plant:Notes" gives "Notes", and
// "harvest record:Notes" gives "Harvest Notes".
void PlantPropertyGrid::NoteLabel(const std::string& kind, const std::string& name,
                                  const std::string& label) {
    labels_.insert_or_assign(kind + ":" + name, label);
}

// Splits a draft's texts into those still waiting and those written into its record: with Name and
// HarvestDate typed and HarvestDate waiting, only Name is written. The result is a copy, because
// storing can change or drop the draft while ShowStored still needs to know what was typed.
template <typename Edit>
PlantPropertyGrid::TypedTexts PlantPropertyGrid::TypedOf(const Edit& edit) {
    TypedTexts typed;
    typed.waiting = edit.waiting;
    for (const auto& [name, text] : edit.texts) {
        if (edit.waiting.count(name) == 0) {
            typed.written.emplace(name, text);
        }
    }
    return typed;
}

// Redraws after a store just the fields whose value came out differently, so that the text and
// caret of the one being typed into stay put. A waiting text is passed over, as the store has not
// seen it and the file's value would wipe it out. before is what the fields not typed into still
// show.
template <typename Record>
void PlantPropertyGrid::ShowStored(const Record& before, const Record& stored,
                                   const TypedTexts& typed) {
    constexpr bool harvest = std::is_same_v<Record, HarvestRecord>;
    populatingProperties = true;
    if constexpr (harvest) {
        // The store marked the plant harvested: the editors show it.
        SelectItem(stageDropdown, StageName(records_.selectedPlant.Stage));
        SetPropertyText("HarvestDate", records_.selectedPlant.HarvestDate);
    }
    for (const GridField& field : fields_) {
        if ((field.kind == Kind::HarvestNumber) != harvest || typed.waiting.count(field.key) > 0) {
            continue;
        }
        const auto text = typed.written.find(field.key);
        if (ShowsOther(field, before, stored,
                       text != typed.written.end() ? &text->second : nullptr)) {
            ShowStoredText(*field.editor, field.access.read(records_));
        }
    }
    GLTextArea* area = harvest ? harvestNotesArea : notesArea;
    const auto notes = typed.written.find("Notes");
    // What the area shows is the typed notes, or the earlier record's when none were typed. It is
    // set again only where that differs from the stored notes.
    if (area != nullptr &&
        (notes != typed.written.end() ? notes->second : before.Notes) != stored.Notes) {
        ShowStoredText(*area, stored.Notes);
    }
    if (!harvest && records_.plantSelected) {
        SelectPlantLists();
    }
    populatingProperties = false;
}

// Does nothing without a draft, or when all of its texts still wait, so a half typed number alone
// causes no write. ready may complete the record just before it is stored, and it can also find
// that no save is needed; the draft is then settled and not tried again.
template <typename Record>
PlantPropertyGrid::DraftStored
PlantPropertyGrid::StoreDraft(PendingEdits<Record>& drafts, const std::string& failed, int64_t id,
                              Record& stored, std::vector<TypedValue>& lost,
                              const std::function<bool(Record&)>& ready) {
    auto* edit = drafts.Find(id);
    if (edit == nullptr || TypedOf(*edit).written.empty()) {
        return DraftStored::Nothing;
    }
    if (ready && !ready(edit->changed)) {
        drafts.Settle(id);
        return DraftStored::Nothing;
    }
    return drafts.Store(*records_.store, id, failed, stored, lost) ? DraftStored::Stored
                                                                   : DraftStored::Refused;
}

// Stores the draft of the record on screen and brings memory and fields in line with what the file
// then holds. When there was nothing to store, or the store refused, the records and fields stay
// as they are and the draft goes on showing.
template <typename Record>
PlantPropertyGrid::DraftStored
PlantPropertyGrid::StoreShownDraft(PendingEdits<Record>& drafts, const std::string& failed,
                                   Record& shown, Record& selected, std::vector<TypedValue>& lost,
                                   const std::function<bool(Record&)>& ready) {
    const auto* edit = drafts.Find(shown.ID);
    const TypedTexts typed = edit != nullptr ? TypedOf(*edit) : TypedTexts{};
    // This and typed are taken before the store: afterwards the draft may be gone, and shown is
    // overwritten with the stored record.
    const Record before = shown;
    Record stored;
    const DraftStored result = StoreDraft(drafts, failed, shown.ID, stored, lost, ready);
    if (result != DraftStored::Stored) {
        return result;
    }
    // The base of later drafts and the selection move on together, so the next key is compared
    // with what the file holds now and not with the value from before this save.
    shown = selected = stored;
    if constexpr (std::is_same_v<Record, HarvestRecord>) {
        // Its fields show the stored record from now on.
        records_.harvestExists = true;
    }
    ShowStored(before, stored, typed);
    return result;
}

// True means that no store was refused, which includes having had nothing to store. A harvest
// typed into on an otherwise unchanged plant therefore still gets its turn.
bool PlantPropertyGrid::StoreRecordDraft(std::vector<TypedValue>& lost) {
    if (records_.strainSelected) {
        return StoreShownDraft(strainDrafts_, kStrainFailed, storedStrain_, records_.selectedStrain,
                               lost) != DraftStored::Refused;
    }
    return StoreShownDraft(plantDrafts_, kCouldNotSavePlant, storedPlant_, records_.selectedPlant,
                           lost) != DraftStored::Refused;
}

// Has to run after StoreRecordDraft, because it takes the date from the selected plant, which that
// call may just have updated.
bool PlantPropertyGrid::StoreHarvestDraft(std::vector<TypedValue>& lost) {
    const HarvestRecord before = records_.selectedHarvest;
    const Plant& plant = records_.selectedPlant;
    HarvestRecord shown = ShownHarvest();
    // The record type is spelled out because a lambda cannot be used to deduce it through the
    // std::function parameter.
    const DraftStored result = StoreShownDraft<HarvestRecord>(
        harvestDrafts_, kHarvestFailed, shown, records_.selectedHarvest, lost,
        [&](HarvestRecord& changed) {
            // The harvest is the plant's, dated as the plant is.
            changed.PlantUUID = plant.UUID;
            changed.HarvestDate = plant.HarvestDate;
            return HarvestNeedsSave(
                before, records_.harvestExists, plant.HarvestDate,
                {changed.DryWeightG, changed.QualityRating, changed.SeedYield, changed.Notes});
        });
    if (result == DraftStored::Stored && actions_.loadTimeline) {
        actions_.loadTimeline();
    }
    return result != DraftStored::Refused;
}

// An open cell in the timeline is committed first, since the save can load the timeline again or
// have the owner reload. RetryWaiting goes to StoreShownDrafts directly, so a retry in the
// background leaves an open cell alone.
void PlantPropertyGrid::SaveProperties(bool reload) {
    if (timelineTable_ != nullptr && timelineTable_->editing) {
        timelineTable_->CommitEdit();
    }
    StoreShownDrafts(reload);
}

// Stores the strain's or plant's draft first and then the plant's harvest, and ends in one of
// three ways: a refusal goes to the status line, a wanted reload reads everything again, and
// otherwise just the stored record is followed in the lists. A refused plant keeps its harvest
// from being tried.
void PlantPropertyGrid::StoreShownDrafts(bool reload) {
    if ((!records_.plantSelected && !records_.strainSelected) || populatingProperties ||
        records_.store == nullptr) {
        return;
    }
    // The losses are kept in a member so that EndFieldEditing, which reaches this method only
    // through the editors' callbacks, can collect them.
    std::vector<TypedValue>& lost = lastLost_;
    lost.clear();
    // The record as the lists hold it, unless a Refresh read it otherwise.
    const Plant shownPlant = storedPlant_;
    bool stored = StoreRecordDraft(lost);
    if (stored && records_.plantSelected) {
        ShowDerivedRows();
        // Only a harvest field the grower typed into or chose puts the
        // harvest in a draft: a rename of a plant that carries a harvest
        // date (a duplicate of a harvested one) logs none.
        stored = StoreHarvestDraft(lost);
        // A stored harvest marks the plant harvested.
        storedPlant_ = records_.selectedPlant;
    }
    LetGoOfKeptFields();
    if (!stored) {
        SetStatus(actions_.draftsText ? actions_.draftsText() : StatusText());
        return;
    }
    if (reload && actions_.reload) {
        // A reload takes the place of FollowStored. The status is set after it, so that a text the
        // reload writes does not cover the one about the drafts.
        actions_.reload();
        SetStatus(StatusText());
        return;
    }
    FollowStored(shownPlant);
    ShowDraftsStatus();
}

void PlantPropertyGrid::ShowDraftsStatus() {
    // When the owner gives this action, it alone is called, and the status line is left to it.
    if (actions_.saved) {
        actions_.saved();
        return;
    }
    if (actions_.updateStatus) {
        actions_.updateStatus();
    }
    SetStatus(StatusText());
}

std::string PlantPropertyGrid::StatusText() const {
    return DraftsStatusText(RefusedText(), LockedValues(), KeptText());
}

// Gives the first refusal found, strains before plants before harvests. Drafts held up by a lock
// are left out, as LockedValues lists those.
std::string PlantPropertyGrid::RefusedText() const {
    if (const auto* edit = strainDrafts_.RefusedUnlocked()) {
        return strainDrafts_.RefusalText(*edit);
    }
    if (const auto* edit = plantDrafts_.RefusedUnlocked()) {
        return plantDrafts_.RefusalText(*edit);
    }
    if (const auto* edit = harvestDrafts_.RefusedUnlocked()) {
        return harvestDrafts_.RefusalText(*edit);
    }
    return {};
}

std::vector<TypedValue> PlantPropertyGrid::LockedValues() const {
    std::vector<TypedValue> values = strainDrafts_.LockedValues();
    std::vector<TypedValue> more = plantDrafts_.LockedValues();
    // A harvest waits for its plant's draft, whose date it takes.
    std::set<std::string> waitingPlants;
    for (const int64_t id : plantDrafts_.Ids()) {
        // The ids come from the same set, so the draft is there and is not tested for null.
        if (const auto* edit = plantDrafts_.Find(id); edit->locked) {
            waitingPlants.insert(edit->base.UUID);
        }
    }
    for (const int64_t id : harvestDrafts_.Ids()) {
        const auto* edit = harvestDrafts_.Find(id);
        if (edit->locked || waitingPlants.count(edit->base.PlantUUID) > 0) {
            const std::vector<TypedValue> typed = harvestDrafts_.Typed(*edit);
            more.insert(more.end(), typed.begin(), typed.end());
        }
    }
    // A harvest date stands in the plant's draft and the harvest's.
    for (const TypedValue& value : more) {
        // A label and text already listed are not listed again: a "Harvest Date" of 2024-05-01 in
        // both drafts gives one entry, while two plants renamed to different names give two.
        if (std::none_of(values.begin(), values.end(), [&](const TypedValue& named) {
                return named.label == value.label && named.text == value.text;
            })) {
            values.push_back(value);
        }
    }
    return values;
}

std::string PlantPropertyGrid::KeptText() const {
    std::vector<TypedValue> kept = strainDrafts_.Kept();
    for (const std::vector<TypedValue>& more : {plantDrafts_.Kept(), harvestDrafts_.Kept()}) {
        kept.insert(kept.end(), more.begin(), more.end());
    }
    return kept.empty() ? std::string() : ChangedElsewhereText(kept);
}

// Lists the labels from drafts whose save was refused; a text that merely waits for its field to
// be finished is not among them. The lambda is generic because the three sets differ in type.
std::vector<std::string> PlantPropertyGrid::UnsavedFields() const {
    std::vector<std::string> labels;
    const auto add = [&labels](const auto& drafts) {
        for (const int64_t id : drafts.Ids()) {
            if (const auto* edit = drafts.Find(id); edit->Refused()) {
                const std::vector<std::string> more = drafts.TypedLabels(*edit);
                labels.insert(labels.end(), more.begin(), more.end());
            }
        }
    };
    add(strainDrafts_);
    add(plantDrafts_);
    add(harvestDrafts_);
    return labels;
}

// Tries refused drafts once more before the rows go. One held by a lock is tried only if the lock
// is known to be free. If the store takes it, the lists follow. If it fails but may be stored
// later, the draft stays. Otherwise it is worded into said and forgotten, since there will be no
// row left to correct it in.
template <typename Record>
void PlantPropertyGrid::SettleRefused(PendingEdits<Record>& drafts, const std::string& failed,
                                      bool lockFree, std::vector<TypedValue>& lost,
                                      std::string& said) {
    for (const int64_t id : drafts.Ids()) {
        const auto* edit = drafts.Find(id);
        if (!edit->Refused() || (edit->locked && !lockFree)) {
            continue;
        }
        // Reset for each draft, so that ShowRebuiltFrom sees a marked plant only when this very
        // store marked one.
        markedPlant_.reset();
        // Copied because a successful store may drop the draft, and ShowRebuiltFrom needs the old
        // record to find the plant in the list.
        const Record base = edit->base;
        Record stored;
        if (records_.store != nullptr && drafts.Store(*records_.store, id, failed, stored, lost)) {
            ShowRebuiltFrom(stored, base);
            continue;
        }
        const auto& kept = *drafts.Find(id);
        if (kept.MayStoreLater()) {
            continue;
        }
        // The three calls share said, so the first failure met keeps the line. A record that is
        // gone has a text of its own; the others name the typed fields.
        if (said.empty()) {
            said = kept.gone ? drafts.RefusalOf(kept).text
                             : NotStoredText(kept.failure, drafts.TypedLabels(kept));
        }
        drafts.Forget(id);
    }
}

// Brings the selection and the lists in line with a draft stored during a rebuild. The selection
// may already be another record, so it is replaced only when its identity matches. No field is
// redrawn, because the rows are about to be cleared.
template <typename Record>
void PlantPropertyGrid::ShowRebuiltFrom(const Record& stored, const Record& base) {
    if constexpr (std::is_same_v<Record, Strain>) {
        if (records_.strainSelected && records_.selectedStrain.ID == stored.ID) {
            records_.selectedStrain = stored;
        }
        FollowStoredStrain(stored);
    } else if constexpr (std::is_same_v<Record, Plant>) {
        if (records_.plantSelected && records_.selectedPlant.UUID == stored.UUID) {
            records_.selectedPlant = stored;
        }
        FollowStoredPlant(stored, base);
    } else if (records_.plantSelected && records_.selectedPlant.UUID == stored.PlantUUID) {
        records_.selectedHarvest = stored;
        records_.harvestExists = true;
    } else if (markedPlant_) {
        // The harvest belonged to a plant that is not selected, which the store marked harvested.
        // That plant serves as its own hint for the search in the list.
        FollowStoredPlant(*markedPlant_, *markedPlant_);
    }
}

void PlantPropertyGrid::KeepDraftsOverRebuild() {
    std::vector<TypedValue> lost;
    std::string said;
    strainDrafts_.DropUnfinished();
    plantDrafts_.DropUnfinished();
    harvestDrafts_.DropUnfinished();
    // A lock met before is not waited for here: where it still holds, the
    // frame loop goes on trying.
    PlantStore* store = records_.store;
    // The database is asked about the lock only when some draft waits for one, so an ordinary
    // rebuild does not query it.
    const bool lockFree =
        WaitsForLock() && store != nullptr && !store->Database().WriteLockedElsewhere();
    // Plants come before harvests, because a harvest takes its date from its plant as the file
    // holds it.
    SettleRefused(strainDrafts_, kStrainFailed, lockFree, lost, said);
    SettleRefused(plantDrafts_, kCouldNotSavePlant, lockFree, lost, said);
    SettleRefused(harvestDrafts_, kHarvestFailed, lockFree, lost, said);
    // What the file kept instead of what was typed is said of the rows
    // that go no more, but for what these tries found.
    MoveOnFromKept();
    // A draft given up for good goes before values the file kept against it. With neither, the
    // text is empty and SetStatus leaves the line alone.
    SetStatus(!said.empty() ? said : lost.empty() ? std::string() : ChangedElsewhereText(lost));
}

// Tries again what another program's lock held up, first the drafts not on screen and then the
// shown ones. StoreShownDrafts words the status itself, so that is done here only when nothing is
// selected. Without a waiting draft it returns at once, which makes it cheap to call often.
void PlantPropertyGrid::RetryWaiting() {
    if (!WaitsForLock() || records_.store == nullptr || !actions_.CanWrite()) {
        return;
    }
    PlantDatabase::KeystrokeScope quick(records_.store->Database());
    StoreHiddenDrafts(true);
    if (records_.plantSelected || records_.strainSelected) {
        StoreShownDrafts(false);
    } else {
        ShowDraftsStatus();
    }
}

// Stores drafts of records that are not on screen; the shown ones are left to StoreShownDrafts,
// which also redraws their fields. With lockedOnly the tries are limited to drafts that met a
// lock, plus harvests whose plant was stored in this same pass.
void PlantPropertyGrid::StoreHiddenDrafts(bool lockedOnly) {
    if (records_.store == nullptr) {
        return;
    }
    std::vector<TypedValue> lost;
    const auto wanted = [lockedOnly](const auto* edit) { return !lockedOnly || edit->locked; };
    // 0 stands for nothing shown, so with no strain selected each strain draft counts as hidden.
    const int64_t shownStrain = records_.strainSelected ? storedStrain_.ID : 0;
    for (const int64_t id : strainDrafts_.Ids()) {
        Strain stored;
        if (id != shownStrain && wanted(strainDrafts_.Find(id)) &&
            StoreDraft(strainDrafts_, kStrainFailed, id, stored, lost) == DraftStored::Stored) {
            FollowStoredStrain(stored);
        }
    }
    const int64_t shownPlant = records_.plantSelected ? storedPlant_.ID : 0;
    std::set<std::string> storedPlants;
    for (const int64_t id : plantDrafts_.Ids()) {
        // Copied before the store, which may drop the draft. FollowStoredPlant needs the earlier
        // record as its hint.
        const Plant base = plantDrafts_.Find(id)->base;
        Plant stored;
        if (id != shownPlant && wanted(plantDrafts_.Find(id)) &&
            StoreDraft(plantDrafts_, kCouldNotSavePlant, id, stored, lost) == DraftStored::Stored) {
            // Remembered so that the plant's harvest is tried below even if it never met the lock
            // itself: it was held back because the plant's draft was still waiting.
            storedPlants.insert(stored.UUID);
            FollowStoredPlant(stored, base);
        }
    }
    // A harvest after its plant, whose date it takes: not while the plant's
    // own draft still waits.
    std::set<std::string> waitingPlants;
    // Gathered after the loop above, so that a plant whose draft has just left the set no longer
    // holds its harvest back.
    for (const int64_t id : plantDrafts_.Ids()) {
        waitingPlants.insert(plantDrafts_.Find(id)->base.UUID);
    }
    const int64_t shownHarvest = records_.plantSelected ? ShownHarvestId() : 0;
    for (const int64_t id : harvestDrafts_.Ids()) {
        const auto* edit = harvestDrafts_.Find(id);
        const std::string plant = edit->base.PlantUUID;
        if (id == shownHarvest || waitingPlants.count(plant) > 0 ||
            !(wanted(edit) || storedPlants.count(plant) > 0)) {
            continue;
        }
        markedPlant_.reset();
        HarvestRecord stored;
        // A stored harvest also marks its plant harvested, and the list has to show that. When the
        // store failed, or marked no plant loaded for it, there is nothing to follow.
        if (StoreDraft(harvestDrafts_, kHarvestFailed, id, stored, lost) == DraftStored::Stored &&
            markedPlant_) {
            FollowStoredPlant(*markedPlant_, *markedPlant_);
        }
    }
}

bool PlantPropertyGrid::WaitsForLock() const {
    return strainDrafts_.WaitsForLock() || plantDrafts_.WaitsForLock() ||
           harvestDrafts_.WaitsForLock();
}

// Takes out the drafts that belong to another file and adds their texts to typed, so that the
// caller can name them. typed may already hold entries; a label and text it has are not added
// twice.
void PlantPropertyGrid::DropOtherFiles(std::vector<TypedValue>& typed) {
    std::vector<TypedValue> dropped;
    strainDrafts_.DropOtherFiles(dropped);
    plantDrafts_.DropOtherFiles(dropped);
    harvestDrafts_.DropOtherFiles(dropped);
    if (dropped.empty()) {
        return;
    }
    // A harvest date stood in the plant's draft and the harvest's.
    for (const TypedValue& value : dropped) {
        if (std::none_of(typed.begin(), typed.end(), [&](const TypedValue& named) {
                return named.label == value.label && named.text == value.text;
            })) {
            typed.push_back(value);
        }
    }
    // Left as they are: the rows' rebuild stores nothing of them.
    for (GridField& field : fields_) {
        // Once the field no longer counts as typed into, FinishField returns at once when the
        // rebuild ends the editing.
        field.editor->FinishTyping();
    }
}

bool PlantPropertyGrid::HoldsUnstored() const {
    return !strainDrafts_.Empty() || !plantDrafts_.Empty() || !harvestDrafts_.Empty();
}

// Adds a line to lines for what could not be stored. The shown fields are finished first, because
// a number still being typed is not yet ready in its draft; then the hidden drafts are tried, and
// finally each set deals with what it still holds.
void PlantPropertyGrid::StoreBeforeExit(std::vector<std::string>& lines) {
    if (grid_ == nullptr) {
        return;
    }
    // The editing of every field ends now: a number or a harvest date is
    // stored, and a refused draft tried again.
    std::vector<TypedValue> lost;
    if (actions_.CanWrite() && (records_.plantSelected || records_.strainSelected)) {
        EndFieldEditing(&lost);
    }
    // These are values the file kept its own version of while the fields were being finished. They
    // have left the drafts' care, so they are named here under the record the rows were built for.
    if (!lost.empty()) {
        const std::string record = records_.strainSelected ? "strain \"" + storedStrain_.Name + "\""
                                                           : "plant \"" + storedPlant_.Name + "\"";
        lines.push_back(NotStoredAtExitText(record, lost, kChangedElsewhere));
    }
    if (PlantStore* store = records_.store) {
        const bool write = actions_.CanWrite();
        // The records not shown first, each plant's harvest after it.
        if (write) {
            StoreHiddenDrafts(false);
        }
        // Called even when writes are off, with write telling the sets so, in order that the
        // drafts they hold can still be named in lines.
        strainDrafts_.StoreBeforeExit(*store, write, kStrainFailed, lines);
        plantDrafts_.StoreBeforeExit(*store, write, kCouldNotSavePlant, lines);
        harvestDrafts_.StoreBeforeExit(*store, write, kHarvestFailed, lines);
    }
}

std::string PlantPropertyGrid::LabelOf(const GLChildWindow* editor) const {
    if (grid_ != nullptr) {
        for (const PropertyGridRow& row : grid_->rows) {
            if (row.editor == editor && row.label != nullptr) {
                return row.label->text;
            }
        }
    }
    return {};
}

void PlantPropertyGrid::SelectPlantLists() {
    SelectPlantLists(records_.selectedPlant);
}

void PlantPropertyGrid::SelectPlantLists(const Plant& plant) {
    if (strainDropdown != nullptr) {
        // A strain that is not in the list shows as "Unassigned", position 0. The plant keeps its
        // value all the same, since a list not chosen from is no part of the draft.
        strainDropdown->SetSelectedIndex(LastChoiceOf(strainChoices, plant.Strain), false);
    }
    SelectItem(stageDropdown, StageName(plant.Stage));
    SelectItem(sexDropdown, SexName(plant.Sex));
    // Every plant is a candidate, each UUID listed once: a list that shows
    // the mother already is not searched again on every stored key.
    const auto shown = motherDropdown != nullptr ? motherDropdown->selectedIndex : -1;
    if (motherDropdown != nullptr &&
        (shown < 0 || static_cast<size_t>(shown) >= motherChoices.size() ||
         motherChoices[static_cast<size_t>(shown)] != plant.MotherUUID)) {
        motherDropdown->SetSelectedIndex(LastChoiceOf(motherChoices, plant.MotherUUID), false);
    }
}

void PlantPropertyGrid::FollowStored(const Plant& shownPlant) {
    if (records_.strainSelected) {
        FollowStoredStrain(records_.selectedStrain);
    } else {
        FollowStoredPlant(records_.selectedPlant, shownPlant);
    }
}

void PlantPropertyGrid::FollowStoredStrain(const Strain& stored) {
    std::vector<Strain>& strains = records_.strains;
    const size_t at = FindStrainIndex(strains, stored.ID);
    if (at == strains.size()) {
        RefreshLists();
        return;
    }
    // Copied because ReplaceStrain overwrites the entry, while the old name is still needed to
    // find the strain's plants.
    const Strain before = strains[at];
    const size_t now = ReplaceStrain(strains, at, stored);
    // The store renamed the strain's plants with it.
    if (RenamePlantsStrain(records_.plants, before.Name, stored.Name) && actions_.strainStored) {
        actions_.strainStored(before, now);
    } else if (actions_.rebuildTree) {
        actions_.rebuildTree();
    }
}

// Updates the one stored plant in the list and tells the owner, without reading the lists again at
// each key. hint is the plant as it was before the store, which helps to find its place.
void PlantPropertyGrid::FollowStoredPlant(const Plant& stored, const Plant& hint) {
    std::vector<Plant>& plants = records_.plants;
    const std::vector<Strain>& strains = records_.strains;
    const size_t at = FindPlantIndex(plants, stored.UUID, hint);
    // A plant not listed, or one whose save made the record of its strain
    // (deleted elsewhere meanwhile): both lists are read again.
    const bool strainListed = stored.Strain.empty() ||
                              std::any_of(strains.begin(), strains.end(),
                                          [&](const Strain& s) { return s.Name == stored.Strain; });
    if (at == plants.size() || !strainListed) {
        RefreshLists();
        return;
    }
    const Plant before = plants[at];
    // The index that comes back is where the plant stands now. It need not be the old one, so the
    // owner is given this and the earlier record.
    const size_t now = ReplacePlant(plants, at, stored);
    if (actions_.plantStored) {
        actions_.plantStored(before, now);
    } else if (actions_.rebuildTree) {
        actions_.rebuildTree();
    }
}

// Both lists are read into locals and taken over only when both reads succeeded, so a failed read
// leaves the old pair and never one new list beside an old one. The store is not tested, as
// callers come here after a successful store. References into the old lists end here.
void PlantPropertyGrid::RefreshLists() {
    PlantStore* store = records_.store;
    std::vector<Plant> plants;
    std::vector<Strain> strains;
    if (!store->ListPlants(plants) || !store->ListStrains(strains)) {
        return;
    }
    records_.plants = std::move(plants);
    records_.strains = std::move(strains);
    if (actions_.rebuildTree) {
        actions_.rebuildTree();
    }
}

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
#include <sqlite3.h>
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

constexpr const char* kHarvestFailed = "Could not save harvest details.";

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
// typed, the next key edits that value as shown, never a mix of the two.
template <typename Editor>
void ShowStoredText(Editor& editor, const std::string& text) {
    if (text.size() > static_cast<size_t>(std::max(editor.maxLength, 1))) {
        editor.maxLength = static_cast<int32_t>(text.size());
    }
    editor.SetText(text, false);
    if (!editor.HasFocus()) {
        return;
    }
    if constexpr (std::is_same_v<Editor, GLTextArea>) {
        editor.MoveCaret(static_cast<int>(editor.text.size()), false);
    } else {
        editor.MoveCursorToEnd();
    }
}

std::string TextOf(const GLTextArea* area) {
    return area != nullptr ? area->text : std::string();
}

std::string HeightText(double cm) {
    return cm > 0.0 ? FormatFixed(cm, 1) : std::string();
}

// The harvest rows' texts of the stored record (empty without one).
std::string HarvestValueText(double value, bool stored) {
    return stored ? FormatFixed(value, 1) : std::string();
}

std::string SeedYieldText(int32_t seeds, bool stored) {
    return stored && seeds > 0 ? std::to_string(seeds) : std::string();
}

using Kind = GridField::Kind;
using Access = GridField::Access;
using Target = GridField::Target;

// How each kind of stored value passes into a field's text and back.
Access StrainText(std::string Strain::*text) {
    return {[text](const GrowLogRecords& records) { return records.selectedStrain.*text; },
            [text](const std::string& typed, Target& into) { into.strain.*text = typed; }};
}

Access StrainWeeks(int32_t Strain::*weeks) {
    return {[weeks](const GrowLogRecords& records) {
                return std::to_string(records.selectedStrain.*weeks);
            },
            [weeks](const std::string& typed, Target& into) {
                into.strain.*weeks = ParseFloweringWeeks(typed);
            }};
}

// A text or a date of the plant.
Access PlantText(std::string Plant::*text) {
    return {[text](const GrowLogRecords& records) { return records.selectedPlant.*text; },
            [text](const std::string& typed, Target& into) { into.plant.*text = typed; }};
}

Access PlantHeight(double Plant::*cm) {
    return {[cm](const GrowLogRecords& records) { return HeightText(records.selectedPlant.*cm); },
            [cm](const std::string& typed, Target& into) {
                into.plant.*cm = ParsePositiveNumber(typed);
            }};
}

// A value of the plant's harvest: shown from the stored record (empty
// without one), read into the entry by the harvest rule.
template <typename Value>
Access HarvestValue(Value HarvestRecord::*stored, Value HarvestEntry::*entry,
                    std::string (*text)(Value, bool), Value (*read)(const std::string&)) {
    return {[stored, text](const GrowLogRecords& records) {
                return text(records.selectedHarvest.*stored, records.harvestExists);
            },
            [entry, read](const std::string& typed, Target& into) {
                into.harvest.*entry = read(typed);
            },
            [stored](const HarvestRecord& record) { return static_cast<double>(record.*stored); }};
}

} // namespace

PlantPropertyGrid::PlantPropertyGrid(const GrowLogRecords& records, GrowLogActions actions)
    : records_(records), actions_(std::move(actions)) {}

void PlantPropertyGrid::Attach(GLPropertyGrid* grid, GLTable* timelineTable) {
    grid_ = grid;
    timelineTable_ = timelineTable;
}

void PlantPropertyGrid::SetStatus(const std::string& text) const {
    if (actions_.setStatus) {
        actions_.setStatus(text);
    }
}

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

void PlantPropertyGrid::BuildProperties() {
    if (grid_ == nullptr) {
        return;
    }
    // The rows go: a field still being typed into is left now, and what the
    // grower typed is stored or named.
    std::vector<GLTextInput*> typed;
    for (const GridField& field : fields_) {
        if (field.editor->Typed()) {
            typed.push_back(field.editor);
        }
    }
    for (GLTextInput* editor : typed) {
        LeaveBeforeRebuild(editor);
    }
    StoreUnsaved();
    harvestChanged_ = false;
    heldBy_ = nullptr;
    storedStrain_ = records_.selectedStrain;
    storedPlant_ = records_.selectedPlant;
    grid_->Clear();
    fields_.clear();
    fullSaid_.clear();
    propertyEditors.clear();
    notesArea = harvestNotesArea = nullptr;
    dryWeightInput = qualityInput = seedYieldInput = nullptr;
    strainDropdown = stageDropdown = sexDropdown = motherDropdown = nullptr;
    strainChoices.clear();
    chosenLists_.clear();
    motherChoices.clear();
    nextHarvestId_ = kFirstHarvestNumberId;

    if (!records_.plantSelected && !records_.strainSelected) {
        grid_->columnPairs = 1;
        grid_->AddLabelRow("Plant", "Select a plant or strain from the tree.", 32.0);
        return;
    }
    grid_->columnPairs = 2;
    if (records_.strainSelected) {
        BuildStrainRows();
    } else {
        BuildPlantRows();
    }
    PopulateProperties();
}

void PlantPropertyGrid::SaveChange(const std::string& label, bool reload) {
    if (populatingProperties) {
        return;
    }
    {
        // The grower's key: another program's lock is not waited for.
        std::optional<PlantDatabase::KeystrokeScope> quick;
        if (records_.store != nullptr) {
            quick.emplace(records_.store->Database());
        }
        SaveProperties(reload);
    }
    if (unsaved_.Any() &&
        std::find(unsaved_.labels.begin(), unsaved_.labels.end(), label) == unsaved_.labels.end()) {
        unsaved_.labels.push_back(label);
    }
}

void PlantPropertyGrid::ListenToField(GLTextInput* field, const std::string& label,
                                      const GLDatePicker* picker) {
    field->onChanged.push_back([this, field, label, picker](const std::string&) {
        const GridField* row = FieldOf(field);
        // A day picked from the calendar is a whole date: done with.
        if (row != nullptr && picker != nullptr && picker->popupOpen) {
            field->FinishTyping();
        }
        // A number or a harvest date waits until the grower is done with it.
        if (row != nullptr && row->WaitsUntilDone() && field->Typed()) {
            if (!field->HasFocus()) {
                FinishField(field, false);
            }
            return;
        }
        typedInto_ = field;
        NoteHarvestChange(row);
        SaveChange(label, false);
        typedInto_ = nullptr;
        // A change made while nobody types into the field is done with.
        if (!field->HasFocus()) {
            FinishField(field, false);
        }
    });
    field->onSubmitted.push_back([this, field](const std::string&) { FinishField(field, false); });
    field->onLeft.push_back([this, field](const std::string&) { FinishField(field, true); });
    // Said once while the field is typed into: keys that find no room
    // change nothing, so nothing else would tell.
    field->onFull.push_back([this, field, label](const std::string&) {
        if (fullSaid_.insert(field).second) {
            SetStatus(FieldFullText(label, static_cast<size_t>(field->maxLength)));
        }
    });
}

void PlantPropertyGrid::NoteHarvestChange(const GridField* field) {
    if (field != nullptr &&
        (field->kind == Kind::HarvestNumber || field->kind == Kind::HarvestDate)) {
        harvestChanged_ = true;
    }
}

void PlantPropertyGrid::FinishField(GLTextInput* editor, bool left) {
    fullSaid_.erase(editor);
    GridField* field = FieldOf(editor);
    // While writes are off nothing can be stored: what was typed waits.
    if (field == nullptr || !editor->Typed() || (left && !actions_.CanWrite())) {
        return;
    }
    editor->FinishTyping();
    if (left && editor == heldBy_) {
        // What the line names stays on it until the next save says more.
        heldBy_ = nullptr;
    }
    const std::string label = LabelOf(editor);
    if (field->WaitsUntilDone() && field->Takes(editor->text) == GridField::Take::LeadingNumber) {
        // Stored first: the field then shows what was kept of the text,
        // and says so, unless the save failed (which the line says).
        NoteHarvestChange(field);
        SaveChange(label, false);
        if (!unsaved_.Any()) {
            JudgeField(editor);
        }
        ShowDerivedRows();
        return;
    }
    const bool store = JudgeField(editor) && field->WaitsUntilDone();
    ShowDerivedRows();
    // Leaving a field tries again what a save could not store; a number or
    // a harvest date is stored now.
    if (store) {
        NoteHarvestChange(field);
        SaveChange(label, false);
    } else if (left && unsaved_.Any()) {
        SaveProperties(false);
    }
}

void PlantPropertyGrid::LeaveBeforeRebuild(GLTextInput* editor) {
    GridField* field = FieldOf(editor);
    if (field == nullptr) {
        return;
    }
    // A number or harvest date typed for the record that stays selected is
    // stored as when it is left; typed for another, it is named, not
    // stored there.
    const bool samePlant = records_.plantSelected && !storedPlant_.UUID.empty() &&
                           records_.selectedPlant.UUID == storedPlant_.UUID;
    const bool sameStrain = records_.strainSelected && storedStrain_.ID != 0 &&
                            records_.selectedStrain.ID == storedStrain_.ID;
    if (field->WaitsUntilDone() && (samePlant || sameStrain)) {
        FinishField(editor, true);
        return;
    }
    editor->FinishTyping();
    const GridField::Take take = field->Takes(editor->text);
    const bool number = field->WaitsUntilDone() && field->kind != Kind::HarvestDate;
    if (number && (take == GridField::Take::AsTyped || take == GridField::Take::LeadingNumber)) {
        SetStatus(NotStoredText(field->Whole() ? "Could not save strain." : kCouldNotSavePlant,
                                {LabelOf(editor)}));
        return;
    }
    if (JudgeField(editor) && field->kind == Kind::HarvestDate &&
        editor->text != storedPlant_.HarvestDate) {
        SetStatus(NotStoredText(kCouldNotSavePlant, {LabelOf(editor)}));
    }
}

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
    const uint32_t id = kFirstDateRowId + static_cast<uint32_t>(propertyEditors.size());
    auto owned = std::make_unique<GLDatePicker>(id);
    owned->placeholder = "YYYY-MM-DD";
    ListenToField(owned.get(), label, owned.get());
    GLDatePicker* picker = owned.get();
    return grid_->AddRow(label, std::move(owned), kDateRowPx) != nullptr ? picker : nullptr;
}

GLTextInput* PlantPropertyGrid::AddHarvestNumberRow(const std::string& label) {
    auto owned = std::make_unique<GLTextInput>(nextHarvestId_++);
    ListenToField(owned.get(), label);
    return static_cast<GLTextInput*>(grid_->AddRow(label, std::move(owned), kDateRowPx));
}

GLTextArea* PlantPropertyGrid::AddNotesRow(const std::string& label, uint32_t id,
                                           const std::string& placeholder, double height) {
    auto owned = std::make_unique<GLTextArea>(id);
    owned->placeholder = placeholder;
    GLTextArea* area = owned.get();
    owned->onChanged.push_back([this, label, area](const std::string&) {
        typedInto_ = area;
        harvestChanged_ = harvestChanged_ || (area == harvestNotesArea && area != nullptr);
        SaveChange(label, false);
        typedInto_ = nullptr;
    });
    return static_cast<GLTextArea*>(grid_->AddRow(label, std::move(owned), height));
}

GLDropdown* PlantPropertyGrid::AddChoiceRow(const std::string& label, uint32_t id,
                                            const std::vector<std::string>& items, int visibleRows,
                                            bool reload, const std::vector<size_t>& heads) {
    auto owned = std::make_unique<GLDropdown>(id);
    owned->SetItems(items, heads);
    owned->visibleRows = visibleRows;
    owned->saveSelection = false;
    GLDropdown* list = owned.get();
    owned->onSelectionChanged.push_back([this, label, reload, list](int) {
        if (!populatingProperties) {
            chosenLists_.insert(list);
        }
        SaveChange(label, reload);
    });
    return static_cast<GLDropdown*>(grid_->AddRow(label, std::move(owned), kTextRowPx));
}

void PlantPropertyGrid::BuildStrainRows() {
    const StrainSummary& summary = records_.strainSummary;
    AddField("Strain Name", "Name", Kind::Text, StrainText(&Strain::Name));
    AddField("Breeder", "Breeder", Kind::Text, StrainText(&Strain::Breeder));
    AddField("Flowering Weeks", "FloweringWeeks", Kind::WholeNumber,
             StrainWeeks(&Strain::FloweringWeeks));
    notesArea = AddNotesRow("Notes", kNotesAreaId, "Strain notes", 118.0);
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
    for (MotherChoice& choice : MotherCandidates(records_.plants, plant.UUID)) {
        motherChoices.push_back(std::move(choice.uuid));
        motherItems.push_back(std::move(choice.label));
        motherNames.push_back(choice.nameBytes);
    }
    // Where a candidate is shortened its name keeps the room, not its
    // strain: names that differ only at their ends stay apart.
    motherDropdown =
        AddChoiceRow("Mother Plant", kMotherDropdownId, motherItems, 8, false, motherNames);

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

    derivedRowsAt_ = grid_->rows.size();
    derivedRows_.clear();
    ShowDerivedRows();
    dryWeightInput = AddField("Dry Weight (g)", "DryWeightG", Kind::HarvestNumber,
                              HarvestValue(&HarvestRecord::DryWeightG, &HarvestEntry::dryWeightG,
                                           &HarvestValueText, &ReadDryWeight),
                              true);
    qualityInput =
        AddField("Quality (0-10)", "QualityRating", Kind::HarvestNumber,
                 HarvestValue(&HarvestRecord::QualityRating, &HarvestEntry::qualityRating,
                              &HarvestValueText, &ReadQuality));
    seedYieldInput = AddField("Seed Yield (count)", "SeedYield", Kind::HarvestNumber,
                              HarvestValue(&HarvestRecord::SeedYield, &HarvestEntry::seedYield,
                                           &SeedYieldText, &ReadSeedYield));
    harvestNotesArea = AddNotesRow("Harvest Notes", nextHarvestId_ - 2, "Harvest notes", 72.0);
}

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
        return std::equal(
            rows.begin(), rows.end(), derivedRows_.begin(), derivedRows_.end(),
            [](const PlantValueRow& a, const PlantValueRow& b) { return a.label == b.label; });
    };
    const bool typing = std::any_of(fields_.begin(), fields_.end(),
                                    [](const GridField& field) { return field.editor->Typed(); });
    if (typing && !sameLabels()) {
        return;
    }
    // Only these rows change: the editor being typed into stays.
    for (size_t i = 0; i < derivedRows_.size(); ++i) {
        grid_->RemoveRow(derivedRowsAt_);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        grid_->InsertLabelRow(derivedRowsAt_ + i, rows[i].label, rows[i].value, kValueRowPx);
    }
    derivedRows_ = std::move(rows);
}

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
    populatingProperties = false;
}

const GridField* PlantPropertyGrid::FieldOf(const GLTextInput* editor) const {
    const auto found = std::find_if(fields_.begin(), fields_.end(),
                                    [editor](const GridField& f) { return f.editor == editor; });
    return editor != nullptr && found != fields_.end() ? &*found : nullptr;
}

GridField* PlantPropertyGrid::FieldOf(const GLTextInput* editor) {
    return const_cast<GridField*>(std::as_const(*this).FieldOf(editor));
}

bool PlantPropertyGrid::Accepts(const GridField& field) {
    const GridField::Take take = field.Takes(field.editor->text);
    return take != GridField::Take::Nothing && take != GridField::Take::Negative &&
           !(field.WaitsUntilDone() && field.editor->Typed());
}

void PlantPropertyGrid::WriteFields(bool harvest, GridField::Target& into) const {
    for (const GridField& field : fields_) {
        if ((field.kind == Kind::HarvestNumber) == harvest && Accepts(field)) {
            field.access.write(field.editor->text, into);
        }
    }
}

bool PlantPropertyGrid::JudgeField(GLTextInput* editor) {
    const GridField* field = FieldOf(editor);
    if (field == nullptr) {
        return false;
    }
    const GridField::Take take = field->Takes(editor->text);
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
    populatingProperties = true;
    ShowStoredText(*editor, keptDate ? storedPlant_.HarvestDate : stored);
    populatingProperties = false;
    return take == GridField::Take::LeadingNumber;
}

bool PlantPropertyGrid::Harvested() const {
    return records_.plantSelected &&
           (records_.harvestExists || storedPlant_.Stage == PlantStage::Harvested);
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

void PlantPropertyGrid::ReadProperties() {
    if (!records_.strainSelected && !records_.plantSelected) {
        return;
    }
    // A date or number still being typed keeps the stored one; the
    // harvest's numbers are read as the harvest is stored (SaveHarvest).
    Target into{records_.selectedStrain, records_.selectedPlant, {}};
    WriteFields(false, into);
    if (records_.strainSelected) {
        records_.selectedStrain.Notes = TextOf(notesArea);
        return;
    }
    Plant& plant = records_.selectedPlant;
    // A list the grower has not chosen from keeps the value shown, also one
    // it has no item for (a strain or mother made elsewhere meanwhile).
    const auto choice = [this](const GLDropdown* list, const std::vector<std::string>& choices,
                               const std::string& shown, std::string& value) {
        value = shown;
        if (chosenLists_.count(list) > 0) {
            ChosenValue(list, choices, value);
        }
    };
    choice(strainDropdown, strainChoices, storedPlant_.Strain, plant.Strain);
    if (const std::string* stage = SelectedItem(stageDropdown)) {
        plant.Stage = ParseStage(*stage);
    }
    if (const std::string* sex = SelectedItem(sexDropdown)) {
        plant.Sex = ParseSex(*sex);
    }
    choice(motherDropdown, motherChoices, storedPlant_.MotherUUID, plant.MotherUUID);
    plant.Notes = TextOf(notesArea);
}

const GLChildWindow* PlantPropertyGrid::WidgetOf(const std::string& name, bool harvest) const {
    for (const GridField& field : fields_) {
        if ((field.kind == Kind::HarvestNumber) == harvest && field.key == name) {
            return field.editor;
        }
    }
    if (harvest) {
        if (name == "HarvestDate") {
            return WidgetOf(name, false);
        }
        return name == "Notes" ? harvestNotesArea : nullptr;
    }
    const std::pair<const char*, const GLChildWindow*> others[] = {{"Strain", strainDropdown},
                                                                   {"Stage", stageDropdown},
                                                                   {"Sex", sexDropdown},
                                                                   {"MotherUUID", motherDropdown},
                                                                   {"Notes", notesArea}};
    for (const auto& [key, widget] : others) {
        if (name == key) {
            return widget;
        }
    }
    return nullptr;
}

void PlantPropertyGrid::AddTypedValues(const std::vector<std::string>& names, bool harvest,
                                       std::vector<TypedValue>& into) const {
    for (const std::string& name : names) {
        const GLChildWindow* widget = WidgetOf(name, harvest);
        const std::string label = LabelOf(widget);
        AddTypedValue(widget, label.empty() ? name : label, into);
    }
}

void PlantPropertyGrid::AddTypedValue(const GLChildWindow* widget, const std::string& label,
                                      std::vector<TypedValue>& into) {
    std::string text;
    if (const auto* input = dynamic_cast<const GLTextInput*>(widget)) {
        text = input->text;
    } else if (const auto* area = dynamic_cast<const GLTextArea*>(widget)) {
        text = area->text;
    } else if (const auto* list = dynamic_cast<const GLDropdown*>(widget)) {
        const std::string* item = SelectedItem(list);
        text = item != nullptr ? *item : std::string();
    }
    into.push_back({label, text});
}

void PlantPropertyGrid::ShowStoredValues() {
    populatingProperties = true;
    // A field whose text gives the stored value keeps it (a number being
    // typed, "12."); the others show what is stored.
    for (const GridField& field : fields_) {
        if (field.kind == Kind::HarvestNumber || !Accepts(field)) {
            continue;
        }
        Strain strain = records_.selectedStrain;
        Plant plant = records_.selectedPlant;
        Target typed{strain, plant, {}};
        field.access.write(field.editor->text, typed);
        if (!(strain == records_.selectedStrain) || !(plant == records_.selectedPlant)) {
            ShowStoredText(*field.editor, field.access.read(records_));
        }
    }
    const std::string& notes =
        records_.strainSelected ? records_.selectedStrain.Notes : records_.selectedPlant.Notes;
    if (notesArea != nullptr && notesArea->text != notes) {
        ShowStoredText(*notesArea, notes);
    }
    if (records_.plantSelected) {
        SelectPlantLists();
    }
    populatingProperties = false;
}

void PlantPropertyGrid::SelectPlantLists() {
    const Plant& plant = records_.selectedPlant;
    if (strainDropdown != nullptr) {
        strainDropdown->SetSelectedIndex(LastChoiceOf(strainChoices, plant.Strain), false);
    }
    SelectItem(stageDropdown, StageName(plant.Stage));
    SelectItem(sexDropdown, SexName(plant.Sex));
    if (motherDropdown != nullptr) {
        motherDropdown->SetSelectedIndex(LastChoiceOf(motherChoices, plant.MotherUUID), false);
    }
}

bool PlantPropertyGrid::StoreTyped(const Plant& typed, const Plant& shown,
                                   std::vector<TypedValue>& lost) {
    PlantStore& store = *records_.store;
    Plant stored = typed;
    std::vector<std::string> names;
    bool gone = false;
    if (typed.Name.empty() || !store.SavePlantChanges(shown, stored, names, &gone)) {
        NoteRefusal("plant", typed.Name.empty(), gone);
        return false;
    }
    AddTypedValues(names, false, lost);
    if (records_.plantSelected && records_.selectedPlant.UUID == stored.UUID) {
        records_.selectedPlant = stored;
    }
    return true;
}

bool PlantPropertyGrid::StoreTyped(const Strain& typed, const Strain& shown,
                                   std::vector<TypedValue>& lost) {
    PlantStore& store = *records_.store;
    Strain stored = typed;
    std::vector<std::string> names;
    bool gone = false;
    if (typed.Name.empty() || !store.SaveStrainChanges(shown, stored, names, &gone)) {
        NoteRefusal("strain", typed.Name.empty(), gone);
        return false;
    }
    AddTypedValues(names, false, lost);
    if (records_.strainSelected && records_.selectedStrain.ID == stored.ID) {
        records_.selectedStrain = stored;
    }
    return true;
}

void PlantPropertyGrid::NoteRefusal(const std::string& record, bool emptyName, bool gone) {
    unsaved_.goneRecord = gone ? record : std::string();
    unsaved_.waitsForLock =
        !gone && !emptyName && records_.store->Database().EngineCode() == SQLITE_BUSY;
    unsaved_.failure = gone ? DeletedElsewhereText(record, {})
                            : NamedSaveFailureText(record, emptyName, *records_.store);
}

std::vector<TypedValue> PlantPropertyGrid::UnsavedValues() const {
    return ValuesOf(unsaved_.labels);
}

std::vector<TypedValue> PlantPropertyGrid::ValuesOf(const std::vector<std::string>& labels) const {
    std::vector<TypedValue> values;
    if (grid_ == nullptr) {
        return values;
    }
    for (const std::string& label : labels) {
        for (const PropertyGridRow& row : grid_->rows) {
            if (row.label != nullptr && row.label->text == label) {
                AddTypedValue(row.editor, label, values);
            }
        }
    }
    return values;
}

void PlantPropertyGrid::StoreUnsaved() {
    if (!unsaved_.Any()) {
        unsaved_ = Unsaved{};
        return;
    }
    const Unsaved left = std::move(unsaved_);
    unsaved_ = Unsaved{};
    std::vector<TypedValue> lost;
    bool stored = records_.store != nullptr;
    if (stored && left.strain) {
        stored = StoreTyped(left.typedStrain, left.shownStrain, lost);
    }
    if (stored && left.plant) {
        stored = StoreTyped(left.typedPlant, left.shownPlant, lost);
    }
    if (stored && left.harvest) {
        // The harvest fields still show what was typed for this plant.
        harvestChanged_ = true;
        stored = records_.plantSelected && records_.selectedPlant.UUID == left.harvestPlant &&
                 SaveHarvest(lost);
    }
    if (!stored && !unsaved_.goneRecord.empty()) {
        // The rows still show what was typed for the record that is gone.
        SetStatus(DeletedElsewhereText(unsaved_.goneRecord, ValuesOf(left.labels)));
    } else if (!stored) {
        const std::string failure = unsaved_.failure.empty() ? left.failure : unsaved_.failure;
        SetStatus(NotStoredText(failure, left.labels));
    } else if (!lost.empty()) {
        SetStatus(ChangedElsewhereText(lost));
    }
    unsaved_ = Unsaved{};
}

void PlantPropertyGrid::FollowStored(const Plant& shownPlant) {
    std::vector<Plant>& plants = records_.plants;
    std::vector<Strain>& strains = records_.strains;
    if (records_.strainSelected) {
        const Strain& stored = records_.selectedStrain;
        const size_t at = FindStrainIndex(strains, stored.ID);
        if (at == strains.size()) {
            RefreshLists();
            return;
        }
        const Strain before = strains[at];
        const size_t now = ReplaceStrain(strains, at, stored);
        // The store renamed the strain's plants with it.
        if (RenamePlantsStrain(plants, before.Name, stored.Name) && actions_.strainStored) {
            actions_.strainStored(before, now);
        } else if (actions_.rebuildTree) {
            actions_.rebuildTree();
        }
        return;
    }
    const Plant& stored = records_.selectedPlant;
    const size_t at = FindPlantIndex(plants, stored.UUID, shownPlant);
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
    const size_t now = ReplacePlant(plants, at, stored);
    if (actions_.plantStored) {
        actions_.plantStored(before, now);
    } else if (actions_.rebuildTree) {
        actions_.rebuildTree();
    }
}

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

bool PlantPropertyGrid::SaveHarvest(std::vector<TypedValue>& lost) {
    // A number still being typed keeps the stored one.
    const HarvestRecord& shown = records_.selectedHarvest;
    Target into{records_.selectedStrain,
                records_.selectedPlant,
                {shown.DryWeightG, shown.QualityRating, shown.SeedYield, TextOf(harvestNotesArea)}};
    WriteFields(true, into);
    const HarvestEntry& entry = into.harvest;
    Plant& plant = records_.selectedPlant;
    if (!HarvestNeedsSave(shown, records_.harvestExists, plant.HarvestDate, entry)) {
        return true;
    }
    // The record changes only once it is stored, so a refused save is tried
    // again at the next change.
    HarvestRecord harvest = shown;
    ApplyHarvestEntry(harvest, plant, entry);
    std::vector<std::string> names;
    bool gone = false;
    if (!records_.store->SaveHarvestChanges(plant, shown, harvest, names, &gone)) {
        unsaved_.harvest = true;
        unsaved_.harvestPlant = plant.UUID;
        unsaved_.waitsForLock = records_.store->Database().EngineCode() == SQLITE_BUSY;
        std::vector<TypedValue> typed;
        AddTypedValues(ChangedFieldNames(harvest, shown, HarvestFields()), true, typed);
        // Every refusal says why: the record gone, the lock, the store's.
        unsaved_.failure = gone ? DeletedElsewhereText("harvest record", typed)
                                : StoreFailureText(kHarvestFailed, *records_.store);
        SetStatus(unsaved_.waitsForLock ? WaitingForLockText(typed) : unsaved_.failure);
        return false;
    }
    AddTypedValues(names, true, lost);
    unsaved_.harvest = false;
    harvestChanged_ = false;
    records_.selectedHarvest = harvest;
    records_.harvestExists = true;
    // The store marked the plant harvested: the editors show it, so the
    // next save does not write the old stage or date back.
    populatingProperties = true;
    SelectItem(stageDropdown, StageName(plant.Stage));
    SetPropertyText("HarvestDate", plant.HarvestDate);
    // A value the store took otherwise than typed (a quality above 10, a
    // seed yield with decimals, one changed elsewhere) shows as stored; one
    // taken as typed keeps its text, so typing "2." is not cut short.
    for (const GridField& field : fields_) {
        if (field.kind == Kind::HarvestNumber && Accepts(field) &&
            std::fabs(ParsePositiveNumber(field.editor->text) -
                      field.access.storedNumber(harvest)) > 1e-9) {
            ShowStoredText(*field.editor, field.access.read(records_));
        }
    }
    if (harvestNotesArea != nullptr && harvestNotesArea->text != harvest.Notes) {
        ShowStoredText(*harvestNotesArea, harvest.Notes);
    }
    populatingProperties = false;
    if (actions_.loadTimeline) {
        actions_.loadTimeline();
    }
    return true;
}

bool PlantPropertyGrid::StoreSelected(std::vector<TypedValue>& lost) {
    PlantStore& store = *records_.store;
    std::vector<std::string> names;
    // A failed save keeps what it could not store, to be tried again.
    bool gone = false;
    if (records_.strainSelected) {
        Strain stored = records_.selectedStrain;
        if (stored.Name.empty() || !store.SaveStrainChanges(storedStrain_, stored, names, &gone)) {
            unsaved_.strain = true;
            unsaved_.typedStrain = records_.selectedStrain;
            unsaved_.shownStrain = storedStrain_;
            NoteRefusal("strain", stored.Name.empty(), gone);
            SayRefusal(ChangedFieldNames(stored, storedStrain_, StrainFields()));
            return false;
        }
        AddTypedValues(names, false, lost);
        storedStrain_ = records_.selectedStrain = stored;
        unsaved_.strain = false;
    } else {
        Plant stored = records_.selectedPlant;
        if (stored.Name.empty() || !store.SavePlantChanges(storedPlant_, stored, names, &gone)) {
            unsaved_.plant = true;
            unsaved_.typedPlant = records_.selectedPlant;
            unsaved_.shownPlant = storedPlant_;
            NoteRefusal("plant", stored.Name.empty(), gone);
            SayRefusal(ChangedFieldNames(stored, storedPlant_, PlantFields()));
            return false;
        }
        AddTypedValues(names, false, lost);
        storedPlant_ = records_.selectedPlant = stored;
        unsaved_.plant = false;
        chosenLists_.clear();
    }
    // What the file held besides what was typed shows now.
    ShowStoredValues();
    return true;
}

void PlantPropertyGrid::SaveProperties(bool reload) {
    if (timelineTable_ != nullptr && timelineTable_->editing) {
        timelineTable_->CommitEdit();
    }
    if ((!records_.plantSelected && !records_.strainSelected) || populatingProperties ||
        records_.store == nullptr) {
        return;
    }
    ReadProperties();
    std::vector<TypedValue>& lost = lastLost_;
    lost.clear();
    // The record as the lists hold it, unless a Refresh read it otherwise.
    const Plant shownPlant = storedPlant_;
    bool stored = StoreSelected(lost);
    if (stored && records_.plantSelected) {
        ShowDerivedRows();
        // Only a harvest field the grower typed into or chose stores the
        // harvest: a rename of a plant that carries a harvest date (a
        // duplicate of a harvested one) logs none.
        stored = !harvestChanged_ || SaveHarvest(lost);
        // A stored harvest marks the plant harvested.
        storedPlant_ = records_.selectedPlant;
    }
    if (!stored) {
        // The failure's line stands instead.
        heldBy_ = nullptr;
        return;
    }
    unsaved_ = Unsaved{};
    // What was typed and not stored, the file's value shown instead, stays
    // named while the grower types on in that field (each key is stored).
    if (!lost.empty()) {
        held_ = ChangedElsewhereText(lost);
        heldBy_ = typedInto_ != nullptr && typedInto_->HasFocus() ? typedInto_ : nullptr;
    } else if (heldBy_ != nullptr && !heldBy_->HasFocus()) {
        heldBy_ = nullptr;
    }
    const std::string notice = !lost.empty() || heldBy_ != nullptr ? held_ : std::string();
    if (reload && actions_.reload) {
        actions_.reload();
    } else {
        FollowStored(shownPlant);
        if (actions_.saved) {
            actions_.saved(notice);
            return;
        }
        if (actions_.updateStatus) {
            actions_.updateStatus();
        }
    }
    // After the counts.
    if (!notice.empty()) {
        SetStatus(notice);
    }
}

void PlantPropertyGrid::SayRefusal(const std::vector<std::string>& changed) {
    if (unsaved_.goneRecord.empty() && !unsaved_.waitsForLock) {
        SetStatus(unsaved_.failure);
        return;
    }
    std::vector<TypedValue> typed;
    AddTypedValues(changed, false, typed);
    SetStatus(unsaved_.waitsForLock ? WaitingForLockText(typed)
                                    : DeletedElsewhereText(unsaved_.goneRecord, typed));
}

void PlantPropertyGrid::RetryWaiting() {
    if (!WaitsForLock() || records_.store == nullptr || !actions_.CanWrite()) {
        return;
    }
    PlantDatabase::KeystrokeScope quick(records_.store->Database());
    SaveProperties(false);
}

void PlantPropertyGrid::DropTyped(std::vector<TypedValue>& typed) {
    std::vector<TypedValue> values = UnsavedValues();
    for (GridField& field : fields_) {
        if (!field.editor->Typed()) {
            continue;
        }
        const std::string label = LabelOf(field.editor);
        if (std::none_of(values.begin(), values.end(),
                         [&](const TypedValue& value) { return value.label == label; })) {
            AddTypedValue(field.editor, label, values);
        }
        // Left as it is: the rows' rebuild stores nothing of it.
        field.editor->FinishTyping();
    }
    typed.insert(typed.end(), values.begin(), values.end());
    unsaved_ = Unsaved{};
    harvestChanged_ = false;
}

std::string PlantPropertyGrid::RecordText() const {
    if (records_.strainSelected) {
        return "strain \"" + storedStrain_.Name + "\"";
    }
    return records_.plantSelected ? "plant \"" + storedPlant_.Name + "\"" : std::string();
}

bool PlantPropertyGrid::HoldsUnstored() const {
    return unsaved_.Any() ||
           std::any_of(fields_.begin(), fields_.end(),
                       [](const GridField& field) { return field.editor->Typed(); });
}

void PlantPropertyGrid::StoreBeforeExit(std::vector<std::string>& lines) {
    if (grid_ == nullptr || (!records_.plantSelected && !records_.strainSelected)) {
        return;
    }
    const bool tried = unsaved_.Any();
    lastLost_.clear();
    // Every field still being typed into is left now; leaving one tries
    // again what a save could not store.
    std::vector<TypedValue> waiting;
    bool retried = false;
    for (GridField& field : fields_) {
        if (!field.editor->Typed()) {
            continue;
        }
        if (!actions_.CanWrite()) {
            const std::string label = LabelOf(field.editor);
            if (std::find(unsaved_.labels.begin(), unsaved_.labels.end(), label) ==
                unsaved_.labels.end()) {
                AddTypedValue(field.editor, label, waiting);
            }
            continue;
        }
        retried = retried || unsaved_.Any();
        FinishField(field.editor, true);
    }
    if (tried && !retried && unsaved_.Any() && actions_.CanWrite()) {
        SaveProperties(false);
    }
    std::vector<TypedValue> notStored = UnsavedValues();
    const std::string why = unsaved_.Any() ? unsaved_.failure : std::string();
    notStored.insert(notStored.end(), waiting.begin(), waiting.end());
    if (!notStored.empty()) {
        lines.push_back(NotStoredAtExitText(RecordText(), notStored, why));
    }
    if ((tried || retried) && !lastLost_.empty()) {
        lines.push_back(NotStoredAtExitText(RecordText(), lastLost_, kChangedElsewhere));
    }
}

#include "app/PlantPropertyGrid.h"

#include "app/GrowLogNumbers.h"
#include "app/HarvestRule.h"
#include "app/MotherCandidates.h"
#include "app/PlantDerivedRows.h"
#include "app/RhizodeskText.h"
#include "store/PlantDatabase.h"
#include "store/PlantEnums.h"
#include "store/PlantStore.h"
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

constexpr const char* kStrainFailed = "Could not save strain. Names must be unique.";
constexpr const char* kPlantFailed = "Could not save plant.";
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

std::string TextOf(const GLTextInput* input) {
    return input != nullptr ? input->text : std::string();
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
    for (GLTextInput* field : edited_.TakeAll()) {
        JudgeField(field);
    }
    StoreUnsaved();
    storedStrain_ = records_.selectedStrain;
    storedPlant_ = records_.selectedPlant;
    grid_->Clear();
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
    SaveProperties(reload);
    if (unsaved_.Any() &&
        std::find(unsaved_.labels.begin(), unsaved_.labels.end(), label) == unsaved_.labels.end()) {
        unsaved_.labels.push_back(label);
    }
}

void PlantPropertyGrid::ListenToField(GLTextInput* field, const std::string& label,
                                      const GLDatePicker* picker) {
    field->onChanged.push_back([this, field, label, picker](const std::string&) {
        if (picker != nullptr && picker->popupOpen) {
            // A day picked from the calendar is a whole date: done with.
            edited_.Finish(field);
        } else if (!populatingProperties) {
            edited_.Edited(field);
        }
        SaveChange(label, false);
    });
    field->onSubmitted.push_back([this, field](const std::string&) {
        if (edited_.Finish(field)) {
            JudgeField(field);
            ShowDerivedRows();
        }
    });
}

void PlantPropertyGrid::AddTextRow(const std::string& label, const std::string& key,
                                   double height) {
    GLTextInput* input = grid_->AddTextInputRow(label, "", height);
    if (input == nullptr) {
        return;
    }
    ListenToField(input, label);
    propertyEditors[key] = input;
}

void PlantPropertyGrid::AddDateRow(const std::string& label, const std::string& key) {
    const uint32_t id = kFirstDateRowId + static_cast<uint32_t>(propertyEditors.size());
    auto owned = std::make_unique<GLDatePicker>(id);
    owned->placeholder = "YYYY-MM-DD";
    ListenToField(owned.get(), label, owned.get());
    GLDatePicker* picker = owned.get();
    if (grid_->AddRow(label, std::move(owned), kDateRowPx) != nullptr) {
        propertyEditors[key] = picker;
    }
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
    owned->onChanged.push_back([this, label](const std::string&) { SaveChange(label, false); });
    return static_cast<GLTextArea*>(grid_->AddRow(label, std::move(owned), height));
}

GLDropdown* PlantPropertyGrid::AddChoiceRow(const std::string& label, uint32_t id,
                                            const std::vector<std::string>& items, int visibleRows,
                                            bool reload, const std::vector<size_t>& heads) {
    auto owned = std::make_unique<GLDropdown>(id);
    owned->SetItems(items, heads);
    owned->visibleRows = visibleRows;
    owned->saveSelection = false;
    owned->onSelectionChanged.push_back([this, label, reload](int) { SaveChange(label, reload); });
    return static_cast<GLDropdown*>(grid_->AddRow(label, std::move(owned), kTextRowPx));
}

void PlantPropertyGrid::BuildStrainRows() {
    const StrainSummary& summary = records_.strainSummary;
    AddTextRow("Strain Name", "Name", kTextRowPx);
    AddTextRow("Breeder", "Breeder", kTextRowPx);
    AddTextRow("Flowering Weeks", "FloweringWeeks", kTextRowPx);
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
    AddTextRow("Name", "Name", kTextRowPx);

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

    AddTextRow("Tent", "Tent", kTextRowPx);
    AddTextRow("Pot Size", "PotSize", kTextRowPx);
    AddTextRow("Medium", "Medium", kTextRowPx);
    AddDateRow("Seed Date", "SeedDate");
    AddTextRow("Flip Height (cm)", "FlipHeightCm", kTextRowPx);
    AddTextRow("Final Height (cm)", "FinalHeightCm", kTextRowPx);
    AddDateRow("Clone Date", "CloneDate");
    AddDateRow("Transplant Date", "TransplantDate");
    AddDateRow("Flip Date", "FlipDate");
    notesArea = AddNotesRow("Notes", kNotesAreaId, "Notes", 96.0);
    AddDateRow("Harvest Date", "HarvestDate");

    derivedRowsAt_ = grid_->rows.size();
    derivedRows_.clear();
    ShowDerivedRows();
    dryWeightInput = AddHarvestNumberRow("Dry Weight (g)");
    qualityInput = AddHarvestNumberRow("Quality (0-10)");
    seedYieldInput = AddHarvestNumberRow("Seed Yield (count)");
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
    if (!edited_.Empty() && !sameLabels()) {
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
    if (records_.strainSelected) {
        const Strain& strain = records_.selectedStrain;
        SetPropertyText("Name", strain.Name);
        SetPropertyText("Breeder", strain.Breeder);
        SetPropertyText("FloweringWeeks", std::to_string(strain.FloweringWeeks));
        if (notesArea != nullptr) {
            notesArea->SetText(strain.Notes, false);
        }
    } else if (records_.plantSelected) {
        const Plant& plant = records_.selectedPlant;
        SetPropertyText("Name", plant.Name);
        if (strainDropdown != nullptr) {
            strainDropdown->SetSelectedIndex(LastChoiceOf(strainChoices, plant.Strain), false);
        }
        SelectItem(stageDropdown, StageName(plant.Stage));
        SelectItem(sexDropdown, SexName(plant.Sex));
        if (motherDropdown != nullptr) {
            motherDropdown->SetSelectedIndex(LastChoiceOf(motherChoices, plant.MotherUUID), false);
        }
        SetPropertyText("Tent", plant.Tent);
        SetPropertyText("PotSize", plant.PotSize);
        SetPropertyText("Medium", plant.Medium);
        SetPropertyText("SeedDate", plant.SeedDate);
        SetPropertyText("FlipHeightCm", HeightText(plant.FlipHeightCm));
        SetPropertyText("FinalHeightCm", HeightText(plant.FinalHeightCm));
        SetPropertyText("CloneDate", plant.CloneDate);
        SetPropertyText("TransplantDate", plant.TransplantDate);
        SetPropertyText("FlipDate", plant.FlipDate);
        SetPropertyText("HarvestDate", plant.HarvestDate);
        if (notesArea != nullptr) {
            notesArea->SetText(plant.Notes, false);
        }
        for (GLTextInput* input : {dryWeightInput, qualityInput, seedYieldInput}) {
            if (const std::optional<FieldCheck> check = CheckOf(input)) {
                input->SetText(check->stored, false);
            }
        }
        if (harvestNotesArea != nullptr) {
            harvestNotesArea->SetText(records_.selectedHarvest.Notes, false);
        }
    }
    populatingProperties = false;
}

namespace {

// The plant's date fields with their keys, in the grid's order.
struct DateField {
    const char* key;
    std::string Plant::*field;
};
constexpr DateField kDateFields[] = {{"SeedDate", &Plant::SeedDate},
                                     {"CloneDate", &Plant::CloneDate},
                                     {"TransplantDate", &Plant::TransplantDate},
                                     {"FlipDate", &Plant::FlipDate},
                                     {"HarvestDate", &Plant::HarvestDate}};

} // namespace

std::optional<PlantPropertyGrid::FieldCheck>
PlantPropertyGrid::CheckOf(const GLTextInput* field) const {
    if (field == nullptr) {
        return std::nullopt;
    }
    const HarvestRecord& harvest = records_.selectedHarvest;
    const bool stored = records_.harvestExists;
    if (field == dryWeightInput) {
        return FieldCheck{FieldCheck::Number, HarvestValueText(harvest.DryWeightG, stored)};
    }
    if (field == qualityInput) {
        return FieldCheck{FieldCheck::Number, HarvestValueText(harvest.QualityRating, stored)};
    }
    if (field == seedYieldInput) {
        return FieldCheck{FieldCheck::Number, SeedYieldText(harvest.SeedYield, stored)};
    }
    const auto isKey = [&](const char* key) {
        const auto found = propertyEditors.find(key);
        return found != propertyEditors.end() && found->second == field;
    };
    // By key alone: a grid being rebuilt judges its fields after the
    // selection has changed.
    if (isKey("FloweringWeeks")) {
        return FieldCheck{FieldCheck::WholeNumber,
                          std::to_string(records_.selectedStrain.FloweringWeeks)};
    }
    const Plant& plant = records_.selectedPlant;
    if (isKey("FlipHeightCm")) {
        return FieldCheck{FieldCheck::Number, HeightText(plant.FlipHeightCm)};
    }
    if (isKey("FinalHeightCm")) {
        return FieldCheck{FieldCheck::Number, HeightText(plant.FinalHeightCm)};
    }
    for (const DateField& date : kDateFields) {
        if (isKey(date.key)) {
            return FieldCheck{FieldCheck::Date, plant.*date.field};
        }
    }
    return std::nullopt;
}

bool PlantPropertyGrid::Accepts(const GLTextInput* field) const {
    const std::optional<FieldCheck> check = CheckOf(field);
    if (!check || field->text.empty()) {
        return true;
    }
    switch (check->rule) {
        case FieldCheck::Date:
            return GLDatePicker::IsValidDate(field->text);
        case FieldCheck::Number:
        case FieldCheck::WholeNumber:
            return ReadNumberText(field->text, check->rule == FieldCheck::WholeNumber) !=
                   NumberText::None;
    }
    return true;
}

const GLTextInput* PlantPropertyGrid::AcceptedEditor(const std::string& key) const {
    const auto found = propertyEditors.find(key);
    return found != propertyEditors.end() && Accepts(found->second) ? found->second : nullptr;
}

void PlantPropertyGrid::JudgeLeftFields() {
    const std::vector<GLTextInput*> left = edited_.TakeLeft();
    for (GLTextInput* field : left) {
        JudgeField(field);
    }
    if (!left.empty()) {
        ShowDerivedRows();
        // Leaving a field tries again what a save could not store.
        if (unsaved_.Any()) {
            SaveProperties(false);
        }
    }
}

void PlantPropertyGrid::JudgeField(GLTextInput* field) {
    const std::optional<FieldCheck> check = CheckOf(field);
    if (!check || field->text.empty()) {
        return;
    }
    const bool whole = check->rule == FieldCheck::WholeNumber;
    if (check->rule == FieldCheck::Date) {
        if (GLDatePicker::IsValidDate(field->text)) {
            return;
        }
        SetStatus(InvalidDateText(field->text));
    } else {
        const NumberText reading = ReadNumberText(field->text, whole);
        if (reading == NumberText::Plain) {
            return;
        }
        // A number that begins the text was stored ("12cm" is 12, "13,7" is
        // 13): the field shows it, and says once what it kept of what.
        SetStatus(reading == NumberText::None
                      ? InvalidNumberText(field->text, whole)
                      : PartlyReadNumberText(field->text, check->stored, whole));
    }
    populatingProperties = true;
    field->SetText(check->stored, false);
    populatingProperties = false;
}

void PlantPropertyGrid::ReadProperties() {
    if (records_.strainSelected) {
        Strain& strain = records_.selectedStrain;
        strain.Name = GetPropertyText("Name");
        strain.Breeder = GetPropertyText("Breeder");
        // A number still being typed keeps the stored one, as a date does.
        if (const GLTextInput* weeks = AcceptedEditor("FloweringWeeks")) {
            strain.FloweringWeeks = ParseFloweringWeeks(weeks->text);
        }
        strain.Notes = TextOf(notesArea);
        return;
    }
    if (!records_.plantSelected) {
        return;
    }
    Plant& plant = records_.selectedPlant;
    plant.Name = GetPropertyText("Name");
    ChosenValue(strainDropdown, strainChoices, plant.Strain);
    if (const std::string* stage = SelectedItem(stageDropdown)) {
        plant.Stage = ParseStage(*stage);
    }
    if (const std::string* sex = SelectedItem(sexDropdown)) {
        plant.Sex = ParseSex(*sex);
    }
    ChosenValue(motherDropdown, motherChoices, plant.MotherUUID);
    plant.Tent = GetPropertyText("Tent");
    plant.PotSize = GetPropertyText("PotSize");
    plant.Medium = GetPropertyText("Medium");
    for (const DateField& date : kDateFields) {
        if (const GLTextInput* editor = AcceptedEditor(date.key)) {
            plant.*date.field = editor->text;
        }
    }
    if (const GLTextInput* height = AcceptedEditor("FlipHeightCm")) {
        plant.FlipHeightCm = ParsePositiveNumber(height->text);
    }
    if (const GLTextInput* height = AcceptedEditor("FinalHeightCm")) {
        plant.FinalHeightCm = ParsePositiveNumber(height->text);
    }
    plant.Notes = TextOf(notesArea);
}

bool PlantPropertyGrid::StoreTyped(const Plant& typed, const Plant& shown) {
    PlantStore& store = *records_.store;
    Plant now;
    if (!now.Load(store, typed.UUID)) {
        // Gone (deleted) is nothing left to store; a failed read is.
        return store.Database().EngineCode() == 0;
    }
    if (now == typed) {
        return true;
    }
    Plant copy = typed;
    if (now != shown || copy.Name.empty() || !copy.Save(store)) {
        return false;
    }
    if (records_.plantSelected && records_.selectedPlant.UUID == copy.UUID) {
        records_.selectedPlant = copy;
    }
    return true;
}

bool PlantPropertyGrid::StoreTyped(const Strain& typed, const Strain& shown) {
    PlantStore& store = *records_.store;
    Strain now;
    if (!store.GetStrain(typed.ID, now)) {
        return store.Database().EngineCode() == 0;
    }
    if (now == typed) {
        return true;
    }
    if (now != shown || typed.Name.empty() || !store.UpdateStrain(typed)) {
        return false;
    }
    if (records_.strainSelected && records_.selectedStrain.ID == typed.ID) {
        records_.selectedStrain = typed;
    }
    return true;
}

void PlantPropertyGrid::StoreUnsaved() {
    if (!unsaved_.Any()) {
        unsaved_ = Unsaved{};
        return;
    }
    const Unsaved left = std::move(unsaved_);
    unsaved_ = Unsaved{};
    bool stored = records_.store != nullptr;
    if (stored && left.strain) {
        stored = StoreTyped(left.typedStrain, left.shownStrain);
    }
    if (stored && left.plant) {
        stored = StoreTyped(left.typedPlant, left.shownPlant);
    }
    if (stored && left.harvest) {
        // The harvest fields still show what was typed for this plant.
        stored = records_.plantSelected && records_.selectedPlant.UUID == left.harvestPlant &&
                 SaveHarvest();
    }
    if (!stored) {
        const std::string failure = unsaved_.failure.empty() ? left.failure : unsaved_.failure;
        SetStatus(NotStoredText(failure, left.labels));
    }
    unsaved_ = Unsaved{};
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

bool PlantPropertyGrid::SaveHarvest() {
    HarvestEntry entry = ReadHarvestEntry(TextOf(dryWeightInput), TextOf(qualityInput),
                                          TextOf(seedYieldInput), TextOf(harvestNotesArea));
    // A number still being typed keeps the stored one.
    const HarvestRecord& stored = records_.selectedHarvest;
    if (!Accepts(dryWeightInput)) {
        entry.dryWeightG = stored.DryWeightG;
    }
    if (!Accepts(qualityInput)) {
        entry.qualityRating = stored.QualityRating;
    }
    if (!Accepts(seedYieldInput)) {
        entry.seedYield = stored.SeedYield;
    }
    Plant& plant = records_.selectedPlant;
    if (!HarvestNeedsSave(records_.selectedHarvest, records_.harvestExists, plant.HarvestDate,
                          entry)) {
        return true;
    }
    // The record changes only once it is stored, so a refused save is tried
    // again at the next change.
    HarvestRecord harvest = records_.selectedHarvest;
    ApplyHarvestEntry(harvest, plant, entry);
    if (!records_.store->SaveHarvest(plant, harvest)) {
        unsaved_.harvest = true;
        unsaved_.harvestPlant = plant.UUID;
        unsaved_.failure = StoreFailureText(kHarvestFailed, *records_.store);
        SetStatus(unsaved_.failure);
        return false;
    }
    unsaved_.harvest = false;
    records_.selectedHarvest = harvest;
    records_.harvestExists = true;
    // The store marked the plant harvested: the editors show it, so the
    // next save does not write the old stage or date back.
    populatingProperties = true;
    SelectItem(stageDropdown, StageName(plant.Stage));
    SetPropertyText("HarvestDate", plant.HarvestDate);
    // A value the store took otherwise than typed (a quality above 10, a
    // seed yield with decimals) shows as stored; one taken as typed keeps
    // its text, so typing "2." is not cut short.
    if (qualityInput != nullptr && Accepts(qualityInput) &&
        std::fabs(ParsePositiveNumber(qualityInput->text) - harvest.QualityRating) > 1e-9) {
        qualityInput->SetText(HarvestValueText(harvest.QualityRating, true), false);
    }
    if (seedYieldInput != nullptr && Accepts(seedYieldInput) &&
        std::fabs(ParsePositiveNumber(seedYieldInput->text) - harvest.SeedYield) > 1e-9) {
        seedYieldInput->SetText(SeedYieldText(harvest.SeedYield, true), false);
    }
    populatingProperties = false;
    if (actions_.loadTimeline) {
        actions_.loadTimeline();
    }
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
    PlantStore& store = *records_.store;
    // A failed save keeps what it could not store, to be tried again.
    if (records_.strainSelected) {
        const Strain& strain = records_.selectedStrain;
        if (strain.Name.empty() || !store.UpdateStrain(strain)) {
            unsaved_.strain = true;
            unsaved_.typedStrain = strain;
            unsaved_.shownStrain = storedStrain_;
            unsaved_.failure = StoreFailureText(kStrainFailed, store);
            SetStatus(unsaved_.failure);
            return;
        }
        storedStrain_ = strain;
        unsaved_.strain = false;
    } else {
        Plant& plant = records_.selectedPlant;
        if (plant.Name.empty() || !plant.Save(store)) {
            unsaved_.plant = true;
            unsaved_.typedPlant = plant;
            unsaved_.shownPlant = storedPlant_;
            unsaved_.failure = StoreFailureText(kPlantFailed, store);
            SetStatus(unsaved_.failure);
            return;
        }
        storedPlant_ = plant;
        unsaved_.plant = false;
        ShowDerivedRows();
        const bool harvestStored = SaveHarvest();
        // A stored harvest marks the plant harvested.
        storedPlant_ = plant;
        if (!harvestStored) {
            return;
        }
    }
    unsaved_ = Unsaved{};
    if (reload && actions_.reload) {
        actions_.reload();
        return;
    }
    RefreshLists();
    if (actions_.saved) {
        actions_.saved();
    } else if (actions_.updateStatus) {
        actions_.updateStatus();
    }
}

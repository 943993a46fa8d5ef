#pragma once

#include "app/GridField.h"
#include "app/GrowLogRecords.h"
#include "app/PlantDerivedRows.h"
#include "app/RhizodeskText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class GLChildWindow;
class GLDatePicker;
class GLDropdown;
class GLPropertyGrid;
class GLTable;
class GLTextArea;
class GLTextInput;

// The property grid of the selected strain or plant. It is rebuilt from
// scratch for every selection and reload; every change in an editor is read
// back into the selected record and stored at once (a plant's harvest
// record too, when its values changed; its Harvest Date once the grower is
// done with it). There is no Save button. A save writes only what the
// grower changed since the grid showed the record: what another program
// stored meanwhile stays, and shows; a field changed there too keeps that
// value, and the status line names what was typed there.
class PlantPropertyGrid {
public:
    PlantPropertyGrid(const GrowLogRecords& records, GrowLogActions actions);

    // The grid to fill and the timeline table whose open cell edit a save
    // commits first; neither owned.
    void Attach(GLPropertyGrid* grid, GLTable* timelineTable);
    // The store to read and write from now on; null while none is open.
    void SetStore(PlantStore* store) { records_.store = store; }

    // Rows for the current selection, then PopulateProperties. Values that
    // a save could not store are first stored once more (StoreUnsaved).
    void BuildProperties();
    // The selected record's values into the editors, without notifying.
    void PopulateProperties();
    // The editors back into the selected strain or plant.
    void ReadProperties();
    // Reads and stores the selected record and, for a plant, its harvest
    // (PlantStore's Save...Changes, from the record as the grid showed it);
    // the editors then show the record as stored. Then the window's reload
    // when reload is set, else its status line; last, what was typed and
    // not stored, changed elsewhere meanwhile (ChangedElsewhereText), with
    // the file's value in the editor and the caret at its end. That line
    // stays while the grower types on in the same editor.
    void SaveProperties(bool reload);
    // The keyed editor's text, without notification; unknown keys do nothing.
    void SetPropertyText(const std::string& key, const std::string& text);
    // The keyed editor's text, empty for an unknown key.
    std::string GetPropertyText(const std::string& key) const;
    // The labels of the fields changed since the grid last stored its
    // record, while a save of them has failed; empty while all is stored. Such
    // values are tried again at the next change, when a field is left, and
    // when the rows are built again.
    const std::vector<std::string>& UnsavedFields() const { return unsaved_.labels; }
    // A date or number field whose text is not one (an empty text is) says
    // so on the status line, naming the text, and shows the stored value
    // again; so does an empty Harvest Date of a harvested plant, which keeps
    // its date (HarvestDateKeptText). While it is typed such a text is not
    // stored and says nothing. True when the text is one to store.
    bool JudgeField(GLTextInput* field);
    // The program ends: fields being typed into are left (a harvest date
    // typed is stored), and what a save could not store is tried once
    // more. What still is not stored goes into lines, one for the record
    // (NotStoredAtExitText), with its typed texts.
    void StoreBeforeExit(std::vector<std::string>& lines);
    // A field is being typed into, or a save could not store what was
    // typed: StoreBeforeExit may have to write.
    bool HoldsUnstored() const;
    // The grow log was replaced or removed under the program: what was
    // typed against it and is not stored (a failed save's values, a field
    // still being typed into) goes into typed and is dropped, so that no
    // later save or rebuild stores it into the file now at the path.
    void DropTyped(std::vector<TypedValue>& typed);
    // A save of the grower's key met another program's lock: what it
    // could not store waits, shown as typed, and RetryWaiting (run from
    // the frame loop) tries it again, without waiting, until it is stored.
    bool WaitsForLock() const { return unsaved_.Any() && unsaved_.waitsForLock; }
    void RetryWaiting();

    // The editors of the current rows: valid until the next BuildProperties.
    std::unordered_map<std::string, GLTextInput*> propertyEditors;
    GLTextArea* notesArea = nullptr;
    GLTextArea* harvestNotesArea = nullptr;
    GLTextInput* dryWeightInput = nullptr;
    GLTextInput* qualityInput = nullptr;
    GLTextInput* seedYieldInput = nullptr;
    GLDropdown* strainDropdown = nullptr;
    GLDropdown* stageDropdown = nullptr;
    GLDropdown* sexDropdown = nullptr;
    GLDropdown* motherDropdown = nullptr;
    // The value behind each item of the Strain and Mother Plant lists.
    std::vector<std::string> strainChoices;
    std::vector<std::string> motherChoices;
    // Set only while PopulateProperties writes into the editors.
    bool populatingProperties = false;

private:
    // What failed saves left unstored: for the strain and the plant, the
    // record as the grid would have stored it and as it was stored when the
    // grid showed it; for the harvest, whose plant.
    struct Unsaved {
        std::vector<std::string> labels;
        std::string failure;
        bool strain = false;
        bool plant = false;
        bool harvest = false;
        Strain typedStrain, shownStrain;
        Plant typedPlant, shownPlant;
        std::string harvestPlant;
        // "plant" or "strain" when the record is gone, deleted elsewhere.
        std::string goneRecord;
        // The store met another program's lock (SQLITE_BUSY).
        bool waitsForLock = false;
        bool Any() const { return strain || plant || harvest; }
    };

    void SetStatus(const std::string& text) const;
    // A change of the labelled field by the grower: SaveProperties, and the
    // field named among the unstored ones while a save has failed.
    void SaveChange(const std::string& label, bool reload);
    // Before the rows go: the unstored strain or plant is stored unless the
    // stored record changed meanwhile, the harvest while its plant is still
    // shown; what still is not stored is named on the status line, since
    // the rows will show the stored values.
    void StoreUnsaved();
    // Stores the changes from shown to typed (what was changed elsewhere
    // meanwhile stays; those fields go into lost); true when they are stored
    // now, or the record is gone.
    bool StoreTyped(const Plant& typed, const Plant& shown, std::vector<TypedValue>& lost);
    bool StoreTyped(const Strain& typed, const Strain& shown, std::vector<TypedValue>& lost);
    // The selected strain or plant from the record as shown; false after a
    // failed save, which is kept to be tried again.
    bool StoreSelected(std::vector<TypedValue>& lost);
    // The editors of the stored record's values that differ from what they
    // show, but a field whose text gives the stored value.
    void ShowStoredValues();
    // The Strain, Stage, Sex and Mother Plant lists on the selected plant's
    // values, without notification.
    void SelectPlantLists();
    // The widget of a record field by its name (a harvest field's, with
    // harvest), null for none.
    const GLChildWindow* WidgetOf(const std::string& name, bool harvest) const;
    // Each named field's label and what its widget shows.
    void AddTypedValues(const std::vector<std::string>& names, bool harvest,
                        std::vector<TypedValue>& into) const;
    static void AddTypedValue(const GLChildWindow* widget, const std::string& label,
                              std::vector<TypedValue>& into);
    // The label of the row of the editor; empty for none.
    std::string LabelOf(const GLChildWindow* editor) const;
    // The unsaved fields' labels and texts as the rows show them.
    std::vector<TypedValue> UnsavedValues() const;
    // The labelled fields and their texts as the rows show them.
    std::vector<TypedValue> ValuesOf(const std::vector<std::string>& labels) const;
    // A save of the record ("plant", "strain") was refused: for an empty
    // name, because the record is gone (deleted elsewhere), or for the
    // store's reason; why goes into the unsaved values' failure.
    void NoteRefusal(const std::string& record, bool emptyName, bool gone);
    // The refusal on the status line; for a record that is gone with what
    // was typed into the named fields.
    void SayRefusal(const std::vector<std::string>& changed);
    // The selected plant has a harvest record or is in stage Harvested.
    bool Harvested() const;
    // "plant \"<name>\"" or "strain \"<name>\"", as stored.
    std::string RecordText() const;
    // A field still typed into when the rows go is left: a harvest date of
    // the plant that stays selected is stored, one of another is named.
    void LeaveBeforeRebuild(GLTextInput* editor);
    void BuildStrainRows();
    void BuildPlantRows();
    // The field's row, its editor as its kind asks, kept in fields_ and,
    // but for a harvest number, in propertyEditors; null when the grid took
    // no row.
    GLTextInput* AddField(const std::string& label, const std::string& key, GridField::Kind kind,
                          GridField::Access access, bool refusesNegative = false);
    GLTextInput* AddTextRow(const std::string& label);
    GLTextInput* AddDateRow(const std::string& label);
    GLTextInput* AddHarvestNumberRow(const std::string& label);
    GLTextArea* AddNotesRow(const std::string& label, uint32_t id, const std::string& placeholder,
                            double height);
    // A drop-down row of the items (each with its head, GLStringListModel);
    // its choice saves, reloading with reload.
    GLDropdown* AddChoiceRow(const std::string& label, uint32_t id,
                             const std::vector<std::string>& items, int visibleRows, bool reload,
                             const std::vector<size_t>& heads = {});
    // The field of the editor; null for none of the grid's one-line
    // fields. A grid being rebuilt judges its fields by it after the
    // selection has changed.
    const GridField* FieldOf(const GLTextInput* editor) const;
    GridField* FieldOf(const GLTextInput* editor);
    // The field's text is one to store: empty, or as its kind asks.
    static bool Accepts(const GridField& field);
    // The texts to store of the harvest's numbers (harvest) or of the other
    // fields, into their records.
    void WriteFields(bool harvest, GridField::Target& into) const;
    // The grower's changes to the labelled field: marked as typed (a date
    // picked from the picker's calendar is done with at once), then stored;
    // Return, leaving the field and a change made while it is not focused
    // finish it (FinishField).
    void ListenToField(GLTextInput* field, const std::string& label,
                       const GLDatePicker* picker = nullptr);
    // A change of a harvest field (Harvest Date, Dry Weight, Quality, Seed
    // Yield) is to be stored with the harvest record.
    void NoteHarvestChange(const GridField* field);
    // The grower is done with a field typed into: it is judged once
    // (JudgeField) and the derived rows follow. Left (not Return), values a
    // save could not store are tried again too, and while writes are off
    // what was typed waits for the rows' next build.
    void FinishField(GLTextInput* editor, bool left);
    // The plant's age, flower day and estimated harvest rows as its dates
    // now give them (DerivedPlantRows): at the build and after every stored
    // change of the plant their values change at once, while rows that
    // appear or go wait until no field is being typed into (the rows below
    // would move under the grower's next press).
    void ShowDerivedRows();
    // The plants and strains in memory as the store now holds them, and
    // the tree from them.
    void RefreshLists();
    // The selected record as the save stored it (the file's, merged) in
    // the lists in memory, in place of the one listed (found from
    // shownPlant, the plant as the grid showed it), and the tree told to
    // follow that one record. A plant the lists lack, or whose save made
    // its strain's record, reads both lists again.
    void FollowStored(const Plant& shownPlant);
    // The plant's harvest record, when the grid's values ask for it; false
    // after a failed save. Fields changed elsewhere go into lost.
    bool SaveHarvest(std::vector<TypedValue>& lost);

    GrowLogRecords records_;
    GrowLogActions actions_;
    GLPropertyGrid* grid_ = nullptr;
    GLTable* timelineTable_ = nullptr;
    uint32_t nextHarvestId_ = 0;
    // The one-line fields of the current rows, in the grid's order.
    std::vector<GridField> fields_;
    // Where the derived rows begin in the grid and what they show.
    size_t derivedRowsAt_ = 0;
    std::vector<PlantValueRow> derivedRows_;
    Unsaved unsaved_;
    // The selected records as stored when the grid last showed or stored
    // them: what the grower changes is measured from them.
    Strain storedStrain_;
    Plant storedPlant_;
    // What the last save did not store as it was changed elsewhere.
    std::vector<TypedValue> lastLost_;
    // The line naming what a save did not store (ChangedElsewhereText) and
    // the editor that had the focus then: while it keeps the focus, each
    // save shows the line again instead of the counts, so a grower typing
    // on sees it. Null once the editor is left or the rows are rebuilt.
    std::string held_;
    const GLChildWindow* heldBy_ = nullptr;
    // The field or notes area whose change is being saved, while it is.
    const GLChildWindow* typedInto_ = nullptr;
    // The Strain and Mother Plant lists the grower chose from since the
    // plant was last stored: the others keep the plant's value.
    std::unordered_set<const GLDropdown*> chosenLists_;
    // A harvest field (those above, or Harvest Notes) was typed into or
    // chosen since the harvest was last stored: the next save stores it.
    bool harvestChanged_ = false;
    // The fields that have said they are full since the grower began
    // typing into them.
    std::unordered_set<const GLTextInput*> fullSaid_;
};

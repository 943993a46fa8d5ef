#pragma once

#include "app/GridField.h"
#include "app/GrowLogRecords.h"
#include "app/PendingEdits.h"
#include "app/PlantDerivedRows.h"
#include "app/RhizodeskText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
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
// scratch for every selection and reload; there is no Save button. Each
// field's change goes, as its text, into one draft of its record (the
// strain's, the plant's, or the plant's harvest record's; a Harvest Date
// into the plant's and the harvest's), kept in PendingEdits with the record
// as shown when the grower began and the grow log it was typed against, and
// the draft is stored at once: a text field at each key, a number or a date
// once the grower is done with it, the harvest record only once a harvest
// field was typed into. A save writes only what the draft holds, merged
// with what the file holds now (what another program stored meanwhile
// stays, and shows); a field changed there too keeps the file's value and
// lets go of the keys, and the status line names what was typed there
// until the grower enters the field again.
// A draft the file did not take stays with its record over any change of
// the record shown, shown as typed whenever its record is shown again,
// until the file takes it (a lock it met is waited out from the frame
// loop), a rule refuses it (named, with its text) or its grow log goes.
class PlantPropertyGrid {
public:
    PlantPropertyGrid(const GrowLogRecords& records, GrowLogActions actions);

    // The grid to fill and the timeline table whose open cell edit a save
    // commits first; neither owned.
    void Attach(GLPropertyGrid* grid, GLTable* timelineTable);
    // The store to read and write from now on; null while none is open.
    void SetStore(PlantStore* store) { records_.store = store; }

    // Rows for the current selection, then PopulateProperties. A draft a
    // rule refused (or of a record deleted elsewhere) is first stored once
    // more into its own record, and named and dropped when it still is not
    // stored; the drafts that wait for a lock or for a fault to pass stay.
    void BuildProperties();
    // The selected record's values into the editors, without notifying:
    // the file's, but what a draft of it holds as the grower made it.
    void PopulateProperties();
    // Stores the drafts of the selected record and, for a plant, of its
    // harvest (PlantStore's Save...Changes, from the record as the grid
    // showed it); the fields typed into keep their texts, but those the file
    // kept otherwise, and the fields not typed into show what the file holds
    // now. Then the window's reload when reload is set, else its status line
    // as the drafts give it (StatusText).
    void SaveProperties(bool reload);
    // The keyed editor's text, without notification; unknown keys do nothing.
    void SetPropertyText(const std::string& key, const std::string& text);
    // The keyed editor's text, empty for an unknown key.
    std::string GetPropertyText(const std::string& key) const;
    // The labels of the fields that a draft the store refused holds; empty
    // while nothing is refused. Such drafts are tried again at the next
    // change, when a field is left, and when the rows are built again.
    std::vector<std::string> UnsavedFields() const;
    // What the status line says of the drafts (DraftsStatusText): a refused
    // one's reason (the record deleted elsewhere, an empty or taken name,
    // the store's), naming what it holds typed, and what waits for another
    // program's lock; else what the file kept instead of what was typed
    // (ChangedElsewhereText), until the grower's next change or the field
    // is left; else nothing.
    std::string StatusText() const;
    // Its parts: the first refusal that is no lock; what every draft that
    // waits for a lock holds typed (with a harvest that waits for its
    // plant's); what the file kept instead.
    std::string RefusedText() const;
    std::vector<TypedValue> LockedValues() const;
    std::string KeptText() const;
    // A date or number field whose text is not one (an empty text is) says
    // so on the status line, naming the text, and shows the stored value
    // again, its text leaving the draft; so does an empty Harvest Date of a
    // harvested plant, which keeps its date (HarvestDateKeptText). While it
    // is typed such a text is not stored and says nothing. True when the
    // text is one to store.
    bool JudgeField(GLTextInput* field);
    // The program ends: fields being typed into are left (a harvest date
    // typed is stored), and a refused draft is tried once more. What still
    // is not stored goes into lines, one for each record
    // (NotStoredAtExitText), with its typed texts.
    void StoreBeforeExit(std::vector<std::string>& lines);
    // A draft holds what the file does not (a text refused, or one still
    // typed): StoreBeforeExit may have to write.
    bool HoldsUnstored() const;
    // The grow log was replaced or removed under the program: the drafts
    // typed against it go into typed and are dropped, so that no later save
    // or rebuild stores them into the file now at the path.
    void DropOtherFiles(std::vector<TypedValue>& typed);
    // A draft's save met another program's lock: it waits, shown as typed,
    // and RetryWaiting (run from the frame loop) tries it again, without
    // waiting, until it is stored, whichever record is shown by then; the
    // lists and the tree follow a record stored while another is shown.
    bool WaitsForLock() const;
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
    // The texts a draft held as a save began: those written into its
    // record, and those still waiting to be.
    struct TypedTexts {
        std::map<std::string, std::string> written;
        std::set<std::string> waiting;
    };

    // How a strain's or a plant's draft names what it holds, and why a save
    // of it was refused (an empty name, a strain name in use, the store's).
    template <typename Record>
    typename PendingEdits<Record>::Names NamedRecord(const std::string& kind);
    // Stores a draft of the harvest of its plant: the plant shown, or else
    // the plant as the file holds it, whose harvest date it takes. A harvest
    // not stored yet is kept under ShownHarvestId, the store's ID 0.
    bool SaveHarvestOfItsPlant(PlantStore& store, const HarvestRecord& base, HarvestRecord& harvest,
                               std::vector<std::string>& notStored, bool* gone);
    // The shown plant's harvest as its draft is kept: by its ID, or while
    // it is not stored yet by its plant's ID negated, so that the harvests
    // of two plants never share one.
    int64_t ShownHarvestId() const;
    HarvestRecord ShownHarvest() const;
    // The plant's name as the lists hold it (the one shown last otherwise).
    std::string PlantNameOf(const std::string& uuid) const;
    void SetStatus(const std::string& text) const;
    // The grower's change: the drafts stored at once, without waiting for
    // another program's lock (SaveProperties).
    void SaveChange(bool reload);
    // The grower's text of the field into the draft of its record (a
    // Harvest Date's into the plant's and the harvest's): written into the
    // draft's record when it is one to store and does not wait (a number or
    // date still being typed), else waiting, the record keeping its value.
    void TypeField(const GridField& field, const std::string& text, bool waits);
    // A notes area's or a list's change into the selected record's draft.
    void TypeNotes(const GLTextArea* area, const std::string& text);
    void TypeChoice(const GLDropdown* list);
    // The field's text leaves its drafts: it was refused.
    void Unwrite(const GridField& field);
    // The rows go, or the grower enters the field again (the named one,
    // of the harvest or of the strain or plant shown): what the file kept
    // instead of what was typed there is said no more (true when something
    // was).
    void MoveOnFromKept();
    bool MoveOnFrom(const std::string& name, bool harvest);
    // The file kept its value over what was typed into the named field.
    bool FileKept(const std::string& name, bool harvest) const;
    // Each field or notes area the grower types into whose text the file
    // kept its own value over lets go of the keys.
    void LetGoOfKeptFields();
    // The status line as the drafts now give it, over what stood: the
    // window's, or, without one, the counts and StatusText.
    void ShowDraftsStatus();
    template <typename Edit>
    static TypedTexts TypedOf(const Edit& edit);
    // Some draft of the grid was refused.
    bool Refused() const;
    // Before the rows go: the texts still waiting to be done with leave
    // the drafts (FinishField has stored or named them), and each
    // refused draft is stored once more (one that met a lock only while no
    // lock is held now). One that still is not, for a rule or its record
    // gone, is named on the status line (the first in said) and dropped;
    // one that waits for a lock or a fault to pass stays.
    void KeepDraftsOverRebuild();
    template <typename Record>
    void SettleRefused(PendingEdits<Record>& drafts, const std::string& failed, bool lockFree,
                       std::vector<TypedValue>& lost, std::string& said);
    // A draft stored as the rows are rebuilt: the selection shows it where
    // it is of the record selected, and the lists and the tree follow it.
    template <typename Record>
    void ShowRebuiltFrom(const Record& stored, const Record& base);
    // What a store of a draft did.
    enum class DraftStored { Nothing, Stored, Refused };
    // Stores the draft of id when a text was written into it. ready, when
    // set, first completes the draft's record and answers whether it asks
    // for a save (Nothing when not: the draft settles). Stored: stored is
    // the record as stored. Refused: the draft is kept with why (failed, or
    // the store's reason). Fields the file kept otherwise go into lost.
    template <typename Record>
    DraftStored StoreDraft(PendingEdits<Record>& drafts, const std::string& failed, int64_t id,
                           Record& stored, std::vector<TypedValue>& lost,
                           const std::function<bool(Record&)>& ready = {});
    // StoreDraft of the draft of the record shown: once stored, shown and
    // selected hold the stored record, which the fields show (ShowStored).
    template <typename Record>
    DraftStored StoreShownDraft(PendingEdits<Record>& drafts, const std::string& failed,
                                Record& shown, Record& selected, std::vector<TypedValue>& lost,
                                const std::function<bool(Record&)>& ready = {});
    // The drafts of the records not shown, stored (a plant's own before its
    // harvest's, which waits while its plant's does); with lockedOnly only
    // those whose last try met a lock, and the harvests of plants stored
    // now. The lists and the tree follow each record stored.
    void StoreHiddenDrafts(bool lockedOnly);
    // The drafts of the record shown stored (SaveProperties but for the
    // timeline's cell, which it leaves as it is).
    void StoreShownDrafts(bool reload);
    // The selected strain's or plant's draft stored (nothing to store is
    // stored): false after a refusal, the draft kept with why.
    bool StoreRecordDraft(std::vector<TypedValue>& lost);
    // The plant's harvest draft stored, once its values ask for a save
    // (HarvestNeedsSave); false after a refusal. Fields changed elsewhere go
    // into lost.
    bool StoreHarvestDraft(std::vector<TypedValue>& lost);
    // After a store of the record from before: a field typed into keeps its
    // text, unless the file holds another value than its text reads as; a
    // field not typed into shows the file's value where that changed; a
    // waiting text stays. A harvest's shows the plant's stage and harvest
    // date as the store marked them.
    template <typename Record>
    void ShowStored(const Record& before, const Record& stored, const TypedTexts& typed);
    // The Strain, Stage, Sex and Mother Plant lists on the plant's values
    // (the selected plant's, else the one given), without notification.
    void SelectPlantLists();
    void SelectPlantLists(const Plant& plant);
    // What the drafts of the record shown hold typed, into its editors.
    void ShowDraftTexts();
    // A field of a draft of a kind of record ("strain", "plant", "harvest
    // record") as the status line labels it: its row's label, noted as the
    // rows were built (NoteLabel), else its name.
    std::string FieldLabel(const std::string& kind, const std::string& name) const;
    void NoteLabel(const std::string& kind, const std::string& name, const std::string& label);
    // The label of the row of the editor; empty for none.
    std::string LabelOf(const GLChildWindow* editor) const;
    // The selected plant has a harvest record or is in stage Harvested.
    bool Harvested() const;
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
    static bool Accepts(const GridField& field, const std::string& text);
    // The grower's changes to the field go into its draft and, but for a
    // number or a harvest date, are stored; the field says when the grower
    // is done with it (onDone: FinishField), and entering it again ends
    // what the line said the file kept there.
    void ListenToField(GLTextInput* field, const std::string& label);
    // The grower is done with a field typed into: it is judged once
    // (JudgeField) and the derived rows follow; a number or harvest date is
    // stored now, and a refused draft is tried again. While writes are off
    // what was typed waits for the rows' next build; typed for a record no
    // longer selected (the rows are being rebuilt for another), it is named
    // and not stored (FinishFieldOfUnselected).
    void FinishField(GLTextInput* editor);
    void FinishFieldOfUnselected(const GridField& field, GLTextInput* editor);
    // The rows show the record still selected.
    bool ShowsSelected() const;
    // The editing of every field ends (GLTextInput::EndEditing): each typed
    // into is finished, and what the file kept instead goes into lost.
    void EndFieldEditing(std::vector<TypedValue>* lost = nullptr);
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
    // The same for any record stored: a plant (found from hint, as the
    // lists may still hold it) or a strain, whose plants take its name.
    void FollowStoredPlant(const Plant& stored, const Plant& hint);
    void FollowStoredStrain(const Strain& stored);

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
    // The selected records as stored when the grid last showed or stored
    // them: a draft begins from them.
    Strain storedStrain_;
    Plant storedPlant_;
    // The drafts of the selected strain, plant and harvest record.
    PendingEdits<Strain> strainDrafts_;
    PendingEdits<Plant> plantDrafts_;
    PendingEdits<HarvestRecord> harvestDrafts_;
    // What the last save did not store as it was changed elsewhere.
    std::vector<TypedValue> lastLost_;
    // The fields that have said they are full since the grower began
    // typing into them.
    std::unordered_set<const GLTextInput*> fullSaid_;
    // Each field's label by its kind of record and name ("plant:Tent").
    std::map<std::string, std::string> labels_;
    // The plant a harvest's save of a plant not shown marked harvested.
    std::optional<Plant> markedPlant_;
};

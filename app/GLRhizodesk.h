#pragma once

#include "app/CareLog.h"
#include "app/HealthWindow.h"
#include "app/PhotoWindow.h"
#include "app/PlantBackups.h"
#include "app/PlantPropertyGrid.h"
#include "app/PlantTimeline.h"
#include "app/WriteGate.h"
#include "framework/DataFolderLock.h"
#include "store/PlantDatabase.h"
#include "store/PlantRecords.h"
#include "store/PlantStore.h"
#include "ui/GLWindow.h"
#include "widgets/ButtonRow.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GLButton;
class GLDatePicker;
class GLDropdown;
class GLLabel;
class GLImage;
class GLPanel;
class GLPropertyGrid;
class GLSplitter;
class GLTable;
class GLTableModel;
class GLTextInput;
class GLTreeView;
class PlantFilter;

// The main window of the grow log: it owns the open database, the records
// loaded from it and every widget of the user interface (toolbar, plant tree
// with its filters, property grid, timeline). Tree building, filters and
// texts live in app/PlantTree and app/RhizodeskText; the property grid
// (PlantPropertyGrid), the timeline (PlantTimeline), the care log and the
// photo window are helpers over the window's records that the call-out
// operations marked below reach.
//
// Reloads asked for while a widget's listener runs (see Handler) wait for
// the start of the next frame, so a rebuild never frees the widget whose
// handler is still running.
class GLRhizodesk : public GLWindow {
public:
    static constexpr double kMinWidthPx = 720.0;
    static constexpr double kMinHeightPx = 900.0;

    explicit GLRhizodesk(uint32_t windowId);
    ~GLRhizodesk() override;

    // GLWindow::Init, minimum size, pictures folder, the status bar, then
    // OpenDatabase, BuildUI and Reload; true. When the grow log does not
    // open: the widgets with every command that writes off (Refresh opens
    // it again), false.
    bool Init() override;
    // Drops the store, closes the database, then GLWindow::Destroy.
    void Destroy() override;
    // A reload asked for in the last frame, then the window's mouse pass, the
    // inline editors' placement.
    void MouseProcessing() override;
    // Before its widgets: Escape takes the timeline's type list (its box
    // over a cell) away, which the table under it does not answer.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;

    // Takes the data folder's lock and opens "rhizodesk/plants.sqlite" under
    // it, and makes the store. While another Kelvara holds the folder, the
    // grow log is opened for reading only, with FolderInUseText as the
    // reason writes are off (on the status line and standard error). On
    // failure "Plant database error: <path>: <reason>" (after that text when
    // the folder is held), writes off and no store. What the open let pass
    // (OpenNotes) goes to the log.
    bool OpenDatabase();
    // Creates every widget of the window (needs nothing loaded).
    void BuildUI();
    // Lists plants and strains again, rebuilds the tree and re-applies the
    // window's selection. While the grow log may not be written (it did not
    // open, another Kelvara holds the folder, it could not be read) it is
    // first opened afresh, and one found damaged must pass the engine's
    // check of every page. When the grow log cannot be read: "Could not
    // read plant database. <path>: <reason>", and nothing writes to it (the
    // commands that write are off, the connection refuses writes) until a
    // reload reads it again. Inside a listener (see Handler) it only marks
    // the reload for the next frame.
    void Reload();
    // Reload at the start of the next frame.
    void RequestReload() { reloadPending = true; }
    // The reload asked for in the last frame, if any: at the start of the
    // next frame (the application's update, whether or not the pointer
    // moves: a key's change too) and before the next pointer pass.
    void ReloadIfPending();
    void UpdatePhotosCaption();
    // The plant counts and the database path (while the grow log may not be
    // written, the text that says why; while a draft of any part is not
    // stored, DraftsText), unless the current action has already reported
    // a failure (ReportFailure).
    void UpdateStatus();
    // A part stored a draft: the line as the drafts now give it, over what
    // stood: the grid's (what it holds unstored and why, or what the file
    // kept instead of what was typed), else the reason of a refused
    // timeline or photo edit that a later try may store, else the counts
    // (UpdateStatus).
    void ShowDraftsStatus();
    // Shows a failure text that stands until the next action and logs it
    // whole as one "(WW) " line under the store's category (once while the
    // same text stands). Nothing after a damaged page was reported in the
    // same action (OnDamage): that text stands.
    void ReportFailure(const std::string& text);
    // A statement met a damaged page of the grow log (any query of the
    // window, its grid, timeline, photos, care log or health window), heard
    // once from the database as it fails: writes go off as for a grow log
    // that cannot be read, with "Could not read plant database. <path>:
    // <reason>", until Refresh finds every page sound.
    void OnDamage(const std::string& words);
    // The grow log's file was replaced by another (or removed) while the
    // program ran, heard from a refused write or found by a reload: writes
    // go off with GrowLogReplacedText, which stands for the action, until
    // Refresh opens the file now at the path.
    void OnReplaced();
    // Run once a frame: what a key's save could not store for another
    // program's lock is tried again, without waiting, every 250 ms or so,
    // until it is stored (no further key needed). Where writes went off as
    // a read met the lock, the grow log is asked as often, without
    // waiting, whether it answers; once it does, Refresh's reload runs
    // (ResumeAfterLock), so that writes come back and what waits is stored.
    void RetryWaitingSaves();
    // The same for a failure that leaves the window without its grow log:
    // an "<Error> " line.
    void ReportError(const std::string& text);
    // Shows what an action did (not a failure, so not logged); it stands
    // until the next action as a failure text does.
    void ReportNotice(const std::string& text);
    // A new action starts: a later UpdateStatus may overwrite the status again.
    void BeginAction() {
        failureReported = false;
        damageReported = false;
    }
    // A grow log is open for writing and the gate lets writes through: the
    // commands that write may run.
    bool CanWrite() const { return plantStore && gate.WritesAllowed(); }
    // Before the program ends: what the grower typed and the grow log does
    // not hold yet is tried once more (within the busy timeout); what still
    // is not stored is named on standard error and in the log, one line a
    // record, with the typed text.
    // All its tries together wait for another program's lock at most the
    // busy timeout, and as that wait begins it says so (SayExitWait).
    void StoreTypedBeforeExit();
    // The grid, the timeline or the photo window holds what the grower
    // typed that may not be stored yet.
    bool HoldsUnstored() const;
    // Whether the exit would wait: writes are on, something typed may not
    // be stored yet, and another connection holds the write lock now.
    bool ExitWaitsForLock();
    // What the exit waits for (ExitWaitText), once: on the status line, on
    // standard error and in the log.
    void SayExitWait();
    void StyleToolbarButton(GLButton* button) const;

    // Once a frame, for the width the window has now: the main splitter's
    // range, so that both panes keep the room their texts need; the filters
    // at one size; the
    // toolbar's buttons
    // each as wide as its caption needs at its smallest where their places
    // do not hold them (LayOutToolbar); where the timeline pane's width or
    // height changed, its row of controls placed so that the event date reads
    // whole (LayOutTimelineRow) and the table's columns so that the dates
    // and the type names do (FitColumnFractions; widths of the grower's own
    // kept). Then each row of buttons (the toolbar's, the timeline's)
    // shares one caption size (FitButtonRow).
    void FitToWidth();
    // The main splitter's range for the window's width (MainSplitRange).
    void FitMainSplitterToWidth();
    // The two filters, their boxes and their open lists, at one size.
    void FitFiltersToOneSize();
    void FitToolbarToWidth();
    void FitTimelineToWidth();
    void FitButtonRows();

    // --- Plant tree and filters ---
    void RebuildTree();
    // The tree rebuilt that a handler asked for (a plant the filters keep
    // out, shown only while selected, was left for another record), its
    // rows kept where they were. Run at the start of each frame and of the
    // window's mouse pass, once the handler has returned.
    void RebuildTreeIfAsked();
    // The tree follows one record stored from the grid (GrowLogActions'
    // plantStored, strainStored): plants[at] or strains[at], which the tree
    // showed as before. Where the tree does not hold what it showed, it is
    // filled afresh, its rows kept where they were.
    void FollowPlant(const Plant& before, size_t at);
    void FollowStrain(const Strain& before, size_t at);
    bool PassesFilters(const Plant& plant) const;
    std::string GetFilterDate(const Plant& plant) const;
    // Selects by UUID / id; true when the record was found and selected.
    // A record that could not be read leaves the selection as it was.
    bool SelectPlant(const std::string& uuid);
    bool SelectStrain(int64_t id);
    void LoadHarvest();
    void LoadStrainSummary();
    // The tree's onSelected handler, and its onSelectedAgain handler: a
    // click on the selected record selects it afresh. Only the tree's
    // selection event selects a record: a highlight the window puts there
    // itself (HighlightSelection) is never followed, so a command's new
    // record stays selected while its reload waits for the next frame. A
    // record that cannot be read (another program's lock) is not shown:
    // the highlight goes back to the record the grid and the timeline
    // show, so that a key reaches the record highlighted, and the status
    // line says why (NotShownForLockText).
    void OnTreeSelected(const std::string& key);
    // Highlights the node of the window's selection in the tree (none when
    // nothing is selected or the record is filtered out), without notifying.
    void HighlightSelection();

    // --- Toolbar commands ---
    void NewPlant();
    void NewClone();
    void NewStrain();
    void DeleteSelected();
    void DuplicatePlant();

    // --- Call-outs of the property grid, timeline, care-log and photo parts ---
    void BuildProperties();
    void LoadTimeline();
    void LoadCareLog();
    void OpenPhotos();
    void PlaceInlineDateEditor();
    void PlaceInlineTypeEditor();
    void PlaceInlineDetailsEditor();
    // Hands the grid and the timeline widgets to their helpers, which fill
    // the widgets' listener lists; at the end of BuildUI.
    void ConnectTimeline();

    // --- Companion windows, backups and the care log (no control of this
    // window leads to the health window, the backups or care editing) ---
    void OpenHealth();
    void ExportBackup();
    void OpenBackupImporter();
    void ImportBackup(const std::string& path);
    void AddCareEntry();
    void DeleteSelectedCareEntry();
    void UpdateCareCell(int row, int column, const std::string& text);
    // The companion windows show the selected plant (or none) from now on.
    void FollowSelection();

    // A listener that runs f as a handler of this window: reloads it asks
    // for wait for the next frame.
    template <typename F>
    auto Handler(F f) {
        return [this, f](auto&&... args) {
            HandlerScope scope(*this);
            f(std::forward<decltype(args)>(args)...);
        };
    }

    PlantDatabase database;
    std::unique_ptr<PlantStore> plantStore;
    std::vector<Plant> plants;
    // The status line's counts of plants: counted afresh once the list was
    // read again (plantCountsStale), else followed one plant at a time.
    PlantCounts plantCounts;
    bool plantCountsStale = true;
    std::vector<Strain> strains;
    Plant selectedPlant;
    Strain selectedStrain;
    StrainSummary strainSummary;
    HarvestRecord selectedHarvest;
    bool plantSelected = false;
    bool strainSelected = false;
    bool harvestExists = false;
    GLPanel* toolbarPanel = nullptr;
    GLPanel* timelinePanel = nullptr;
    GLLabel* timelineHeading = nullptr;
    GLSplitter* mainSplitter = nullptr;
    GLSplitter* rightSplitter = nullptr;
    GLTreeView* plantTree = nullptr;
    GLDropdown* stageFilter = nullptr;
    GLDropdown* dateFilter = nullptr;
    GLPropertyGrid* propertyGrid = nullptr;
    GLDropdown* eventTypeDropdown = nullptr;
    GLDatePicker* eventDatePicker = nullptr;
    GLDatePicker* inlineDateEditor = nullptr;
    GLDropdown* inlineTypeEditor = nullptr;
    GLTextInput* inlineDetailsEditor = nullptr;
    GLTable* timelineTable = nullptr;
    std::shared_ptr<GLTableModel> timelineModel;
    GLButton* newPlantButton = nullptr;
    GLButton* newCloneButton = nullptr;
    GLButton* newStrainButton = nullptr;
    GLButton* deleteButton = nullptr;
    GLButton* duplicateButton = nullptr;
    GLButton* refreshButton = nullptr;
    GLButton* addEventButton = nullptr;
    GLButton* deleteEventButton = nullptr;
    GLButton* photosButton = nullptr;

    // The grid's rows with their editors and the timeline's events with its
    // inline editors, over this window's records and widgets; made by
    // BuildUI, so null while no database is open. Their reports go to this
    // window's status line, and the reloads they ask for wait for the next
    // frame (a grid rebuild would retire the drop-down whose handler asked).
    std::unique_ptr<PlantPropertyGrid> properties;
    std::unique_ptr<PlantTimeline> timeline;

    // The photo, health and backup-import windows and the care log, each
    // reporting on this window's status line.
    PhotoWindow photoWindow{[this](const std::string& text) { ReportFailure(text); },
                            [this] { UpdatePhotosCaption(); }};
    HealthWindow healthWindow;
    PlantBackups backups{[this](const std::string& text) { ReportFailure(text); },
                         [this] { Reload(); },
                         [this](const std::string& text) { ReportNotice(text); }};
    CareLog careLog{[this](const std::string& text) { ReportFailure(text); },
                    [this] {
                        LoadTimeline();
                        UpdateStatus();
                    }};

    // Set by RequestReload (and by Reload inside a handler); cleared when
    // the reload runs.
    bool reloadPending = false;
    // The selected plant the filters keep out, shown only because it is
    // selected (empty when none is); the tree drops it once another record
    // is selected, at the next RebuildTreeIfAsked.
    std::string keptOutOfFilter;
    bool treeRebuildPending = false;
    // The timeline pane's width and height and the toolbar's width in
    // pixels at their last fit (0: none yet, or the toolbar's captions
    // changed since).
    double timelineFittedPx = 0.0;
    double timelineFittedHeightPx = 0.0;
    double toolbarFittedPx = 0.0;
    // What the toolbar's and the timeline's buttons were last fitted to
    // (FitButtonRows).
    ButtonRowKey toolbarRowKey;
    ButtonRowKey timelineRowKey;
    // The current action has shown a failure text (ReportFailure), or the
    // text of a damaged page (OnDamage).
    bool failureReported = false;
    bool damageReported = false;
    // The failure text logged last, until the counts replace it.
    std::string loggedFailure;
    // The lock of the data folder, held while this window may write there.
    DataFolderLock folderLock;
    // Whether the grow log may be written, and why not.
    WriteGate gate{database};
    // A damaged page was met since the grow log was last opened: Refresh
    // checks every page before writes come back.
    bool damageFound = false;
    // How many handlers of this window are running now.
    int handlerDepth = 0;
    // The exit has said what it waits for.
    bool exitWaitSaid = false;
    // The file this window opened was replaced or removed under it (heard
    // by OnReplaced): what was typed against it is dropped at the reload
    // that opens the file now at the path, and named.
    enum class GoneFile { None, Replaced, Removed };
    GoneFile goneFile = GoneFile::None;
    // Which grow log the window has open: one more each time the file at
    // its path turns out to be another (GrowLogActions::openFile).
    uint64_t openFile = 0;
    // When RetryWaitingSaves tries next.
    std::chrono::steady_clock::time_point nextLockRetry{};
    // Writes are off because a read of the grow log met another program's
    // lock (at a reload or an open), not for a reason that stays.
    bool lockedOut = false;
    // Why the record chosen in the tree last is not shown
    // (NotShownForLockText): said with what waits for the same lock
    // (DraftsText) until a record is shown or the lock has gone.
    std::string notShownText;

private:
    // A handler is one command of the grower: however many statements it
    // runs, it waits for another program's lock once at most.
    struct HandlerScope {
        explicit HandlerScope(GLRhizodesk& window) : window_(window), command_(window.database) {
            ++window_.handlerDepth;
        }
        ~HandlerScope() { --window_.handlerDepth; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
        GLRhizodesk& window_;
        PlantDatabase::CommandScope command_;
    };

    // Shows the failure and logs it under the prefix.
    void Report(const std::string& text, const char* logPrefix);
    // What a reload dropped as typed against a file that went, named on the
    // status line, standard error and in the log (and, for a removed one,
    // that an empty grow log starts at the path).
    void SayDropped(GoneFile gone, const std::vector<TypedValue>& dropped);
    // The status text drawn as one text, not in columns at its "|".
    void ShowWholeStatusText(const std::string& text);
    // The commands that write, the grid and the timeline as the gate says
    // (CanWrite); Refresh stays on.
    void ShowWriteState();
    // Writes off for the reason text, shown and logged as an error;
    // forLock: the reason is another program's lock, which may pass by
    // itself (lockedOut).
    void TurnWritesOff(const std::string& text, bool forLock = false);
    // Writes are off for a lock a read met: when the grow log answers a
    // read without waiting, Refresh's reload runs, without waiting either.
    // A file found replaced meanwhile is said, as Refresh would say it, and
    // waits for Refresh.
    void ResumeAfterLock();
    // The line the drafts of every part give (DraftsStatusText); its
    // parts: the first refusal that is no lock (and, while drafts wait,
    // notShownText), what every part holds waiting for a lock, and what
    // the file kept instead of what was typed in the grid, the timeline
    // and the photo window.
    std::string DraftsText() const;
    std::string DraftsRefusedText() const;
    std::vector<TypedValue> DraftsLockedValues() const;
    std::string DraftsKeptText() const;
    // Opens the grow log afresh (OpenDatabase), checking every page of one
    // found damaged; writes come back when nothing stops them. False, with
    // the reason shown, when it still may not be read (no store).
    bool Reopen();
    // The store (or none) for the grid, the timeline and the companions.
    void ShareStore();
    void BuildToolbar();
    void BuildTreePane(GLPanel& left);
    void BuildTimelinePane(GLPanel& bottom);
    // The records and requests the grid and the timeline work with.
    GrowLogRecords Records();
    GrowLogActions Actions();
    // The refreshes that follow a change of selection.
    void RefreshSelectionViews();
    // The tree filled afresh with its first shown row at scroll (clamped),
    // then the selection highlighted (brought into view where it is not).
    void FillTree(int scroll);
    // The tree's filters as chosen now, the selected plant kept shown
    // (noted in keptOutOfFilter when they keep it out).
    PlantFilter TreeFilter();
};

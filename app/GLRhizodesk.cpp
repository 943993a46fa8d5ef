#include "app/GLRhizodesk.h"

#include "app/ChildPlacement.h"
#include "app/CompanionWindows.h"
#include "app/GrowLogLists.h"
#include "app/MainWindowLayout.h"
#include "app/PhotoFiles.h"
#include "app/PlantTree.h"
#include "app/RhizodeskText.h"
#include "app/TimelineRules.h"
#include "framework/FrameDemand.h"
#include "framework/LaunchConfig.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "store/PlantDates.h"
#include "ui/GLPanel.h"
#include "widgets/ButtonRow.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"
#include "widgets/TableLayout.h"
#include "widgets/TextLayout.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <span>

namespace {

void Place(GLChildWindow& widget, const ChildPlacement& at) {
    widget.sx1 = at.x1;
    widget.sy1 = at.y1;
    widget.sx2 = at.x2;
    widget.sy2 = at.y2;
}

// Adds a new widget to a panel (initialised, on top) and answers it.
template <typename T>
T* AddToPanel(GLPanel& panel, int key, uint32_t id, const ChildPlacement& at) {
    auto widget = std::make_unique<T>(id);
    T* raw = widget.get();
    panel.AddChild(key, std::move(widget), true);
    Place(*raw, at);
    return raw;
}

const GLColor kHeadingColor(0.55f, 0.95f, 0.68f, 1.0f);
// The timeline's Date, Type and Details columns where their texts fit.
const std::vector<double> kTimelineFractions = {0.19, 0.2, 0.61};
// The outline of an editor laid over a timeline cell, in pixels.
constexpr double kCellEditorOutlinePx = 2.0;
struct ToolbarEntry {
    uint32_t id;
    const char* caption;
    double sx1, sx2;
};

const ToolbarEntry kToolbarEntries[] = {
    {44002, "New Plant", 0.008, 0.14},  {44003, "New Clone", 0.148, 0.28},
    {44004, "New Strain", 0.288, 0.42}, {44005, "Delete", 0.428, 0.56},
    {44006, "Duplicate", 0.568, 0.70},  {44008, "Refresh", 0.708, 0.84},
    {44062, "Photos", 0.848, 0.98}};

const std::vector<std::string> kStageChoices = {
    "All Stages", "Seed", "Clone", "Veg", "Flower", "Dry", "Cure", "Harvested", "Archived"};
const std::vector<std::string> kDateFilterChoices = {
    "All Dates",    "Last Month",   "Last 3 Months", "Last 6 Months", "Last Year",
    "Last 2 Years", "Last 3 Years", "Last 4 Years",  "Last 10 Years"};

std::string SelectedItemOr(const GLDropdown* dropdown, const char* fallback) {
    if (dropdown == nullptr || dropdown->selectedIndex < 0 ||
        dropdown->selectedIndex >= dropdown->GetItemCount()) {
        return fallback;
    }
    return dropdown->model->items[static_cast<size_t>(dropdown->selectedIndex)];
}

void StyleTimelineButton(GLButton& button, const char* caption) {
    button.caption = caption;
    button.fontSize = 22;
    button.scaleFontWithHeight = false;
    button.borderWidth = 3.0;
    button.textPadding = 5.0;
    button.bevel = false;
}

PlantFilter FilterOf(const GLDropdown* stageFilter, const GLDropdown* dateFilter) {
    return CurrentPlantFilter(SelectedItemOr(stageFilter, kAllStages),
                              SelectedItemOr(dateFilter, kAllDates));
}

} // namespace

GLRhizodesk::GLRhizodesk(uint32_t windowId) : GLWindow(windowId) {
    gate.onChanged.push_back([this] { ShowWriteState(); });
    database.onDamage = [this](const std::string& words) { OnDamage(words); };
    database.onReplaced = [this] { OnReplaced(); };
}

GLRhizodesk::~GLRhizodesk() = default;

bool GLRhizodesk::Init() {
    if (!GLWindow::Init()) {
        return false;
    }
    minWidthPx = kMinWidthPx;
    minHeightPx = kMinHeightPx;
    // Every report of this window is a status text, so the bar must show.
    statusBarOn = true;
    SizeStatusTextFromBar(*this);
    photoWindow.pickerFolder = LaunchConfig::GetPicturesDir();
    photoWindow.openFile = [this] { return openFile; };
    photoWindow.saved = [this] { ShowDraftsStatus(); };
    photoWindow.draftsText = [this] { return DraftsText(); };
    healthWindow.openFile = [this] { return openFile; };
    healthWindow.saved = [this] { ShowDraftsStatus(); };
    const bool opened = OpenDatabase();
    BuildUI();
    // Refresh stays on to open it again.
    ShowWriteState();
    if (!opened) {
        return false;
    }
    Reload();
    return true;
}

void GLRhizodesk::Destroy() {
    photoWindow.SetStore(nullptr);
    healthWindow.SetStore(nullptr);
    backups.SetStore(nullptr);
    careLog.SetStore(nullptr);
    plantStore.reset();
    database.Close();
    folderLock.Release();
    GLWindow::Destroy();
    // They hold the store that is gone now.
    timeline.reset();
    properties.reset();
}

void GLRhizodesk::MouseProcessing() {
    // What the last frame's handlers asked for belongs to their action; the
    // pointer's events of this frame start a new one.
    ReloadIfPending();
    RebuildTreeIfAsked();
    BeginAction();
    GLWindow::MouseProcessing();
    PlaceInlineDateEditor();
    PlaceInlineTypeEditor();
    PlaceInlineDetailsEditor();
}

void GLRhizodesk::ReloadIfPending() {
    if (reloadPending) {
        Reload();
    }
}

bool GLRhizodesk::EventKeyDown(int key, bool, bool ctrl, bool alt) {
    return key == kKeyEscape && !ctrl && !alt && timeline && timeline->DismissTypeEditor();
}

namespace {

std::string GrowLogPath() {
    return (std::filesystem::path(LaunchConfig::GetDataDir()) / "rhizodesk" / "plants.sqlite")
        .string();
}

} // namespace

bool GLRhizodesk::OpenDatabase() {
    const std::string folder = LaunchConfig::GetDataDir();
    const std::string path = GrowLogPath();
    // One program writes a data folder's grow log; a second one only looks,
    // so that neither overwrites what the other stored.
    if (folderLock.GetState() != DataFolderLock::State::Held) {
        folderLock.Take(folder);
    }
    const bool shared = folderLock.GetState() == DataFolderLock::State::HeldByAnother;
    const std::string inUse = shared ? FolderInUseText(folder) : std::string();
    // The window may not be seen (no display, a start from a terminal or a
    // script): why it may not write stands on standard error as well, once.
    const auto sayOnStandardError = [this](const std::string& text) {
        if (gate.Reason().rfind(text, 0) != 0) {
            std::fprintf(stderr, "%s\n", text.c_str());
            std::fflush(stderr);
        }
    };
    if (shared) {
        sayOnStandardError(inUse);
    }
    std::string error;
    damageFound = false;
    if (!(shared ? database.OpenReadOnly(path, &error) : database.Open(path, &error))) {
        plantStore.reset();
        ShareStore();
        const std::string text = DatabaseErrorText(FileReasonText(path, error));
        sayOnStandardError(text);
        TurnWritesOff(shared ? inUse + " " + text : text, !shared && database.OpenMetLock());
        return false;
    }
    if (!plantStore) {
        plantStore = std::make_unique<PlantStore>(database);
    }
    ShareStore();
    for (const std::string& note : database.OpenNotes()) {
        CorePrintIn(kStoreLogCategory, "(WW) %s\n", note.c_str());
    }
    if (shared) {
        gate.Refuse(inUse);
        Report(inUse, "(WW) ");
    }
    return true;
}

void GLRhizodesk::ShareStore() {
    PlantStore* store = plantStore.get();
    photoWindow.SetStore(store);
    healthWindow.SetStore(store);
    backups.SetStore(store);
    careLog.SetStore(store);
    if (properties) {
        properties->SetStore(store);
    }
    if (timeline) {
        timeline->SetStore(store);
    }
}

void GLRhizodesk::BuildUI() {
    properties = std::make_unique<PlantPropertyGrid>(Records(), Actions());
    timeline = std::make_unique<PlantTimeline>(Records(), Actions());
    BuildToolbar();

    mainSplitter = CreateChild<GLSplitter>(1, 44010);
    Place(*mainSplitter, {0.012, 0.085, 0.988, 0.985});
    mainSplitter->orientation = 0;
    mainSplitter->SetSplitRatio(kMainSplitDefault, false);
    // Narrowed to what the window's width allows once a frame (FitToWidth).
    mainSplitter->minRatio = kMainSplitLeast;
    mainSplitter->maxRatio = kMainSplitMost;
    auto left = std::make_unique<GLPanel>(44011);
    auto right = std::make_unique<GLPanel>(44012);
    BuildTreePane(*left);

    rightSplitter = AddToPanel<GLSplitter>(*right, 0, 44015, {0.01, 0.01, 0.99, 0.99});
    rightSplitter->orientation = 1;
    rightSplitter->SetSplitRatio(0.48, false);
    rightSplitter->minRatio = 0.3;
    rightSplitter->maxRatio = 0.7;
    auto top = std::make_unique<GLPanel>(44016);
    auto bottom = std::make_unique<GLPanel>(44020);
    timelinePanel = bottom.get();

    propertyGrid = AddToPanel<GLPropertyGrid>(*top, 0, 44018, {0.02, 0.025, 0.98, 0.975});
    propertyGrid->columnPairs = 2;
    propertyGrid->columnMajor = true;
    propertyGrid->labelFraction = 0.35;
    propertyGrid->rowGap = 5.0;
    propertyGrid->labelTextSize = 22;
    propertyGrid->editorTextSize = 22;

    BuildTimelinePane(*bottom);
    rightSplitter->SetPanes(std::move(top), std::move(bottom), true);
    mainSplitter->SetPanes(std::move(left), std::move(right), true);
}

void GLRhizodesk::BuildToolbar() {
    toolbarPanel = CreateChild<GLPanel>(0, 44001);
    Place(*toolbarPanel, {0.012, 0.012, 0.988, 0.07});
    toolbarPanel->drawBackground = true;
    toolbarPanel->drawBorder = true;
    toolbarPanel->contentMarginPx = 0.0;
    if (toolbarPanel->panelBackground) {
        toolbarPanel->panelBackground->r = 0.035f;
        toolbarPanel->panelBackground->g = 0.1f;
        toolbarPanel->panelBackground->b = 0.065f;
    }

    const auto& entries = kToolbarEntries;
    GLButton** members[] = {&newPlantButton,  &newCloneButton, &newStrainButton, &deleteButton,
                            &duplicateButton, &refreshButton,  &photosButton};
    const std::function<void()> commands[] = {
        [this] { NewPlant(); },       [this] { NewClone(); },       [this] { NewStrain(); },
        [this] { DeleteSelected(); }, [this] { DuplicatePlant(); }, [this] { Reload(); },
        [this] { OpenPhotos(); }};
    for (int key = 0; key < 7; ++key) {
        const ToolbarEntry& entry = entries[key];
        GLButton* button =
            AddToPanel<GLButton>(*toolbarPanel, key, entry.id, {entry.sx1, 0.16, entry.sx2, 0.84});
        button->caption = entry.caption;
        StyleToolbarButton(button);
        button->onClick.push_back(Handler(commands[key]));
        *members[key] = button;
    }
    toolbarPanel->SetTabOrder({newPlantButton, newCloneButton, newStrainButton, deleteButton,
                               duplicateButton, refreshButton, photosButton});
}

void GLRhizodesk::BuildTreePane(GLPanel& left) {
    plantTree = AddToPanel<GLTreeView>(left, 0, 44013, {0.025, 0.125, 0.975, 0.97});
    // A name of two words ("Northern Lights") reads whole at every depth;
    // a longer one is cut alone at that size.
    plantTree->leastLabelCells = 16;
    const auto select = Handler([this](GLTreeView::Node* node) {
        if (node != nullptr) {
            OnTreeSelected(node->key);
        }
    });
    plantTree->onSelected.push_back(select);
    // A click on the record already selected shows it afresh: what follows
    // from today's date (age, flower day) and what changed elsewhere.
    plantTree->onSelectedAgain.push_back(select);

    GLLabel* heading = AddToPanel<GLLabel>(left, 1, 44014, {0.025, 0.012, 0.975, 0.055});
    heading->text = "PLANTS BY STRAIN";
    heading->fontSize = 15;
    if (heading->textColor) {
        *heading->textColor = kHeadingColor;
    }

    const auto makeFilter = [&](int key, uint32_t id, const ChildPlacement& at,
                                const std::vector<std::string>& items) {
        GLDropdown* filter = AddToPanel<GLDropdown>(left, key, id, at);
        filter->SetItems(items);
        filter->SetSelectedIndex(0, false);
        filter->fontSize = 22;
        filter->scaleFontWithHeight = false;
        filter->visibleRows = 9;
        filter->ownItems = true;
        filter->onSelectionChanged.push_back(Handler([this](int) { RebuildTree(); }));
        return filter;
    };
    stageFilter = makeFilter(2, 44063, {0.025, 0.064, 0.485, 0.112}, kStageChoices);
    dateFilter = makeFilter(3, 44064, {0.515, 0.064, 0.975, 0.112}, kDateFilterChoices);
    // Tab in the order the pane reads: the filters, then the tree below.
    left.SetTabOrder({stageFilter, dateFilter, plantTree});
}

void GLRhizodesk::BuildTimelinePane(GLPanel& bottom) {
    // The heading ends short of the date picker, so that a narrow pane
    // shrinks it in its own place rather than under the picker; where its
    // line is too long even at the floor, it takes two.
    GLLabel* heading = AddToPanel<GLLabel>(bottom, 0, 44022, {0.025, 0.03, 0.265, 0.16});
    timelineHeading = heading;
    heading->text = "PLANT TIMELINE";
    heading->fontSize = 15;
    heading->wordWrap = true;
    heading->padding = 4.0;
    if (heading->textColor) {
        *heading->textColor = kHeadingColor;
    }

    eventDatePicker = AddToPanel<GLDatePicker>(bottom, 1, 44027, {0.275, 0.045, 0.425, 0.145});
    eventDatePicker->placeholder = "Event date";
    eventDatePicker->fontSize = 18;
    eventDatePicker->SetDateText(TodayDate(), false);

    eventTypeDropdown = AddToPanel<GLDropdown>(bottom, 2, 44026, {0.435, 0.045, 0.665, 0.145});
    eventTypeDropdown->SetItems(TimelineChoiceTexts());
    eventTypeDropdown->fontSize = 18;
    eventTypeDropdown->scaleFontWithHeight = false;
    eventTypeDropdown->borderWidth = 3.0;
    eventTypeDropdown->ownItems = true;
    if (eventTypeDropdown->boxColor) {
        eventTypeDropdown->boxColor->r = 0.1f;
        eventTypeDropdown->boxColor->g = 0.13f;
        eventTypeDropdown->boxColor->b = 0.2f;
    }
    if (eventTypeDropdown->boxActiveColor) {
        eventTypeDropdown->boxActiveColor->r = 0.18f;
        eventTypeDropdown->boxActiveColor->g = 0.28f;
        eventTypeDropdown->boxActiveColor->b = 0.34f;
    }

    addEventButton = AddToPanel<GLButton>(bottom, 3, 44023, {0.675, 0.045, 0.825, 0.145});
    StyleTimelineButton(*addEventButton, "Add Event");
    deleteEventButton = AddToPanel<GLButton>(bottom, 4, 44024, {0.835, 0.045, 0.985, 0.145});
    StyleTimelineButton(*deleteEventButton, "Delete Event");

    timelineTable = AddToPanel<GLTable>(bottom, 5, 44025, {0.025, 0.19, 0.975, 0.965});
    timelineTable->headerFraction = 0.17;
    timelineTable->visibleRows = 30;
    timelineTable->fontSize = 22;
    timelineTable->scaleFontWithHeight = false;
    timelineTable->buttonColumnA = 0;
    timelineTable->buttonColumnB = 1;
    timelineTable->clickEditColumn = 2;
    // The details are the grower's words: cut alone, never shrinking the
    // dates and types beside them.
    timelineTable->cutAloneColumns = {2};
    timelineModel = std::make_shared<GLTableModel>();
    timelineModel->headers = {"Date", "Type", "Details"};
    timelineTable->SetModel(timelineModel);
    // After the model: fractions for another column count are dropped.
    timelineTable->SetColumnFractions(kTimelineFractions);

    inlineDateEditor = AddToPanel<GLDatePicker>(bottom, 6, 44028, {0.0, 0.0, 0.0, 0.0});
    inlineDateEditor->visible = false;
    inlineDateEditor->resizable = false;
    inlineDateEditor->movable = false;
    inlineDateEditor->fontSize = 18;
    // The editors over a cell keep a thin outline, as the cell's lines, so
    // that its size fits inside them (PlantTimeline::PlaceInlineEditors).
    inlineDateEditor->borderWidth = kCellEditorOutlinePx;

    inlineTypeEditor = AddToPanel<GLDropdown>(bottom, 7, 44029, {0.0, 0.0, 0.0, 0.0});
    inlineTypeEditor->visible = false;
    inlineTypeEditor->saveSelection = false;
    inlineTypeEditor->resizable = false;
    inlineTypeEditor->movable = false;
    inlineTypeEditor->fontSize = 22;
    inlineTypeEditor->borderWidth = kCellEditorOutlinePx;
    inlineTypeEditor->scaleFontWithHeight = false;
    inlineTypeEditor->SetItems(EventTypeNames());
    inlineTypeEditor->ownItems = true;

    inlineDetailsEditor = AddToPanel<GLTextInput>(bottom, 8, 44030, {0.0, 0.0, 0.0, 0.0});
    inlineDetailsEditor->visible = false;
    inlineDetailsEditor->resizable = false;
    inlineDetailsEditor->movable = false;
    inlineDetailsEditor->fontSize = 22;
    inlineDetailsEditor->borderWidth = kCellEditorOutlinePx;
    inlineDetailsEditor->placeholder = "Details";
    // The editors lie over the table's cells: a click that raises the table
    // keeps them above it.
    for (const int editorKey : {6, 7, 8}) {
        bottom.SetOverlayHost(editorKey, 5);
    }

    // Tab in the order the pane reads; an editor over a cell stands at the
    // table's stop.
    bottom.SetTabOrder(
        {eventDatePicker, eventTypeDropdown, addEventButton, deleteEventButton, timelineTable});
    ConnectTimeline();
    StyleTimelineButton(*addEventButton, "Add Event");
    StyleTimelineButton(*deleteEventButton, "Delete Event");
}

void GLRhizodesk::StyleToolbarButton(GLButton* button) const {
    if (button == nullptr) {
        return;
    }
    button->fontSize = 15;
    button->borderWidth = 3.0;
    button->textPadding = 8.0;
    button->bevel = false;
}

void GLRhizodesk::Reload() {
    if (handlerDepth > 0) {
        RequestReload();
        return;
    }
    reloadPending = false;
    // One command: its statements wait for another program's lock once.
    PlantDatabase::CommandScope command(database);
    // Another file put in the grow log's place is the grow log now, also
    // where writes were off for another reason (a lock met at Refresh).
    if (goneFile == GoneFile::None && database.FileReplaced()) {
        OnReplaced();
    }
    // What was typed against the file that went is never stored into the
    // one now at the path: it is named below and dropped.
    const GoneFile gone = goneFile;
    std::vector<TypedValue> dropped;
    if (properties) {
        properties->DropOtherFiles(dropped);
    }
    if (timeline) {
        timeline->DropOtherFiles(dropped);
    }
    photoWindow.DropOtherFiles(dropped);
    healthWindow.DropOtherFiles(dropped);
    // What stopped writes may have gone: the lock, the damage, the lock of
    // another connection. The grow log is read afresh, not from pages this
    // connection kept.
    if (!CanWrite() && !Reopen()) {
        SayDropped(gone, dropped);
        return;
    }
    goneFile = GoneFile::None;
    // Reopen answers only once the gate has acted: a store is open here.
    plantCountsStale = true;
    if (!plantStore->ListPlants(plants) || !plantStore->ListStrains(strains)) {
        // The engine's reason, before another call replaces it.
        TurnWritesOff(CouldNotReadDatabaseText(database.Path(), database.EngineMessage()),
                      database.FailedOnLock());
        return;
    }
    // A record deleted elsewhere is shown no longer: the views are as with
    // no selection (what was typed into it is named as the grid goes).
    if (plantSelected &&
        FindPlantIndex(plants, selectedPlant.UUID, selectedPlant) == plants.size()) {
        plantSelected = false;
        selectedPlant = Plant{};
        selectedHarvest = HarvestRecord{};
        harvestExists = false;
    }
    if (strainSelected && FindStrainIndex(strains, selectedStrain.ID) == strains.size()) {
        strainSelected = false;
        selectedStrain = Strain{};
        strainSummary = StrainSummary{};
    }
    RebuildTree();
    if (plantSelected) {
        SelectPlant(selectedPlant.UUID);
    } else if (strainSelected) {
        SelectStrain(selectedStrain.ID);
    } else {
        BuildProperties();
        LoadTimeline();
        LoadCareLog();
        FollowSelection();
    }
    UpdatePhotosCaption();
    UpdateStatus();
    SayDropped(gone, dropped);
}

void GLRhizodesk::SayDropped(GoneFile gone, const std::vector<TypedValue>& dropped) {
    if (gone == GoneFile::None) {
        return;
    }
    const bool removed = gone == GoneFile::Removed;
    std::string text = TypedBeforeReplacedText(removed, dropped);
    if (removed && CanWrite()) {
        text = StartedEmptyGrowLogText(database.Path()) + (text.empty() ? "" : " " + text);
    }
    if (text.empty()) {
        return;
    }
    // The window may not be seen: standard error and the log keep it.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    BeginAction();
    Report(text, "(WW) ");
}

void GLRhizodesk::RetryWaitingSaves() {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLockRetry || handlerDepth > 0 || (!CanWrite() && !lockedOut)) {
        return;
    }
    nextLockRetry = now + std::chrono::milliseconds(250);
    if (!CanWrite()) {
        ResumeAfterLock();
        return;
    }
    if (!notShownText.empty() && !database.WriteLockedElsewhere()) {
        notShownText.clear();
    }
    if (properties && properties->WaitsForLock()) {
        BeginAction();
        properties->RetryWaiting();
    }
    // What the tables' stores say (a clear that waited, a value the file
    // kept instead) stands with what still waits.
    std::string said;
    bool stored = false;
    const auto retried = [&](std::string part) {
        stored = true;
        said += (said.empty() || part.empty() ? "" : " ") + part;
    };
    std::string part;
    if (timeline && timeline->RetryWaiting(part)) {
        retried(std::exchange(part, {}));
    }
    if (photoWindow.RetryWaiting(part)) {
        retried(std::exchange(part, {}));
    }
    if (healthWindow.RetryWaiting(part)) {
        retried(std::exchange(part, {}));
    }
    if (!stored) {
        return;
    }
    BeginAction();
    if (said.empty()) {
        ShowDraftsStatus();
    } else {
        // What the file kept instead is in said already.
        const std::string waiting = DraftsStatusText(DraftsRefusedText(), DraftsLockedValues(), {});
        ReportFailure(said + (waiting.empty() ? "" : " " + waiting));
    }
}

void GLRhizodesk::ResumeAfterLock() {
    PlantDatabase::KeystrokeScope quick(database);
    // The file at the path is another now: said, and left to Refresh.
    if (database.FileReplaced()) {
        BeginAction();
        OnReplaced();
        return;
    }
    std::vector<Plant> listed;
    std::vector<Strain> named;
    if (plantStore && !(plantStore->ListPlants(listed) && plantStore->ListStrains(named))) {
        return;
    }
    BeginAction();
    Reload();
}

bool GLRhizodesk::Reopen() {
    const bool checkPages = damageFound;
    const std::string said = gate.Reason();
    if (!OpenDatabase()) {
        return false;
    }
    // What stood for the grow log that did not open is over.
    BeginAction();
    std::string reason;
    if (checkPages && !database.CheckPages(reason)) {
        // Still damaged: what was said stands.
        TurnWritesOff(said.empty() ? CouldNotReadDatabaseText(database.Path(), reason) : said);
        damageFound = true;
        return false;
    }
    if (folderLock.GetState() != DataFolderLock::State::HeldByAnother && !gate.Allow()) {
        // The grow log is read, but writes stay off.
        ReportError(gate.Reason());
    }
    return true;
}

void GLRhizodesk::TurnWritesOff(const std::string& text, bool forLock) {
    lockedOut = forLock;
    damageFound = damageFound || !database.DamageText().empty();
    gate.Refuse(text);
    ReportError(text);
}

void GLRhizodesk::OnReplaced() {
    const bool removed = database.FileRemoved();
    goneFile = removed ? GoneFile::Removed : GoneFile::Replaced;
    // Another grow log is at the path from now on: what was typed against
    // the one that went is never stored into it.
    ++openFile;
    TurnWritesOff(removed ? GrowLogRemovedText(database.Path())
                          : GrowLogReplacedText(database.Path()));
    // The failing save's own text would hide why.
    damageReported = true;
}

void GLRhizodesk::OnDamage(const std::string& words) {
    if (damageFound) {
        return;
    }
    damageFound = true;
    TurnWritesOff(CouldNotReadDatabaseText(database.Path(), words));
    damageReported = true;
}

void GLRhizodesk::ShowWriteState() {
    const bool allowed = CanWrite();
    // Refresh stays on: it is how the grower tries again.
    for (GLButton* button : {newPlantButton, newCloneButton, newStrainButton, deleteButton,
                             duplicateButton, photosButton, addEventButton, deleteEventButton}) {
        if (button != nullptr) {
            button->SetActive(allowed);
        }
    }
    if (rightSplitter != nullptr) {
        for (GLChildWindow* pane : {rightSplitter->First(), rightSplitter->Second()}) {
            if (pane != nullptr) {
                pane->SetActive(allowed);
            }
        }
    }
}

bool GLRhizodesk::HoldsUnstored() const {
    return (properties && properties->HoldsUnstored()) || (timeline && timeline->HoldsUnstored()) ||
           photoWindow.HoldsUnstored() || healthWindow.HoldsUnstored();
}

bool GLRhizodesk::ExitWaitsForLock() {
    return CanWrite() && HoldsUnstored() && database.WriteLockedElsewhere();
}

void GLRhizodesk::SayExitWait() {
    if (exitWaitSaid) {
        return;
    }
    exitWaitSaid = true;
    const std::string text = ExitWaitText(PlantDatabase::kBusyTimeoutMs);
    SetStatusText(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    CorePrintIn(kStoreLogCategory, "(II) %s\n", text.c_str());
}

void GLRhizodesk::StoreTypedBeforeExit() {
    std::vector<std::string> lines;
    // However many saves meet another program's lock, the exit waits for
    // it once: all of them together within the busy timeout, and says so
    // as the wait begins.
    database.BeginWaitBudget(PlantDatabase::kBusyTimeoutMs, [this] { SayExitWait(); });
    if (properties) {
        properties->StoreBeforeExit(lines);
    }
    if (timeline) {
        timeline->StoreBeforeExit(lines);
    }
    photoWindow.StoreBeforeExit(CanWrite(), lines);
    healthWindow.StoreBeforeExit(CanWrite(), lines);
    database.EndWaitBudget();
    // The window goes with the program: what it could not store is said
    // where it outlives it.
    for (const std::string& line : lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
        CorePrintIn(kStoreLogCategory, "<Error> %s\n", line.c_str());
    }
    std::fflush(stderr);
}

void GLRhizodesk::UpdatePhotosCaption() {
    if (photosButton == nullptr) {
        return;
    }
    std::vector<PlantPhoto> listed;
    const bool listedAll =
        plantSelected && plantStore && plantStore->ListPhotos(selectedPlant.UUID, listed);
    const std::string caption = PhotosCaption(listedAll ? SummarizePhotos(listed).missing : 0);
    if (caption != photosButton->caption) {
        photosButton->caption = caption;
        // The only caption that changes once the toolbar is built: the
        // buttons are fitted to it afresh.
        toolbarFittedPx = 0.0;
    }
}

void GLRhizodesk::UpdateStatus() {
    if (failureReported) {
        return;
    }
    if (!gate.WritesAllowed()) {
        SetStatusText(gate.Reason());
        return;
    }
    // What the file did not take yet is said over the counts.
    if (const std::string held = DraftsText(); !held.empty()) {
        ReportFailure(held);
        return;
    }
    loggedFailure.clear();
    if (plantCountsStale) {
        plantCounts = CountPlants(plants);
        plantCountsStale = false;
    }
    SetStatusText(PlantCountsText(plantCounts, database.Path()));
}

void GLRhizodesk::ShowDraftsStatus() {
    BeginAction();
    const std::string held = DraftsText();
    if (held.empty()) {
        UpdateStatus();
    } else {
        ReportFailure(held);
    }
}

std::string GLRhizodesk::DraftsText() const {
    const std::vector<TypedValue> waiting = DraftsLockedValues();
    std::string said = DraftsRefusedText();
    // The retries' line would hide why the tree did not move.
    if (!notShownText.empty() && !waiting.empty()) {
        said += (said.empty() ? "" : " ") + notShownText;
    }
    return DraftsStatusText(said, waiting, DraftsKeptText());
}

std::string GLRhizodesk::DraftsKeptText() const {
    const std::string grid = properties ? properties->KeptText() : std::string();
    std::vector<TypedValue> cells = timeline ? timeline->KeptValues() : std::vector<TypedValue>{};
    const std::vector<TypedValue> photos = photoWindow.KeptValues();
    cells.insert(cells.end(), photos.begin(), photos.end());
    if (cells.empty()) {
        return grid;
    }
    return (grid.empty() ? "" : grid + " ") + ChangedElsewhereText(cells);
}

std::string GLRhizodesk::DraftsRefusedText() const {
    std::string refused = properties ? properties->RefusedText() : std::string();
    if (refused.empty() && timeline) {
        refused = timeline->RefusedText();
    }
    if (refused.empty()) {
        refused = photoWindow.RefusedText();
    }
    return refused.empty() ? healthWindow.RefusedText() : refused;
}

std::vector<TypedValue> GLRhizodesk::DraftsLockedValues() const {
    std::vector<TypedValue> waiting =
        properties ? properties->LockedValues() : std::vector<TypedValue>{};
    for (const std::vector<TypedValue>& more :
         {timeline ? timeline->LockedValues() : std::vector<TypedValue>{},
          photoWindow.LockedValues(), healthWindow.LockedValues()}) {
        waiting.insert(waiting.end(), more.begin(), more.end());
    }
    return waiting;
}

void GLRhizodesk::ReportFailure(const std::string& text) {
    if (!damageReported) {
        Report(text, "(WW) ");
    }
}

void GLRhizodesk::ReportError(const std::string& text) {
    Report(text, "<Error> ");
}

void GLRhizodesk::ReportNotice(const std::string& text) {
    failureReported = true;
    ShowWholeStatusText(text);
}

void GLRhizodesk::ShowWholeStatusText(const std::string& text) {
    SetStatusText(text);
    // A report reads as one text: a "|" in a value it names (a harvest's
    // "Wet 0.0 g | Dry 0.0 g") is no column gap. Only the counts are laid
    // out in columns.
    ClearStatusSegments();
}

void GLRhizodesk::Report(const std::string& text, const char* logPrefix) {
    failureReported = true;
    // The status bar may cut a long text; the log keeps all of it.
    if (text != loggedFailure || statusText != text) {
        CorePrintIn(kStoreLogCategory, "%s%s\n", logPrefix, text.c_str());
        loggedFailure = text;
    }
    ShowWholeStatusText(text);
}

void GLRhizodesk::FitToWidth() {
    FitMainSplitterToWidth();
    FitFiltersToOneSize();
    FitToolbarToWidth();
    FitTimelineToWidth();
    FitButtonRows();
}

void GLRhizodesk::FitFiltersToOneSize() {
    if (stageFilter == nullptr || dateFilter == nullptr) {
        return;
    }
    // Side by side they read as one row: each at the size both are whole
    // at, the smaller of what each takes alone.
    stageFilter->largestFontPx = 0;
    dateFilter->largestFontPx = 0;
    const int size = GroupFontSize(stageFilter->ItemFontSize(), {dateFilter->ItemFontSize()});
    stageFilter->largestFontPx = size;
    dateFilter->largestFontPx = size;
}

void GLRhizodesk::FitMainSplitterToWidth() {
    if (mainSplitter == nullptr || !(x2 > x1) || !(mainSplitter->x2 > mainSplitter->x1)) {
        return;
    }
    // As drawn last: the splitter and the window, in pixels.
    const double screenPx = CurrentScreenPixels().width;
    const double splitterPx = (mainSplitter->x2 - mainSplitter->x1) * screenPx / 2.0;
    const double windowPx = (x2 - x1) * screenPx / 2.0;
    const SplitRange range = MainSplitRange(splitterPx, splitterPx * kMinWidthPx / windowPx,
                                            mainSplitter->barThickness / 2.0);
    // The next draw brings the ratio inside (GLSplitter::SanitizeLimits).
    mainSplitter->minRatio = range.min;
    mainSplitter->maxRatio = range.max;
}

void GLRhizodesk::FitButtonRows() {
    if (toolbarPanel == nullptr || timelinePanel == nullptr) {
        return;
    }
    GLButton* const toolbar[] = {newPlantButton,  newCloneButton, newStrainButton, deleteButton,
                                 duplicateButton, refreshButton,  photosButton};
    GLButton* const timeline[] = {addEventButton, deleteEventButton};
    // Refitted only where a face, a caption or the font changed.
    const auto fit = [](const GLPanel& panel, std::span<GLButton* const> row, ButtonRowKey& key) {
        if (std::find(row.begin(), row.end(), nullptr) != row.end() ||
            !ButtonRowChanged(panel, row, key)) {
            return;
        }
        const int before = row.front()->rowFontSize;
        const int size = FitButtonRow(panel, {row.begin(), row.end()});
        if (size == 0) {
            key = {}; // no font yet: asked again next frame
        }
        if (size != before) {
            Redraws().Request();
        }
    };
    fit(*toolbarPanel, toolbar, toolbarRowKey);
    fit(*timelinePanel, timeline, timelineRowKey);
}

void GLRhizodesk::FitToolbarToWidth() {
    Rend* rend = CoreRenderer();
    if (toolbarPanel == nullptr || rend == nullptr || rend->font == nullptr) {
        return;
    }
    GLButton* const buttons[] = {newPlantButton,  newCloneButton, newStrainButton, deleteButton,
                                 duplicateButton, refreshButton,  photosButton};
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    toolbarPanel->GetContentRect(left, top, right, bottom);
    const double widthPx = (right - left) * CurrentScreenPixels().width / 2.0;
    // Refitted where the width changed, or the caption of Photos ("Photos
    // (!2)"; UpdatePhotosCaption clears toolbarFittedPx).
    if (!(widthPx > 0.0) || widthPx == toolbarFittedPx) {
        return;
    }
    for (const GLButton* button : buttons) {
        if (button == nullptr) {
            return;
        }
    }
    toolbarFittedPx = widthPx;
    // Each caption whole at two thirds of its size.
    std::vector<double> needs;
    std::vector<ToolbarSpan> given;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        needs.push_back(SmallestCaptionRoom(*buttons[i], *rend->font).widthPx);
        given.push_back({kToolbarEntries[i].sx1, kToolbarEntries[i].sx2});
    }
    const std::vector<ToolbarSpan> spans = LayOutToolbar(widthPx, needs, given);
    for (size_t i = 0; i < spans.size(); ++i) {
        buttons[i]->sx1 = spans[i].x1;
        buttons[i]->sx2 = spans[i].x2;
    }
    Redraws().Request();
}

namespace {

// What the timeline row's children need across, each choice asking less
// than the one before (LayOutTimelineRow), and the size each draws the
// event date at.
struct TimelineRowChoices {
    std::vector<TimelineRowNeeds> needs;
    std::vector<int> datePx;
};

// The pixels a text of cells character cells takes at a size.
double CellsPx(TTF& font, size_t cells, int size) {
    return static_cast<double>(cells) * font.GetCellWidth(size);
}

TimelineRowChoices ChooseTimelineRow(TTF& font, const GLLabel& heading, const GLDatePicker& picker,
                                     const GLDropdown& list, const GLButton& add,
                                     const GLButton& remove) {
    // The heading whole on its line at the floor, or on two, its longest
    // word a line (as the label wraps it).
    const std::string& title = heading.text;
    size_t longestWord = 0;
    for (size_t start = 0; start <= title.size();) {
        const size_t end = std::min(title.find(' ', start), title.size());
        longestWord = std::max(longestWord, Utf8CharCount(title.substr(start, end - start)));
        start = end + 1;
    }
    const double headingLine =
        CellsPx(font, Utf8CharCount(title), kReadableFloorPx) + heading.LineInsetPx();
    const double headingWrapped =
        CellsPx(font, longestWord, kReadableFloorPx) + heading.LineInsetPx();
    // The date whole short of the picker's arrow at a size.
    const auto pickerNeed = [&](int size) {
        return GLDatePicker::WidthPxForText(CellsPx(font, TodayDate().size(), size) +
                                            picker.textPadding);
    };
    // The list's item at its smallest, the floor (never above what its box
    // holds, nor above the date beside it): a character and "...".
    const int listFloor = std::min(ShrinkFloorSize(list.NominalFontSize()), list.BoxFontSize());
    const auto listLeast = [&](int dateSize) {
        return GLDropdown::WidthPxForText(CellsPx(font, 4, std::min(listFloor, dateSize)) +
                                          list.textPadding);
    };
    const FontCells cells = CellsOf(font);
    const auto buttonNeed = [&](const GLButton& button) {
        return ButtonCaptionRoom(button, kReadableFloorPx, cells.width, cells.height).widthPx;
    };
    const int pickerSize = picker.HeightFontSize();
    const int floor = std::min(pickerSize, kReadableFloorPx);
    const double addNeed = buttonNeed(add);
    const double removeNeed = buttonNeed(remove);
    TimelineRowChoices choices;
    const auto choose = [&](double headingNeed, int size, bool tight) {
        const TimelineRowNeeds needs{headingNeed, pickerNeed(size), listLeast(size),
                                     addNeed,     removeNeed,       tight};
        if (choices.needs.empty() || !(choices.needs.back() == needs)) {
            choices.needs.push_back(needs);
            choices.datePx.push_back(size);
        }
    };
    // The date at the size its height gives, then smaller down to the
    // floor; then the heading on two lines; then all that again with the
    // row's gaps closed up; only then the date smaller still.
    for (const bool tight : {false, true}) {
        for (int size = pickerSize; size >= floor; --size) {
            choose(headingLine, size, tight);
        }
        choose(headingWrapped, floor, tight);
    }
    for (int size = floor - 1; size >= kSmallestDatePx; --size) {
        choose(headingWrapped, size, false);
        choose(headingWrapped, size, true);
    }
    return choices;
}

} // namespace

void GLRhizodesk::FitTimelineToWidth() {
    Rend* rend = CoreRenderer();
    if (timelinePanel == nullptr || timelineTable == nullptr || eventDatePicker == nullptr ||
        eventTypeDropdown == nullptr || timelineHeading == nullptr || addEventButton == nullptr ||
        deleteEventButton == nullptr || rend == nullptr || rend->font == nullptr) {
        return;
    }
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    timelinePanel->GetContentRect(left, top, right, bottom);
    const double widthPx = (right - left) * CurrentScreenPixels().width / 2.0;
    // The picker's and the heading's sizes follow the pane's height: a
    // taller pane may need a wider picker.
    const double heightPx = (top - bottom) * CurrentScreenPixels().height / 2.0;
    if (!(widthPx > 0.0) || (widthPx == timelineFittedPx && heightPx == timelineFittedHeightPx)) {
        return;
    }
    timelineFittedPx = widthPx;
    timelineFittedHeightPx = heightPx;
    TTF& font = *rend->font;
    // The list's own size counts, not the one the last date beside it left.
    eventTypeDropdown->largestFontPx = 0;
    const TimelineRowChoices choices =
        ChooseTimelineRow(font, *timelineHeading, *eventDatePicker, *eventTypeDropdown,
                          *addEventButton, *deleteEventButton);
    const TimelineRowPlaces row = LayOutTimelineRow(widthPx, choices.needs);
    // The type list reads no larger than the date beside it.
    eventTypeDropdown->largestFontPx =
        row.choice < choices.datePx.size() ? choices.datePx[row.choice] : 0;
    Place(*timelineHeading, row.heading);
    Place(*eventDatePicker, row.datePicker);
    Place(*eventTypeDropdown, row.typeList);
    Place(*addEventButton, row.addButton);
    Place(*deleteEventButton, row.deleteButton);

    // The table's dates and type names whole at its smallest size, short
    // of their cells' arrows; the details take the rest.
    const int smallest = SmallestReadableSize(timelineTable->GetFontSize());
    size_t longestType = 0;
    for (const std::string& name : EventTypeNames()) {
        longestType = std::max(longestType, name.size());
    }
    const double inset = timelineTable->cellInsetPx + 1.0;
    const double arrow = 1.05 * 14.0;
    const std::vector<double> needs = {CellsPx(font, TodayDate().size(), smallest) + inset + arrow,
                                       CellsPx(font, longestType, smallest) + inset + arrow,
                                       CellsPx(font, std::string("Details").size(), smallest) +
                                           inset};
    const double tableWidthPx = widthPx * (timelineTable->sx2 - timelineTable->sx1);
    timelineTable->SetColumnFractions(
        FitColumnFractions(tableWidthPx, kTimelineFractions, needs, 2));
    Redraws().Request();
}

// --- Plant tree and filters ---

void GLRhizodesk::RebuildTree() {
    FillTree(0);
}

void GLRhizodesk::FillTree(int scroll) {
    treeRebuildPending = false;
    if (plantTree == nullptr) {
        return;
    }
    FillPlantTree(*plantTree, GroupPlants(plants, strains, TreeFilter()));
    plantTree->scrollIndex = scroll;
    plantTree->ClampScroll();
    HighlightSelection();
}

PlantFilter GLRhizodesk::TreeFilter() {
    PlantFilter filter = FilterOf(stageFilter, dateFilter);
    keptOutOfFilter = plantSelected && !filter.Passes(selectedPlant) ? selectedPlant.UUID : "";
    // The selected plant stays in the tree, highlighted, after a change
    // (its stage, its dates) that takes it out of the filters.
    filter.KeepShown(plantSelected ? selectedPlant.UUID : std::string());
    return filter;
}

void GLRhizodesk::FollowPlant(const Plant& before, size_t at) {
    if (at >= plants.size()) {
        return;
    }
    plantCounts.Follow(before, plants[at]);
    if (plantTree == nullptr) {
        return;
    }
    const int row = plantTree->GetRowOfNode(plantTree->selected);
    if (!FollowPlantInTree(*plantTree, before, plants, at, strains, TreeFilter())) {
        FillTree(plantTree->scrollIndex);
        return;
    }
    // Looked for in the whole tree only when the highlight is not on it.
    const GLTreeView::Node* shown = plantTree->selected;
    if (shown == nullptr || shown->key != SelectionTreeKey(plantSelected, selectedPlant.UUID,
                                                           strainSelected, selectedStrain.ID)) {
        HighlightSelection();
    }
    // A selection that moved stays in view.
    if (plantTree->selected != nullptr && plantTree->GetRowOfNode(plantTree->selected) != row) {
        plantTree->ScrollToNode(plantTree->selected);
    }
}

void GLRhizodesk::FollowStrain(const Strain& before, size_t at) {
    if (plantTree == nullptr || at >= strains.size()) {
        return;
    }
    if (!FollowStrainInTree(*plantTree, before, strains, at)) {
        FillTree(plantTree->scrollIndex);
    }
}

void GLRhizodesk::RebuildTreeIfAsked() {
    if (!treeRebuildPending || handlerDepth > 0 || plantTree == nullptr) {
        return;
    }
    // The rows stay where the grower sees them: the row that leaves, when
    // it was above the first one shown, takes the view one row up.
    int scroll = plantTree->scrollIndex;
    const std::vector<GLTreeView::VisibleRow>& rows = plantTree->GetVisibleRows();
    const std::string gone = SelectionTreeKey(true, keptOutOfFilter, false, 0);
    for (size_t i = 0; i < rows.size() && static_cast<int>(i) < scroll; ++i) {
        if (rows[i].node->key == gone) {
            --scroll;
            break;
        }
    }
    FillTree(scroll);
}

void GLRhizodesk::HighlightSelection() {
    if (plantTree == nullptr) {
        return;
    }
    const std::string key =
        SelectionTreeKey(plantSelected, selectedPlant.UUID, strainSelected, selectedStrain.ID);
    plantTree->SelectNode(FindTreeNode(*plantTree, key), false);
}

bool GLRhizodesk::PassesFilters(const Plant& plant) const {
    return FilterOf(stageFilter, dateFilter).Passes(plant);
}

std::string GLRhizodesk::GetFilterDate(const Plant& plant) const {
    return FilterDateOf(plant, SelectedItemOr(stageFilter, kAllStages));
}

bool GLRhizodesk::SelectPlant(const std::string& uuid) {
    Plant plant;
    if (!plantStore || !plant.Load(*plantStore, uuid)) {
        return false;
    }
    selectedPlant = plant;
    notShownText.clear();
    plantSelected = true;
    strainSelected = false;
    LoadHarvest();
    RefreshSelectionViews();
    return true;
}

bool GLRhizodesk::SelectStrain(int64_t id) {
    Strain strain;
    if (id == 0 || !plantStore || !plantStore->GetStrain(id, strain)) {
        return false;
    }
    selectedStrain = strain;
    notShownText.clear();
    plantSelected = false;
    strainSelected = true;
    LoadStrainSummary();
    RefreshSelectionViews();
    return true;
}

void GLRhizodesk::RefreshSelectionViews() {
    // A plant the filters keep out leaves the tree once it is no longer the
    // selection; its row goes after the handler that chose another has
    // returned (the tree's node may be the one reporting).
    if (!keptOutOfFilter.empty() && !(plantSelected && selectedPlant.UUID == keptOutOfFilter)) {
        treeRebuildPending = true;
        RebuildTreeIfAsked();
    }
    HighlightSelection();
    BuildProperties();
    LoadTimeline();
    LoadCareLog();
    FollowSelection();
    UpdatePhotosCaption();
    UpdateStatus();
}

void GLRhizodesk::LoadHarvest() {
    selectedHarvest = HarvestRecord{};
    harvestExists =
        plantSelected && plantStore && plantStore->GetHarvest(selectedPlant.UUID, selectedHarvest);
    if (!harvestExists && plantSelected) {
        selectedHarvest.PlantUUID = selectedPlant.UUID;
        selectedHarvest.HarvestDate = selectedPlant.HarvestDate;
    }
}

void GLRhizodesk::LoadStrainSummary() {
    strainSummary = StrainSummary{};
    if (strainSelected && plantStore &&
        !plantStore->GetStrainSummary(selectedStrain.ID, strainSummary)) {
        ReportFailure(kCouldNotReadStrainSummary);
    }
}

void GLRhizodesk::OnTreeSelected(const std::string& key) {
    const TreeKeyTarget target = ParseTreeKey(key);
    std::string chosen;
    if (target.kind == TreeKeyTarget::Kind::Plant) {
        if (SelectPlant(target.uuid)) {
            return;
        }
        const auto plant = std::find_if(plants.begin(), plants.end(),
                                        [&](const Plant& p) { return p.UUID == target.uuid; });
        chosen = plant != plants.end() ? plant->Name : std::string();
    } else if (target.kind == TreeKeyTarget::Kind::Strain && target.strainId != 0) {
        if (SelectStrain(target.strainId)) {
            return;
        }
        const size_t at = FindStrainIndex(strains, target.strainId);
        chosen = at < strains.size() ? strains[at].Name : std::string();
    } else {
        return;
    }
    // Not read: the tree shows what the grid shows, which the keys edit.
    HighlightSelection();
    if (database.FailedOnLock()) {
        const std::string shown = plantSelected    ? selectedPlant.Name
                                  : strainSelected ? selectedStrain.Name
                                                   : std::string();
        notShownText = NotShownForLockText(chosen, shown);
        ReportFailure(notShownText);
    }
}

// --- Toolbar commands ---

void GLRhizodesk::NewPlant() {
    BeginAction();
    if (!CanWrite()) {
        return;
    }
    Plant plant;
    plant.Name = NewPlantName(plants.size());
    plant.Stage = PlantStage::Veg;
    if (!plant.Save(*plantStore)) {
        ReportFailure(StoreFailureText(kCouldNotSavePlant, *plantStore));
        return;
    }
    selectedPlant = plant;
    notShownText.clear();
    plantSelected = true;
    Reload();
}

void GLRhizodesk::NewClone() {
    BeginAction();
    // The stored mother, not an edit of it the store may have refused.
    Plant mother;
    if (!plantSelected || !CanWrite() || !mother.Load(*plantStore, selectedPlant.UUID)) {
        return;
    }
    Plant clone;
    clone.Name = mother.Name + " clone";
    clone.Strain = mother.Strain;
    clone.Sex = mother.Sex;
    clone.Tent = mother.Tent;
    clone.PotSize = mother.PotSize;
    clone.Medium = mother.Medium;
    clone.MotherUUID = mother.UUID;
    clone.Stage = PlantStage::Clone;
    clone.CloneDate = TodayDate();
    if (!clone.Save(*plantStore)) {
        ReportFailure(StoreFailureText(kCouldNotSavePlant, *plantStore));
        return;
    }
    selectedPlant = clone;
    plantSelected = true;
    Reload();
}

void GLRhizodesk::NewStrain() {
    BeginAction();
    if (!CanWrite()) {
        return;
    }
    Strain strain;
    strain.Name = NewStrainName(strains);
    if (!plantStore->AddStrain(strain)) {
        ReportFailure(NamedSaveFailureText("strain", false, *plantStore));
        return;
    }
    selectedStrain = strain;
    notShownText.clear();
    plantSelected = false;
    strainSelected = true;
    Reload();
}

void GLRhizodesk::DeleteSelected() {
    BeginAction();
    if (!CanWrite()) {
        return;
    }
    if (plantSelected) {
        if (!selectedPlant.Delete(*plantStore)) {
            ReportFailure(StoreFailureText(kCouldNotSavePlant, *plantStore));
            return;
        }
        plantSelected = false;
        selectedPlant = Plant{};
        Reload();
        return;
    }
    if (strainSelected) {
        if (!plantStore->DeleteStrain(selectedStrain.ID)) {
            ReportFailure(StoreFailureText(kStrainInUse, *plantStore));
            return;
        }
        strainSelected = false;
        selectedStrain = Strain{};
        Reload();
    }
}

void GLRhizodesk::DuplicatePlant() {
    BeginAction();
    Plant source;
    if (!plantSelected || !CanWrite() || !source.Load(*plantStore, selectedPlant.UUID)) {
        return;
    }
    Plant copy = source.Duplicate(*plantStore);
    if (copy.ID == 0) {
        ReportFailure(StoreFailureText(kCouldNotSavePlant, *plantStore));
        return;
    }
    selectedPlant = copy;
    plantSelected = true;
    Reload();
}

// --- Call-outs of the property grid, timeline, care-log and photo parts ---

GrowLogRecords GLRhizodesk::Records() {
    return {plantStore.get(), plants,          strains,       selectedPlant,  selectedStrain,
            strainSummary,    selectedHarvest, plantSelected, strainSelected, harvestExists};
}

GrowLogActions GLRhizodesk::Actions() {
    GrowLogActions actions;
    actions.setStatus = [this](const std::string& text) { ReportFailure(text); };
    actions.updateStatus = [this] { UpdateStatus(); };
    actions.saved = [this] {
        BeginAction();
        if (plantSelected) {
            photoWindow.FollowRename(selectedPlant);
            healthWindow.FollowRename(selectedPlant);
        }
        ShowDraftsStatus();
    };
    actions.draftsText = [this] { return DraftsText(); };
    // The grid's and the timeline's listeners are not Handlers, so their
    // reloads are always put off to the next frame.
    actions.reload = [this] { RequestReload(); };
    // The tree afresh from the lists, which may have been read again.
    actions.rebuildTree = [this] {
        plantCountsStale = true;
        RebuildTree();
    };
    actions.plantStored = [this](const Plant& before, size_t at) { FollowPlant(before, at); };
    actions.strainStored = [this](const Strain& before, size_t at) { FollowStrain(before, at); };
    actions.loadTimeline = [this] { LoadTimeline(); };
    actions.canWrite = [this] { return CanWrite(); };
    actions.openFile = [this] { return openFile; };
    return actions;
}

void GLRhizodesk::BuildProperties() {
    if (properties) {
        properties->BuildProperties();
    }
}

void GLRhizodesk::LoadTimeline() {
    if (timeline) {
        timeline->LoadTimeline();
    }
}

void GLRhizodesk::LoadCareLog() {
    careLog.Load(plantSelected ? &selectedPlant : nullptr);
}

void GLRhizodesk::OpenPhotos() {
    photoWindow.Open();
}

void GLRhizodesk::PlaceInlineDateEditor() {
    if (timeline) {
        timeline->PlaceInlineDateEditor();
    }
}

void GLRhizodesk::PlaceInlineTypeEditor() {
    if (timeline) {
        timeline->PlaceInlineTypeEditor();
    }
}

void GLRhizodesk::PlaceInlineDetailsEditor() {
    if (timeline) {
        timeline->PlaceInlineDetailsEditor();
    }
}

void GLRhizodesk::ConnectTimeline() {
    if (properties) {
        properties->Attach(propertyGrid, timelineTable);
    }
    if (timeline) {
        TimelineWidgets widgets;
        widgets.panel = timelinePanel;
        widgets.table = timelineTable;
        widgets.model = timelineModel;
        widgets.eventDatePicker = eventDatePicker;
        widgets.eventTypeDropdown = eventTypeDropdown;
        widgets.addEventButton = addEventButton;
        widgets.deleteEventButton = deleteEventButton;
        widgets.inlineDateEditor = inlineDateEditor;
        widgets.inlineTypeEditor = inlineTypeEditor;
        widgets.inlineDetailsEditor = inlineDetailsEditor;
        timeline->Attach(widgets);
    }
}

// --- Companion windows, backups and the care log ---

void GLRhizodesk::FollowSelection() {
    const Plant* plant = plantSelected ? &selectedPlant : nullptr;
    photoWindow.ShowPlant(plant);
    healthWindow.ShowPlant(plant);
}

void GLRhizodesk::OpenHealth() {
    healthWindow.Open();
}

void GLRhizodesk::ExportBackup() {
    backups.ExportBackup();
}

void GLRhizodesk::OpenBackupImporter() {
    backups.OpenBackupImporter();
}

void GLRhizodesk::ImportBackup(const std::string& path) {
    backups.ImportBackup(path);
}

void GLRhizodesk::AddCareEntry() {
    careLog.AddEntry();
}

void GLRhizodesk::DeleteSelectedCareEntry() {
    careLog.DeleteSelectedEntry();
}

void GLRhizodesk::UpdateCareCell(int row, int column, const std::string& text) {
    careLog.UpdateCell(row, column, text);
}

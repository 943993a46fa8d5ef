/*
 * Lists one directory at a time in a table and passes the file picked there, or typed into the
 * path field, to the owner's listeners. The shared state is currentDirectory, selectedPath and
 * dirty: buttons, path field and row events change them through NavigateTo, SetPath and
 * OnRowSelected, and Refresh rebuilds entries from the directory. FillTable then makes one table
 * row per entry, in the same order, so a row number is also an index into entries. Opening runs
 * from GetOpenPath through OpenSelected to onFileChosen and HideWindow. Init has to come first,
 * since the child pointers are null until AddParts has run.
 */
#include "widgets/GLFileDialogPanel.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"
#include "widgets/FileDialogPaths.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/WidgetStyles.h"

#include <utility>

namespace {

// Child keys of the panel and of its three inner panels.
enum PanelKey { kTitleKey, kLocationRowKey, kButtonRowKey, kTableRowKey, kStatusKey, kHintKey };

constexpr uint32_t kTitleId = 16000;
constexpr uint32_t kLocationLabelId = 16001;
constexpr uint32_t kPathInputId = 16002;
// The six buttons take this id plus 0 to 5, so 16003 to 16008; a seventh would collide with the
// table's 16009.
constexpr uint32_t kFirstButtonId = 16003;
constexpr uint32_t kTableId = 16009;
constexpr uint32_t kScrollBarId = 16010;
constexpr uint32_t kStatusId = 16011;
constexpr uint32_t kHintId = 16012;
constexpr uint32_t kLocationRowId = 16020;
constexpr uint32_t kButtonRowId = 16021;
constexpr uint32_t kTableRowId = 16022;

constexpr int kBrowserFontSize = 22;
constexpr int kPresetFontSize = 15;

// The panel takes ownership of the new child. The returned pointer is read before the move, which
// leaves the unique_ptr empty, and is only borrowed: it must not be deleted or used once the panel
// has dropped the child.
template <typename T>
T* AddWidget(GLPanel& panel, int key, uint32_t widgetId) {
    auto child = std::make_unique<T>(widgetId);
    T* widget = child.get();
    panel.AddChild(key, std::move(child), true);
    return widget;
}

// An inner panel that only lays out its children in a row.
GLPanel* AddRowPanel(GLPanel& panel, int key, uint32_t widgetId, double spacingPx) {
    GLPanel* row = AddWidget<GLPanel>(panel, key, widgetId);
    row->drawBackground = false;
    row->drawBorder = false;
    row->contentMarginPx = 0.0;
    row->layoutSpacingPx = spacingPx;
    row->layoutMode = 1;
    row->autoLayout = true;
    return row;
}

} // namespace

GLFileDialogPanel::GLFileDialogPanel() = default;

GLFileDialogPanel::GLFileDialogPanel(uint32_t widgetId) : GLPanel(widgetId) {}

GLFileDialogPanel::~GLFileDialogPanel() = default;

void GLFileDialogPanel::StyleFileTable(GLTable* table) {
    if (table == nullptr) {
        return;
    }
    table->headerHeightPx = 36.0;
    table->rowHeightPx = 38.0;
    table->fontSize = kBrowserFontSize;
    table->scaleFontWithHeight = false;
    table->editable = false;
    table->wheelStep = 1;
    table->minColumnWidthPx = 72.0;
    // One share per column in the order of the headers set in SetUpFileTable (Name, Type, Size,
    // Modified); they add up to 1.0, so a wider column has to take its share from another.
    table->SetColumnFractions({0.48, 0.12, 0.15, 0.25});
}

void GLFileDialogPanel::StyleBrowserLabel(GLLabel* label, bool muted, bool title) {
    if (label == nullptr) {
        return;
    }
    ApplyLabelStyle(label, title, muted, kPresetFontSize);
    // Set after the shared style, which is handed the smaller preset size, so that 22 is the size
    // that remains.
    label->fontSize = kBrowserFontSize;
    label->scaleFontWithHeight = false;
}

void GLFileDialogPanel::StyleBrowserPathInput(GLTextInput* input) {
    if (input == nullptr) {
        return;
    }
    input->placeholder = "Directory or file path...";
    input->maxLength = 4096;
    ApplyTextInputStyle(input);
    input->fontSize = kBrowserFontSize;
}

void GLFileDialogPanel::StyleBrowserButton(GLButton* button) {
    ApplyDialogButtonStyle(button);
}

// The order of the steps matters: AddParts fills the pointers that the set-up steps dereference
// without a null check and that SetTabOrder takes, and RefreshNow comes last because it needs the
// model and the table.
bool GLFileDialogPanel::Init() {
    GLPanel::Init();
    drawBackground = true;
    drawBorder = true;
    borderWidthPx = 4.0;
    contentMarginPx = 12.0;
    layoutSpacingPx = 10.0;
    layoutMode = 2;
    autoLayout = true;
    ApplyPanelStyle(this);
    AddParts();
    SetUpLabelsAndPath();
    SetUpButtons();
    SetUpFileTable();
    SetTabOrder({pathInput, rootButton, homeButton, upButton, refreshButton, openButton,
                 cancelButton, fileTable});

    currentDirectory = HomeDirectory();
    SetStatus("Browse to a media file, then press Open.", false);
    RefreshNow();
    return true;
}

void GLFileDialogPanel::AddParts() {
    titleLabel = AddWidget<GLLabel>(*this, kTitleKey, kTitleId);
    GLPanel* locationRow = AddRowPanel(*this, kLocationRowKey, kLocationRowId, 8.0);
    GLPanel* buttonRow = AddRowPanel(*this, kButtonRowKey, kButtonRowId, 8.0);
    GLPanel* tableRow = AddRowPanel(*this, kTableRowKey, kTableRowId, 0.0);
    statusLabel = AddWidget<GLLabel>(*this, kStatusKey, kStatusId);
    hintLabel = AddWidget<GLLabel>(*this, kHintKey, kHintId);
    locationLabel = AddWidget<GLLabel>(*locationRow, 0, kLocationLabelId);
    pathInput = AddWidget<GLTextInput>(*locationRow, 1, kPathInputId);
    // The position in this array fixes a button's child key, its id and its weight below, and
    // SetUpButtons pairs the same order with the captions. A change of order has to be made in all
    // of these places.
    GLButton** buttons[] = {&rootButton,    &homeButton, &upButton,
                            &refreshButton, &openButton, &cancelButton};
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = AddWidget<GLButton>(*buttonRow, i, kFirstButtonId + static_cast<uint32_t>(i));
    }
    fileTable = AddWidget<GLTable>(*tableRow, 0, kTableId);
    fileScrollBar = AddWidget<GLScrollBarV>(*tableRow, 1, kScrollBarId);

    SetLayoutFixedPx(kTitleKey, 38.0);
    SetLayoutFixedPx(kLocationRowKey, 40.0);
    SetLayoutFixedPx(kButtonRowKey, 32.0);
    // The only weighted part of the column: the other five have fixed heights adding up to 186
    // pixels, and the table row gets what they, the spacing and the margins leave.
    SetLayoutWeight(kTableRowKey, 1.0);
    SetLayoutFixedPx(kStatusKey, 38.0);
    SetLayoutFixedPx(kHintKey, 38.0);
    locationRow->SetLayoutFixedPx(0, 132.0);
    locationRow->SetLayoutWeight(1, 1.0);
    const double buttonWeights[] = {0.82, 0.92, 0.82, 1.0, 0.9, 0.9};
    for (int i = 0; i < 6; ++i) {
        buttonRow->SetLayoutWeight(i, buttonWeights[i]);
    }
    tableRow->SetLayoutWeight(0, 1.0);
    tableRow->SetLayoutFixedPx(1, 18.0);
}

void GLFileDialogPanel::SetUpLabelsAndPath() {
    StyleBrowserLabel(titleLabel, false, true);
    titleLabel->text = "Open Media File";
    StyleBrowserLabel(locationLabel, false, false);
    locationLabel->text = "Location";
    StyleBrowserPathInput(pathInput);
    // The text handed to the listener is ignored, as SubmitPath reads the field itself through
    // TypedPath. With true, submitting a file's path opens it at once instead of only selecting
    // it.
    pathInput->onSubmitted.push_back([this](const std::string&) { SubmitPath(true); });
    StyleBrowserLabel(statusLabel, true, false);
    StyleBrowserLabel(hintLabel, false, false);
    hintLabel->text = "Double-click a folder to enter it, or a file to choose it.";
    hintLabel->hAlign = 1;
}

void GLFileDialogPanel::SetUpButtons() {
    GLButton* buttons[] = {rootButton,    homeButton, upButton,
                           refreshButton, openButton, cancelButton};
    const char* captions[] = {"Root", "Home", "Up", "Refresh", "Open", "Cancel"};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->caption = captions[i];
        StyleBrowserButton(buttons[i]);
    }
    rootButton->onClick.push_back([this] { NavigateTo("/", true); });
    // The home directory is looked up at each click, not remembered from Init.
    homeButton->onClick.push_back([this] { NavigateTo(HomeDirectory(), true); });
    upButton->onClick.push_back([this] { GoUp(); });
    refreshButton->onClick.push_back([this] {
        // Only a complete listing gets this message. After a failure Refresh has already put the
        // reason into the status line, and it has to stay there.
        if (RefreshNow()) {
            SetStatus("Refreshed directory listing.", true);
        }
    });
    openButton->onClick.push_back([this] { OpenSelected(); });
    cancelButton->onClick.push_back([this] { Close(); });
}

void GLFileDialogPanel::SetUpFileTable() {
    StyleFileTable(fileTable);
    fileTable->SetVerticalScrollBar(fileScrollBar);
    model = std::make_shared<GLTableModel>();
    model->headers = {"Name", "Type", "Size", "Modified"};
    // The panel and the table share this model; FillTable goes through the table while there is
    // one and writes to the model directly otherwise.
    fileTable->SetModel(model);
    fileTable->onRowSelected.push_back([this](int) { OnRowSelected(); });
    fileTable->onRowActivated.push_back([this](int) { ActivateRow(); });
}

// The borrowed child pointers are cleared before the base class tears the panel down. Methods that
// may still be called afterwards test them for null: GetSelectedIndex then gives -1, TypedPath an
// empty text, and FillTable returns at once without a model.
void GLFileDialogPanel::Destroy() {
    titleLabel = locationLabel = statusLabel = hintLabel = nullptr;
    pathInput = nullptr;
    rootButton = homeButton = upButton = refreshButton = openButton = cancelButton = nullptr;
    fileTable = nullptr;
    fileScrollBar = nullptr;
    model.reset();
    entries.clear();
    currentDirectory.clear();
    selectedPath.clear();
    GLPanel::Destroy();
}

void GLFileDialogPanel::DrawRelative(double offsetX, double offsetY) {
    // Costs one test of dirty on ordinary frames. It is here, and in MouseProcessing, that a state
    // restored by ApplyState gets listed, whichever of the two runs first.
    Refresh();
    GLPanel::DrawRelative(offsetX, offsetY);
}

void GLFileDialogPanel::MouseProcessing(PointerPass& pass) {
    Refresh();
    GLPanel::MouseProcessing(pass);
}

const char* GLFileDialogPanel::GetStateType() const {
    return "file_dialog_panel";
}

void GLFileDialogPanel::SaveState(nlohmann::json& out, const SaveChildFn& saveChild) {
    GLPanel::SaveState(out, saveChild);
    // Writing a string key into a JSON value that is neither an object nor null would throw, so
    // nothing is added unless the base class has left an object.
    if (!out.is_object()) {
        return;
    }
    out["current_directory"] = currentDirectory;
    out["selected_path"] = selectedPath;
}

void GLFileDialogPanel::ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) {
    GLPanel::ApplyState(in, applyChild);
    // Neither path is checked here. Refresh reports a directory that has gone, and a selected path
    // without a matching entry simply highlights no row.
    currentDirectory = JsonStringOr(in, "current_directory", HomeDirectory());
    selectedPath = JsonStringOr(in, "selected_path", "");
    dirty = true;
}

std::string GLFileDialogPanel::BaseDirectory() const {
    return currentDirectory.empty() ? HomeDirectory() : currentDirectory;
}

std::string GLFileDialogPanel::TypedPath() const {
    if (pathInput == nullptr) {
        return {};
    }
    // The folder the field was given is a resolved name, not typed text.
    return pathInput->text == currentDirectory ? pathInput->text : TrimSpaces(pathInput->text);
}

// The paths given here are resolved ones (an owner's folder, a listed entry,
// the parent of the folder shown) and are used as they stand: trimming them
// would lead from "Grow 2024 " to "Grow 2024". Only what is typed is trimmed.
void GLFileDialogPanel::SetPath(const std::string& path) {
    // The trimmed copy serves only this test for blanks; the path itself goes on untrimmed.
    if (TrimSpaces(path).empty()) {
        currentDirectory = HomeDirectory();
        selectedPath.clear();
        RefreshNow();
        return;
    }
    const std::string p = ResolvePath(path, BaseDirectory());
    if (KindOfPath(p) == PathKind::Directory) {
        currentDirectory = p;
        selectedPath.clear();
    } else {
        // A path that is not a directory need not exist: for a missing "/data/a.mkv" the folder
        // "/data" is still listed, with no row selected. Where the folder is missing too, the home
        // directory is listed instead.
        const std::string parentDir = ParentPath(p);
        currentDirectory = !parentDir.empty() && KindOfPath(parentDir) != PathKind::Missing
                               ? CanonicalPath(parentDir)
                               : HomeDirectory();
        selectedPath = p;
    }
    RefreshNow();
}

// Differs from SetPath for bad input: a blank text is ignored instead of leading home, and a
// missing path leaves the directory, the selection and the listing as they are.
void GLFileDialogPanel::NavigateTo(const std::string& path, bool selectFile) {
    if (TrimSpaces(path).empty()) {
        return;
    }
    const std::string p = ResolvePath(path, BaseDirectory());
    const PathKind kind = KindOfPath(p);
    if (kind == PathKind::Directory) {
        currentDirectory = p;
        selectedPath.clear();
        RefreshNow();
    } else if (kind == PathKind::Other) {
        // Without selectFile an earlier selectedPath is kept, and its row is highlighted again if
        // it is in the folder listed.
        if (selectFile) {
            selectedPath = p;
        }
        const std::string parentDir = ParentPath(p);
        if (!parentDir.empty()) {
            currentDirectory = CanonicalPath(parentDir);
        }
        RefreshNow();
    } else {
        SetStatus("Path not found: " + path, true);
    }
}

void GLFileDialogPanel::SubmitPath(bool open) {
    const std::string t = TypedPath();
    if (t.empty()) {
        SetStatus("Enter a directory or file path.", true);
        return;
    }
    const std::string p = ResolvePath(t, BaseDirectory());
    if (KindOfPath(p) == PathKind::Other) {
        // SetPath relists at once and makes the file's row current, which is where GetOpenPath
        // looks first when OpenSelected runs next. The field shows the folder by then, no longer
        // the file.
        SetPath(p);
        if (open) {
            OpenSelected();
        }
    } else {
        // Takes directories and missing paths. The path is already resolved, so "Path not found"
        // names the full path, not the text as typed.
        NavigateTo(p, true);
    }
}

void GLFileDialogPanel::GoUp() {
    const std::string parentDir = ParentPath(currentDirectory);
    // An empty parent would be ignored by NavigateTo, hence the root in its place.
    NavigateTo(parentDir.empty() ? std::string("/") : parentDir, true);
}

int GLFileDialogPanel::GetSelectedIndex() const {
    if (fileTable == nullptr) {
        return -1;
    }
    const int row = fileTable->CurrentRow();
    // The table's row is checked against entries before it is used as an index: with 3 entries,
    // row 2 is returned but row 3 gives -1.
    return row >= 0 && static_cast<size_t>(row) < entries.size() ? row : -1;
}

// The pointer leads into entries and dangles after the next relisting, so a caller that navigates
// has to copy what it needs first.
const FileDialogEntry* GLFileDialogPanel::GetSelectedEntry() const {
    const int row = GetSelectedIndex();
    return row >= 0 ? &entries[static_cast<size_t>(row)] : nullptr;
}

std::string GLFileDialogPanel::GetOpenPath() const {
    const FileDialogEntry* entry = GetSelectedEntry();
    if (entry != nullptr && !entry->isDirectory) {
        return entry->fullPath;
    }
    // Reached with no current row or with a folder's row. The field usually holds the current
    // directory, which is no file, so the result is empty unless the user has typed the path of a
    // file.
    const std::string t = TypedPath();
    if (!t.empty()) {
        const std::string p = ResolvePath(t, BaseDirectory());
        if (KindOfPath(p) == PathKind::Other) {
            return CanonicalPath(p);
        }
    }
    return {};
}

void GLFileDialogPanel::OpenSelected() {
    const std::string path = GetOpenPath();
    if (path.empty()) {
        SetStatus("Select a media file to open it.", true);
        return;
    }
    // GetOpenPath rules out directories only; a named pipe or a device gets past it and is stopped
    // here.
    if (!IsRegularFilePath(path)) {
        SetStatus("Not a regular file: " + ShownPath(path), true);
        return;
    }
    // Listeners run while the window is still shown, the reverse of Close, which hides the window
    // before it calls onClosed.
    NotifyListeners("GLFileDialogPanel::onFileChosen", onFileChosen, path);
    SetStatus("Selected " + ShownName(FileNameOf(path)), true);
    HideWindow();
}

void GLFileDialogPanel::ActivateRow() {
    const FileDialogEntry* entry = GetSelectedEntry();
    if (entry == nullptr) {
        SetStatus("Select a file or folder first.", true);
    } else if (entry->isDirectory) {
        // A copy: the listing it lives in is rebuilt.
        const std::string folder = entry->fullPath;
        NavigateTo(folder, true);
    } else {
        OpenSelected();
    }
}

void GLFileDialogPanel::OnRowSelected() {
    const FileDialogEntry* entry = GetSelectedEntry();
    if (entry == nullptr) {
        // Forgets the path as well, so that the next relisting does not highlight the old row
        // again.
        selectedPath.clear();
        SetStatus("Browsing " + ShownPath(currentDirectory), true);
        return;
    }
    selectedPath = entry->fullPath;
    // Shown so that two paths that differ only in a blank read apart.
    SetStatus((entry->isDirectory ? "Folder: " : "File: ") + ShownPath(entry->fullPath), true);
}

bool GLFileDialogPanel::TakesKeys() const {
    return true;
}

bool GLFileDialogPanel::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!ctrl && !alt && active && visible) {
        // Return acts on the row only while the table has the focus; with the focus elsewhere it
        // goes on to the base class. Shift is not tested, so Shift+Return and Shift+Escape work
        // like the plain keys.
        if ((key == kKeyReturn || key == kKeyKeypadEnter) && fileTable != nullptr &&
            fileTable->HasFocus()) {
            ActivateRow();
            return true;
        }
        if (key == kKeyEscape) {
            Close();
            return true;
        }
    }
    return GLPanel::EventKeyDown(key, shift, ctrl, alt);
}

void GLFileDialogPanel::Close() {
    HideWindow();
    NotifyListeners("GLFileDialogPanel::onClosed", onClosed);
    SetStatus("Closed file dialog.", true);
}

// Hides the parent, the window that holds this panel, and not the panel itself. Without a parent
// nothing is hidden, though Close and OpenSelected still call their listeners. The shell does the
// hiding where there is one; otherwise the visible flag is cleared directly.
void GLFileDialogPanel::HideWindow() {
    if (parent == nullptr) {
        return;
    }
    if (Vextra* shell = CoreShell()) {
        shell->HideWindow(*parent);
    } else {
        parent->visible = false;
    }
}

void GLFileDialogPanel::SetStatus(const std::string& text, bool announce) {
    // Kept apart from the label, so the last status can be read even while there is no label.
    statusText = text;
    if (statusLabel != nullptr) {
        statusLabel->text = text;
    }
    if (announce) {
        NotifyListeners("GLFileDialogPanel::onStatus", onStatus, text);
    }
}

void GLFileDialogPanel::ShowDirectoryInField() {
    if (pathInput != nullptr) {
        // Replaces whatever was typed. TypedPath relies on the field holding exactly
        // currentDirectory to tell a folder's name from typed text.
        pathInput->SetText(currentDirectory, false);
    }
}

bool GLFileDialogPanel::RefreshNow() {
    dirty = true;
    return Refresh();
}

bool GLFileDialogPanel::Refresh() {
    if (!dirty) {
        return true;
    }
    // Cleared before the listing is tried, so a directory that cannot be read is reported once and
    // not again on every frame. Until something sets dirty again, further calls return true even
    // though that listing failed.
    dirty = false;
    entries.clear();
    if (currentDirectory.empty()) {
        currentDirectory = HomeDirectory();
    }
    // Second fallback, for when the home directory is empty too.
    if (currentDirectory.empty()) {
        currentDirectory = "/";
    }
    DirectoryListing listing = ListDirectory(currentDirectory);
    // Takes over the directory name the listing reports, before FillTable compares it with the
    // last one listed and the field shows it.
    currentDirectory = listing.directory;
    if (!listing.available) {
        // With entries already cleared this empties the table, so no rows of the previous folder
        // stay beside the new path.
        FillTable();
        ShowDirectoryInField();
        SetStatus("Directory is not available: " + ShownPath(currentDirectory), true);
        return false;
    }
    entries = std::move(listing.entries);
    FillTable();
    ShowDirectoryInField();
    // A listing can be available and still carry an error: the entries it did get are shown, but
    // the result is false.
    if (!listing.error.empty()) {
        SetStatus(listing.error, true);
        return false;
    }
    // Not announced, so that ordinary relisting does not call onStatus.
    SetStatus("Browsing " + ShownPath(currentDirectory), false);
    return true;
}

void GLFileDialogPanel::FillTable() {
    if (!model) {
        return;
    }
    std::vector<GLTableModel::Row> rows;
    rows.reserve(entries.size());
    int selected = -1;
    for (const FileDialogEntry& entry : entries) {
        if (!selectedPath.empty() && entry.fullPath == selectedPath) {
            // The rows pushed so far give the index of the row about to be added. If two entries
            // had the same path, the later one would win.
            selected = static_cast<int>(rows.size());
        }
        // ShownName is for display only; selecting and opening use fullPath from entries, never
        // the text in the table.
        rows.push_back({ShownName(entry.name), entry.typeText, entry.sizeText, entry.modifiedText});
    }
    if (fileTable == nullptr) {
        model->rows = std::move(rows);
        return;
    }
    // Only a change of directory scrolls back to the top. Going from "/a" to "/b" starts at row 0,
    // while Refresh within "/b" leaves the scroll position alone.
    if (currentDirectory != listedDirectory_) {
        fileTable->scrollIndex = 0;
        listedDirectory_ = currentDirectory;
    }
    fileTable->SetRows(rows);
    if (selected >= 0) {
        fileTable->SelectCell(selected, 0);
        // Comes after the scroll reset above, which would otherwise undo it for a selected file
        // far down a newly entered folder.
        fileTable->EnsureActiveVisible();
    } else {
        fileTable->SelectNone();
    }
}

#include "app/PhotoWindow.h"

#include "app/CompanionWindows.h"
#include "app/GrowLogLists.h"
#include "app/PhotoFiles.h"
#include "app/PhotoWindowLayout.h"
#include "app/RhizodeskText.h"
#include "app/TableDrafts.h"
#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "store/ExifDateReader.h"
#include "store/PlantDates.h"
#include "store/PlantStore.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/FileDialogEntry.h"
#include "widgets/GLButton.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLImage.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/TableLayout.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

enum PhotoChildKey { kTableKey, kPreviewKey, kAddKey, kRemoveKey, kFullscreenKey };

// The window's client rectangle in pixels: its width and its height.
std::pair<double, double> ClientSizePx(const GLWindow& window) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    window.GetClientRect(left, top, right, bottom);
    const ScreenPixels screen = CurrentScreenPixels();
    return {(right - left) * screen.width / 2.0, (top - bottom) * screen.height / 2.0};
}

void Place(GLChildWindow* child, const PhotoPlacement& p) {
    if (child != nullptr) {
        PlaceChild(child, p.x1, p.y1, p.x2, p.y2);
    }
}

GLButton* AddButton(GLWindow& window, int key, int id, const char* caption) {
    GLButton* button = window.CreateChild<GLButton>(key, id);
    button->caption = caption;
    button->fontSize = 22;
    button->scaleFontWithHeight = false;
    button->bevel = false;
    button->borderWidth = 3.0;
    button->textPadding = 6.0;
    return button;
}

const GLColor kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const std::vector<double> kColumnFractions = {0.27, 0.22, 0.27, 0.24};
// The status segment that names the current photo.
const char* const kPhotoNameSegment = "photo_name";
// The table's font and the smallest it is drawn at where its columns need
// less: at 16 px its texts shrink to 11 px, the smallest readable.
constexpr int kTableFontPx = 22;
constexpr int kSmallestTableFontPx = 16;

// The table's columns: a date and a caption are typed, the rest is the
// link's file and what is known of it.
enum PhotoColumn { kPhotoDateColumn, kPhotoCaptionColumn, kPhotoFileColumn, kPhotoStatusColumn };
constexpr const char* kPhotoSaveFailed = "Could not save photo.";

// The table's column of a photo's field and its text.
TypedValue PhotoValue(const std::string& field, const PlantPhoto& photo) {
    const std::vector<std::string>& headers = PhotoTableHeaders();
    if (field == "PhotoDate") {
        return {headers[kPhotoDateColumn], photo.PhotoDate};
    }
    if (field == "Caption") {
        return {headers[kPhotoCaptionColumn], photo.Caption};
    }
    return {headers[kPhotoFileColumn], photo.FilePath};
}

// "photo \"IMG_1.jpg\"": a photo as the lines at exit name it.
std::string PhotoRecordText(const PlantPhoto& photo) {
    return "photo \"" + PhotoFileName(photo) + "\"";
}

} // namespace

PhotoWindow::PhotoWindow(std::function<void(const std::string&)> setStatus,
                         std::function<void()> photosChanged)
    : unsaved_(&PlantStore::SavePhotoChanges, PhotoFields(),
               {"photo", &PhotoRecordText, &PhotoValue},
               [this] { return openFile ? openFile() : 0; }),
      setStatus_(std::move(setStatus)), photosChanged_(std::move(photosChanged)) {}

void PhotoWindow::SetStatus(const std::string& text) const {
    if (setStatus_) {
        setStatus_(text);
    }
}

GLWindow* PhotoWindow::Window() const {
    return FindCompanionWindow(kWindowId);
}

GLTable* PhotoWindow::Table() const {
    return CompanionChild<GLTable>(Window(), kTableKey);
}

GLImage* PhotoWindow::Preview() const {
    return CompanionChild<GLImage>(Window(), kPreviewKey);
}

GLButton* PhotoWindow::Button(int key) const {
    return CompanionChild<GLButton>(Window(), key);
}

std::string PhotoWindow::Title() const {
    return plant_ ? "Plant Photos - " + plant_->Name : "Plant Photos";
}

void PhotoWindow::FollowRename(const Plant& plant) {
    GLWindow* window = Window();
    if (TakeNewName(plant_, plant) && window != nullptr) {
        window->title = Title();
    }
}

void PhotoWindow::ShowPlant(const Plant* plant) {
    // A caption or date typed for the old plant's row must not land in the
    // new plant's photo of that row.
    if (GLTable* table = Table()) {
        table->CancelEdit();
    }
    if (plant == nullptr || !plant_ || plant_->UUID != plant->UUID) {
        // What the file kept of the other plant's photos is named no more.
        unsaved_.MoveOnFromAll();
    }
    if (plant != nullptr) {
        plant_ = *plant;
    } else {
        plant_.reset();
    }
    if (GLWindow* window = Window(); window != nullptr && model_) {
        window->title = Title();
        Refresh();
    }
}

void PhotoWindow::Build(GLWindow& window) {
    window.statusBarOn = true;
    window.SetBackgroundColor(kBlack);
    window.minWidthPx = 820.0;
    window.minHeightPx = 540.0;
    window.x1 = -0.72;
    window.y1 = 0.7;
    window.x2 = 0.72;
    window.y2 = -0.7;

    GLTable* table = window.CreateChild<GLTable>(kTableKey, kTableId);
    // Until the rows are known (FitColumns); on a 1600 px screen a whole
    // date and "Available" fit at 22 px.
    table->SetColumnFractions(kColumnFractions);
    table->fontSize = kTableFontPx;
    table->scaleFontWithHeight = false;
    // A caption and a path are the grower's: cut alone, never shrinking
    // the dates and states beside them.
    table->cutAloneColumns = {kPhotoCaptionColumn, kPhotoFileColumn};
    table->headerHeightPx = 36.0;
    table->rowHeightPx = 38.0;
    table->visibleRows = 40;
    table->cellInsetPx = 12.0;
    model_ = std::make_shared<GLTableModel>();
    model_->headers = PhotoTableHeaders();
    table->SetModel(model_);
    table->onRowSelected.push_back([this](int row) { OnRowSelected(row); });
    table->onCellCommitted.push_back(
        [this](int row, int column, std::string text) { UpdateCell(row, column, text); });
    table->onClearRequested.push_back([this](int row1, int column1, int row2, int column2) {
        ClearCells(row1, column1, row2, column2);
    });
    table->onEditBegun.push_back([this](int row, int column) { MoveOnFromCell(row, column); });

    GLImage* preview = window.CreateChild<GLImage>(kPreviewKey, kPreviewId);
    preview->fitMode = 1;
    previewPath_.reset();

    GLButton* add = AddButton(window, kAddKey, kAddButtonId, "Add Photo");
    add->onClick.push_back([this] { OnAddPressed(); });
    add->onRelease.push_back([this] { OnAddReleased(); });
    AddButton(window, kRemoveKey, kRemoveButtonId, "Remove Photo")->onClick.push_back([this] {
        RemoveSelectedPhoto();
    });
    AddButton(window, kFullscreenKey, kFullscreenButtonId, fullscreen ? "Windowed" : "Fullscreen")
        ->onClick.push_back([this] { ToggleFullscreen(); });
    table->visible = !fullscreen;
    Button(kAddKey)->visible = !fullscreen;
    Button(kRemoveKey)->visible = !fullscreen;
    // Escape in the full-window preview is Windowed's way back (the one
    // key of the window, built anew with its children).
    window.onKeyDown = {[this](int key, bool, bool ctrl, bool alt) {
        if (key != kKeyEscape || ctrl || alt || !fullscreen) {
            return false;
        }
        ToggleFullscreen();
        return true;
    }};
    // Its children follow the window's size when it changes (a drag, a
    // snap, the program's window made smaller), not at every frame.
    window.onResized = {[this] { FitToWindow(); }};
    PlaceChildren();
}

void PhotoWindow::PlaceChildren() {
    GLWindow* window = Window();
    if (window == nullptr) {
        return;
    }
    // Each button as large as its caption needs to be drawn at two thirds
    // of its size (without a font, the given places).
    std::array<CaptionRoom, 3> rooms{};
    const Rend* rend = CoreRenderer();
    if (rend != nullptr && rend->font != nullptr) {
        const int keys[] = {kAddKey, kRemoveKey, kFullscreenKey};
        for (size_t i = 0; i < rooms.size(); ++i) {
            if (const GLButton* button = Button(keys[i])) {
                rooms[i] = SmallestCaptionRoom(*button, *rend->font);
            }
        }
    }
    const auto [widthPx, heightPx] = ClientSizePx(*window);
    // The table made wider where its texts would be cut even at the
    // smallest size they are drawn at.
    double tableNeedPx = 0.0;
    const GLTable* table = Table();
    if (rend != nullptr && rend->font != nullptr && table != nullptr && model_) {
        const int size = SmallestReadableSize(
            TableFontSize(heightPx, kSmallestTableFontPx, false, rend->fontBaseSize));
        tableNeedPx =
            PhotoTableNeedPx(PhotoColumnCells(model_->rows), rend->font->GetCellWidth(size),
                             table->cellInsetPx, table->borderWidth);
    }
    const PhotoWindowPlaces places =
        LayOutPhotoWindow(widthPx, heightPx, fullscreen, rooms, tableNeedPx);
    Place(Table(), places.table);
    Place(Preview(), places.preview);
    Place(Button(kAddKey), places.add);
    Place(Button(kRemoveKey), places.remove);
    Place(Button(kFullscreenKey), places.fullscreen);
}

void PhotoWindow::FitToWindow() {
    GLWindow* window = Window();
    GLTable* table = Table();
    if (window == nullptr || !window->visible || table == nullptr || !model_) {
        return;
    }
    // Opened on a small screen, or left there by a main window made small.
    FollowScreen(*window);
    window->GrowToMinimumSize();
    const auto [widthPx, heightPx] = ClientSizePx(*window);
    const FittedSize size{widthPx, heightPx, fullscreen};
    if (fitted_ && *fitted_ == size) {
        return;
    }
    fitted_ = size;
    PlaceChildren();
    FitColumns(*table);
    Redraws().Request();
}

void PhotoWindow::FollowScreen(GLWindow& window) {
    const ScreenPixels screen = CurrentScreenPixels();
    const PixelSize now{screen.width, screen.height};
    const auto sizeOf = [&] {
        return PixelSize{(window.x2 - window.x1) * screen.width / 2.0,
                         (window.y1 - window.y2) * screen.height / 2.0};
    };
    if (!screen_ || window.maximised) {
        screen_ = now;
        ownSize_ = seenSize_ = sizeOf();
        return;
    }
    if (*screen_ == now) {
        // Sized since it was last looked at: by the grower or the shell.
        if (!(sizeOf() == seenSize_)) {
            ownSize_ = seenSize_ = sizeOf();
        }
        return;
    }
    screen_ = now;
    const double width = std::min(2.0 * ownSize_.width / screen.width, 2.0);
    const double height = std::min(2.0 * ownSize_.height / screen.height, 2.0);
    const double cx = (window.x1 + window.x2) / 2.0;
    const double cy = (window.y1 + window.y2) / 2.0;
    window.x1 = cx - width / 2.0;
    window.x2 = cx + width / 2.0;
    window.y1 = cy + height / 2.0;
    window.y2 = cy - height / 2.0;
    window.GrowToMinimumSize();
    window.ClampToScreen();
    seenSize_ = sizeOf();
}

void PhotoWindow::Open() {
    if (!plant_) {
        return;
    }
    bool created = false;
    GLWindow* window = FindOrCreateCompanionWindow(kWindowId, &created);
    if (window == nullptr) {
        return;
    }
    if (created || !model_ || Table() == nullptr) {
        Build(*window);
    }
    SizeStatusTextFromBar(*window);
    window->title = Title();
    // Opening looks at the files afresh: one may have changed on disk.
    previewPath_.reset();
    Refresh();
    ShowCompanionWindow(kWindowId);
    // Shown: its children fitted to the size it shows at.
    FitToWindow();
}

void PhotoWindow::Refresh() {
    RefreshShowing(CurrentPhotoId());
}

int64_t PhotoWindow::CurrentPhotoId() const {
    const GLTable* table = Table();
    const int row = table != nullptr ? table->CurrentRow() : -1;
    return row >= 0 && row < static_cast<int>(photos_.size()) ? photos_[static_cast<size_t>(row)].ID
                                                              : 0;
}

std::string PhotoWindow::PreviewFileOf(int row) const {
    if (row < 0 || row >= static_cast<int>(photos_.size())) {
        return {};
    }
    const std::string& path = photos_[static_cast<size_t>(row)].FilePath;
    return PhotoFileExists(path) ? path : std::string();
}

void PhotoWindow::RetryUnsaved(std::vector<TypedValue>& lost,
                               std::vector<PendingEdits<PlantPhoto>::Stored>* stored) {
    if (store_ != nullptr) {
        RetryTableDrafts(unsaved_, *store_, kPhotoSaveFailed, photos_, lost, stored);
    }
}

void PhotoWindow::RefreshShowing(int64_t photoId) {
    // What the store did not take is tried again whenever the rows are
    // read again: the next change, an attach, a removal, another plant.
    std::vector<TypedValue> lost;
    RetryUnsaved(lost);
    if (!lost.empty()) {
        SetStatus(ChangedElsewhereText(lost));
    }
    photos_.clear();
    if (plant_ && store_ != nullptr) {
        store_->ListPhotos(plant_->UUID, photos_);
    }
    if (ShowPhotos(photoId) && photosChanged_) {
        photosChanged_();
    }
}

void PhotoWindow::ShowStoredEdit(std::vector<TypedValue>& lost) {
    const int64_t current = CurrentPhotoId();
    // The next change tries again what the store did not take.
    RetryUnsaved(lost);
    ShowPhotos(current);
}

bool PhotoWindow::ShowPhotos(int64_t photoId) {
    // Newest first, as the store lists them.
    SortByDateThenId(photos_, &PlantPhoto::PhotoDate, true);
    if (!model_) {
        return false;
    }
    const PhotoListSummary summary = SummarizePhotos(photos_);
    model_->rows.clear();
    int current = summary.previewIndex;
    for (size_t i = 0; i < photos_.size(); ++i) {
        // An edit still to be stored shows as the grower made it.
        const PlantPhoto* kept = unsaved_.Kept(photos_[i].ID);
        model_->rows.push_back(PhotoTableRow(kept != nullptr ? *kept : photos_[i]));
        if (photoId != 0 && photos_[i].ID == photoId) {
            current = static_cast<int>(i);
        }
    }
    if (GLTable* table = Table()) {
        table->SetModel(model_);
        table->SetCurrentRow(current);
        table->EnsureActiveVisible();
        // The table's width follows what its texts need.
        PlaceChildren();
        FitColumns(*table);
    }
    summaryText_ = PhotoStatusText(summary);
    ShowPreview(PreviewFileOf(current), false);
    ShowStatus();
    return true;
}

void PhotoWindow::FitColumns(GLTable& table) const {
    const Rend* rend = CoreRenderer();
    GLWindow* window = Window();
    if (rend == nullptr || rend->font == nullptr || window == nullptr) {
        return;
    }
    // The table's share of the window's client rectangle as it is now: its
    // drawn rectangle may be a frame old.
    const auto [clientW, clientH] = ClientSizePx(*window);
    const double widthPx = clientW * (table.sx2 - table.sx1);
    const double heightPx = clientH * (table.sy2 - table.sy1);
    TTF& font = *rend->font;
    // Each size as the table draws it (TableFontSize).
    const auto cellWidth = [&](int size) {
        return font.GetCellWidth(
            TableFontSize(heightPx, size, table.scaleFontWithHeight, rend->fontBaseSize));
    };
    const PhotoTableFit fit =
        FitPhotoTable(widthPx, PhotoColumnCells(model_->rows), kTableFontPx, kSmallestTableFontPx,
                      cellWidth, table.cellInsetPx, kColumnFractions);
    table.fontSize = fit.size;
    table.SetColumnFractions(fit.fractions);
}

void PhotoWindow::ShowPreview(const std::string& path, bool force) {
    GLImage* preview = Preview();
    if (preview == nullptr) {
        return;
    }
    if (!force && previewPath_ && *previewPath_ == path) {
        return;
    }
    previewPath_ = path;
    if (path.empty()) {
        preview->ClearImage();
        preview->unreadableReason.clear();
    } else {
        preview->SetImage(path);
        preview->fitMode = 1;
        preview->ResetView();
    }
    ShowStatus();
}

void PhotoWindow::ShowStatus() {
    GLWindow* window = Window();
    const GLImage* preview = Preview();
    if (window == nullptr) {
        return;
    }
    // An empty or broken file exists, so it is listed; it shows nothing.
    std::string text = summaryText_;
    const bool unreadable =
        preview != nullptr && previewPath_ && !preview->unreadableReason.empty();
    if (unreadable) {
        text += " Cannot read " +
                ShownName(std::filesystem::path(*previewPath_).filename().string()) + " (" +
                preview->unreadableReason + ").";
    }
    window->SetStatusText(text);
    // The current photo's whole name at the line's right end, where its
    // cell may show it cut (unless the line names it already); a segment
    // of its own, so that a "|" in the name stays part of it.
    const GLTable* table = Table();
    const int row = table != nullptr ? table->CurrentRow() : -1;
    const std::string name = row >= 0 && row < static_cast<int>(photos_.size()) && !unreadable
                                 ? PhotoFileName(photos_[static_cast<size_t>(row)])
                                 : std::string();
    if (name.empty()) {
        window->RemoveStatusSegment(kPhotoNameSegment);
    } else {
        window->SetStatusSegment(kPhotoNameSegment, name, 2, 0);
    }
}

void PhotoWindow::OnRowSelected(int row) {
    if (row < 0 || row >= static_cast<int>(photos_.size()) || Preview() == nullptr) {
        return;
    }
    ShowPreview(PreviewFileOf(row), false);
    // The name follows the row also where the preview stays as it was (a
    // missing file after another).
    ShowStatus();
}

void PhotoWindow::UpdateCell(int row, int column, const std::string& text) {
    if (row < 0 || store_ == nullptr || row >= static_cast<int>(photos_.size()) ||
        (column != kPhotoDateColumn && column != kPhotoCaptionColumn)) {
        return;
    }
    // The grower's key: another program's lock is not waited for.
    PlantDatabase::KeystrokeScope quick(store_->Database());
    std::vector<TypedValue> lost;
    PendingEdits<PlantPhoto>::Refusal refusal;
    const int64_t id = photos_[static_cast<size_t>(row)].ID;
    // Kept when refused: the cell shows it, and it is tried again (from the
    // frame loop while a lock holds) and named at exit.
    if (SaveField(row, column, text, lost, refusal)) {
        ShowStoredEdit(lost);
    }
    ShowDraftsStatus(id, lost);
}

void PhotoWindow::ShowDraftsStatus(int64_t id, const std::vector<TypedValue>& lost) {
    const auto* edit = unsaved_.RefusedStorable(id);
    // What waits for a lock is said with what the other windows hold
    // waiting, as the owner's line gives it.
    if (edit != nullptr) {
        SetStatus(edit->locked && draftsText ? draftsText() : DraftRefusalText(unsaved_, *edit));
    } else if (!lost.empty()) {
        SetStatus(ChangedElsewhereText(lost));
    } else if (saved) {
        saved();
    }
}

bool PhotoWindow::SaveField(int row, int column, const std::string& text,
                            std::vector<TypedValue>& lost,
                            PendingEdits<PlantPhoto>::Refusal& refusal) {
    // Only the cell the grower edited: the rest stays as the file holds it.
    return unsaved_.Save(
        *store_, photos_[static_cast<size_t>(row)],
        [&](PlantPhoto& photo) {
            (column == kPhotoDateColumn ? photo.PhotoDate : photo.Caption) = text;
        },
        kPhotoSaveFailed, lost, refusal);
}

void PhotoWindow::MoveOnFromCell(int row, int column) {
    if (row < 0 || row >= static_cast<int>(photos_.size()) ||
        (column != kPhotoDateColumn && column != kPhotoCaptionColumn)) {
        return;
    }
    if (unsaved_.MoveOn(photos_[static_cast<size_t>(row)].ID,
                        column == kPhotoDateColumn ? "PhotoDate" : "Caption") &&
        saved) {
        saved();
    }
}

std::string PhotoWindow::RefusedText() const {
    return RefusedDraftText(unsaved_, false);
}

bool PhotoWindow::RetryWaiting(std::string& said) {
    if (!WaitsForLock() || store_ == nullptr) {
        return false;
    }
    std::vector<TypedValue> lost;
    std::vector<PendingEdits<PlantPhoto>::Stored> stored;
    RetryUnsaved(lost, &stored);
    if (stored.empty()) {
        return false;
    }
    // Stored: the rows read the file again, unless a cell is being typed
    // into (its Return stores it as shown).
    if (const GLTable* table = Table(); table == nullptr || !table->editing) {
        RefreshShowing(CurrentPhotoId());
    }
    said = RetriedText<PlantPhoto>(
        stored, lost, [](const PlantPhoto& photo) { return "the " + PhotoRecordText(photo); });
    return true;
}

void PhotoWindow::ClearCells(int row1, int column1, int row2, int column2) {
    if (store_ == nullptr) {
        return;
    }
    // A clear is stored for one cell only: one key never empties many.
    if (row1 != row2 || column1 != column2) {
        SetStatus(MultiCellClearText("Remove Photo removes a photo's link"));
        return;
    }
    const int row = row1;
    const int column = column1;
    if (column >= kPhotoFileColumn) {
        SetStatus(NotClearedText("a photo's", PhotoTableHeaders()[static_cast<size_t>(column)],
                                 "Remove Photo removes the link; the file stays"));
        return;
    }
    if (row < 0 || row >= static_cast<int>(photos_.size()) || column < 0) {
        return;
    }
    const int64_t id = photos_[static_cast<size_t>(row)].ID;
    const PlantPhoto* kept = unsaved_.Kept(id);
    const PlantPhoto shown = kept != nullptr ? *kept : photos_[static_cast<size_t>(row)];
    const std::string& old = column == kPhotoDateColumn ? shown.PhotoDate : shown.Caption;
    if (old.empty()) {
        return;
    }
    PlantDatabase::KeystrokeScope quick(store_->Database());
    std::vector<TypedValue> lost;
    PendingEdits<PlantPhoto>::Refusal refusal;
    if (!SaveField(row, column, std::string(), lost, refusal)) {
        if (model_) {
            model_->SetCell(row, column, std::string());
        }
        ShowDraftsStatus(id, lost);
        return;
    }
    const bool taken = lost.empty();
    // The other drafts are tried again: what the file kept of them joins.
    ShowStoredEdit(lost);
    SetStatus(ClearedText(
        {PhotoTableHeaders()[static_cast<size_t>(column)], "the " + PhotoRecordText(shown), old},
        taken, lost));
}

void PhotoWindow::StoreBeforeExit(bool write, std::vector<std::string>& lines) {
    StoreDraftsBeforeExit(unsaved_, Table(), store_, write, kPhotoSaveFailed, lines);
}

bool PhotoWindow::HoldsUnstored() const {
    return TableHoldsUnstored(unsaved_, Table());
}

void PhotoWindow::OnAddPressed() {
    addPending = true;
    if (Vextra* shell = CoreShell()) {
        shell->pointer.consumed = true;
    }
}

void PhotoWindow::OnAddReleased() {
    if (!addPending) {
        return;
    }
    addPending = false;
    GLFileDialogPanel* browser = EnsurePhotoDialog();
    if (browser == nullptr) {
        return;
    }
    browser->SetPath(pickerFolder);
    ShowBrowserWindow(kAttachWindowId, *browser);
}

void PhotoWindow::RemoveSelectedPhoto() {
    const GLTable* table = Table();
    if (table == nullptr || store_ == nullptr) {
        return;
    }
    const int row = table->CurrentRow();
    if (row < 0 || row >= static_cast<int>(photos_.size())) {
        return;
    }
    if (photos_[static_cast<size_t>(row)].Delete(*store_)) {
        Refresh();
    }
}

void PhotoWindow::ToggleFullscreen() {
    GLImage* preview = Preview();
    GLTable* table = Table();
    GLButton* toggle = Button(kFullscreenKey);
    if (preview == nullptr || table == nullptr || toggle == nullptr) {
        return;
    }
    const bool wasFull = fullscreen;
    fullscreen = !wasFull;
    // A hidden table or button that held the focus gives it to the window.
    table->SetVisible(wasFull);
    for (int key : {kAddKey, kRemoveKey}) {
        if (GLButton* button = Button(key)) {
            button->SetVisible(wasFull);
        }
    }
    toggle->caption = fullscreen ? "Windowed" : "Fullscreen";
    FitToWindow();
    preview->ResetView();
}

void PhotoWindow::AttachPhoto(const std::string& path) {
    if (!plant_ || store_ == nullptr || path.empty()) {
        return;
    }
    pickerFolder = std::filesystem::path(path).parent_path().string();
    PlantPhoto photo;
    photo.PlantUUID = plant_->UUID;
    photo.PhotoDate = ReadExifDate(path);
    if (photo.PhotoDate.empty()) {
        photo.PhotoDate = TodayDate();
    }
    photo.FilePath = path;
    if (photo.Save(*store_)) {
        // The new photo is what the preview shows: it is the one highlighted.
        RefreshShowing(photo.ID);
    } else {
        SetStatus(StoreFailureText("Could not attach photo.", *store_));
    }
}

GLFileDialogPanel* PhotoWindow::EnsurePhotoDialog() {
    bool created = false;
    GLWindow* window = FindOrCreateBrowserWindow(kAttachWindowId, "Attach Plant Photo", &created);
    if (window == nullptr) {
        return nullptr;
    }
    if (created) {
        window->SetWindowedRect(window->x1, window->y1, window->x2, window->y2);
    }
    window->SetBackgroundColor(kBlack);
    SizeStatusTextFromBar(*window);
    window->ClampToScreen();
    GLFileDialogPanel* browser = FindOrCreateBrowser(*window, kBrowserId, &created);
    if (browser != nullptr && created) {
        browser->onFileChosen.push_back([this](std::string path) { AttachPhoto(path); });
    }
    return browser;
}

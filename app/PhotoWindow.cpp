#include "app/PhotoWindow.h"

#include "app/CompanionWindows.h"
#include "app/PhotoFiles.h"
#include "framework/core/CoreAccess.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "store/ExifDateReader.h"
#include "store/PlantDates.h"
#include "store/PlantStore.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLImage.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/WidgetDrawing.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace {

enum PhotoChildKey { kTableKey, kPreviewKey, kAddKey, kRemoveKey, kFullscreenKey };

struct PhotoPlacement {
    double x1, y1, x2, y2;
};
constexpr PhotoPlacement kPreviewWindowed{0.51, 0.075, 0.98, 0.96};
constexpr PhotoPlacement kPreviewFull{0.02, 0.02, 0.98, 0.96};
constexpr PhotoPlacement kFullscreenButtonWindowed{0.4, 0.02, 0.48, 0.058};
constexpr PhotoPlacement kFullscreenButtonFull{0.84, 0.02, 0.98, 0.058};

void Place(GLChildWindow* child, const PhotoPlacement& p) {
    PlaceChild(child, p.x1, p.y1, p.x2, p.y2);
}

GLButton* AddButton(GLWindow& window, int key, int id, const char* caption,
                    const PhotoPlacement& p) {
    GLButton* button = window.CreateChild<GLButton>(key, id);
    Place(button, p);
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
constexpr PhotoPlacement kTableWindowed{0.02, 0.075, 0.48, 0.96};

} // namespace

PhotoWindow::PhotoWindow(std::function<void(const std::string&)> setStatus,
                         std::function<void()> photosChanged)
    : setStatus_(std::move(setStatus)), photosChanged_(std::move(photosChanged)) {}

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

void PhotoWindow::ShowPlant(const Plant* plant) {
    // A caption or date typed for the old plant's row must not land in the
    // new plant's photo of that row.
    if (GLTable* table = Table()) {
        table->CancelEdit();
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
    Place(table, kTableWindowed);
    // Until the rows are known (FitColumns); on a 1600 px screen a whole
    // date and "Available" fit at 22 px.
    table->SetColumnFractions(kColumnFractions);
    // A file name too long still shows its start and its extension.
    table->elideColumn = 2;
    table->fontSize = 22;
    table->scaleFontWithHeight = false;
    table->headerHeightPx = 36.0;
    table->rowHeightPx = 38.0;
    table->visibleRows = 40;
    table->cellInsetPx = 12.0;
    model_ = std::make_shared<GLTableModel>();
    model_->headers = {"Date", "Caption", "File", "Status"};
    table->SetModel(model_);
    table->onRowSelected.push_back([this](int row) { OnRowSelected(row); });
    table->onCellCommitted.push_back(
        [this](int row, int column, std::string text) { UpdateCell(row, column, text); });

    GLImage* preview = window.CreateChild<GLImage>(kPreviewKey, kPreviewId);
    Place(preview, fullscreen ? kPreviewFull : kPreviewWindowed);
    preview->fitMode = 1;
    previewPath_.reset();

    GLButton* add =
        AddButton(window, kAddKey, kAddButtonId, "Add Photo", {0.02, 0.02, 0.18, 0.058});
    add->onClick.push_back([this] { OnAddPressed(); });
    add->onRelease.push_back([this] { OnAddReleased(); });
    AddButton(window, kRemoveKey, kRemoveButtonId, "Remove Photo", {0.2, 0.02, 0.38, 0.058})
        ->onClick.push_back([this] { RemoveSelectedPhoto(); });
    AddButton(window, kFullscreenKey, kFullscreenButtonId, fullscreen ? "Windowed" : "Fullscreen",
              fullscreen ? kFullscreenButtonFull : kFullscreenButtonWindowed)
        ->onClick.push_back([this] { ToggleFullscreen(); });
    table->visible = !fullscreen;
    Button(kAddKey)->visible = !fullscreen;
    Button(kRemoveKey)->visible = !fullscreen;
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
}

void PhotoWindow::Refresh() {
    photos_.clear();
    if (plant_ && store_ != nullptr) {
        store_->ListPhotos(plant_->UUID, photos_);
    }
    if (!model_) {
        return;
    }
    const PhotoListSummary summary = SummarizePhotos(photos_);
    model_->rows.clear();
    for (const PlantPhoto& photo : photos_) {
        model_->rows.push_back(PhotoTableRow(photo));
    }
    if (GLTable* table = Table()) {
        table->SetModel(model_);
        FitColumns(*table);
    }
    ShowPreview(summary.previewIndex >= 0
                    ? photos_[static_cast<size_t>(summary.previewIndex)].FilePath
                    : std::string(),
                false);
    if (GLWindow* window = Window()) {
        window->SetStatusText(PhotoStatusText(summary));
    }
    if (photosChanged_) {
        photosChanged_();
    }
}

void PhotoWindow::FitColumns(GLTable& table) const {
    const Rend* rend = CoreRenderer();
    GLWindow* window = Window();
    if (rend == nullptr || rend->font == nullptr || window == nullptr) {
        return;
    }
    const double screenW = CurrentScreenPixels().width;
    // Before its first frame the table has no rectangle yet: its share of
    // the window's.
    const double width = table.x2 > table.x1
                             ? table.x2 - table.x1
                             : (window->x2 - window->x1) * (kTableWindowed.x2 - kTableWindowed.x1);
    const int size = table.GetFontSize();
    TTF& font = *rend->font;
    table.SetColumnFractions(PhotoColumnFractions(
        width * screenW / 2.0, PhotoColumnCells(model_->rows), font.GetCellWidth(size),
        font.GetCellWidth(SmallestReadableSize(size)), table.cellInsetPx, kColumnFractions));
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
        return;
    }
    preview->SetImage(path);
    preview->fitMode = 1;
    preview->ResetView();
}

void PhotoWindow::OnRowSelected(int row) {
    if (row < 0 || row >= static_cast<int>(photos_.size()) || Preview() == nullptr) {
        return;
    }
    const std::string& path = photos_[static_cast<size_t>(row)].FilePath;
    ShowPreview(PhotoFileExists(path) ? path : std::string(), false);
}

void PhotoWindow::UpdateCell(int row, int column, const std::string& text) {
    if (row < 0 || store_ == nullptr || row >= static_cast<int>(photos_.size())) {
        return;
    }
    PlantPhoto& photo = photos_[static_cast<size_t>(row)];
    if (column == 0) {
        photo.PhotoDate = text;
    } else if (column == 1) {
        photo.Caption = text;
    } else {
        return;
    }
    if (photo.Save(*store_)) {
        Refresh();
    }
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
    ShowCompanionWindow(kAttachWindowId);
}

void PhotoWindow::RemoveSelectedPhoto() {
    const GLTable* table = Table();
    if (table == nullptr || store_ == nullptr) {
        return;
    }
    const int row = CurrentTableRow(table);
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
    table->visible = wasFull;
    for (int key : {kAddKey, kRemoveKey}) {
        if (GLButton* button = Button(key)) {
            button->visible = wasFull;
        }
    }
    Place(preview, fullscreen ? kPreviewFull : kPreviewWindowed);
    Place(toggle, fullscreen ? kFullscreenButtonFull : kFullscreenButtonWindowed);
    toggle->caption = fullscreen ? "Windowed" : "Fullscreen";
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
        Refresh();
    } else {
        SetStatus("Could not attach photo.");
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

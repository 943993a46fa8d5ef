#pragma once

#include "app/PendingEdits.h"
#include "store/PlantRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GLButton;
class GLFileDialogPanel;
class GLImage;
class GLTable;
class GLTableModel;
class GLWindow;

// The window "Plant Photos - <name>" (44120): the shown plant's photo links
// in a table ("Date", "Caption", "File", "Status"), a preview of one photo,
// "Add Photo" (a file browser in the window "Attach Plant Photo", 44125),
// "Remove Photo" (the link only; the file stays) and "Fullscreen" /
// "Windowed" for the preview. Photos are links to files, never copied. Both
// windows are made on first use and kept by the shell. Main thread only.
class PhotoWindow {
public:
    static constexpr uint32_t kWindowId = 44120;
    static constexpr int kTableId = 44121;
    static constexpr int kPreviewId = 44122;
    static constexpr int kAddButtonId = 44123;
    static constexpr int kRemoveButtonId = 44124;
    static constexpr uint32_t kAttachWindowId = 44125;
    static constexpr int kBrowserId = 44126;
    static constexpr int kFullscreenButtonId = 44127;

    // setStatus: the main window's status line; photosChanged: after each
    // refresh (the toolbar's caption counts the missing files). Either may
    // be empty.
    PhotoWindow(std::function<void(const std::string&)> setStatus,
                std::function<void()> photosChanged);

    // store may be null (no database open): then nothing is read or stored.
    void SetStore(PlantStore* store) { store_ = store; }
    // The plant the windows work on (null for none). A photo window already
    // made follows at once, retitled and refreshed (or emptied), so that
    // "Add Photo" always attaches to the plant the window shows.
    void ShowPlant(const Plant* plant);
    // The plant shown was stored with a new name: the title says it now.
    void FollowRename(const Plant& plant);
    // "Photos": makes the window on first use, titles it after the plant,
    // refreshes it and brings it to the front; nothing without a plant.
    void Open();
    // The photos again: table, preview, status text, then photosChanged.
    // The current photo stays current while it is listed, else the newest
    // whose file exists becomes current; the preview shows the current
    // photo, so the photo on screen is the highlighted one.
    void Refresh();
    // Links the file at path to the shown plant, dated from its EXIF data
    // or today, and makes it the current photo; "Could not attach photo."
    // when the store refuses. The next browse starts in the file's folder.
    void AttachPhoto(const std::string& path);
    // "Remove Photo": the current (highlighted) row's link.
    void RemoveSelectedPhoto();
    // Stores an edited date (column 0) or caption (column 1); what the
    // store does not take is kept (the cell shows it), said on the status
    // line, tried again whenever the rows are read again and named at exit.
    void UpdateCell(int row, int column, const std::string& text);
    // Delete, BackSpace or Cut on the table's cells: one date or caption is
    // emptied (the status line names the photo and the text it held); a
    // photo's file is never emptied, and a block of more than one cell
    // empties nothing, which the line says.
    void ClearCells(int row1, int column1, int row2, int column2);
    // The program ends: a cell being typed into is committed, and every
    // edit the store did not take is tried once more (when write is set);
    // what still is not stored goes into lines, one a photo.
    void StoreBeforeExit(bool write, std::vector<std::string>& lines);
    // A cell is being typed into, or an edit waits to be stored again:
    // StoreBeforeExit may have to write.
    bool HoldsUnstored() const;
    // Why a kept edit of a photo still listed was not stored (DraftRefusalText),
    // empty while none is or it waits for a lock; what the kept edits that
    // wait for a lock hold typed.
    std::string RefusedText() const;
    std::vector<TypedValue> LockedValues() const { return unsaved_.LockedValues(); }
    // What the file kept instead of what was typed into a cell
    // (PendingEdits::Kept), named until the grower begins an edit of that
    // cell again or another plant's photos are shown.
    std::vector<TypedValue> KeptValues() const { return unsaved_.Kept(); }
    // A kept edit met another program's lock; RetryWaiting, from the frame
    // loop, tries the kept edits again without waiting for it: true when
    // one was stored, what the stores say (RetriedText) in said.
    bool WaitsForLock() const { return unsaved_.WaitsForLock(); }
    bool RetryWaiting(std::string& said);
    // The grow log was replaced or removed: the kept edits typed against it
    // are dropped, what they held typed into typed.
    void DropOtherFiles(std::vector<TypedValue>& typed) { unsaved_.DropOtherFiles(typed); }
    // "Fullscreen" / "Windowed": the preview over the whole window, or back.
    void ToggleFullscreen();
    // The table's row handler: that row's photo in the preview.
    void OnRowSelected(int row);
    // "Add Photo" pressed, and released over the button: the browser opens
    // on the release that follows a press.
    void OnAddPressed();
    void OnAddReleased();
    // The attach window's browser, made with its window on first use; null
    // without a Core or a shell.
    GLFileDialogPanel* EnsurePhotoDialog();

    const std::vector<PlantPhoto>& Photos() const { return photos_; }
    GLWindow* Window() const;
    GLTable* Table() const;
    // The table's font and columns fitted to its rows and its width now
    // (FitPhotoTable): the file names get what the other columns leave, and
    // where the dates, statuses and headers do not fit the table is drawn
    // smaller.
    void FitColumns(GLTable& table) const;
    // When the window is opened, its mode changes or its size on screen
    // changes (GLWindow::onResized), and its client size or mode differs
    // from the last fit: the children placed again (PlaceChildren) and the
    // columns fitted. A window left smaller than its minimum size (by a
    // program window made small) grows back to it first.
    void FitToWindow();
    GLImage* Preview() const;
    GLButton* Button(int key) const;

    // Where the attach browser opens: the pictures folder at first, then the
    // folder of the last attached file.
    std::string pickerFolder;
    bool fullscreen = false;
    bool addPending = false;
    // Which grow log is open (GrowLogActions::openFile): an edit is stored
    // only into the one it was made against. Unset, always 0.
    std::function<uint64_t()> openFile;
    // A save left no photo edit unstored: the owner's status line as the
    // other drafts give it, else its counts.
    std::function<void()> saved;
    // The owner's line as every window's drafts give it, for a refusal.
    std::function<std::string()> draftsText;

private:
    void Build(GLWindow& window);
    // The window keeps its own size in pixels across changes of the
    // screen's size: made to fit a smaller screen, it takes its own size
    // again once the screen holds it, about its centre. Its own size is the
    // one it was built or last sized at by the grower (or the shell).
    void FollowScreen(GLWindow& window);
    // The children where LayOutPhotoWindow puts them for the window's
    // client size and mode, each button as large as its caption needs at
    // two thirds of its size.
    void PlaceChildren();
    std::string Title() const;
    // Refresh with the photo of that ID current when it is listed.
    void RefreshShowing(int64_t photoId);
    // Edits the store did not take, stored once more (RetryTableDrafts),
    // each photo stored as the file now holds it; what the file kept
    // instead goes into lost, the drafts stored into stored.
    void RetryUnsaved(std::vector<TypedValue>& lost,
                      std::vector<PendingEdits<PlantPhoto>::Stored>* stored = nullptr);
    // After an edit stored one photo: the photos in memory shown as
    // Refresh shows them, the current one kept, without reading them
    // again (what another program changed in the others shows at the next
    // Refresh; the files, and so the caption of Photos, are as they were).
    // The kept edits are tried first (RetryUnsaved).
    void ShowStoredEdit(std::vector<TypedValue>& lost);
    // The photos in memory, newest first, into the table, with the photo
    // of that ID current; false without a table model.
    bool ShowPhotos(int64_t photoId);
    // The ID of the table's current photo, 0 for none.
    int64_t CurrentPhotoId() const;
    // The file the preview shows for a row: its path, empty for a missing
    // file or a row that is no photo.
    std::string PreviewFileOf(int row) const;
    // The preview shows path (empty: nothing); a file already shown is not
    // decoded again unless forced. The status line follows (ShowStatus).
    void ShowPreview(const std::string& path, bool force);
    // The window's status line: the list's summary and, while the preview's
    // file cannot be read as an image, "Cannot read <file> (<reason>).";
    // else, at its right end, the current photo's whole file name.
    void ShowStatus();
    void SetStatus(const std::string& text) const;
    // The photo of the row with its date (column 0) or caption set to text,
    // stored (PendingEdits::Save).
    bool SaveField(int row, int column, const std::string& text, std::vector<TypedValue>& lost,
                   PendingEdits<PlantPhoto>::Refusal& refusal);
    // The grower begins an edit of the cell: what the file kept there is
    // named no more, and the owner's line follows (saved).
    void MoveOnFromCell(int row, int column);
    // The status line after a save of the photo of id, as the kept edits
    // now give it: its refusal, or that of another a later try may store,
    // else what the file kept instead of what was typed (lost); with
    // neither, the owner's line (saved).
    void ShowDraftsStatus(int64_t id, const std::vector<TypedValue>& lost);

    PlantStore* store_ = nullptr;
    // The photo edits the store did not take.
    PendingEdits<PlantPhoto> unsaved_;
    std::optional<Plant> plant_;
    std::vector<PlantPhoto> photos_;
    std::shared_ptr<GLTableModel> model_;
    // The file the preview was last given (even when it did not decode).
    std::optional<std::string> previewPath_;
    // The status line's summary of the list (PhotoStatusText).
    std::string summaryText_;
    // The client size in pixels and the mode the children were last fitted
    // to.
    struct FittedSize {
        double widthPx = 0.0, heightPx = 0.0;
        bool fullscreen = false;
        bool operator==(const FittedSize&) const = default;
    };
    std::optional<FittedSize> fitted_;
    // The window's own size in pixels, the size it had when last looked at,
    // and the screen it was looked at on (FollowScreen).
    struct PixelSize {
        double width = 0.0, height = 0.0;
        bool operator==(const PixelSize&) const = default;
    };
    PixelSize ownSize_;
    PixelSize seenSize_;
    std::optional<PixelSize> screen_;
    std::function<void(const std::string&)> setStatus_;
    std::function<void()> photosChanged_;
};

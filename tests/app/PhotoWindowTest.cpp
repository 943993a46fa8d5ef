#include "app/PhotoWindow.h"

#include "app/PhotoFiles.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "store/PlantDates.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/app/PhotoButtonKeys.h"
#include "tests/store/StoreTest.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestImages.h"
#include "ui/GLWindow.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLImage.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PhotoWindowTest : public GrowLogTest {
protected:
    PhotoWindowTest()
        : photos([this](const std::string& text) { Status(text); }, [this] { ++photoChanges; }) {
        alpha = MakePlant("Alpha");
        photos.SetStore(&store);
        photos.pickerFolder = pictures.string();
        std::filesystem::create_directories(pictures);
        EXPECT_TRUE(WriteJpegWithExifDate(dated, 32, 24, "2023:07:14 10:22:01"));
        EXPECT_TRUE(WriteSmoothJpeg(plain, 16, 16));
        WriteFileBytes(broken, "not a picture at all");
    }

    std::vector<PlantPhoto> Stored(const Plant& plant) {
        std::vector<PlantPhoto> list;
        EXPECT_TRUE(store.ListPhotos(plant.UUID, list));
        return list;
    }
    std::string Cell(int row, int column) {
        return photos.Table()->GetModel()->CellText(row, column);
    }
    // How many times the preview was handed a file to decode so far (the
    // headless core has no renderer, so every decode ends in that line).
    size_t PreviewDecodes() { return LogMessagesContaining("GLImage::SetImage()").size(); }
    // The file the preview was handed last is this one.
    bool PreviewedLast(const std::filesystem::path& file) {
        const std::vector<std::string> decodes = LogMessagesContaining("GLImage::SetImage()");
        return !decodes.empty() &&
               decodes.back().find("'" + file.string() + "'") != std::string::npos;
    }
    // A real click on a row of the photo table, laid out by a pass first.
    void ClickPhotoRow(int row) {
        MoveTo(0.99, -0.99);
        Pass();
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(photos.Table()->GetCellRect(row, 1, l, t, r, b));
        Click((l + r) / 2.0, (t + b) / 2.0);
    }
    // The highlighted rows once the next frame is drawn ("none" for none).
    std::string Highlighted() {
        MoveTo(0.99, -0.99);
        Pass();
        GLTable& table = *photos.Table();
        table.Draw(table.x1, table.y1, table.x2, table.y2, 0.0, 0.0);
        if (!table.HasValidCellSelection()) {
            return "none";
        }
        return std::to_string(table.selStartRow) + "-" + std::to_string(table.selEndRow);
    }

    std::filesystem::path pictures = dir / "pictures";
    std::filesystem::path dated = pictures / "dated.jpg";
    std::filesystem::path plain = pictures / "plain.jpg";
    std::filesystem::path broken = pictures / "broken.jpg";
    Plant alpha;
    PhotoWindow photos;
    int photoChanges = 0;
};

} // namespace

TEST_F(PhotoWindowTest, OpensForTheSelectedPlantWithItsLayout) {
    photos.Open();
    EXPECT_EQ(Shell().GetWindow(PhotoWindow::kWindowId), nullptr) << "no plant, no window";

    photos.ShowPlant(&alpha);
    photos.Open();
    GLWindow* window = photos.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Plant Photos - Alpha");
    EXPECT_TRUE(window->visible && window->statusBarOn && window->titleBar && window->movable);
    EXPECT_EQ(Shell().WindowList().front(), PhotoWindow::kWindowId);
    EXPECT_EQ(window->statusText, "No linked photos.");
    // A text sized from the bar's height, in a bar tall enough for it.
    EXPECT_EQ(window->statusFontPx, 0);
    EXPECT_EQ(window->statusHeightPx, 30.0);
    EXPECT_EQ(window->minWidthPx, 820.0);
    EXPECT_EQ(window->minHeightPx, 540.0);
    EXPECT_EQ(window->x1, -0.72);
    EXPECT_EQ(window->y1, 0.7);
    EXPECT_EQ(window->x2, 0.72);
    EXPECT_EQ(window->y2, -0.7);
    EXPECT_EQ(window->backgroundColor->r + window->backgroundColor->g, 0.0f);
    ASSERT_NE(photos.Table(), nullptr);
    EXPECT_EQ(photos.Table()->GetModel()->headers,
              (std::vector<std::string>{"Date", "Caption", "File", "Status"}));
    EXPECT_EQ(photos.Table()->GetRowCount(), 0);
    ASSERT_NE(photos.Preview(), nullptr);
    EXPECT_EQ(photos.Preview()->fitMode, 1);
    EXPECT_FALSE(photos.Preview()->imageLoaded);
    EXPECT_EQ(photos.Button(kAdd)->caption, "Add Photo");
    EXPECT_EQ(photos.Button(kRemove)->caption, "Remove Photo");
    EXPECT_EQ(photos.Button(kFullscreen)->caption, "Fullscreen");
    EXPECT_EQ(photoChanges, 1);
}

TEST_F(PhotoWindowTest, AttachDatesFromExifElseToday) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(dated.string());
    photos.AttachPhoto(plain.string());
    photos.AttachPhoto(broken.string());
    photos.AttachPhoto("");
    const std::vector<PlantPhoto> stored = Stored(alpha);
    ASSERT_EQ(stored.size(), 3u);
    std::map<std::string, std::string> dateOf;
    for (const PlantPhoto& p : stored) {
        dateOf[p.FilePath] = p.PhotoDate;
        EXPECT_EQ(p.Caption, "");
    }
    EXPECT_EQ(dateOf[dated.string()], "2023-07-14");
    EXPECT_EQ(dateOf[plain.string()], TodayDate());
    EXPECT_EQ(dateOf[broken.string()], TodayDate());
    EXPECT_EQ(photos.pickerFolder, pictures.string());

    // Listed newest first; a file that exists counts as available even when
    // it does not decode, and the status line says so while it is shown.
    ASSERT_EQ(photos.Table()->GetRowCount(), 3);
    EXPECT_EQ(Cell(2, 0), "2023-07-14");
    EXPECT_EQ(Cell(2, 2), "dated.jpg");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 3), "Available");
    }
    EXPECT_EQ(photos.Window()->statusText,
              "All 3 linked photos are available. Cannot read broken.jpg (Unsupported image "
              "format).");
    EXPECT_TRUE(statusTexts.empty());

    // The store refuses a link without a plant behind it.
    ASSERT_TRUE(alpha.Delete(store));
    photos.AttachPhoto(plain.string());
    EXPECT_EQ(LastStatus(), "Could not attach photo.");
}

TEST_F(PhotoWindowTest, MissingFilesAreListedAndRemovingKeepsTheFile) {
    photos.ShowPlant(&alpha);
    photos.Open();
    for (const auto& [path, date] : {std::pair{dated, "2024-01-01"}, std::pair{plain, "2024-01-02"},
                                     std::pair{broken, "2024-01-03"}}) {
        PlantPhoto p;
        p.PlantUUID = alpha.UUID;
        p.FilePath = path.string();
        p.PhotoDate = date;
        ASSERT_TRUE(p.Save(store));
    }
    // The newest photo's file is gone: the next one is the preview.
    std::filesystem::remove(broken);
    const size_t decodesBefore = PreviewDecodes();
    photos.Refresh();
    EXPECT_EQ(Cell(0, 3), "MISSING");
    EXPECT_EQ(Cell(1, 3), "Available");
    EXPECT_EQ(photos.Window()->statusText, "Missing linked photos: 1 of 3.");
    EXPECT_EQ(PhotosCaption(SummarizePhotos(photos.Photos()).missing), "Photos (!1)");
    EXPECT_EQ(PreviewDecodes(), decodesBefore + 1);
    EXPECT_NE(LogMessagesContaining(plain.string()).size(), 0u);

    // "Remove Photo" on the current row: the link goes, the file stays.
    photos.Table()->selectedRow = 1;
    ClickButton(*photos.Window(), *photos.Button(kRemove));
    const std::vector<PlantPhoto> stored = Stored(alpha);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].FilePath, broken.string());
    EXPECT_EQ(stored[1].FilePath, dated.string());
    EXPECT_TRUE(std::filesystem::exists(plain));
    EXPECT_EQ(photos.Window()->statusText, "Missing linked photos: 1 of 2.");

    // The newest photo whose file is there is current now; without one,
    // nothing is removed.
    EXPECT_EQ(photos.Table()->CurrentRow(), 1);
    photos.Table()->SetCurrentRow(-1);
    photos.RemoveSelectedPhoto();
    EXPECT_EQ(Stored(alpha).size(), 2u) << "no current row, nothing removed";
}

// The photo on screen is the highlighted one, and Remove Photo takes it: a
// photo just added is highlighted and previewed, not the row highlighted
// before; after a removal the newest photo whose file is there is both.
TEST_F(PhotoWindowTest, TheAddedPhotoIsHighlightedAndRemovePhotoTakesIt) {
    photos.ShowPlant(&alpha);
    photos.Open();
    PlantPhoto old;
    old.PlantUUID = alpha.UUID;
    old.FilePath = plain.string();
    old.PhotoDate = "2020-01-01";
    ASSERT_TRUE(old.Save(store));
    photos.AttachPhoto(dated.string()); // 2023-07-14: above the old one
    ClickPhotoRow(1);
    EXPECT_EQ(Highlighted(), "1-1");
    EXPECT_TRUE(PreviewedLast(plain));

    photos.AttachPhoto(broken.string()); // today's: the first row
    EXPECT_EQ(Cell(0, 2), "broken.jpg");
    EXPECT_EQ(Highlighted(), "0-0");
    EXPECT_TRUE(PreviewedLast(broken));
    ClickButton(*photos.Window(), *photos.Button(kRemove));
    std::vector<std::string> files;
    for (const PlantPhoto& photo : Stored(alpha)) {
        files.push_back(photo.FilePath);
    }
    EXPECT_EQ(files, (std::vector<std::string>{dated.string(), plain.string()}));
    EXPECT_EQ(Highlighted(), "0-0");
    EXPECT_TRUE(PreviewedLast(dated));

    photos.Table()->selectedRow = -1;
    photos.Table()->activeRow = -1;
    EXPECT_EQ(Highlighted(), "none");
    ClickButton(*photos.Window(), *photos.Button(kRemove));
    EXPECT_EQ(Stored(alpha).size(), 2u);
}

TEST_F(PhotoWindowTest, PreviewDecodesOnlyWhenThePhotoChanges) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(dated.string());
    photos.AttachPhoto(plain.string());
    GLTable& table = *photos.Table();
    const size_t start = PreviewDecodes();

    photos.OnRowSelected(1);
    EXPECT_EQ(PreviewDecodes(), start + 1);
    // Keys that land on the same row again report it again: no new decode.
    table.TakeFocus(false);
    table.selectedRow = 1;
    table.activeRow = 1;
    table.activeColumn = 0;
    table.EventKeyDown(kKeyDown, false, false, false);
    table.EventKeyDown(kKeyDown, false, false, false);
    photos.OnRowSelected(1);
    EXPECT_EQ(PreviewDecodes(), start + 1);
    // Another photo is decoded; an edit that keeps the preview's file does not.
    table.EventKeyDown(kKeyUp, false, false, false);
    EXPECT_EQ(PreviewDecodes(), start + 2);
    photos.UpdateCell(0, 1, "Week 5");
    EXPECT_EQ(PreviewDecodes(), start + 2);
    // A missing file clears the preview without decoding.
    std::filesystem::remove(dated);
    photos.OnRowSelected(1);
    EXPECT_EQ(PreviewDecodes(), start + 2);
    EXPECT_FALSE(photos.Preview()->imageLoaded);
}

TEST_F(PhotoWindowTest, DateAndCaptionEditsAreStored) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(plain.string());
    photos.UpdateCell(0, 1, "First pistils");
    photos.UpdateCell(0, 0, "2024-02-29");
    photos.UpdateCell(0, 2, "renamed.jpg");
    photos.UpdateCell(0, 3, "MISSING");
    photos.UpdateCell(4, 1, "no such row");
    const std::vector<PlantPhoto> stored = Stored(alpha);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Caption, "First pistils");
    EXPECT_EQ(stored[0].PhotoDate, "2024-02-29");
    EXPECT_EQ(stored[0].FilePath, plain.string());
    EXPECT_EQ(Cell(0, 1), "First pistils");
}

TEST_F(PhotoWindowTest, FollowsTheSelectionSoAttachGoesToTheShownPlant) {
    const Plant beta = MakePlant("Beta");
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(dated.string());

    photos.ShowPlant(&beta);
    EXPECT_EQ(photos.Window()->title, "Plant Photos - Beta");
    EXPECT_EQ(photos.Table()->GetRowCount(), 0);
    EXPECT_EQ(photos.Window()->statusText, "No linked photos.");
    photos.AttachPhoto(plain.string());
    EXPECT_EQ(Stored(beta).size(), 1u);
    EXPECT_EQ(Stored(alpha).size(), 1u);
    EXPECT_EQ(Cell(0, 2), "plain.jpg");

    photos.ShowPlant(nullptr);
    EXPECT_EQ(photos.Window()->title, "Plant Photos");
    EXPECT_EQ(photos.Table()->GetRowCount(), 0);
    EXPECT_FALSE(photos.Preview()->imageLoaded);
    photos.AttachPhoto(broken.string());
    EXPECT_EQ(Stored(beta).size(), 1u);
    EXPECT_EQ(Stored(alpha).size(), 1u);
}

TEST_F(PhotoWindowTest, FullscreenShowsThePreviewAlone) {
    photos.ShowPlant(&alpha);
    photos.Open();
    GLImage& preview = *photos.Preview();
    GLButton& toggle = *photos.Button(kFullscreen);
    ClickButton(*photos.Window(), toggle);
    EXPECT_TRUE(photos.fullscreen);
    EXPECT_FALSE(photos.Table()->visible || photos.Button(kAdd)->visible ||
                 photos.Button(kRemove)->visible);
    EXPECT_EQ(toggle.caption, "Windowed");
    EXPECT_EQ(preview.sx1, 0.02);
    EXPECT_EQ(preview.sy1, 0.02);
    EXPECT_EQ(toggle.sx1, 0.84);
    EXPECT_EQ(toggle.sx2, 0.98);

    // Reopening keeps the mode.
    photos.Open();
    EXPECT_TRUE(photos.fullscreen);
    EXPECT_FALSE(photos.Table()->visible);

    photos.ToggleFullscreen();
    EXPECT_TRUE(photos.Table()->visible && photos.Button(kAdd)->visible &&
                photos.Button(kRemove)->visible);
    EXPECT_EQ(toggle.caption, "Fullscreen");
    EXPECT_EQ(preview.sx1, 0.51);
    EXPECT_EQ(preview.sy1, 0.075);
    EXPECT_EQ(toggle.sx1, 0.4);
}

// In the full-window preview Escape is Windowed's way back, from the
// preview or the button that has the keys; a table hidden while it had the
// focus gave it to the window, so the key still reaches the window.
TEST_F(PhotoWindowTest, EscapeLeavesTheFullWindowPreview) {
    photos.ShowPlant(&alpha);
    photos.Open();
    const auto escape = [this] {
        RouteKeyDown(&Shell(), MakeKeyChord(kKeyEscape, 41, 0, false), nullptr);
    };
    // Windowed, Escape leaves the mode as it is.
    photos.Table()->TakeFocus(false);
    escape();
    EXPECT_FALSE(photos.fullscreen);
    photos.ToggleFullscreen();
    EXPECT_FALSE(photos.Table()->HasFocus());
    EXPECT_TRUE(photos.Window()->HasFocus());
    escape();
    EXPECT_FALSE(photos.fullscreen);
    EXPECT_TRUE(photos.Table()->visible);
    EXPECT_EQ(photos.Button(kFullscreen)->caption, "Fullscreen");

    const std::vector<GLChildWindow*> holders = {photos.Preview(), photos.Button(kFullscreen)};
    for (GLChildWindow* holder : holders) {
        photos.ToggleFullscreen();
        holder->TakeFocus(false);
        escape();
        EXPECT_FALSE(photos.fullscreen) << holder->id;
    }
}

// The window follows a change of its size on screen when the shell's
// relayout tells of it, not by a refit every frame: left smaller than its
// minimum size (as a program window made small leaves it), it grows back to
// it, and its children are placed again.
TEST_F(PhotoWindowTest, ItFollowsItsSizeWhenTheShellTellsOfAChange) {
    photos.ShowPlant(&alpha);
    photos.Open();
    GLWindow& window = *photos.Window();
    Shell().RelayoutWindows();
    GLButton& add = *photos.Button(kAdd);
    const double placed = add.sx1;
    add.sx1 = 0.5;
    window.x1 = -0.1;
    window.x2 = 0.1;
    Shell().RelayoutWindows();
    EXPECT_NEAR(window.x2 - window.x1, window.GetMinimumWidth(), 1e-9);
    EXPECT_DOUBLE_EQ(add.sx1, placed);
    // Nothing more while the size stays.
    add.sx1 = 0.5;
    Shell().RelayoutWindows();
    EXPECT_DOUBLE_EQ(add.sx1, 0.5);
}

TEST_F(PhotoWindowTest, AddPhotoOpensTheBrowserWhichHidesOnceAFileIsChosen) {
    photos.ShowPlant(&alpha);
    photos.Open();
    GLWindow& window = *photos.Window();
    GLButton& add = *photos.Button(kAdd);

    // Pressed, then released elsewhere: nothing opens, the press waits.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    window.LayoutChild(&add, x1, y1, x2, y2);
    MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
    Press();
    EXPECT_TRUE(photos.addPending);
    MoveTo(0.0, 0.0);
    Release();
    EXPECT_TRUE(photos.addPending);
    EXPECT_EQ(Shell().GetWindow(PhotoWindow::kAttachWindowId), nullptr);

    ClickButton(window, add);
    EXPECT_FALSE(photos.addPending);
    GLWindow* attach = Shell().GetWindow(PhotoWindow::kAttachWindowId);
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->title, "Attach Plant Photo");
    EXPECT_TRUE(attach->visible && attach->statusBarOn);
    EXPECT_EQ(Shell().WindowList().front(), PhotoWindow::kAttachWindowId);
    auto* browser = dynamic_cast<GLFileDialogPanel*>(attach->GetChild(0));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->currentDirectory, pictures.string());

    // The file's path typed into the location field and submitted.
    browser->pathInput->SetText(dated.string(), false);
    browser->SubmitPath(true);
    ASSERT_EQ(Stored(alpha).size(), 1u);
    EXPECT_EQ(Stored(alpha)[0].FilePath, dated.string());
    EXPECT_EQ(Stored(alpha)[0].PhotoDate, "2023-07-14");
    EXPECT_FALSE(attach->visible) << "the browser's window hides once a file is chosen";
    EXPECT_EQ(photos.Table()->GetRowCount(), 1);

    // The next browse opens the same window again, in the file's folder.
    ClickButton(window, add);
    EXPECT_TRUE(attach->visible);
    EXPECT_EQ(Shell().GetWindow(PhotoWindow::kAttachWindowId), attach);
    EXPECT_EQ(attach->GetChild(0), browser);
}

// Cancel closes the browser's window under the pointer: when Add Photo
// opens it again, with the pointer on Add Photo, Cancel is neither lit nor
// pressed, and a pass with the pointer away from it keeps it so.
TEST_F(PhotoWindowTest, CancelIsNotLitWhenTheBrowserOpensAgain) {
    photos.ShowPlant(&alpha);
    photos.Open();
    GLWindow& window = *photos.Window();
    GLButton& add = *photos.Button(kAdd);
    ClickButton(window, add);
    GLWindow* attach = Shell().GetWindow(PhotoWindow::kAttachWindowId);
    ASSERT_NE(attach, nullptr);
    auto* browser = dynamic_cast<GLFileDialogPanel*>(attach->GetChild(0));
    ASSERT_NE(browser, nullptr);
    GLButton& cancel = *browser->cancelButton;
    // A pass lays the browser out; then a real click on Cancel.
    MoveTo(0.99, -0.99);
    Pass();
    const double cancelX = (cancel.x1 + cancel.x2) / 2.0;
    const double cancelY = (cancel.y1 + cancel.y2) / 2.0;
    MoveTo(cancelX, cancelY);
    Pass();
    ASSERT_TRUE(cancel.hovered) << "the pointer is not on Cancel";
    Click(cancelX, cancelY);
    ASSERT_FALSE(attach->visible) << "Cancel did not close the browser";

    ClickButton(window, add);
    ASSERT_TRUE(attach->visible);
    EXPECT_FALSE(cancel.hovered);
    EXPECT_FALSE(cancel.pressed);
    MoveTo(0.99, -0.99);
    Pass();
    EXPECT_FALSE(cancel.hovered);
    EXPECT_FALSE(cancel.pressed);
}

// A linked file that is empty, or no image, is listed as there (it is),
// shows nothing, and the status line says it cannot be read while it is the
// one shown; a readable photo chosen after it clears that.
TEST_F(PhotoWindowTest, AFileThatCannotBeReadSaysSoOnTheStatusLine) {
    const std::filesystem::path empty = pictures / "empty.jpg";
    WriteFileBytes(empty, "");
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(plain.string());
    EXPECT_EQ(photos.Window()->statusText, "All 1 linked photos are available.");
    photos.AttachPhoto(empty.string());
    EXPECT_EQ(Cell(0, 2), "empty.jpg");
    EXPECT_EQ(Cell(0, 3), "Available");
    EXPECT_THAT(photos.Window()->statusText,
                testing::MatchesRegex("All 2 linked photos are available\\. Cannot read "
                                      "empty\\.jpg \\(.+\\)\\."));
    EXPECT_FALSE(photos.Preview()->imageLoaded);
    ClickPhotoRow(1);
    EXPECT_TRUE(PreviewedLast(plain));
    EXPECT_EQ(photos.Window()->statusText, "All 2 linked photos are available.");
}

// A cell edit stores its own column only: a file path another client
// changed meanwhile stays; a caption changed there too keeps the file's,
// and the status line names what was typed.
TEST_F(PhotoWindowTest, AnEditKeepsWhatAnotherClientChangedMeanwhile) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(plain.string());
    ExecSql(database.Handle(), "UPDATE PlantPhotos SET FilePath='/moved/leaf.jpg';");
    photos.UpdateCell(0, 1, "First pistils");
    std::vector<PlantPhoto> stored = Stored(alpha);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].FilePath, "/moved/leaf.jpg");
    EXPECT_EQ(stored[0].Caption, "First pistils");
    ExecSql(database.Handle(), "UPDATE PlantPhotos SET Caption='theirs';");
    photos.UpdateCell(0, 1, "mine");
    EXPECT_EQ(Stored(alpha)[0].Caption, "theirs");
    EXPECT_EQ(Cell(0, 1), "theirs");
    EXPECT_EQ(LastStatus(), "Changed elsewhere meanwhile, so not stored: Caption \"mine\".");
}

// A photo cell the store does not take is kept: the cell shows what was
// typed, the status line says it was not stored, it is tried again when
// the rows are read again (the next change, another plant) and, still not
// stored at exit, named there. One whose photo was deleted elsewhere says
// that, at the save and at exit.
TEST_F(PhotoWindowTest, ACellTheStoreRefusesIsKeptTriedAgainAndNamedAtExit) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(plain.string());
    photos.AttachPhoto(dated.string());
    const auto rowOf = [this](const std::filesystem::path& file) {
        for (size_t i = 0; i < photos.Photos().size(); ++i) {
            if (photos.Photos()[i].FilePath == file.string()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const auto storedOf = [this](const std::filesystem::path& file) {
        for (const PlantPhoto& photo : Stored(alpha)) {
            if (photo.FilePath == file.string()) {
                return photo;
            }
        }
        return PlantPhoto{};
    };
    const std::string today = TodayDate();
    const std::string refuse = "CREATE TRIGGER refuse BEFORE UPDATE ON PlantPhotos BEGIN SELECT "
                               "RAISE(ABORT, 'refused'); END;";
    ExecSql(database.Handle(), refuse);
    GLTable* table = photos.Table();
    table->TakeFocus(false);
    table->BeginEdit(rowOf(plain), 0);
    Retype(*table, "2024-01-01");
    ASSERT_TRUE(table->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(LastStatus(), "Could not save photo. Not stored: Date.");
    EXPECT_EQ(storedOf(plain).PhotoDate, today);
    EXPECT_EQ(Cell(rowOf(plain), 0), "2024-01-01");
    // Read again while the store still refuses: kept, shown as typed.
    photos.Refresh();
    EXPECT_EQ(Cell(rowOf(plain), 0), "2024-01-01");
    EXPECT_EQ(storedOf(plain).PhotoDate, today);
    // The next change stores it.
    ExecSql(database.Handle(), "DROP TRIGGER refuse;");
    photos.UpdateCell(rowOf(dated), 1, "dated");
    EXPECT_EQ(storedOf(plain).PhotoDate, "2024-01-01");
    EXPECT_EQ(storedOf(dated).Caption, "dated");

    // Still refused at exit: named, with what was typed.
    ExecSql(database.Handle(), refuse);
    photos.UpdateCell(rowOf(plain), 1, "later");
    std::vector<std::string> lines;
    photos.StoreBeforeExit(true, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: photo \"plain.jpg\": Caption "
                                              "\"later\". Could not save photo."});
    EXPECT_EQ(storedOf(plain).Caption, "");

    // Deleted elsewhere meanwhile.
    ExecSql(database.Handle(), "DROP TRIGGER refuse;");
    const int row = rowOf(dated);
    ExecSql(database.Handle(), "DELETE FROM PlantPhotos WHERE FilePath='" + dated.string() + "';");
    photos.UpdateCell(row, 1, "gone");
    EXPECT_EQ(LastStatus(), "This photo was deleted elsewhere; what you typed was not stored: "
                            "Caption \"gone\".");
    lines.clear();
    photos.StoreBeforeExit(true, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: photo \"dated.jpg\": Caption "
                                              "\"gone\". This photo was deleted elsewhere."});
    // A cell still being typed into at exit is committed.
    table->BeginEdit(rowOf(plain), 1);
    Retype(*table, "at exit");
    lines.clear();
    photos.StoreBeforeExit(true, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(storedOf(plain).Caption, "at exit");
}

// Delete, BackSpace and Cut empty a photo's date or caption, naming the
// photo and the text each held; never its file, which the line says once.
TEST_F(PhotoWindowTest, TheClearingKeysEmptyADateOrCaptionButNeverTheFile) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(plain.string());
    photos.UpdateCell(0, 1, "bud");
    GLTable* table = photos.Table();
    table->TakeFocus(false);
    table->SelectCell(0, 1);
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    ASSERT_EQ(Stored(alpha).size(), 1u);
    EXPECT_EQ(Stored(alpha)[0].Caption, "");
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(LastStatus(), "Cleared the Caption of the photo \"plain.jpg\": \"bud\".");

    table->SelectCell(0, 2);
    ASSERT_TRUE(table->EventKeyDown(kKeyBackspace, false, false, false));
    EXPECT_EQ(Stored(alpha)[0].FilePath, plain.string());
    EXPECT_EQ(LastStatus(), "Not cleared: a photo's File cannot be empty (Remove Photo removes "
                            "the link; the file stays).");

    // Every cell: nothing is emptied, which the line says.
    ASSERT_TRUE(table->EventKeyDown('a', false, true, false));
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(Stored(alpha)[0].PhotoDate, TodayDate());
    EXPECT_EQ(Stored(alpha)[0].FilePath, plain.string());
    EXPECT_EQ(LastStatus(), "Not cleared: select one cell to clear it; Remove Photo removes a "
                            "photo's link.");
    table->SelectCell(0, 0);
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(Stored(alpha)[0].PhotoDate, "");
    EXPECT_EQ(LastStatus(),
              "Cleared the Date of the photo \"plain.jpg\": \"" + TodayDate() + "\".");
    EXPECT_EQ(table->CurrentRow(), 0);
}

// A save the store refuses with no engine failure, the photo still there
// (the grow log closed under the window): the store's answer says the row is
// not gone, so the line gives the store's reason, never "deleted elsewhere".
TEST_F(PhotoWindowTest, ARefusedSaveOfAPhotoStillStoredSaysNoneWasDeleted) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(plain.string());
    database.Close();
    photos.UpdateCell(0, 1, "closed");
    EXPECT_EQ(LastStatus(), "Could not save photo. Not stored: Caption.");
    std::vector<std::string> lines;
    photos.StoreBeforeExit(true, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: photo \"plain.jpg\": Caption "
                                              "\"closed\". Could not save photo."});
}

// An edited date moves its row among the others, newest first, from the
// photos in memory (the files, and so the caption of Photos, are as they
// were); a caption another program changed shows at Refresh.
TEST_F(PhotoWindowTest, AnEditedRowTakesItsPlaceWithoutThePhotosReadAgain) {
    photos.ShowPlant(&alpha);
    photos.Open();
    photos.AttachPhoto(dated.string());
    photos.AttachPhoto(plain.string());
    ASSERT_EQ(Cell(0, 0), TodayDate());
    ASSERT_EQ(Cell(1, 0), "2023-07-14");
    const int changes = photoChanges;
    ExecSql(database.Handle(),
            "UPDATE PlantPhotos SET Caption='theirs' WHERE PhotoDate='2023-07-14';");
    photos.UpdateCell(0, 0, "2020-01-01");
    EXPECT_EQ(Cell(0, 0), "2023-07-14");
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(1, 0), "2020-01-01");
    EXPECT_EQ(Cell(1, 2), "plain.jpg");
    EXPECT_EQ(photoChanges, changes);
    photos.Refresh();
    EXPECT_EQ(Cell(0, 1), "theirs");
}

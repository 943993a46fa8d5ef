// The file browser panel in a window of the headless core, on temporary
// folders (HOME points at one).
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "widgets/FileDialogEntry.h"
#include "widgets/FileDialogPaths.h"
#include "widgets/GLButton.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// home/
//   photos/ (a.jpg, b.jpg, inner/)
//   notes.txt
class FileDialogTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        root = fs::canonical(temp.Path());
        home = root / "home";
        fs::create_directories(home / "photos" / "inner");
        WriteFileBytes(home / "photos" / "a.jpg", "a");
        WriteFileBytes(home / "photos" / "b.jpg", "bb");
        WriteFileBytes(home / "notes.txt", "n");
        homeEnv.emplace("HOME", home.string());
        window = AddWindow(1);
        browser = window->CreateChild<GLFileDialogPanel>(0, 900u);
        browser->onFileChosen.push_back([this](const std::string& p) { chosen.push_back(p); });
        browser->onStatus.push_back([this](const std::string& t) { announced.push_back(t); });
        browser->onClosed.push_back([this] { ++closed; });
    }
    // The dialog's window covers the whole screen without a title bar, so a
    // point on the screen is a point in the dialog.
    void FillTheScreen() {
        window->x1 = -1.0;
        window->y1 = 1.0;
        window->x2 = 1.0;
        window->y2 = -1.0;
        window->titleBar = false;
    }
    // Types the text into the location field and presses Enter there.
    void TypeAndEnter(const std::string& text) {
        browser->pathInput->SetText(text, false);
        browser->pathInput->TakeFocus(false);
        ASSERT_TRUE(browser->pathInput->EventKeyDown(kKeyReturn, false, false, false));
        browser->pathInput->ReleaseFocus();
    }
    int RowOf(const std::string& name) const {
        for (size_t i = 0; i < browser->entries.size(); ++i) {
            if (browser->entries[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // A double click on the row's name through the shell, the window and the
    // nested panels (the window fills the screen; a TestClock keeps the two
    // clicks within the double-click time).
    void DoubleClickRow(const std::string& name) {
        MoveTo(0.99, -0.99);
        Shell().MouseProcessing(); // lays the panels out
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(browser->fileTable->GetCellRect(RowOf(name), 0, l, t, r, b)) << name;
        Click((l + r) / 2.0, (t + b) / 2.0);
        Click((l + r) / 2.0, (t + b) / 2.0);
    }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        for (const FileDialogEntry& entry : browser->entries) {
            names.push_back(entry.name);
        }
        return names;
    }
    // The user clicks a row: the table's current row, then its listener.
    void SelectRow(const std::string& name) {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name;
        browser->fileTable->SelectCell(row, 0);
        browser->OnRowSelected();
    }
    bool Announced(const std::string& text) const {
        return std::find(announced.begin(), announced.end(), text) != announced.end();
    }
    // The path of a socket bound in the folder (closed when the test ends).
    std::string BindSocket(const fs::path& path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        return path.string();
    }
    void TearDown() override {
        if (socket_ >= 0) {
            ::close(socket_);
        }
    }

    TempDir temp;
    fs::path root;
    fs::path home;
    std::optional<ScopedEnv> homeEnv;
    GLWindow* window = nullptr;
    GLFileDialogPanel* browser = nullptr;
    std::vector<std::string> chosen;
    std::vector<std::string> announced;
    int closed = 0;
    int socket_ = -1;
};

} // namespace

TEST_F(FileDialogTest, ChildrenIdsTextsAndTheFirstListing) {
    struct Child {
        GLChildWindow* widget;
        uint32_t id;
    };
    const Child children[] = {
        {browser->titleLabel, 16000},    {browser->locationLabel, 16001},
        {browser->pathInput, 16002},     {browser->rootButton, 16003},
        {browser->homeButton, 16004},    {browser->upButton, 16005},
        {browser->refreshButton, 16006}, {browser->openButton, 16007},
        {browser->cancelButton, 16008},  {browser->fileTable, 16009},
        {browser->fileScrollBar, 16010}, {browser->statusLabel, 16011},
        {browser->hintLabel, 16012},     {browser->GetChild(1), 16020},
        {browser->GetChild(2), 16021},   {browser->GetChild(3), 16022},
    };
    for (const Child& child : children) {
        ASSERT_NE(child.widget, nullptr) << child.id;
        EXPECT_EQ(child.widget->id, child.id);
        EXPECT_EQ(child.widget->parent, window) << child.id;
    }
    EXPECT_EQ(browser->titleLabel->text, "Open Media File");
    EXPECT_EQ(browser->locationLabel->text, "Location");
    EXPECT_EQ(browser->hintLabel->text,
              "Double-click a folder to enter it, or a file to choose it.");
    EXPECT_EQ(browser->pathInput->placeholder, "Directory or file path...");
    EXPECT_EQ(browser->pathInput->maxLength, 4096);
    EXPECT_EQ(browser->rootButton->caption, "Root");
    EXPECT_EQ(browser->cancelButton->caption, "Cancel");
    EXPECT_EQ(browser->fileTable->GetModel(), browser->model);
    EXPECT_EQ(browser->model->headers,
              (std::vector<std::string>{"Name", "Type", "Size", "Modified"}));
    EXPECT_FALSE(browser->fileTable->editable);
    EXPECT_EQ(browser->fileTable->verticalScrollBar, browser->fileScrollBar);
    EXPECT_EQ(browser->tabOrder.size(), 8u);
    EXPECT_STREQ(browser->GetStateType(), "file_dialog_panel");

    // The home directory is listed at once, quietly.
    EXPECT_EQ(browser->currentDirectory, home.string());
    EXPECT_EQ(browser->pathInput->text, home.string());
    EXPECT_EQ(browser->statusText, "Browsing " + home.string());
    EXPECT_EQ(browser->statusLabel->text, browser->statusText);
    ASSERT_EQ(browser->model->rows.size(), 2u);
    EXPECT_EQ(browser->model->rows[0],
              (std::vector<std::string>{"photos", "Dir", "-", browser->entries[0].modifiedText}));
    EXPECT_EQ(browser->model->rows[1][2], "1 B");
    EXPECT_EQ(browser->fileTable->selectedRow, -1);
    EXPECT_TRUE(announced.empty());
}

// "pic.jpg " and "pic.jpg", "dir " and "dir" are other entries, and so is
// "pic.jpg\u00b7", which holds a mark of its own: each shows the blank it
// ends in (in quotes), the others none, in the list and on the path line;
// choosing goes by the entry, not by what its row shows.
TEST_F(FileDialogTest, NamesEndingInABlankLookDifferentFromTheirTwins) {
    const fs::path folder = home / "spaced";
    const std::string dotted = "pic.jpg\xc2\xb7";
    fs::create_directories(folder / "dir");
    fs::create_directories(folder / "dir ");
    WriteFileBytes(folder / "pic.jpg", "a");
    WriteFileBytes(folder / "pic.jpg ", "b");
    WriteFileBytes(folder / dotted, "c");
    browser->NavigateTo(folder.string(), true);
    std::vector<std::string> names;
    for (const auto& row : browser->model->rows) {
        names.push_back(row[0]);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"dir", "\"dir \"", "pic.jpg", "\"pic.jpg \"", dotted}));
    SelectRow("dir");
    EXPECT_EQ(browser->statusText, "Folder: " + (folder / "dir").string());
    SelectRow("dir ");
    EXPECT_EQ(browser->statusText, "Folder: \"" + (folder / "dir ").string() + "\"");
    SelectRow(dotted);
    EXPECT_EQ(browser->statusText, "File: " + (folder / dotted).string());
    browser->fileTable->SelectCell(RowOf("pic.jpg "), 0);
    browser->OpenSelected();
    EXPECT_EQ(chosen, (std::vector<std::string>{(folder / "pic.jpg ").string()}));
    EXPECT_EQ(browser->statusText, "Selected \"pic.jpg \"");
}

TEST_F(FileDialogTest, ATypedFileIsChosenAndItsWindowHidden) {
    TypeAndEnter("photos/a.jpg");
    EXPECT_EQ(chosen, (std::vector<std::string>{(home / "photos" / "a.jpg").string()}));
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(browser->statusText, "Selected a.jpg");
    EXPECT_TRUE(Announced("Selected a.jpg"));
    // Its folder is listed with its row current.
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    EXPECT_EQ(browser->fileTable->selectedRow, RowOf("a.jpg"));
}

TEST_F(FileDialogTest, TypedFoldersMissingPathsEmptyTextAndRelativePaths) {
    TypeAndEnter("  photos ");
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    EXPECT_EQ(browser->entries.size(), 3u);
    EXPECT_TRUE(window->visible);

    TypeAndEnter("inner/../../notes.txt");
    EXPECT_EQ(chosen, (std::vector<std::string>{(home / "notes.txt").string()}));
    window->visible = true;

    TypeAndEnter("nowhere/x.jpg");
    EXPECT_EQ(browser->statusText, "Path not found: " + (home / "nowhere" / "x.jpg").string());
    EXPECT_TRUE(Announced(browser->statusText));

    TypeAndEnter(" \t");
    EXPECT_EQ(browser->statusText, "Enter a directory or file path.");
    TypeAndEnter("..");
    EXPECT_EQ(browser->currentDirectory, root.string());
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(FileDialogTest, OnlyRegularFilesAreChosen) {
    fs::create_directory(home / "odd");
    ASSERT_EQ(mkfifo((home / "odd" / "pipe").c_str(), 0600), 0);
    fs::create_symlink(home / "odd" / "gone.jpg", home / "odd" / "dangling.jpg");
    fs::create_symlink(home / "notes.txt", home / "odd" / "notes-link.txt");
    const std::string socket = BindSocket(home / "odd" / "sock");
    const std::vector<std::string> refused = {(home / "odd" / "pipe").string(),
                                              (home / "odd" / "dangling.jpg").string(), socket,
                                              "/dev/null"};
    for (const std::string& path : refused) {
        announced.clear();
        TypeAndEnter(path);
        EXPECT_EQ(browser->statusText, "Not a regular file: " + path) << path;
        EXPECT_TRUE(Announced(browser->statusText)) << path;
        EXPECT_TRUE(chosen.empty()) << path;
        EXPECT_TRUE(window->visible) << path;
    }
    // The same by a double click on the row.
    browser->NavigateTo((home / "odd").string(), true);
    SelectRow("pipe");
    browser->ActivateRow();
    EXPECT_EQ(browser->statusText, "Not a regular file: " + refused[0]);
    EXPECT_TRUE(chosen.empty());
    // A link to a regular file is one.
    SelectRow("notes-link.txt");
    browser->ActivateRow();
    EXPECT_EQ(chosen, (std::vector<std::string>{(home / "notes.txt").string()}));
}

TEST_F(FileDialogTest, RefreshIsAnnouncedOnlyWhenItSucceeded) {
    const auto clickRefresh = [this] {
        browser->refreshButton->EventMouseClick(0, 0.0, 0.0);
        browser->refreshButton->EventMouseRelease(0, 0.0, 0.0);
    };
    clickRefresh();
    EXPECT_TRUE(Announced("Refreshed directory listing."));
    EXPECT_EQ(browser->statusText, "Refreshed directory listing.");

    browser->NavigateTo("photos", true);
    fs::remove_all(home / "photos");
    announced.clear();
    clickRefresh();
    const std::string failure = "Directory is not available: " + (home / "photos").string();
    EXPECT_EQ(announced, (std::vector<std::string>{failure}));
    EXPECT_EQ(browser->statusText, failure);
    EXPECT_TRUE(browser->entries.empty());
    EXPECT_TRUE(browser->model->rows.empty());
    EXPECT_EQ(browser->pathInput->text, (home / "photos").string());
}

TEST_F(FileDialogTest, TheHighlightedRowIsTheCurrentOneOrNone) {
    browser->NavigateTo("photos", true);
    SelectRow("b.jpg");
    EXPECT_EQ(browser->selectedPath, (home / "photos" / "b.jpg").string());
    EXPECT_EQ(browser->statusText, "File: " + browser->selectedPath);
    // A new file sorts before it: after the refresh the highlight moves with
    // the file, cell selection included.
    WriteFileBytes(home / "photos" / "0first.jpg", "0");
    ASSERT_TRUE(browser->RefreshNow());
    GLTable& table = *browser->fileTable;
    const int row = RowOf("b.jpg");
    EXPECT_EQ(table.selectedRow, row);
    EXPECT_EQ(table.activeRow, row);
    EXPECT_TRUE(table.hasCellSelection);
    EXPECT_EQ(table.selStartRow, row);
    EXPECT_EQ(table.selEndRow, row);
    // Another folder has no such row: nothing is highlighted.
    browser->NavigateTo((home / "photos" / "inner").string(), true);
    EXPECT_EQ(table.selectedRow, -1);
    EXPECT_EQ(table.activeRow, -1);
    EXPECT_FALSE(table.hasCellSelection);
    EXPECT_EQ(browser->GetSelectedEntry(), nullptr);
}

TEST_F(FileDialogTest, SetPathWithAFileSelectsItsRowAndOpenChoosesIt) {
    browser->SetPath((home / "photos" / "b.jpg").string());
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    EXPECT_EQ(browser->GetSelectedIndex(), RowOf("b.jpg"));
    EXPECT_EQ(browser->GetOpenPath(), (home / "photos" / "b.jpg").string());
    browser->openButton->EventMouseClick(0, 0.0, 0.0);
    EXPECT_EQ(chosen, (std::vector<std::string>{(home / "photos" / "b.jpg").string()}));
    EXPECT_FALSE(window->visible);

    // A file that does not exist: its folder, no row.
    browser->SetPath((home / "photos" / "later.jpg").string());
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    EXPECT_EQ(browser->GetSelectedIndex(), -1);
    EXPECT_EQ(browser->selectedPath, (home / "photos" / "later.jpg").string());
    // An empty text: home.
    browser->SetPath("  ");
    EXPECT_EQ(browser->currentDirectory, home.string());
}

TEST_F(FileDialogTest, OpenActivateUpRootAndCancel) {
    // A folder row and the field showing the folder: nothing to open.
    SelectRow("photos");
    EXPECT_EQ(browser->statusText, "Folder: " + (home / "photos").string());
    browser->OpenSelected();
    EXPECT_EQ(browser->statusText, "Select a media file to open it.");
    browser->ActivateRow();
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    browser->ActivateRow(); // nothing current after the listing
    EXPECT_EQ(browser->statusText, "Select a file or folder first.");
    browser->fileTable->SelectNone();
    browser->OnRowSelected();
    EXPECT_EQ(browser->statusText, "Browsing " + (home / "photos").string());

    browser->upButton->EventMouseClick(0, 0.0, 0.0);
    EXPECT_EQ(browser->currentDirectory, home.string());
    browser->rootButton->EventMouseClick(0, 0.0, 0.0);
    EXPECT_EQ(browser->currentDirectory, "/");
    browser->GoUp();
    EXPECT_EQ(browser->currentDirectory, "/");
    browser->homeButton->EventMouseClick(0, 0.0, 0.0);
    EXPECT_EQ(browser->currentDirectory, home.string());

    browser->cancelButton->EventMouseClick(0, 0.0, 0.0);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(browser->statusText, "Closed file dialog.");
    EXPECT_TRUE(chosen.empty());
}

// The keys of the list, through the shell's key chain: Down moves its
// current row, Return opens the current entry as a double click does (a
// folder is entered, a file chosen), and Escape closes the browser as
// Cancel does, from the list or a button.
TEST_F(FileDialogTest, ReturnAndEscapeInTheListOpenAndClose) {
    FillTheScreen();
    const auto key = [this](int code) {
        RouteKeyDown(&Shell(), MakeKeyChord(code, 0, 0, false), nullptr);
    };
    browser->fileTable->TakeFocus(false);
    SelectRow("photos");
    key(kKeyReturn);
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    // The list still has the keys: Down walks it, and Return takes the
    // file it reaches.
    SelectRow("inner");
    key(kKeyDown);
    ASSERT_EQ(browser->fileTable->CurrentRow(), RowOf("a.jpg"));
    key(kKeyReturn);
    EXPECT_EQ(chosen, (std::vector<std::string>{(home / "photos" / "a.jpg").string()}));
    EXPECT_FALSE(window->visible);

    window->visible = true;
    browser->fileTable->TakeFocus(false);
    key(kKeyEscape);
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(browser->statusText, "Closed file dialog.");
    window->visible = true;
    browser->refreshButton->TakeFocus(false);
    key(kKeyEscape);
    EXPECT_EQ(closed, 2);
    // The path field takes Escape itself: it lets its text go, not the
    // browser.
    window->visible = true;
    browser->pathInput->TakeFocus(false);
    key(kKeyEscape);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(window->visible);
    // A press on the browser's background, where none of its widgets lies,
    // gives it the keys: Escape closes it from there too.
    MoveTo(0.99, -0.99);
    Shell().MouseProcessing();
    std::vector<const GLChildWindow*> widgets;
    std::function<void(GLChildWindow*)> walk = [&](GLChildWindow* child) {
        widgets.push_back(child);
        child->ForEachChild(walk);
    };
    browser->ForEachChild(walk);
    const auto bare = [&](double x, double y) {
        return std::none_of(widgets.begin(), widgets.end(), [&](const GLChildWindow* w) {
            return w->visible && x >= w->x1 && x <= w->x2 && y <= w->y1 && y >= w->y2;
        });
    };
    double x = 0.0, y = 0.0;
    for (double fy = 0.02; fy < 1.0 && !bare(x, y); fy += 0.02) {
        for (double fx = 0.02; fx < 1.0; fx += 0.02) {
            x = browser->x1 + (browser->x2 - browser->x1) * fx;
            y = browser->y1 + (browser->y2 - browser->y1) * fy;
            if (bare(x, y)) {
                break;
            }
        }
    }
    ASSERT_TRUE(bare(x, y)) << "no background to press";
    Click(x, y);
    EXPECT_TRUE(browser->HasFocus());
    key(kKeyEscape);
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(window->visible);
}

TEST_F(FileDialogTest, SavedStateAndAFolderThatHasGoneMissing) {
    browser->SetPath((home / "photos" / "a.jpg").string());
    nlohmann::json state = nlohmann::json::object();
    browser->SaveState(state, [](GLChildWindow*) { return nlohmann::json(); });
    EXPECT_EQ(state["current_directory"], (home / "photos").string());
    EXPECT_EQ(state["selected_path"], (home / "photos" / "a.jpg").string());

    // Applied, the listing waits for the next frame.
    fs::remove_all(home / "photos");
    announced.clear();
    browser->ApplyState(state, [](GLChildWindow*, const nlohmann::json&) {});
    EXPECT_TRUE(browser->dirty);
    browser->MouseProcessing();
    EXPECT_FALSE(browser->dirty);
    const std::string failure = "Directory is not available: " + (home / "photos").string();
    EXPECT_EQ(announced, (std::vector<std::string>{failure}));
    EXPECT_TRUE(browser->model->rows.empty());
    // The browser stays usable.
    browser->homeButton->EventMouseClick(0, 0.0, 0.0);
    EXPECT_EQ(browser->model->rows.size(), 1u);

    // Without the keys: the home directory and no selection.
    browser->ApplyState({{"current_directory", 7}}, [](GLChildWindow*, const nlohmann::json&) {});
    EXPECT_EQ(browser->currentDirectory, home.string());
    EXPECT_EQ(browser->selectedPath, "");
}

// Real clicks through the shell, the window and the nested panels: a double
// click on a folder row enters it, one on a file row chooses it.
TEST_F(FileDialogTest, DoubleClickingRowsThroughTheWindow) {
    const TestClock clock;
    FillTheScreen();
    DoubleClickRow("photos");
    EXPECT_EQ(browser->currentDirectory, (home / "photos").string());
    EXPECT_TRUE(chosen.empty());
    DoubleClickRow("b.jpg");
    EXPECT_EQ(chosen, (std::vector<std::string>{(home / "photos" / "b.jpg").string()}));
    EXPECT_FALSE(window->visible);
    EXPECT_EQ(browser->statusText, "Selected b.jpg");
}

// The second press of a double click on a folder row lists the folder while
// the button is still down; the pointer then moves over the new rows before
// it goes up. No row of the new listing becomes current, and Open, with the
// field showing the folder, chooses nothing.
TEST_F(FileDialogTest, ADoubleClickIntoAFolderLeavesNoRowCurrent) {
    const TestClock clock;
    FillTheScreen();
    MoveTo(0.99, -0.99);
    Shell().MouseProcessing(); // lays the panels out
    GLTable& table = *browser->fileTable;
    const auto rowCentre = [&table](int row, double& x, double& y) {
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(table.GetCellRect(row, 0, l, t, r, b)) << row;
        x = (l + r) / 2.0;
        y = (t + b) / 2.0;
    };
    double x = 0, y = 0;
    rowCentre(RowOf("photos"), x, y);
    Click(x, y);
    MoveTo(x, y);
    Press();
    ASSERT_EQ(browser->currentDirectory, (home / "photos").string());
    Pass();
    rowCentre(RowOf("b.jpg"), x, y);
    DragTo(x, y);
    EXPECT_EQ(browser->GetSelectedEntry(), nullptr);
    EXPECT_EQ(table.activeRow, -1);
    EXPECT_EQ(table.selectedRow, -1);
    EXPECT_FALSE(table.hasCellSelection);
    Release();
    EXPECT_EQ(browser->GetSelectedEntry(), nullptr);
    EXPECT_EQ(browser->statusText, "Browsing " + (home / "photos").string());
    EXPECT_EQ(browser->GetOpenPath(), "");

    browser->OpenSelected();
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(browser->statusText, "Select a media file to open it.");
}

// Names that end in a space or hold a backslash, each beside the name that
// trimming or cutting at the backslash would make of it: what the user
// picks is the entry as the folder listed it, and so is every folder the
// browser goes to on the way.
TEST_F(FileDialogTest, PickedNamesLeadToTheEntryAsListed) {
    const fs::path spaced = home / "Grow 2024 ";
    const fs::path slashed = home / "Grow\\";
    for (const fs::path& folder : {spaced, home / "Grow 2024", slashed, home / "Grow"}) {
        fs::create_directory(folder);
    }
    WriteFileBytes(spaced / "pic.jpg ", "spaced");
    WriteFileBytes(spaced / "pic.jpg", "plain");
    WriteFileBytes(home / "Grow 2024" / "other.jpg", "other");
    WriteFileBytes(slashed / "inside.jpg", "inside");
    WriteFileBytes(home / "Grow" / "outside.jpg", "outside");
    ASSERT_TRUE(browser->RefreshNow());
    const TestClock clock;
    FillTheScreen();

    // Double clicks on the folder's row, then on the file's.
    DoubleClickRow("Grow 2024 ");
    EXPECT_EQ(browser->currentDirectory, spaced.string());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"pic.jpg", "pic.jpg "}));
    DoubleClickRow("pic.jpg ");
    EXPECT_EQ(chosen, (std::vector<std::string>{(spaced / "pic.jpg ").string()}));
    EXPECT_EQ(browser->statusText, "Selected \"pic.jpg \"");
    EXPECT_EQ(browser->currentDirectory, spaced.string());

    // The owner points the browser at the chosen file, or at its folder, as
    // the photo window does when it opens the browser again.
    window->visible = true;
    browser->SetPath((spaced / "pic.jpg ").string());
    EXPECT_EQ(browser->currentDirectory, spaced.string());
    EXPECT_EQ(browser->GetSelectedIndex(), RowOf("pic.jpg "));
    EXPECT_EQ(browser->GetOpenPath(), (spaced / "pic.jpg ").string());
    browser->SetPath(spaced.string());
    EXPECT_EQ(browser->currentDirectory, spaced.string());
    // Return in the location field that shows the folder stays there.
    ASSERT_EQ(browser->pathInput->text, spaced.string());
    browser->pathInput->TakeFocus(false);
    ASSERT_TRUE(browser->pathInput->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(browser->currentDirectory, spaced.string());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"pic.jpg", "pic.jpg "}));
    // A path typed with a trailing space is trimmed as typed text is.
    TypeAndEnter((spaced / "pic.jpg ").string() + " ");
    EXPECT_EQ(chosen.back(), (spaced / "pic.jpg").string());

    // The folder whose name ends in a backslash, and Up out of it.
    window->visible = true;
    browser->GoUp();
    EXPECT_EQ(browser->currentDirectory, home.string());
    DoubleClickRow("Grow\\");
    EXPECT_EQ(browser->currentDirectory, slashed.string());
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"inside.jpg"}));
    DoubleClickRow("inside.jpg");
    EXPECT_EQ(chosen.back(), (slashed / "inside.jpg").string());
    browser->GoUp();
    EXPECT_EQ(browser->currentDirectory, home.string());
    // Typed, relative to the folder shown.
    window->visible = true;
    TypeAndEnter("Grow\\/inside.jpg");
    EXPECT_EQ(chosen.back(), (slashed / "inside.jpg").string());
}

/*
 * Checks how a text grid moves its caret, edits, scrolls and saves. The editing cases are table
 * rows: each fills a fresh grid, plays a string of operations through RunOps and compares the
 * text, the caret, the scroll offsets and the caret's index. Window position and index describe
 * one place in two ways, so a row fails when they drift apart. The saving cases work in a
 * temporary folder and clear the shared log first, because they judge the outcome partly by its
 * messages.
 */
#include "render/TextGrid.h"

#include "framework/log/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a space-separated list of operations: L R U D (moves), H E (home,
// end), PU PD (pages), I<c> (insert c), N (new line), B (backspace), X
// (delete), C<col>,<row> (SetCaret); I^ inserts a line end.
void RunOps(TextGrid& g, const std::string& ops) {
    std::istringstream in(ops);
    std::string op;
    while (in >> op) {
        if (op == "L") {
            g.MoveLeft();
        } else if (op == "R") {
            g.MoveRight();
        } else if (op == "U") {
            g.MoveUp();
        } else if (op == "D") {
            g.MoveDown();
        } else if (op == "H") {
            g.Home();
        } else if (op == "E") {
            g.End();
        } else if (op == "PU") {
            g.PageUp();
        } else if (op == "PD") {
            g.PageDown();
        } else if (op == "N") {
            g.NewLine();
        } else if (op == "B") {
            g.Backspace();
        } else if (op == "X") {
            g.DeleteChar();
        } else if (op[0] == 'I') {
            g.InsertChar(op == "I^" ? std::string("\n") : op.substr(1));
        } else if (op[0] == 'C') {
            // In C12,3 the comma is at index 3, so the column is the 2 characters from index 1 and
            // the row starts at index 4.
            const size_t comma = op.find(',');
            g.SetCaret(std::stod(op.substr(1, comma - 1)), std::stod(op.substr(comma + 1)));
        } else {
            // FAIL returns from this function only: the rest of the list is dropped, but the
            // calling test goes on to its comparisons.
            FAIL() << "unknown operation " << op;
        }
    }
}

std::string TenLines() {
    return "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";
}

struct EditCase {
    const char* name;
    std::string text;
    int columns;
    int rows;
    const char* ops;
    std::string expectedText;
    int caretColumn;
    int caretRow;
    int scrollColumn;
    int scrollLine;
    int caretIndex;
};

TEST(TextGrid, EditingTable) {
    // Windows of 4 by 3 cells force scrolling after a few moves. End on ten characters must show
    // position 10 in the last of 4 columns, so it scrolls by 10 - 3 = 7. Paging goes to the
    // window's edge before it scrolls: six D give row 2 and scroll 4, one PU goes to row 0, the
    // next scrolls to 4 - 3 = 1, index 2.
    const EditCase cases[] = {
        {"caret at row 1 column 1", "ab\ncd", 32, 8, "C1,1", "ab\ncd", 1, 1, 0, 0, 4},
        {"caret past the line end stops on it", "ab", 32, 8, "C5,0", "ab", 2, 0, 0, 0, 2},
        {"right across the line end", "ab\ncd", 32, 8, "C0,0 R R R", "ab\ncd", 0, 1, 0, 0, 3},
        {"right on the last line stops", "ab", 32, 8, "C0,0 R R R R", "ab", 2, 0, 0, 0, 2},
        {"left to the previous line end", "ab\ncd", 32, 8, "C0,1 L", "ab\ncd", 2, 0, 0, 0, 2},
        {"left at the very start", "ab", 32, 8, "C0,0 L", "ab", 0, 0, 0, 0, 0},
        {"left into a long previous line", "abcdefgh\nx", 4, 3, "C0,1 L", "abcdefgh\nx", 3, 0, 5, 0,
         8},
        {"right scrolls at the last column", "abcdefgh", 4, 3, "C0,0 R R R R", "abcdefgh", 3, 0, 1,
         0, 4},
        {"left scrolls back at column 0", "abcdefgh", 4, 3, "C0,0 R R R R R L L L L", "abcdefgh", 0,
         0, 1, 0, 1},
        {"down on the last row scrolls", "a\nb\nc\nd\ne", 4, 3, "C0,0 D D D", "a\nb\nc\nd\ne", 0, 2,
         0, 1, 6},
        {"down on the last line stops", "a\nb", 4, 3, "C0,0 D D D", "a\nb", 0, 1, 0, 0, 2},
        {"down limits the column", "abcd\nx", 32, 8, "C3,0 D", "abcd\nx", 1, 1, 0, 0, 6},
        {"down from a scrolled column to a short line", "abcdefgh\nxy", 4, 3, "E D", "abcdefgh\nxy",
         2, 1, 0, 0, 11},
        {"up on row 0 scrolls back", "a\nb\nc\nd\ne", 4, 3, "C0,0 D D D D U U U", "a\nb\nc\nd\ne",
         0, 0, 0, 1, 2},
        {"up limits the column", "x\nabcd", 32, 8, "C3,1 U", "x\nabcd", 1, 0, 0, 0, 1},
        {"end of a long line scrolls it into view", "abcdefghij", 4, 3, "E", "abcdefghij", 3, 0, 7,
         0, 10},
        {"home twice", "abcdefghij", 4, 3, "E H", "abcdefghij", 0, 0, 7, 0, 7},
        {"home twice more", "abcdefghij", 4, 3, "E H H", "abcdefghij", 0, 0, 0, 0, 0},
        {"page up to the top row", TenLines(), 4, 3, "C0,2 PU", TenLines(), 0, 0, 0, 0, 0},
        {"page up by a page", TenLines(), 4, 3, "C0,0 D D D D D D PU PU", TenLines(), 0, 0, 0, 1,
         2},
        {"page down to the last row", TenLines(), 4, 3, "C0,0 PD", TenLines(), 0, 2, 0, 0, 4},
        {"page down by a page", TenLines(), 4, 3, "C0,0 PD PD", TenLines(), 0, 2, 0, 3, 10},
        {"page down to the end", TenLines(), 4, 3, "C0,0 PD PD PD", TenLines(), 0, 2, 0, 7, 18},
        // Row rules that would scroll above the first line.
        {"a row just below the window", TenLines(), 4, 3, "C0,3", TenLines(), 0, 2, 0, 0, 4},
        {"page down scrolled by one", TenLines(), 4, 3, "C0,0 D D D PU D PD", TenLines(), 0, 2, 0,
         1, 6},
        {"insert in the middle", "ab", 32, 8, "C1,0 Ix", "axb", 2, 0, 0, 0, 2},
        {"insert at the end", "ab", 32, 8, "C2,0 Ix", "abx", 3, 0, 0, 0, 3},
        {"insert of nothing", "ab", 32, 8, "C1,0 I", "ab", 1, 0, 0, 0, 1},
        {"typing into an empty text", "", 32, 8, "C0,0 Ia N Ib", "a\nb", 1, 1, 0, 0, 3},
        {"typing a line end", "ab", 32, 8, "C1,0 I^", "a\nb", 0, 1, 0, 0, 2},
        {"new line on the last row scrolls", "a\nb\nc", 4, 3, "C1,2 N", "a\nb\nc\n", 0, 2, 0, 1, 6},
        {"new line in a scrolled column", "abcdefgh", 4, 3, "E N Iz", "abcdefgh\nz", 1, 1, 0, 0,
         10},
        {"backspace in a line", "abc", 32, 8, "C2,0 B", "ac", 1, 0, 0, 0, 1},
        {"backspace joins lines", "ab\ncd", 32, 8, "C0,1 B", "abcd", 2, 0, 0, 0, 2},
        {"backspace joins onto a scrolled line", "a\nb\nc\nd", 4, 3, "C0,0 D D D B", "a\nb\ncd", 1,
         1, 0, 1, 5},
        {"backspace at the start", "ab", 32, 8, "C0,0 B", "ab", 0, 0, 0, 0, 0},
        {"backspace on an empty text", "", 32, 8, "C0,0 B", "", 0, 0, 0, 0, 0},
        {"delete in a line", "abc", 32, 8, "C1,0 X", "ac", 1, 0, 0, 0, 1},
        {"delete of a line end", "ab\ncd", 32, 8, "C2,0 X", "abcd", 2, 0, 0, 0, 2},
        {"delete at the end", "ab", 32, 8, "C2,0 X", "ab", 2, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid g;
        g.grid.columns = c.columns;
        g.grid.rows = c.rows;
        g.text = c.text;
        RunOps(g, c.ops);
        EXPECT_EQ(g.text, c.expectedText);
        EXPECT_EQ(g.caretColumn, c.caretColumn);
        EXPECT_EQ(g.caretRow, c.caretRow);
        EXPECT_EQ(g.scrollColumn, c.scrollColumn);
        EXPECT_EQ(g.scrollLine, c.scrollLine);
        EXPECT_EQ(g.caretIndex, c.caretIndex);
    }
}

// The space is there even for a last line without a line end, so the length also counts the caret
// position after the last character. A final line end opens one more line, while an empty text has
// none.
TEST(TextGrid, LinesCarryOneSpaceForTheirEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\ncd", {"ab ", "cd "}},
        {"ab\n", {"ab ", " "}},
        {"\n\n", {" ", " ", " "}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TextGrid g;
        g.text = c.text;
        g.RebuildLines();
        std::vector<std::string> lines;
        for (const auto& [number, line] : g.lines) {
            EXPECT_EQ(number, static_cast<int>(lines.size()));
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TextGrid, InitHoldsTheFirst128Bytes) {
    TextGrid g;
    EXPECT_EQ(g.grid.columns, 32);
    EXPECT_EQ(g.grid.rows, 8);
    EXPECT_EQ(g.grid.cellWidth, 16);
    EXPECT_EQ(g.grid.cellHeight, 32);
    ASSERT_TRUE(g.Init());
    EXPECT_EQ(g.grid.width, 512);
    EXPECT_EQ(g.grid.height, 256);
    ASSERT_EQ(g.text.size(), 128u);
    EXPECT_EQ(g.text[0], '\0');
    EXPECT_EQ(g.text[127], '\x7f');
    ASSERT_EQ(g.lines.size(), 2u);
    EXPECT_EQ(g.LineLength(0), 11);
    EXPECT_EQ(g.LineLength(1), 118);
    EXPECT_EQ(g.lines[1][0], '\x0b');
}

TEST(TextGrid, CharAtCaret) {
    TextGrid g;
    g.text = "ab\ncd";
    g.SetCaret(1, 1);
    EXPECT_EQ(g.CharAtCaret(), 'd');
    g.SetCaret(2, 0);
    EXPECT_EQ(g.CharAtCaret(), '\n');
    g.SetCaret(9, 1);
    EXPECT_EQ(g.caretIndex, 5);
    EXPECT_EQ(g.CharAtCaret(), ' ');
    g.caretIndex = 6;
    EXPECT_EQ(g.CharAtCaret(), '\0');
}

TEST(TextGrid, PlaneNormal) {
    TextGrid g;
    g.UpdateNormal();
    EXPECT_DOUBLE_EQ(g.normal.x, 0.0);
    EXPECT_DOUBLE_EQ(g.normal.y, 0.0);
    EXPECT_DOUBLE_EQ(g.normal.z, 1.0);
    // A plane lying in xz, its top edge away from the viewer.
    g.topLeft = {-1, 0, -1};
    g.topRight = {1, 0, -1};
    g.bottomLeft = {-1, 0, 1};
    g.bottomRight = {1, 0, 1};
    // The edges from topLeft are (2, 0, 0) and (0, 0, 2), whose cross product has length 4, so a
    // result of 1 needs scaling to unit length. Swapping the factors would give -1.
    g.UpdateNormal();
    EXPECT_DOUBLE_EQ(g.normal.x, 0.0);
    EXPECT_DOUBLE_EQ(g.normal.y, 1.0);
    EXPECT_DOUBLE_EQ(g.normal.z, 0.0);
}

// Messages of earlier tests would match too, so callers clear the history before they save.
bool Logged(const std::string& text) {
    for (const LogEntry& e : Log::GetHistory()) {
        if (e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(TextGrid, SaveToFileWritesTheTextIntoTheCurrentFolder) {
    TempDir dir;
    ScopedCurrentDir cwd(dir.Path());
    Log::ClearHistory();
    TextGrid g;
    // The text now starts with a zero byte, so a save that treated it as a C string would write
    // nothing and fail the byte comparison.
    g.Init();
    g.text += "\nveg day 21\n";
    ASSERT_TRUE(g.SaveToFile());
    EXPECT_EQ(ReadFileBytes(dir / "trivex.txt"), g.text);
    EXPECT_TRUE(Logged("trivex.txt saved"));
}

TEST(TextGrid, SaveToFileThatCannotBeWrittenSaysSo) {
    TempDir dir;
    // A directory of that name makes opening the file for writing fail, even for a user whom
    // permissions would not stop.
    std::filesystem::create_directory(dir / "trivex.txt");
    ScopedCurrentDir cwd(dir.Path());
    Log::ClearHistory();
    TextGrid g;
    g.text = "x";
    EXPECT_FALSE(g.SaveToFile());
    EXPECT_FALSE(Logged("trivex.txt saved"));
    EXPECT_TRUE(Logged("<Error> TextGrid::SaveToFile()"));
}

TEST(TextGrid, SaveToAFullDeviceIsNoSuccess) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir / "trivex.txt");
    ScopedCurrentDir cwd(dir.Path());
    Log::ClearHistory();
    TextGrid g;
    // The device opens normally and fails on writing. This much text exceeds a usual stream
    // buffer, so the failure need not wait for the close.
    g.text = std::string(100000, 'x');
    EXPECT_FALSE(g.SaveToFile());
    EXPECT_FALSE(Logged("trivex.txt saved"));
}

} // namespace

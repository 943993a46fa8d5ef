/*
 * Keeps an editable text with a caret and draws the visible part of it as glyph quads, flat on the
 * screen or across a panel between four corner points. The text is the source: lines is rebuilt
 * from it, and the caret's index is summed from those lines. The caret is a row and column within
 * the window, and scrollLine and scrollColumn say where the window starts. An edit therefore
 * refreshes first, changes the text at the caret's index, then refreshes again with the caret
 * moved where needed. Both draw methods set the grid's columns and rows themselves.
 */
#include "render/TextGrid.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/Joystick.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "render/TTF.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Joystick axis i, 0 without a joystick.
float Axis(size_t i) {
    const Joystick* joystick = CoreJoystick();
    // A stick with fewer axes than asked for reads as centred too, so the draw methods need no
    // check of their own.
    if (joystick == nullptr || i >= joystick->axes.size()) {
        return 0.0f;
    }
    return joystick->axes[i];
}

// The font and the atlas texture for the cell height, or false.
bool GlyphSource(int size, TTF*& font, unsigned int& texture) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !rend->font) {
        return false;
    }
    // The font stays the renderer's; the caller only borrows it. Texture 0 is OpenGL's "no
    // texture", so it counts as failure.
    font = rend->font.get();
    texture = font->GetAtlasTexture(size);
    return texture != 0;
}

// from + (to - from) x (i / n), the step rounded to single precision as the
// lattice has always been built.
Point3d StepToward(const Point3d& from, const Point3d& to, int i, int n) {
    // The cast keeps i / n from being a whole-number division: step 2 of 8 is 0.25, not 0.
    const double k = static_cast<double>(i) / n;
    return {from.x + static_cast<float>((to.x - from.x) * k),
            from.y + static_cast<float>((to.y - from.y) * k),
            from.z + static_cast<float>((to.z - from.z) * k)};
}

} // namespace

TextGrid::TextGrid() {
    grid.columns = 32;
    grid.rows = 8;
    grid.cellWidth = 16;
    grid.cellHeight = 32;
}

bool TextGrid::Init() {
    grid.CalcSize();
    text.clear();
    // The 128 ASCII codes in order. Code 10 is the line break, so this makes two lines: codes 0 to
    // 9 and a blank, 11 cells, then codes 11 to 127 and a blank, 118 cells.
    for (int i = 0; i < 128; ++i) {
        text.push_back(static_cast<char>(i));
    }
    RebuildLines();
    blinkTimer.Start();
    return true;
}

void TextGrid::RebuildLines() {
    lines.clear();
    if (text.empty()) {
        return;
    }
    int j = 0;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines[j++] = current + " ";
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    lines[j] = current + " ";
}

// 0 means that there is no such line, since an existing one holds at least its blank.
int TextGrid::LineLength(int k) const {
    const auto it = lines.find(k);
    return it == lines.end() ? 0 : static_cast<int>(it->second.size());
}

// Adds the lengths of the lines above the caret's to its column. This needs lines in ascending
// order of key and in step with the text. With the caret past the last line the sum exceeds the
// text's size, which EditIndex bounds.
int TextGrid::UpdateCaretIndex() {
    int index = 0;
    const int caretLine = scrollLine + caretRow;
    for (auto it = lines.begin(); it != lines.end() && it->first < caretLine; ++it) {
        index += static_cast<int>(it->second.size());
    }
    caretIndex = index + caretColumn + scrollColumn;
    return caretIndex;
}

// Takes a position relative to the window, which may lie outside it: the window then scrolls. The
// row is settled before the column, because the column's limit is the length of the line landed
// on.
int TextGrid::SetCaret(double column, double row) {
    RebuildLines();
    const int n = static_cast<int>(lines.size());
    const int rows = grid.rows;
    const int columns = grid.columns;
    if (scrollLine + row > n) {
        caretRow = rows - 1;
        scrollLine = std::max(0, n - rows);
    } else if (scrollLine + row < 0) {
        caretRow = 0;
        scrollLine = 0;
    } else if (row >= rows) {
        caretRow = rows - 1;
        // PageDown passes scrollLine + 2 * rows + 1, so taking off rows + 1 leaves the old start
        // plus one page: with 8 rows and scrollLine 3, row is 20 and the window now starts at 11.
        // The old scrollLine has to be part of row, as it is replaced here and not added to.
        scrollLine = static_cast<int>(row - rows - 1);
    } else if (row < 0) {
        // Here row is negative and counts up from the window's top: scrollLine 10 and row -8 give
        // 2.
        scrollLine += static_cast<int>(row);
        caretRow = 0;
    } else {
        caretRow = static_cast<int>(row);
    }
    // A page jump near the top would otherwise scroll above the first line.
    scrollLine = std::max(scrollLine, 0);
    caretRow = std::max(caretRow, 0);

    const int m = LineLength(scrollLine + caretRow);
    // The furthest cell is the line's blank, at m - 1. With 32 columns and m of 40, the caret
    // takes column 31 and the window starts at 8, together cell 39.
    if (scrollColumn + column >= m) {
        if (m < columns) {
            caretColumn = m - 1;
            scrollColumn = 0;
        } else {
            caretColumn = columns - 1;
            scrollColumn = m - columns;
        }
    } else if (column < 0) {
        caretColumn = 0;
        scrollColumn = 0;
    } else {
        caretColumn = static_cast<int>(column);
    }
    // Past the last line there is no line end to stand on.
    caretColumn = std::max(caretColumn, 0);
    return UpdateCaretIndex();
}

void TextGrid::Refresh() {
    RebuildLines();
    UpdateCaretIndex();
}

// Takes a length rather than a line, so that a caller can measure before it changes the row or, as
// Backspace does, the text.
void TextGrid::CaretToLineEnd(int length) {
    if (length > grid.columns) {
        caretColumn = grid.columns - 1;
        scrollColumn = length - grid.columns;
    } else {
        caretColumn = std::max(length - 1, 0);
        scrollColumn = 0;
    }
}

// Changes the line only; the caller has to bring the column within the new line.
void TextGrid::RowUp() {
    if (caretRow > 0) {
        --caretRow;
    } else {
        scrollLine = std::max(scrollLine - 1, 0);
    }
}

// From a line's start the caret goes to the blank of the line above; at the start of the text it
// stays. Backspace relies on the rebuild here, as it has just shortened the text.
void TextGrid::MoveLeft() {
    RebuildLines();
    blinkTimer.Start();
    if (scrollColumn + caretColumn > 0) {
        if (caretColumn > 0) {
            SetCaret(caretColumn - 1, caretRow);
        } else {
            --scrollColumn;
        }
    } else {
        const int line = scrollLine + caretRow;
        if (line == 0) {
            return;
        }
        const int previous = LineLength(line - 1);
        RowUp();
        CaretToLineEnd(previous);
    }
    Refresh();
}

// The line's blank is its last cell, so from there the caret goes to the start of the next line,
// or stays on the last line. After InsertChar the rebuilt line is one cell longer, so there is
// room to step even from its former end.
void TextGrid::MoveRight() {
    RebuildLines();
    blinkTimer.Start();
    const int line = scrollLine + caretRow;
    if (scrollColumn + caretColumn < LineLength(line) - 1) {
        if (caretColumn < grid.columns - 1) {
            SetCaret(caretColumn + 1, caretRow);
        } else {
            ++scrollColumn;
        }
    } else if (line + 1 < static_cast<int>(lines.size())) {
        caretColumn = 0;
        scrollColumn = 0;
        if (caretRow < grid.rows - 1) {
            ++caretRow;
        } else {
            ++scrollLine;
        }
    }
    Refresh();
}

// Keeps the column unless the next line is too short for it: from column 9 to a line of 5 cells,
// the caret lands on cell 4, the blank.
void TextGrid::MoveDown() {
    RebuildLines();
    blinkTimer.Start();
    const int line = scrollLine + caretRow;
    if (line + 1 >= static_cast<int>(lines.size())) {
        return;
    }
    const int next = LineLength(line + 1);
    if (caretRow >= grid.rows - 1) {
        if (scrollColumn + caretColumn >= next) {
            CaretToLineEnd(next);
        }
        ++scrollLine;
    } else {
        ++caretRow;
        if (scrollColumn + caretColumn >= next) {
            CaretToLineEnd(next);
        }
    }
    Refresh();
}

void TextGrid::MoveUp() {
    RebuildLines();
    blinkTimer.Start();
    const int line = scrollLine + caretRow;
    if (line == 0) {
        return;
    }
    const int previous = LineLength(line - 1);
    RowUp();
    if (scrollColumn + caretColumn >= previous) {
        CaretToLineEnd(previous);
    }
    Refresh();
}

// Works in two steps in a scrolled line: first to the window's left edge, then, called again, to
// the line's start.
void TextGrid::Home() {
    if (caretColumn != 0) {
        caretColumn = 0;
    } else {
        scrollColumn = 0;
    }
    Refresh();
}

void TextGrid::End() {
    RebuildLines();
    CaretToLineEnd(LineLength(scrollLine + caretRow));
    Refresh();
}

void TextGrid::PageUp() {
    SetCaret(caretColumn, caretRow != 0 ? 0 : -grid.rows);
}

void TextGrid::PageDown() {
    if (caretRow == grid.rows - 1) {
        SetCaret(caretColumn, scrollLine + 2 * grid.rows + 1);
    } else {
        // Like PageUp: first to the last visible row.
        SetCaret(caretColumn, grid.rows - 1);
    }
}

// Bounds the index so that it can be used for inserting: text.size() itself is allowed and
// appends. For erasing, the caller still has to check against the size.
size_t TextGrid::EditIndex() const {
    if (caretIndex <= 0) {
        return 0;
    }
    return std::min(static_cast<size_t>(caretIndex), text.size());
}

// Inserts the first byte of input and ignores the rest.
void TextGrid::InsertChar(const std::string& input) {
    if (input.empty()) {
        return;
    }
    // caretIndex may be out of date, so it is recomputed before EditIndex reads it.
    Refresh();
    text.insert(EditIndex(), 1, input[0]);
    MoveRight();
}

void TextGrid::NewLine() {
    Refresh();
    text.insert(EditIndex(), 1, '\n');
    if (caretRow + 1 < grid.rows) {
        ++caretRow;
    } else {
        ++scrollLine;
    }
    caretColumn = 0;
    scrollColumn = 0;
    Refresh();
}

void TextGrid::Backspace() {
    Refresh();
    const size_t index = EditIndex();
    if (text.empty() || index == 0) {
        return;
    }
    // The previous line's length before the join: where the caret lands.
    const int line = scrollLine + caretRow;
    // Has to be measured before the erase. In "ab\ncd" with the caret on 'c', it is 3; the erase
    // joins the lines to "abcd", and the caret lands on column 2, again on 'c'.
    const int previous = LineLength(line - 1);
    text.erase(index - 1, 1);
    if (scrollColumn + caretColumn > 0) {
        MoveLeft();
        return;
    }
    RowUp();
    CaretToLineEnd(previous);
    Refresh();
}

// The caret stays where it is. On a line's blank the index is that of the '\n', so the next line
// is joined to this one.
void TextGrid::DeleteChar() {
    Refresh();
    const size_t index = EditIndex();
    if (index < text.size()) {
        text.erase(index, 1);
    }
    Refresh();
}

// Reads caretIndex as last computed, without a refresh. Just behind the text it gives a blank,
// further out '\0'.
char TextGrid::CharAtCaret() const {
    if (caretIndex < 0) {
        return text.empty() ? ' ' : text[0];
    }
    const size_t index = static_cast<size_t>(caretIndex);
    if (index < text.size()) {
        return text[index];
    }
    return index == text.size() ? ' ' : '\0';
}

bool TextGrid::SaveToFile() const {
    // Opening for writing empties an existing file at once, so a write that fails later does not
    // leave the old contents.
    FILE* file = std::fopen("trivex.txt", "wt");
    if (file == nullptr) {
        CorePrint("<Error> TextGrid::SaveToFile() - cannot open trivex.txt\n");
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing flushes what is still buffered, so an error may show only here. It is a statement of
    // its own so that the file is closed after a short write too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        CorePrint("<Error> TextGrid::SaveToFile() - writing trivex.txt failed\n");
        return false;
    }
    CorePrint("trivex.txt saved\n");
    return true;
}

void TextGrid::UpdateNormal() {
    Point3d across, up;
    Sub3(across, bottomRight, bottomLeft);
    Sub3(up, topLeft, bottomLeft);
    Cross3(normal, across, up);
    Normalize3(normal);
}

// Cells beyond a line's end or below the last line read as blanks, so the draw loops can cover the
// whole grid.
unsigned char TextGrid::CellByte(int row, int column) const {
    const auto it = lines.find(scrollLine + row);
    if (it == lines.end()) {
        return ' ';
    }
    const int index = scrollColumn + column;
    if (index < 0 || index >= static_cast<int>(it->second.size())) {
        return ' ';
    }
    // Unsigned, so that a byte above 127 does not turn negative where char is signed.
    return static_cast<unsigned char>(it->second[static_cast<size_t>(index)]);
}

// Restarts the timer only once a whole period has passed, and still returns the old time then. The
// arrow moves restart it as well, so that each begins a new period.
double TextGrid::BlinkElapsed() {
    blinkTimer.Stop();
    const double elapsed = blinkTimer.Elapsed();
    if (elapsed > blinkPeriod) {
        blinkTimer.Start();
    }
    return elapsed;
}

void TextGrid::Draw2D() {
    // A centred axis gives 16 columns, and one at 0.5 gives 25 + 16 = 41.
    grid.columns = static_cast<int>(Axis(2) * 50.0f + 16.0f);
    grid.rows = static_cast<int>(Axis(3) * 50.0f + 16.0f);
    grid.CalcSize();
    Refresh();
    const double elapsed = BlinkElapsed();

    const int cw = grid.cellWidth;
    const int ch = grid.cellHeight;
    TTF* font = nullptr;
    unsigned int texture = 0;
    if (!GlyphSource(ch, font, texture)) {
        return;
    }
    int width = 1, height = 1;
    CoreScreenSize(width, height);
    if (Rend* rend = CoreRenderer()) {
        rend->ForgetFrameColours();
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The origin is the grid's top left corner: rows go down into negative y, so with cells 32
    // high, row 2 spans -64 to -96.
    position2D = {Axis(0) * width, height - Axis(1) * height};
    glTranslated(position2D.x, position2D.y, 0.0);

    if (caretEnabled && elapsed < blinkOnTime) {
        const double x = cw * caretColumn + 1.0;
        Rend::SetLineWidth(1.0f);
        glBegin(GL_LINES);
        glVertex2d(x, -caretRow * ch);
        glVertex2d(x, -(caretRow + 1.0) * ch);
        glEnd();
    }

    const bool texturing = Rend::IsTexture2DEnabled();
    Rend::SetTexture2D(true);
    // Bound once for the whole grid, as OpenGL allows no binding between glBegin and glEnd.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int k = 0; k < grid.rows; ++k) {
        for (int j = 0; j < grid.columns; ++j) {
            float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
            font->GetGlyphUV(CellByte(k, j), ch, u1, v1, u2, v2);
            const double x1 = j * cw, x2 = (j + 1.0) * cw;
            const double top = -k * ch, bottom = -(k + 1.0) * ch;
            glTexCoord2f(u1, v2);
            glVertex2d(x1, bottom);
            glTexCoord2f(u1, v1);
            glVertex2d(x1, top);
            glTexCoord2f(u2, v1);
            glVertex2d(x2, top);
            glTexCoord2f(u2, v2);
            glVertex2d(x2, bottom);
        }
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Leaves texturing as the caller had it.
    if (!texturing) {
        Rend::SetTexture2D(false);
    }
    glPopMatrix();
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TextGrid::Draw3D() {
    grid.columns = 16;
    grid.rows = 8;
    Refresh();
    const double elapsed = BlinkElapsed();
    UpdateNormal();

    const int columns = grid.columns;
    const int rows = grid.rows;
    // Lattice point (i, j): row i of rows + 1, column j of columns + 1.
    std::vector<Point3d> lattice;
    // Cells need one more point than their number each way: 9 x 17 = 153 for 8 rows of 16.
    // Neighbouring cells share these points, so rounding opens no gaps between them. Going along
    // both side edges first, then across, also suits corners that form no rectangle.
    lattice.reserve(static_cast<size_t>((rows + 1) * (columns + 1)));
    for (int i = 0; i <= rows; ++i) {
        const Point3d left = StepToward(topLeft, bottomLeft, i, rows);
        const Point3d right = StepToward(topRight, bottomRight, i, rows);
        for (int j = 0; j <= columns; ++j) {
            lattice.push_back(StepToward(left, right, j, columns));
        }
    }
    auto at = [&](int i, int j) -> const Point3d& {
        return lattice[static_cast<size_t>(i * (columns + 1) + j)];
    };

    TTF* font = nullptr;
    unsigned int texture = 0;
    if (!GlyphSource(grid.cellHeight, font, texture)) {
        return;
    }
    glPointSize(2.0f);
    if (Rend* rend = CoreRenderer()) {
        rend->ForgetFrameColours();
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // OpenGL applies the last call to the vertices first: the panel is shifted, then turned about
    // x, then about y, so the shift follows the turned axes.
    glRotated(Axis(2) * 100.0, 0.0, 1.0, 0.0);
    glRotated(Axis(3) * -100.0, 1.0, 0.0, 0.0);
    offset3D = {Axis(0) * 2.0, Axis(1) * -2.0, 0.0};
    glTranslated(offset3D.x, offset3D.y, offset3D.z);

    // A caret left outside this grid by a larger 2D grid has no lattice cell.
    const bool caretInside =
        caretRow >= 0 && caretRow < rows && caretColumn >= 0 && caretColumn <= columns;
    // Column may equal columns, the lattice's right edge, but row may not equal rows, since the
    // line runs down to the point at caretRow + 1.
    if (caretEnabled && elapsed < blinkOnTime && caretInside) {
        // Raises the caret a fiftieth of the normal off the panel, so that it does not share a
        // depth with the glyph quads.
        const Point3d lift = {normal.x / 50.0, normal.y / 50.0, normal.z / 50.0};
        const Point3d& a = at(caretRow, caretColumn);
        const Point3d& b = at(caretRow + 1, caretColumn);
        Rend::SetLineWidth(2.0f);
        glBegin(GL_LINES);
        glVertex3d(a.x + lift.x, a.y + lift.y, a.z + lift.z);
        glVertex3d(b.x + lift.x, b.y + lift.y, b.z + lift.z);
        glEnd();
    }

    const bool texturing = Rend::IsTexture2DEnabled();
    Rend::SetTexture2D(true);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    for (int k = 0; k < rows; ++k) {
        for (int j = 0; j < columns; ++j) {
            float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
            font->GetGlyphUV(CellByte(k, j), grid.cellHeight, u1, v1, u2, v2);
            const Point3d& tl = at(k, j);
            const Point3d& bl = at(k + 1, j);
            const Point3d& br = at(k + 1, j + 1);
            const Point3d& tr = at(k, j + 1);
            glTexCoord2f(u1, v1);
            glVertex3d(tl.x, tl.y, tl.z);
            glTexCoord2f(u1, v2);
            glVertex3d(bl.x, bl.y, bl.z);
            glTexCoord2f(u2, v2);
            glVertex3d(br.x, br.y, br.z);
            glTexCoord2f(u2, v1);
            glVertex3d(tr.x, tr.y, tr.z);
        }
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!texturing) {
        Rend::SetTexture2D(false);
    }
    glPopMatrix();
    glFinish();
    glBindTexture(GL_TEXTURE_2D, 0);
}

#pragma once

#include "framework/Timer.h"
#include "render/Grid2I.h"
#include "render/VectorOps.h"

#include <map>
#include <string>

// A character grid with a small text editor behind it: the text split into
// lines, a blinking caret, scrolling by lines and columns, editing, a dump
// to "trivex.txt", and drawing of the visible window as textured glyph quads
// with the fixed-function pipeline, flat (Draw2D) or on a plane (Draw3D).
// Position, grid size and tilt follow the first four joystick axes. Main
// thread only; the draws need the OpenGL context.
//
// Line k of the map is the k-th '\n'-separated piece of the text plus one
// space, so a map line is as long as the text bytes it stands for with its
// line end, and the caret index is the sum of the map lines above the
// caret's line plus the scroll column plus the caret column.
class TextGrid {
public:
    TextGrid();

    // Grid size from its cells, the text of bytes 0 to 127, blink timer on.
    bool Init();
    void RebuildLines();
    int UpdateCaretIndex();
    // Places the caret at (column, row) relative to the scroll position,
    // clamped to the text; answers the caret index.
    int SetCaret(double column, double row);

    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    void Home();
    void End();
    void PageUp();
    void PageDown();

    // Inserts the first byte of text at the caret and moves right.
    void InsertChar(const std::string& text);
    void NewLine();
    void Backspace();
    void DeleteChar();
    // The byte at the caret; a space at the end of the text.
    char CharAtCaret() const;

    // Writes the text to "trivex.txt" in the current directory; false (with
    // an error logged) when the file cannot be written.
    bool SaveToFile() const;
    void UpdateNormal();
    void Draw2D();
    void Draw3D();

    // Length of map line k, 0 when there is none.
    int LineLength(int k) const;

    Point2d position2D;
    Point3d offset3D;
    Grid2I grid;
    std::string text;
    std::map<int, std::string> lines;
    bool caretEnabled = true;
    int caretColumn = 0;
    int caretRow = 0;
    Timer blinkTimer;
    float blinkOnTime = 0.5f;
    float blinkPeriod = 1.0f;
    int scrollColumn = 0;
    int scrollLine = 0;
    int caretIndex = 0;
    Point3d topLeft{-1.0, 1.0, 0.0};
    Point3d topRight{1.0, 1.0, 0.0};
    Point3d bottomLeft{-1.0, -1.0, 0.0};
    Point3d bottomRight{1.0, -1.0, 0.0};
    Point3d normal;

private:
    // Refreshes the lines and the caret index after the caret or the text
    // moved without SetCaret.
    void Refresh();
    // The caret to the end of a line of the given length, scrolling it into
    // view when it is longer than the grid.
    void CaretToLineEnd(int length);
    // One row up, scrolling at the top row.
    void RowUp();
    // The caret index limited to the text.
    size_t EditIndex() const;
    // The byte shown in cell (row, column) of the visible window.
    unsigned char CellByte(int row, int column) const;
    // Stops the blink timer to read it; restarts it after a full period.
    double BlinkElapsed();
};

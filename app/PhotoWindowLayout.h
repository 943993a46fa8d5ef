#pragma once

#include "app/ChildPlacement.h"
#include "widgets/GLButton.h"

#include <array>

// Where a child of the photo window lies (ChildPlacement: fractions of the
// window's client rectangle).
using PhotoPlacement = ChildPlacement;

struct PhotoWindowPlaces {
    PhotoPlacement table, preview, add, remove, fullscreen;
};

// The photo window's children in a client rectangle of widthPx x heightPx
// pixels: the table (0.02, 0.075, 0.48, 0.96) beside the preview (0.51,
// 0.075, 0.98, 0.96) under a row of buttons from 0.02 to 0.058 down, "Add
// Photo" from 0.02 to 0.18 across, "Remove Photo" from 0.2 to 0.38 and
// "Fullscreen" from 0.4 to 0.48; in full-window mode the preview over (0.02,
// 0.02, 0.98, 0.96) and its button from 0.84 to 0.98. A button smaller than
// the room of its caption (rooms: add, remove, fullscreen) grows to it,
// the buttons right of it moved along 0.02 apart, and a row made deeper
// takes the table and the preview down with it, 0.017 below it; nothing
// passes 0.98 across. A pixel is kept spare on each side of a room. A
// table whose texts need more than its place (tableNeedPx across) is made
// as wide as they need, the preview taking the rest beside it, as far as the
// preview keeps kPreviewShare of the width.
PhotoWindowPlaces LayOutPhotoWindow(double widthPx, double heightPx, bool fullscreen,
                                    const std::array<CaptionRoom, 3>& rooms,
                                    double tableNeedPx = 0.0);

// The least share of the client's width the preview keeps beside a table
// made wider: little enough that on the smallest screen the file names
// keep what tells them apart and a readable piece around it.
inline constexpr double kPreviewShare = 0.15;

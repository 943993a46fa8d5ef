#include "app/PhotoWindowLayout.h"
#include "tests/app/ExpectPlacement.h"

#include <gtest/gtest.h>

// A client of 1000 x 500 pixels: a room of n pixels takes (n + 2) / 1000 of
// the width and (n + 2) / 500 of the height.
TEST(PhotoWindowLayout, ButtonsGrowToTheirCaptionsAndTheRestMovesAlong) {
    const CaptionRoom none{};
    // Rooms the given places hold: nothing moves.
    for (const bool full : {false, true}) {
        const PhotoWindowPlaces places = LayOutPhotoWindow(1000, 500, full, {none, none, none});
        ExpectPlace(places.table, {0.02, 0.075, 0.48, 0.96}, "table");
        ExpectPlace(places.preview,
                    full ? PhotoPlacement{0.02, 0.02, 0.98, 0.96}
                         : PhotoPlacement{0.51, 0.075, 0.98, 0.96},
                    "preview");
        ExpectPlace(places.add, {0.02, 0.02, 0.18, 0.058}, "add");
        ExpectPlace(places.remove, {0.2, 0.02, 0.38, 0.058}, "remove");
        ExpectPlace(places.fullscreen,
                    full ? PhotoPlacement{0.84, 0.02, 0.98, 0.058}
                         : PhotoPlacement{0.4, 0.02, 0.48, 0.058},
                    "fullscreen");
    }
    // "Fullscreen" needs 138 px: wider, from where it starts; 28 px high:
    // the row 0.06 deep, the table and preview 0.017 below it.
    PhotoWindowPlaces places =
        LayOutPhotoWindow(1000, 500, false, {none, none, CaptionRoom{138.0, 28.0}});
    ExpectPlace(places.fullscreen, {0.4, 0.02, 0.54, 0.08}, "a wider, deeper fullscreen");
    ExpectPlace(places.add, {0.02, 0.02, 0.18, 0.08}, "add in the deeper row");
    ExpectPlace(places.table, {0.02, 0.097, 0.48, 0.96}, "table below the row");
    ExpectPlace(places.preview, {0.51, 0.097, 0.98, 0.96}, "preview below the row");
    // In full-window mode it grows to the left of the window's edge.
    places = LayOutPhotoWindow(1000, 500, true, {none, none, CaptionRoom{198.0, 0.0}});
    ExpectPlace(places.fullscreen, {0.78, 0.02, 0.98, 0.058}, "windowed, to the left");
    // A wider "Add Photo" moves the others along, 0.02 apart.
    places = LayOutPhotoWindow(1000, 500, false, {CaptionRoom{298.0, 0.0}, none, none});
    ExpectPlace(places.add, {0.02, 0.02, 0.32, 0.058}, "a wider add");
    ExpectPlace(places.remove, {0.34, 0.02, 0.52, 0.058}, "remove moved along");
    ExpectPlace(places.fullscreen, {0.54, 0.02, 0.62, 0.058}, "fullscreen moved along");
    // Nothing passes the window's right margin.
    places = LayOutPhotoWindow(1000, 500, false, {none, CaptionRoom{898.0, 0.0}, none});
    EXPECT_EQ(places.remove.x2, 0.98);
    EXPECT_EQ(places.fullscreen.x1, 0.98);
}

// A table whose texts need more than its place grows to what they need
// (a pixel spare each side), the preview beside it taking the rest, as far
// as the preview keeps kPreviewShare of the width.
TEST(PhotoWindowLayout, ATableWhoseTextsNeedMoreGrowsBesideThePreview) {
    const CaptionRoom none{};
    PhotoWindowPlaces places = LayOutPhotoWindow(1000, 500, false, {none, none, none}, 400.0);
    ExpectPlace(places.table, {0.02, 0.075, 0.48, 0.96}, "room enough: the usual place");
    places = LayOutPhotoWindow(1000, 500, false, {none, none, none}, 558.0);
    ExpectPlace(places.table, {0.02, 0.075, 0.58, 0.96}, "a wider table");
    ExpectPlace(places.preview, {0.61, 0.075, 0.98, 0.96}, "the preview beside it");
    places = LayOutPhotoWindow(1000, 500, false, {none, none, none}, 5000.0);
    ExpectPlace(places.table, {0.02, 0.075, 0.8, 0.96}, "no wider than the preview allows");
    ExpectPlace(places.preview, {0.83, 0.075, 0.98, 0.96}, "the preview keeps its share");
    // In full-window mode the preview covers the window still.
    places = LayOutPhotoWindow(1000, 500, true, {none, none, none}, 558.0);
    ExpectPlace(places.preview, {0.02, 0.02, 0.98, 0.96}, "full window");
}

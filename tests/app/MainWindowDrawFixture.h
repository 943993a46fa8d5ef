#pragma once

#include "app/GLRhizodesk.h"
#include "app/KelvaraApp.h"
#include "tests/support/ScreenDrawFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GLChildWindow;
class GLDropdown;
class GLLabel;

class Core;
class Rend;
class Vextra;

// The application started on a render fixture's Core and Rend with a shell
// of their own, as the program starts it; null (with a failure) when its
// Init fails or it opens no grow log.
std::unique_ptr<KelvaraApp> StartKelvaraApp(Core& core, Rend& rend, Vextra& shell);

// The main window as the application shows it on a Screen (a
// ScreenDrawFixtureOf), over a grow log in the fixture's data folder, drawn
// frame by frame and read back from the framebuffer.
template <class Screen>
class MainWindowDrawFixtureOf : public Screen {
protected:
    using Screen::C;
    using Screen::Clear;
    using Screen::InkOf;
    using Screen::InkOver;
    using Screen::kFrameW;
    using Screen::LineShownAt;
    using Screen::MatchTextAt;
    using Screen::MostCommonColour;
    using Screen::Px;
    using Screen::Py;
    using Screen::R;
    using Screen::Read;
    using Screen::ShowsText;
    using typename Screen::Ink;
    using typename Screen::TextMatch;

    void SetUp() override;
    void TearDown() override;

    // Stores the record through the window's store, then reloads the window.
    void AddStrain(const std::string& name, int floweringWeeks = 0);
    Plant AddPlant(Plant plant);
    // A plant of that name and strain stored and selected, its grid laid out
    // by a frame.
    Plant AddSelectedPlant(const std::string& name, const std::string& strain = "");
    // One frame as the program runs it: the application's update, the
    // window's mouse pass (nothing pressed), then the window drawn; read
    // back.
    std::vector<uint8_t> DrawFrame();

    // The pixels a widget covered when last drawn: left and top the first
    // inside it, right and bottom the first outside.
    struct Box {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    static Box BoxOf(const GLChildWindow& widget);

    // The grid's read-only value of the row with that caption, or null.
    GLLabel* ValueLabel(const std::string& caption) const;
    // The size, from size down to 8 px, at which the drawn frame shows the
    // whole text on one line left-aligned in the widget's box, centred on
    // its middle, as the font draws it, the text drawn in colour over the
    // box's fill (taken 3 px inside its left edge); 0 when it shows it at
    // none (the text is shortened, cut or elsewhere).
    // What ink of a text in colour is in the frame over the widget's box: a
    // pixel past half way from the box's fill (the colour most of it has)
    // to the colour (InkOver).
    std::function<bool(const RGBA&)> TextInkOver(const std::vector<uint8_t>& px,
                                                 const GLChildWindow& widget,
                                                 const GLColor& colour) const;
    int ShownWholeAt(const std::vector<uint8_t>& px, const GLChildWindow& widget,
                     const std::string& text, int size, const GLColor& colour, double paddingPx);
    // The same for a label's own text, from its size, in its colour.
    int ShownWholeAt(const std::vector<uint8_t>& px, const GLLabel& label);

    // What the open list shows of the item at index, as the font draws it
    // (LineShownAt) and as its row's room cuts it at each size
    // (ElideKeepingFirstWord with what it shares with the other items): the
    // line, empty when the row shows none of those; its size in size.
    std::string ShownListItem(const std::vector<uint8_t>& px, const GLDropdown& list, int index,
                              int* size = nullptr);
    // The cells an item of the open list has at a size.
    size_t ListItemCells(const GLDropdown& list, int size);

    std::unique_ptr<KelvaraApp> app;
    GLRhizodesk* window = nullptr;
};

// On the program's 1600 x 1000 screen.
using MainWindowDrawTest = MainWindowDrawFixtureOf<ScreenDrawFixture>;

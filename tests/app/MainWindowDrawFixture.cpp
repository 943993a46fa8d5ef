/*
 * Starts the application on a test screen, stores records in it, draws its main window and works
 * out from the pixels which text is showing. Text is recognised by matching candidate lines in the
 * font at falling sizes against the ink in a widget's box. The pixel helpers also use the widget's
 * present position, so the pixels must come from a frame drawn since the layout last changed.
 */
#include "tests/app/MainWindowDrawFixture.h"

#include "framework/core/Core.h"
#include "framework/platform/CoreSDL.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "ui/GLChildWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

std::unique_ptr<KelvaraApp> StartKelvaraApp(Core& core, Rend& rend, Vextra& shell) {
    AppContext context;
    context.core = &core;
    context.coreSDL = core.coreSDL.get();
    context.rend = &rend;
    context.vextra = &shell;
    auto app = std::make_unique<KelvaraApp>(context);
    // The order matters: the window is asked for only after Init succeeds, and its store only once
    // the window exists. Later helpers dereference both unchecked.
    if (!app->Init() || app->MainWindow() == nullptr || app->MainWindow()->plantStore == nullptr) {
        ADD_FAILURE() << "the application did not start on a grow log";
        return nullptr;
    }
    return app;
}

template <class Screen>
void MainWindowDrawFixtureOf<Screen>::SetUp() {
    Screen::SetUp();
    // A fatal failure in the base SetUp ends only that function, so without this check the
    // application would start on a half-built screen.
    if (this->HasFatalFailure()) {
        return;
    }
    app = StartKelvaraApp(C(), R(), this->AddShell());
    ASSERT_NE(app, nullptr);
    window = app->MainWindow();
}

template <class Screen>
void MainWindowDrawFixtureOf<Screen>::TearDown() {
    window = nullptr;
    Screen::TearDown();
    app.reset();
}

template <class Screen>
void MainWindowDrawFixtureOf<Screen>::AddStrain(const std::string& name, int floweringWeeks) {
    Strain strain;
    strain.Name = name;
    strain.FloweringWeeks = floweringWeeks;
    ASSERT_TRUE(window->plantStore->AddStrain(strain));
    window->Reload();
}

template <class Screen>
Plant MainWindowDrawFixtureOf<Screen>::AddPlant(Plant plant) {
    // This saves a copy, so callers go on with the returned plant and its UUID. ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(plant.Save(*window->plantStore));
    window->Reload();
    return plant;
}

template <class Screen>
std::vector<uint8_t> MainWindowDrawFixtureOf<Screen>::DrawFrame() {
    app->Update(0.0);
    window->MouseProcessing();
    Clear();
    window->Draw(0.0, 0.0);
    return Read();
}

template <class Screen>
Plant MainWindowDrawFixtureOf<Screen>::AddSelectedPlant(const std::string& name,
                                                        const std::string& strain) {
    Plant plant;
    plant.Name = name;
    plant.Strain = strain;
    plant = AddPlant(plant);
    EXPECT_TRUE(window->SelectPlant(plant.UUID)) << name;
    DrawFrame();
    return plant;
}

template <class Screen>
typename MainWindowDrawFixtureOf<Screen>::Box
MainWindowDrawFixtureOf<Screen>::BoxOf(const GLChildWindow& widget) {
    // Rounding all four edges up keeps the box half open: edges at 10.2 and 50.0 give 11 and 50,
    // so columns 11 to 49 belong to it.
    return {static_cast<int>(std::ceil(Px(widget.x1))), static_cast<int>(std::ceil(Py(widget.y1))),
            static_cast<int>(std::ceil(Px(widget.x2))), static_cast<int>(std::ceil(Py(widget.y2)))};
}

template <class Screen>
GLLabel* MainWindowDrawFixtureOf<Screen>::ValueLabel(const std::string& caption) const {
    for (const PropertyGridRow& row : window->propertyGrid->rows) {
        if (row.label != nullptr && row.label->text == caption) {
            // The first row with the caption decides. An editor that is not a label gives null,
            // the same result as a missing caption.
            return dynamic_cast<GLLabel*>(row.editor);
        }
    }
    return nullptr;
}

template <class Screen>
std::function<bool(const RGBA&)> MainWindowDrawFixtureOf<Screen>::TextInkOver(
    const std::vector<uint8_t>& px, const GLChildWindow& widget, const GLColor& colour) const {
    const Box box = BoxOf(widget);
    const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    const RGBA pen{channel(colour.r), channel(colour.g), channel(colour.b), 255};
    // The fill: the colour most of the box's inside has.
    const RGBA under =
        MostCommonColour(px, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    return InkOver(under, pen);
}

template <class Screen>
int MainWindowDrawFixtureOf<Screen>::ShownWholeAt(const std::vector<uint8_t>& px,
                                                  const GLChildWindow& widget,
                                                  const std::string& text, int size,
                                                  const GLColor& colour, double paddingPx) {
    const Box box = BoxOf(widget);
    const auto ink = TextInkOver(px, widget, colour);
    const auto fontInk = InkOver({0, 0, 0, 255}, {255, 255, 255, 255});
    // Inside the box's outline (half of its 4 px lie within the box).
    const Ink drawn = InkOf(px, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3, ink);
    if (!drawn.Any()) {
        return 0;
    }
    // The frame is 2 units wide, so this adds half the padding: 10 on a 1600 px frame is 0.00625
    // units, or 5 px.
    const double x = widget.x1 + paddingPx / kFrameW;
    TTF& font = *R().font;
    for (int s = size; s >= 8; --s) {
        // Only sizes whose line is about as wide as the drawn ink.
        const int cell = font.GetCellWidth(s);
        const int line = static_cast<int>(text.size()) * cell;
        // Ten characters in 9 px cells make 90 px, tried only if the drawn ink is 72 to 108 px
        // wide. Ink need not fill its end cells.
        if (std::abs(line - drawn.Width()) > 2 * cell) {
            continue;
        }
        const TextMatch match =
            MatchTextAt(px, text, s, x, (widget.y1 + widget.y2) / 2.0, ink, fontInk);
        // Matched where the drawn ink is, and nothing of it beyond.
        if (ShowsText(match) && match.ink.left <= drawn.left + 1 &&
            match.ink.right >= drawn.right - 1) {
            return s;
        }
    }
    return 0;
}

template <class Screen>
int MainWindowDrawFixtureOf<Screen>::ShownWholeAt(const std::vector<uint8_t>& px,
                                                  const GLLabel& label) {
    return ShownWholeAt(px, label, label.text, label.fontSize, *label.textColor, label.padding);
}

template <class Screen>
size_t MainWindowDrawFixtureOf<Screen>::ListItemCells(const GLDropdown& list, int size) {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    list.GetListRect(l, t, r, b);
    // The padding counts both sides together. A list 0.25 units wide on a 1600 px frame is 200 px;
    // less 10 that is 190, or 21 cells of 9 px.
    const double roomPx = (r - l) * kFrameW / 2.0 - list.textPadding;
    return static_cast<size_t>(std::floor(roomPx / R().font->GetCellWidth(size)));
}

template <class Screen>
std::string MainWindowDrawFixtureOf<Screen>::ShownListItem(const std::vector<uint8_t>& px,
                                                           const GLDropdown& list, int index,
                                                           int* size) {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    list.GetListRect(l, t, r, b);
    const double rowH = list.y1 - list.y2;
    // Rows are as high as the closed box and y falls downwards: with scrollIndex 3, item 5 starts
    // two rows below the list's top.
    const double top = t - (index - list.scrollIndex) * rowH;
    const int y1 = static_cast<int>(std::ceil(Py(top)));
    const int y2 = static_cast<int>(std::floor(Py(top - rowH)));
    const int x1 = static_cast<int>(std::ceil(Px(l)));
    const int x2 = static_cast<int>(std::floor(Px(r)));
    const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
    const GLColor& colour = *list.textColor;
    // The fill is sampled in this very row, 6 px from its right edge, so the item's text must not
    // reach that pixel.
    const auto ink = InkOver(this->At(px, x2 - 6, (y1 + y2) / 2),
                             {channel(colour.r), channel(colour.g), channel(colour.b), 255});
    const Ink drawn = InkOf(px, x1 + 3, y1 + 3, x2 - 3, y2 - 3, ink);
    if (!drawn.Any()) {
        return {};
    }
    const std::vector<std::string>& items = list.GetItems();
    const std::vector<std::string_view> keys(items.begin(), items.end());
    const std::vector<SharedEnds> ends = SharedWithNeighbours(keys);
    const auto i = static_cast<size_t>(index);
    const auto shownAt = [&](int s) {
        // A smaller size fits more cells, so the cut is worked out anew for each size tried.
        return ElideKeepingFirstWord(items[i], ends[i], ListItemCells(list, s));
    };
    // As LineShownAt, but a short item's pen between two pixels smears a
    // few more edge pixels than ShowsText allows it; another size or a cut
    // differs in far more.
    const auto fontInk = InkOver({0, 0, 0, 255}, {255, 255, 255, 255});
    for (int s = list.ItemFontSize(); s >= kReadableFloorPx; --s) {
        const std::string line = shownAt(s);
        const TextMatch match = MatchTextAt(px, line, s, l + list.textPadding / kFrameW,
                                            top - rowH / 2.0, ink, fontInk);
        // The second test lets one pixel in 25 differ: ink of 200 by 12 px is 2400 pixels, which
        // allows 96.
        const bool whole =
            ShowsText(match) ||
            (match.ink.Any() && match.differing * 25 <= match.ink.Width() * match.ink.Height());
        // Ink running on past the match means the row shows more than this line, so the size is
        // refused.
        if (whole && match.ink.right >= drawn.right - 1) {
            if (size != nullptr) {
                *size = s;
            }
            return line;
        }
    }
    if (size != nullptr) {
        *size = 0;
    }
    return {};
}

// The template's bodies are in this source file, so a screen type without an instantiation here
// would fail to link in the tests.
template class MainWindowDrawFixtureOf<ScreenDrawFixture>;
template class MainWindowDrawFixtureOf<ScreenDrawFixtureOf<960, 1000>>;
template class MainWindowDrawFixtureOf<SmallScreenDrawFixture>;

// The widgets' drawing, read back from the framebuffer: a 256 x 256 render
// fixture with the test font.
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "tests/support/RenderFixture.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLLabel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLToggleButton.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetStyles.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

class WidgetDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        AddShell(); // the keyboard focus is the shell's
    }
    // Normalised coordinates to pixel columns and rows (from the top).
    static int Px(double x) { return static_cast<int>(std::floor((x + 1.0) / 2.0 * kWidth)); }
    static int Py(double y) { return static_cast<int>(std::floor((1.0 - y) / 2.0 * kHeight)); }
};

// A button from pixel 40 to 216 across and 40 to 120 down, without a caption.
class ButtonDrawTest : public WidgetDrawTest {
protected:
    void SetUp() override {
        WidgetDrawTest::SetUp();
        ASSERT_TRUE(button.Init());
        button.caption.clear();
    }
    void TearDown() override {
        button.Destroy();
        WidgetDrawTest::TearDown();
    }
    std::vector<uint8_t> DrawButton(double ox = 0.0) {
        Clear();
        button.Draw(X(40), Y(40), X(216), Y(120), ox, 0.0);
        return Read();
    }
    GLButton button{3};
};

TEST_F(ButtonDrawTest, FaceAndBorderInTheirThreeStates) {
    auto px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 128, 80), 153, 77, 0));   // face (0.6, 0.3, 0)
    EXPECT_TRUE(IsRgb(At(px, 41, 80), 128, 128, 128)); // border, its inner half
    EXPECT_TRUE(IsRgb(At(px, 128, 41), 128, 128, 128));
    EXPECT_TRUE(IsRgb(At(px, 38, 80), 0, 0, 0)); // the clip keeps the outer half off
    EXPECT_TRUE(IsRgb(At(px, 128, 122), 0, 0, 0));

    // Hovered: the hover colour, never the focus colour, which marks only
    // the widget that has the keys.
    button.hovered = true;
    px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 128, 80), 173, 97, 20)); // face brightened by 0.08
    EXPECT_TRUE(IsColor(At(px, 41, 80), ThemeHoverColor()));

    button.pressed = true;
    px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 128, 80), 204, 204, 0)); // pressed face
    EXPECT_TRUE(IsRgb(At(px, 214, 80), 255, 255, 0)); // pressed border

    // Focus alone brightens the face too, and its border is the focus
    // colour, hovered or not.
    button.pressed = false;
    button.hovered = false;
    button.TakeFocus(false);
    px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 128, 80), 173, 97, 20));
    EXPECT_TRUE(IsRgb(At(px, 41, 80), 255, 255, 0));
    button.hovered = true;
    EXPECT_TRUE(IsRgb(At(DrawButton(), 41, 80), 255, 255, 0));
}

// A button that takes no clicks looks it: its face and border faded and its
// caption in the face's own colour, whatever hover or press state it was
// left in; the caption still reads.
TEST_F(ButtonDrawTest, AnInactiveButtonIsDrawnFaded) {
    button.caption = "OK";
    *button.textColor = GLColor(1.0f, 1.0f, 1.0f, 1.0f);
    const auto captionPixels = [this](const std::vector<uint8_t>& px, int r, int g, int b) {
        return Count(px, 90, 50, 166, 110, [&](const RGBA& p) {
            return std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8;
        });
    };
    ASSERT_GT(captionPixels(DrawButton(), 255, 255, 255), 20);
    button.active = false;
    for (const bool touched : {false, true}) {
        SCOPED_TRACE(touched ? "hovered and pressed" : "at rest");
        button.hovered = touched;
        button.pressed = touched;
        const auto px = DrawButton();
        EXPECT_TRUE(IsRgb(At(px, 128, 52), 61, 31, 0)); // face (0.6, 0.3, 0) at 0.4
        // The border (0.5, 0.5, 0.5) at 0.4, over that face.
        EXPECT_TRUE(IsRgb(At(px, 41, 80), 88, 69, 51));
        EXPECT_EQ(captionPixels(px, 255, 255, 255), 0);
        EXPECT_GT(captionPixels(px, 153, 77, 0), 20);
    }
}

TEST_F(ButtonDrawTest, AStyledButtonHovered) {
    ApplyDialogButtonStyle(&button);
    auto px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 128, 80), 38, 59, 92)); // face (0.15, 0.23, 0.36)
    EXPECT_TRUE(IsColor(At(px, 41, 80), ThemeBorderColor()));
    button.hovered = true;
    // The preset writes the hover face but leaves it unused: brightened.
    px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 128, 80), 59, 79, 112));
    EXPECT_TRUE(IsColor(At(px, 41, 80), ThemeHoverColor()));
    button.useFaceHoverColor = true;
    EXPECT_TRUE(IsRgb(At(DrawButton(), 128, 80), 66, 102, 153)); // (0.26, 0.4, 0.6)
}

TEST_F(ButtonDrawTest, DrawnAtItsOffsetButStoredWhereItIs) {
    const auto px = DrawButton(X(20) - X(0));
    EXPECT_TRUE(IsRgb(At(px, 61, 80), 128, 128, 128)); // the left border moved by 20
    EXPECT_TRUE(IsRgb(At(px, 55, 80), 0, 0, 0));
    EXPECT_DOUBLE_EQ(button.x1, X(40));
    EXPECT_DOUBLE_EQ(button.x2, X(216));
}

TEST_F(ButtonDrawTest, CaptionIsDrawnInsideTheFace) {
    button.caption = "OK";
    const auto px = DrawButton();
    // Dark text pixels in the middle of the face, none outside the button.
    const int text = Count(px, 90, 50, 166, 110, [](const RGBA& p) { return p.r < 60; });
    EXPECT_GT(text, 20);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    EXPECT_GE(l, 40);
    EXPECT_LE(r, 216);
}

TEST_F(ButtonDrawTest, ImageStretchedOverTheFace) {
    // A 2 x 1 image: red on the left, blue on the right.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    const uint8_t data[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::copy(std::begin(data), std::end(data), pixels);
    const std::string path = (temp_ / "two.bmp").string();
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);

    button.smoothImage = false;
    ASSERT_TRUE(button.SetImage(path));
    EXPECT_TRUE(button.imageLoaded);
    EXPECT_TRUE(button.imageVisible);
    EXPECT_EQ(button.imageWidth, 2);
    EXPECT_EQ(button.imagePath, path);
    const auto px = DrawButton();
    EXPECT_TRUE(IsRgb(At(px, 80, 80), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 180, 80), 0, 0, 255));
    button.ReleaseTexture();
    EXPECT_EQ(button.imageTexture, 0u);
    EXPECT_TRUE(button.imagePath.empty());
    EXPECT_TRUE(IsRgb(At(DrawButton(), 80, 80), 153, 77, 0));
}

TEST_F(WidgetDrawTest, ToggleFaceFollowsTheStateAndTheIndicatorShowsIt) {
    GLToggleButton toggle(4);
    ASSERT_TRUE(toggle.Init());
    toggle.caption.clear();
    toggle.showStateText = false;
    const auto draw = [&] {
        Clear();
        toggle.Draw(X(40), Y(40), X(216), Y(120), 0.0, 0.0);
        return Read();
    };
    auto px = draw();
    EXPECT_TRUE(IsRgb(At(px, 150, 80), 115, 51, 51)); // off (0.45, 0.2, 0.2)
    EXPECT_TRUE(IsRgb(At(px, 55, 80), 217, 77, 77));  // off indicator (0.85, 0.3, 0.3)
    toggle.SetChecked(true, false);
    px = draw();
    EXPECT_TRUE(IsRgb(At(px, 150, 80), 26, 140, 64)); // on (0.1, 0.55, 0.25)
    // The cross runs through the indicator's middle (pixels 42 to 68).
    EXPECT_TRUE(IsRgb(At(px, 55, 80), 0, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 50, 80), 51, 242, 89)); // on indicator (0.2, 0.95, 0.35)
    // Hovered: (0.16, 0.68, 0.32), brightened as every hovered face.
    toggle.hovered = true;
    EXPECT_TRUE(IsRgb(At(draw(), 150, 80), 61, 194, 102));
    toggle.Destroy();
}

// A field from pixel 40 to 216 across and 100 to 140 down, text size 20,
// text of spaces so that only the caret and the selection show.
class TextFieldDrawTest : public WidgetDrawTest {
protected:
    void SetUp() override {
        WidgetDrawTest::SetUp();
        ASSERT_TRUE(input.Init());
        input.fontSize = 20;
        input.caretBlink = false;
        input.drawBorder = false;
        input.SetText("        ", false);
        cell = R().font->GetCellWidth(20);
    }
    void TearDown() override {
        input.Destroy();
        WidgetDrawTest::TearDown();
    }
    std::vector<uint8_t> DrawField() {
        Clear();
        input.Draw(X(40), Y(100), X(216), Y(140), 0.0, 0.0);
        return Read();
    }
    // Columns in the row between from and to whose pixel passes the test.
    std::vector<int> Columns(const std::vector<uint8_t>& px, int row,
                             const std::function<bool(const RGBA&)>& test) const {
        std::vector<int> found;
        for (int x = 40; x < 216; ++x) {
            if (test(At(px, x, row))) {
                found.push_back(x);
            }
        }
        return found;
    }
    static bool IsCaret(const RGBA& p) { return p.r > 240 && p.g > 230 && p.b > 60 && p.b < 120; }
    static bool IsSelection(const RGBA& p) { return p.b > 140 && p.r < 80; }

    GLTextInput input{5};
    int cell = 1;
};

TEST_F(TextFieldDrawTest, CaretWhileFocusedAtItsByte) {
    input.SetCursor(2, false);
    EXPECT_TRUE(Columns(DrawField(), 120, IsCaret).empty()); // not focused
    input.TakeFocus(false);
    const std::vector<int> caret = Columns(DrawField(), 120, IsCaret);
    ASSERT_FALSE(caret.empty());
    // 3 pixels of padding, then two cells.
    const int x = 40 + 3 + 2 * cell;
    EXPECT_GE(caret.front(), x - 2);
    EXPECT_LE(caret.back(), x + 1);
    // The box behind it.
    EXPECT_TRUE(IsRgb(At(DrawField(), 200, 120), 26, 31, 46)); // (0.1, 0.12, 0.18)
}

TEST_F(TextFieldDrawTest, SelectionCoversItsBytes) {
    input.SetCursor(1, false);
    input.SetCursor(4, true);
    const auto px = DrawField();
    const std::vector<int> selected = Columns(px, 120, IsSelection);
    ASSERT_FALSE(selected.empty());
    EXPECT_NEAR(selected.front(), 40 + 3 + cell, 1);
    EXPECT_NEAR(selected.back() + 1, 40 + 3 + 4 * cell, 1);
    // Background blended with the selection colour at 0.65.
    EXPECT_TRUE(IsRgb(At(px, 40 + 3 + 2 * cell, 120), 50, 85, 165));
    // It reaches 3 pixels short of the top and bottom edges.
    EXPECT_TRUE(IsSelection(At(px, 40 + 3 + 2 * cell, 104)));
    EXPECT_FALSE(IsSelection(At(px, 40 + 3 + 2 * cell, 101)));
}

// A line longer than the field: with the caret at its end, the end is
// drawn and the caret stands inside the box; Home shows the start again.
TEST_F(TextFieldDrawTest, ALongLineIsDrawnWhereItsCaretIs) {
    input.SetText(std::string(30, ' ') + "MMMM", false);
    input.MoveCursorToEnd();
    input.TakeFocus(false);
    const auto light = [](const RGBA& p) { return p.r > 100 && p.b > 110; };
    const auto atEnd = DrawField();
    EXPECT_GT(Count(atEnd, 216 - 3 - 5 * cell, 100, 216, 140, light), 20);
    EXPECT_EQ(Count(atEnd, 40, 100, 216 - 3 - 5 * cell, 140, light), 0);
    const std::vector<int> caret = Columns(atEnd, 120, IsCaret);
    ASSERT_FALSE(caret.empty());
    EXPECT_GE(caret.front(), 216 - 3 - cell);
    EXPECT_LE(caret.back(), 215);

    input.SetCursor(0, false);
    const auto atStart = DrawField();
    EXPECT_EQ(Count(atStart, 40, 100, 216, 140, light), 0);
    const std::vector<int> home = Columns(atStart, 120, IsCaret);
    ASSERT_FALSE(home.empty());
    EXPECT_LE(home.back(), 40 + 3 + 1);
}

TEST_F(TextFieldDrawTest, PlaceholderWhileEmpty) {
    input.SetText("", false);
    input.placeholder = "MMMM";
    const auto px = DrawField();
    // Light glyph pixels over the dark box where the placeholder stands.
    const auto light = [](const RGBA& p) { return p.r > 100 && p.b > 110; };
    EXPECT_GT(Count(px, 43, 100, 43 + 4 * cell, 140, light), 20);
    input.SetText(" ", false);
    EXPECT_EQ(Count(DrawField(), 43, 100, 43 + 4 * cell, 140, light), 0);
}

// A placeholder longer than the field shows that it is cut, as a left text
// does: its start and "..." as the font draws them, not a glyph cut at
// the box's edge.
TEST_F(TextFieldDrawTest, APlaceholderTooLongForTheFieldEndsInTheCutMark) {
    input.SetText("", false);
    input.placeholder = "Type here the name of the plant";
    const auto px = DrawField();
    // The cells between the 3 px paddings of the 176 px field.
    const auto cells = static_cast<size_t>((176.0 - 6.0) / cell);
    ASSERT_LT(cells, input.placeholder.size());
    const std::string shown = input.placeholder.substr(0, cells - 3) + "...";
    const auto ink = InkOver(MostCommonColour(px, 41, 101, 215, 139), {166, 173, 191, 255});
    EXPECT_TRUE(ShowsText(MatchTextAt(px, shown, input.EffectiveFontSize(), X(43), Y(120), ink,
                                      InkOver({0, 0, 0, 255}, {255, 255, 255, 255}))));
}

TEST_F(WidgetDrawTest, LabelTextIsClippedAtItsRectangleAndItsLaterSiblingToTheWindow) {
    GLWindow* window = AddPlainWindow(AddShell(), 1, X(40), Y(40), X(216), Y(216));

    auto* clipped = window->CreateChild<GLLabel>(0, 10u);
    clipped->text = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    clipped->fontSize = 20;
    clipped->sx2 = 0.4;
    clipped->sy2 = 0.3;
    auto* wide = AddWideSibling(window, 1, 11u);

    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    const int right = Px(clipped->x2);
    const int top = Py(clipped->y1);
    const int bottom = Py(clipped->y2);
    const auto white = [](const RGBA& p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    EXPECT_GT(Count(px, Px(clipped->x1), top, right, bottom, white), 50);
    EXPECT_EQ(Count(px, right + 1, top, 216, bottom, white), 0);
    // The sibling's box inside the window, and nothing of it beyond.
    const int row = (Py(wide->y1) + Py(wide->y2)) / 2;
    EXPECT_TRUE(IsRgb(At(px, 200, row), 255, 0, 255));
    EXPECT_EQ(Count(px, 217, Py(wide->y1), 256, Py(wide->y2),
                    [](const RGBA& p) { return p.r > 200 && p.b > 200 && p.g < 60; }),
              0);
}

TEST_F(WidgetDrawTest, LabelBoxBorderAndAlignedText) {
    GLLabel label(12);
    ASSERT_TRUE(label.Init());
    label.drawBackground = true;
    label.drawBorder = true;
    label.fillColor->Set(GLColor(0.0f, 0.0f, 1.0f, 1.0f));
    label.text = "II";
    label.fontSize = 20;
    label.scaleFontWithHeight = false;
    label.hAlign = 2;
    label.padding = 8.0;
    const auto draw = [&] {
        Clear();
        label.Draw(X(40), Y(60), X(216), Y(120), 0.0, 0.0);
        return Read();
    };
    auto px = draw();
    EXPECT_TRUE(IsRgb(At(px, 128, 90), 0, 0, 255));    // box
    EXPECT_TRUE(IsRgb(At(px, 40, 90), 204, 204, 204)); // border (0.8)
    // Right-aligned: the text ends 4 pixels left of the right edge.
    const auto white = [](const RGBA& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(Count(px, 216 - 4 - 2 * R().font->GetCellWidth(20), 64, 212, 114, white), 5);
    EXPECT_EQ(Count(px, 44, 64, 150, 114, white), 0);
    label.TakeFocus(false);
    EXPECT_TRUE(IsRgb(At(draw(), 40, 90), 255, 255, 0)); // the focus colour
    // Nothing at all for an empty rectangle.
    Clear();
    label.Draw(X(40), Y(60), X(40), Y(120), 0.0, 0.0);
    EXPECT_EQ(LitCount(Read()), 0);
    label.Destroy();
}

// A caption too long for its box at its size is drawn whole at a smaller
// size; one that fits keeps its size.
TEST_F(WidgetDrawTest, ALabelTooLongForItsBoxIsDrawnWholeSmaller) {
    GLLabel label(12);
    ASSERT_TRUE(label.Init());
    label.fontSize = 20;
    label.scaleFontWithHeight = false;
    label.padding = 8.0; // the text from pixel 44, 168 pixels of room
    const auto white = [](const RGBA& p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    // The rightmost column with ink.
    const auto inkEnd = [&](const std::string& text) {
        label.text = text;
        Clear();
        label.Draw(X(40), Y(60), X(216), Y(100), 0.0, 0.0);
        const auto px = Read();
        int end = -1;
        for (int x = 0; x < kWidth; ++x) {
            if (Count(px, x, 60, x + 1, 100, white) > 0) {
                end = x;
            }
        }
        return end;
    };
    TTF& font = *R().font;
    const std::string caption = "Mother Plant";
    const int fitted = ReadableFontSize(font, 20, caption.size(), 168.0, 40.0);
    ASSERT_LT(fitted, 20);
    ASSERT_GE(fitted, 14);
    const int wholeEnd = 44 + static_cast<int>(caption.size()) * font.GetCellWidth(fitted);
    const int end = inkEnd(caption);
    EXPECT_LE(end, wholeEnd + 1);
    EXPECT_GT(end, wholeEnd - font.GetCellWidth(fitted)); // the last "t" is there
    // "Mother" fits at 20: its "r" ends in its sixth 20 px cell.
    const int short20 = inkEnd("Mother");
    EXPECT_GT(short20, 44 + 5 * font.GetCellWidth(20));
    EXPECT_LE(short20, 44 + 6 * font.GetCellWidth(20));
    label.Destroy();
}

// A word-wrapped text that at its size needs more lines than its box holds
// is drawn smaller, all of it, before any line is dropped: here one line at
// 16 px or more instead of the first of two at 20.
TEST_F(WidgetDrawTest, AWrappedLabelTooLongForItsBoxIsDrawnWholeSmaller) {
    TTF& font = *R().font;
    const std::string text = "one two three";
    const int cells = static_cast<int>(text.size());
    // 8 px padding on each side; one line of 16 px cells across, one line
    // of 20 px cells down.
    const int width = 16 + cells * font.GetCellWidth(16) + 1;
    const int height = static_cast<int>(std::ceil(16 + 1.15 * font.GetCellHeight(20))) + 1;
    ASSERT_GT(cells * font.GetCellWidth(20), width - 16) << "fits at 20 px";
    ASSERT_LE(20 + width, kWidth);
    GLLabel label(13);
    ASSERT_TRUE(label.Init());
    label.fontSize = 20;
    label.scaleFontWithHeight = false;
    label.wordWrap = true;
    label.text = text;
    Clear();
    label.Draw(X(20), Y(40), X(20 + width), Y(40 + height), 0.0, 0.0);
    const auto px = Read();
    const auto white = [](const RGBA& p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    int inkEnd = -1;
    for (int x = 0; x < kWidth; ++x) {
        if (Count(px, x, 0, x + 1, kHeight, white) > 0) {
            inkEnd = x;
        }
    }
    // The last "e" lies in the last cell at 16 px or more.
    EXPECT_GT(inkEnd, 20 + 4 + (cells - 1) * font.GetCellWidth(16)) << "the text was cut";
    EXPECT_LE(inkEnd, 20 + width);
    // One line: every row with ink within one cell's height.
    int inkTop = -1;
    int inkBottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        if (Count(px, 0, y, kWidth, y + 1, white) > 0) {
            inkTop = inkTop < 0 ? y : inkTop;
            inkBottom = y;
        }
    }
    EXPECT_LT(inkBottom - inkTop, font.GetCellHeight(20));
    label.Destroy();
}

TEST(TextClipTest, ALineFitsItsClipOnlyWithAQuarterPixelToSpare) {
    const ScreenPixels screen{200.0, 100.0};
    // Four cells of 10 x 20 pixels: 0.4 across and 0.4 high in this frame.
    struct Case {
        int hAlign;
        double x;
        double left, right;
        bool fits;
    };
    const Case cases[] = {
        {0, -0.5, -0.6, -0.05, true}, // left-aligned: -0.5 .. -0.1
        {0, -0.5, -0.5, 0.0, false},  // starts on the clip's edge
        {1, 0.0, -0.21, 0.21, true},  // centred: -0.2 .. 0.2
        {1, 0.0, -0.2, 0.2, false},   // exactly as wide
        {2, 0.5, 0.05, 0.51, true},   // right-aligned: 0.1 .. 0.5
        {2, 0.5, 0.11, 0.6, false},   // cut on the left
    };
    for (const Case& c : cases) {
        const NdcBox box = TextLineBox(4, c.x, 0.0, 10, 20, c.hAlign, screen);
        EXPECT_EQ(BoxFitsClip(box, c.left, 0.3, c.right, -0.3, screen), c.fits)
            << c.hAlign << " " << c.left << " " << c.right;
    }
    const NdcBox box = TextLineBox(4, -0.5, 0.0, 10, 20, 0, screen);
    EXPECT_FALSE(BoxFitsClip(box, -0.6, 0.2, -0.05, -0.3, screen)); // as tall as the line
    EXPECT_TRUE(BoxFitsClip(TextLineBox(0, 5.0, 5.0, 10, 20, 0, screen), 0.0, 0.1, 0.1, 0.0,
                            screen)); // nothing drawn
}

// A caption or field text that fits its box is drawn without a clip of its
// own: the pixels are those of the text drawn under that clip, and no clip
// is begun. A text too tall for its box is still cut.
TEST_F(WidgetDrawTest, TextThatFitsItsBoxDrawsTheSamePixelsWithoutAClip) {
    GLLabel label(12);
    ASSERT_TRUE(label.Init());
    label.text = "Mg_|";
    label.fontSize = 20;
    label.scaleFontWithHeight = false;
    GLTextInput input(13);
    ASSERT_TRUE(input.Init());
    input.fontSize = 20;
    // Half the border lies outside the box, where the test's clip would cut it.
    input.drawBorder = false;
    input.SetText("Mg_|", false);
    const double top = Y(60);
    double bottom = Y(140);
    const auto draw = [&](GLChildWindow& widget, bool outerClip, uint64_t& marks) {
        Clear();
        const uint64_t before = R().clipsCut;
        {
            std::optional<ScopedWidgetClip> clip;
            if (outerClip) {
                clip.emplace(X(40), top, X(216), bottom);
            }
            widget.Draw(X(40), top, X(216), bottom, 0.0, 0.0);
        }
        marks = R().clipsCut - before - (outerClip ? 1 : 0);
        return Read();
    };
    for (const int align : {0, 1, 2}) {
        label.hAlign = align;
        uint64_t marks = 0;
        uint64_t clippedMarks = 0;
        const auto alone = draw(label, false, marks);
        EXPECT_EQ(alone, draw(label, true, clippedMarks)) << align;
        EXPECT_EQ(marks, 0u) << align;
        EXPECT_GT(LitCount(alone), 50) << align;
    }
    uint64_t marks = 0;
    uint64_t clippedMarks = 0;
    const auto field = draw(input, false, marks);
    EXPECT_EQ(field, draw(input, true, clippedMarks));
    EXPECT_EQ(marks, 0u);
    // Focused, its caret reaches past the box: the field clips again.
    input.TakeFocus(false);
    input.caretBlink = false;
    const auto focusedField = draw(input, false, marks);
    EXPECT_EQ(focusedField, draw(input, true, clippedMarks));
    EXPECT_EQ(marks, 1u);
    // Too long a caption keeps its start and end around "...", which fit.
    label.text = std::string(40, 'M');
    label.hAlign = 0;
    const auto shortened = draw(label, false, marks);
    EXPECT_EQ(shortened, draw(label, true, clippedMarks));
    EXPECT_EQ(marks, 0u);
    // Too tall a caption, even at the 10 px floor (a box 10 px high), is cut
    // at the box as before.
    label.text = "M";
    label.fontSize = 180;
    bottom = Y(70);
    const auto cut = draw(label, false, marks);
    EXPECT_EQ(cut, draw(label, true, clippedMarks));
    EXPECT_EQ(marks, 1u);
    label.Destroy();
    input.Destroy();
}

} // namespace

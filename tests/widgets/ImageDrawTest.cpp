// The image view's drawing read back from the framebuffer (256 x 256), with
// real image files decoded and uploaded.
#include "render/GLColor.h"
#include "render/Rend.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/RenderFixture.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "widgets/GLImage.h"

#include <SDL.h>

#include <string>

namespace {

// A w x h BMP file: the left half red, the right half green.
std::string WriteHalvesImage(const TempDir& dir, int w, int h) {
    const std::string path = (dir.Path() / ("halves-" + std::to_string(w) + ".bmp")).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        return {};
    }
    SDL_Rect left{0, 0, w / 2, h};
    SDL_Rect right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    const bool saved = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return saved ? path : std::string();
}

// Lifts a faked texture limit when the test ends.
struct TextureLimit {
    explicit TextureLimit(int px) { Rend::LimitTextureSize(px); }
    ~TextureLimit() { Rend::LimitTextureSize(0); }
};

class ImageDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(image.Init());
        image.drawBorder = false;
        image.fillColor->Set(GLColor(0.0f, 0.0f, 1.0f, 1.0f));
        red = WriteHalvesImage(temp_, 40, 20);
        ASSERT_FALSE(red.empty());
    }
    void TearDown() override {
        image.Destroy();
        RenderFixture::TearDown();
    }
    std::vector<uint8_t> DrawAt(int left, int top, int right, int bottom) {
        Clear();
        image.Draw(X(left), Y(top), X(right), Y(bottom), 0.0, 0.0);
        return Read();
    }
    static bool Red(const RGBA& p) { return p.r > 200 && p.g < 60 && p.b < 60; }
    static bool Green(const RGBA& p) { return p.g > 200 && p.r < 60 && p.b < 60; }
    static bool Blue(const RGBA& p) { return p.b > 200 && p.r < 60 && p.g < 60; }

    GLImage image{51u};
    std::string red;
};

} // namespace

TEST_F(ImageDrawTest, AFittedImageIsLetterboxed) {
    ASSERT_TRUE(image.SetImage(red));
    EXPECT_TRUE(image.imageLoaded);
    EXPECT_NE(image.texture, 0u);
    EXPECT_EQ(image.imageWidth, 40);
    EXPECT_EQ(image.imageHeight, 20);
    EXPECT_EQ(image.imagePath, red);
    image.fitMode = 1;
    // 128 x 128 pixels at (64, 64): the 2:1 image is 128 x 64, rows 96..160.
    const auto px = DrawAt(64, 64, 192, 192);
    EXPECT_EQ(Count(px, 64, 64, 192, 94, Blue), 128 * 30);   // the band above
    EXPECT_EQ(Count(px, 64, 162, 192, 192, Blue), 128 * 30); // and below
    EXPECT_EQ(Count(px, 64, 98, 126, 158, Red), 62 * 60);
    EXPECT_EQ(Count(px, 130, 98, 192, 158, Green), 62 * 60);
    EXPECT_TRUE(IsRgb(At(px, 32, 128), 0, 0, 0)); // outside the widget
    EXPECT_EQ(R().ClipDepth(), 0u);

    // Stretched, the image covers the widget.
    image.fitMode = 0;
    const auto stretched = DrawAt(64, 64, 192, 192);
    EXPECT_EQ(Count(stretched, 64, 64, 192, 192, Blue), 0);
}

TEST_F(ImageDrawTest, AZoomedImageIsClippedToTheWidget) {
    GLWindow* window = AddPlainWindow(AddShell(), 1, X(16), Y(16), X(240), Y(240));
    auto* inner = window->CreateChild<GLImage>(0, 52u);
    ASSERT_TRUE(inner->SetImage(red));
    inner->drawBorder = false;
    PlaceInClientRect(*window, inner, X(64), Y(64), X(160), Y(160));
    inner->fitMode = 0;
    inner->SetZoom(4.0); // 384 x 384 pixels from the widget's top-left corner
    const Rend::ScissorState before = Rend::GetScissor();
    Clear();
    window->Draw(0.0, 0.0);
    auto px = Read();
    // Only the widget shows the image: its red left quarter, nothing of it
    // right of or below the widget.
    EXPECT_EQ(Count(px, 66, 66, 158, 158, Red), 92 * 92);
    EXPECT_EQ(Count(px, 162, 20, 236, 236, [](const RGBA& p) { return Red(p) || Green(p); }), 0);
    EXPECT_EQ(Count(px, 20, 162, 236, 236, [](const RGBA& p) { return Red(p) || Green(p); }), 0);
    const Rend::ScissorState after = Rend::GetScissor();
    EXPECT_EQ(after.enabled, before.enabled);
    EXPECT_EQ(R().ClipDepth(), 0u);

    // Panned to the far right: the green right half fills the widget.
    double overflow = 0.0, extent = 0.0;
    inner->GetOverflowX(overflow, extent);
    inner->panX = overflow;
    Clear();
    window->Draw(0.0, 0.0);
    px = Read();
    EXPECT_EQ(Count(px, 66, 66, 158, 158, Green), 92 * 92);
    EXPECT_EQ(Count(px, 20, 20, 62, 236, [](const RGBA& p) { return Red(p) || Green(p); }), 0);
}

TEST_F(ImageDrawTest, TheMinimapShowsTheVisiblePart) {
    ASSERT_TRUE(image.SetImage(red));
    image.showMinimap = true;
    image.minimapFraction = 0.5;
    image.minimapColor->Set(GLColor(1.0f, 1.0f, 1.0f, 1.0f));
    image.viewRectColor->Set(GLColor(1.0f, 0.0f, 1.0f, 1.0f));
    image.minimapFrameColor->a = 0.0f;
    image.x1 = X(0);
    image.y1 = Y(0);
    image.x2 = X(256);
    image.y2 = Y(256);
    image.SetZoom(2.0); // the top-left quarter in view
    const auto px = DrawAt(0, 0, 256, 256);
    // A 128 x 64 box 4 pixels from the bottom-right corner; its top-left
    // quarter is the view rectangle.
    const auto magenta = [](const RGBA& p) { return p.r > 200 && p.b > 200 && p.g < 60; };
    const auto white = [](const RGBA& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_GT(Count(px, 126, 190, 188, 220, magenta), 50 * 25);
    EXPECT_GT(Count(px, 192, 222, 250, 250, white), 50 * 25);
    EXPECT_EQ(Count(px, 0, 0, 120, 120, magenta), 0);
}

TEST_F(ImageDrawTest, AnImageLargerThanTheLargestTextureIsAFailure) {
    {
        const TextureLimit limit(32); // the 40-pixel image no longer fits
        EXPECT_FALSE(image.SetImage(red));
        EXPECT_FALSE(image.imageLoaded);
        EXPECT_EQ(image.texture, 0u);
        const auto lines = LogLinesWith("<Error> GLImage::SetImage() - Could not load image '" +
                                        red + "' (image of 40 x 20 pixels exceeds");
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_EQ(Rend::MaxTextureSize(), 32);
        // The renderer refuses it too.
        const std::vector<uint8_t> pixels(40 * 4, 255);
        EXPECT_EQ(Rend::CreateRgbaTexture(pixels.data(), 40, 1, false), 0u);
        const auto px = DrawAt(64, 64, 192, 192);
        EXPECT_EQ(Count(px, 64, 64, 192, 192, Blue), 128 * 128); // background only
    }
    EXPECT_GT(Rend::MaxTextureSize(), 32);
    EXPECT_TRUE(image.SetImage(red));
}

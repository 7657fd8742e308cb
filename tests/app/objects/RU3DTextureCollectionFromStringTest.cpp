/*
 * Tests a collection that draws strings into RGBA texture images. It checks that texels carry the
 * text colour with alpha following the glyphs, that lines wrap at spaces or at the longest prefix
 * that fits, and that narrow rectangles draw nothing. It also checks that replacing or releasing
 * entries keeps their ids, and that a credits page draws its two lines with the table's gap
 * between them. The fixture builds the collection under number kStrings and measures text widths
 * on an offscreen surface. Ids carry the collection number, and MMItemOf strips it to the item
 * index that LoadImage and GetSize take.
 */
#include "app/objects/RU3DTextureCollectionFromString.h"

#include "app/objects/RU3DTextureCollectionFromCreditsScript.h"
#include "foundation/af/AFPalette.h"
#include "mm/drawing/MMSystemFont.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm3d/drivers/MM3DDriverTextureImage.h"
#include "tests/app/support/DialogData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collection number of the string collection under test; every id it returns carries it.
constexpr uint16_t kStrings = 2;
// Collection number of the credits collection; the release test also uses it to build an id of
// another collection with the same item index.
constexpr uint16_t kImages = 3;
// Side of the square texture; LoadImage for kSquare yields an image this wide.
constexpr int32_t kSide = 256;
const UURect kSquare(0, 0, kSide, kSide);
const UUPoint kSquareCentre{kSide / 2, kSide / 2};
// Widest a wrapped line may be, the square's side less the collection's wrap margin, e.g. 256 -
// kWrapMargin.
constexpr int32_t kLimit = kSide - RU3DTextureCollectionFromString::kWrapMargin;

AFColor Colour(uint8_t red, uint8_t green, uint8_t blue) {
  AFColor color;
  color.mRed = red;
  color.mGreen = green;
  color.mBlue = blue;
  return color;
}

// Every test text uses the same system font at size 24 and weight 400, so widths measured here
// match what the collection draws with.
RU3DTextStyle Style(const AFColor& color) {
  return RU3DTextStyle{std::make_shared<MMSystemFont>("DejaVu Sans", 24, 400, false, false), color,
                       1, 1};
}

// The rows of the image holding an opaque texel of the colour.
std::vector<int32_t> RowsOf(const MM3DDriverTextureImage& image, uint8_t red) {
  // Each row is pushed at most once, on its first match, so rows come out ascending and front()
  // and back() are the top and bottom rows. Only red is compared, so callers tell colours apart by
  // their red channel alone.
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      const uint8_t* texel = image.PixelAddress(x, y);
      if (texel[3] == 255 && texel[0] == red) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

class RU3DTextureCollectionFromStringTest : public ::testing::Test {
 protected:
  // Fonts and the dialog tables come from the app files; a failed setup stops before any test
  // draws.
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  // Measures at the square's centre, the same point WrapText is given, so the width compares
  // directly with kLimit.
  int32_t Width(const std::string& text, const MMTextStyle& style) {
    return mSurface->GetTextBounds(text.c_str(), kSquareCentre.mX, kSquareCentre.mY, style)
        .GetWidth();
  }

  // The dialog tables supply the credits data and the gap and line height the credits test checks
  // against.
  app_fixtures::AppFiles mFiles{{}, dialog_data::Tables()};
  RU3DTextureCollectionFromString mStrings{kStrings};
  // Used only to measure text, never to draw the textures under test.
  std::unique_ptr<WinMMOffscreenSurface> mSurface{
      WinMMCreateOffscreenSurface(32, kSquare, AFPalette())};
};

// Both white and a red tint are drawn. Every texel, transparent ones included, must hold the text
// colour so that only alpha varies, and "Hello" must cover less than an eighth of the square, 8192
// of 65536 texels.
TEST_F(RU3DTextureCollectionFromStringTest, ATextComesOutInItsColourOpaqueAsFarAsItCovers) {
  for (const AFColor& color : {Colour(255, 255, 255), Colour(200, 30, 40)}) {
    const MMResourceId id = mStrings.AddText(kSquare, "Hello", kSquareCentre, Style(color));
    MM3DDriverTextureImage image;
    ASSERT_TRUE(mStrings.LoadImage(MMItemOf(id), image));
    ASSERT_EQ(image.GetWidth(), kSide);
    int32_t opaque = 0;
    int32_t edge = 0;
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        const uint8_t* texel = image.PixelAddress(x, y);
        ASSERT_EQ(texel[0], color.mRed);
        ASSERT_EQ(texel[1], color.mGreen);
        ASSERT_EQ(texel[2], color.mBlue);
        if (texel[3] == 255) ++opaque;
        if (texel[3] != 0 && texel[3] != 255) ++edge;
      }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_LT(opaque, kSide * kSide / 8);
    // The letters' smoothed edges stay, partly opaque, rather than fall away.
    EXPECT_GT(edge, 0);
    // Partial coverage means the collection must not report the texture opaque.
    EXPECT_FALSE(mStrings.IsOpaque(MMItemOf(id)));
  }
}

TEST_F(RU3DTextureCollectionFromStringTest, TextsBreakAtSpacesOrAtTheLongestPrefixThatFits) {
  const RU3DTextStyle style = Style(Colour(0, 0, 0));
  const MMTextStyle surfaceStyle{style.mFont.get(), style.mColor, 1, 1};
  // A text that fits comes back as one unchanged line.
  EXPECT_EQ(RU3DTextureCollectionFromString::WrapText(*mSurface, "Hi", kSquareCentre, surfaceStyle,
                                                      kLimit),
            std::vector<std::string>{"Hi"});
  const std::vector<std::string> words = RU3DTextureCollectionFromString::WrapText(
      *mSurface, "one two three four five six", kSquareCentre, surfaceStyle, kLimit);
  // Six words cannot fit on one line. Each line must fit within kLimit, and rejoining the lines
  // with single spaces must restore the text, so a break drops only the space it breaks at.
  ASSERT_GE(words.size(), 2u);
  std::string joined;
  for (const std::string& line : words) {
    EXPECT_LE(Width(line, surfaceStyle), kLimit) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, "one two three four five six");
  // A 40-character word has no space to break at, so the first line must be the longest prefix
  // that fits: it fits, and one more W would not.
  const std::string word(40, 'W');
  const std::vector<std::string> broken = RU3DTextureCollectionFromString::WrapText(
      *mSurface, word, kSquareCentre, surfaceStyle, kLimit);
  ASSERT_GE(broken.size(), 2u);
  EXPECT_LE(Width(broken[0], surfaceStyle), kLimit);
  EXPECT_GT(Width(broken[0] + "W", surfaceStyle), kLimit);
}

TEST_F(RU3DTextureCollectionFromStringTest, NarrowRectanglesDrawNothingAndReadNothingOutside) {
  // At width kWrapMargin the room left for text is zero; 60 and 8 are narrow too. Each image must
  // still load, and RowsOf finding no opaque black row shows nothing was drawn.
  for (int32_t width : {RU3DTextureCollectionFromString::kWrapMargin, 60, 8}) {
    const UURect narrow(0, 0, width, kSide);
    const MMResourceId id = mStrings.AddText(narrow, "A long text for a narrow rectangle",
                                             UUPoint{width / 2, kSide / 2}, Style(Colour(0, 0, 0)));
    MM3DDriverTextureImage image;
    ASSERT_TRUE(mStrings.LoadImage(MMItemOf(id), image)) << width;
    EXPECT_TRUE(RowsOf(image, 0).empty()) << width;
  }
}

TEST_F(RU3DTextureCollectionFromStringTest, ReplacingKeepsTheIdAndItemsPastTheEndFailToLoad) {
  const RU3DTextStyle style = Style(Colour(0, 0, 0));
  const MMResourceId id = mStrings.AddText(kSquare, "First", kSquareCentre, style);
  // Replacing reuses the entry, so the count stays 1; a replace aimed at kMMNoResource changes
  // nothing.
  mStrings.ReplaceText(id, kSquare, "Second", kSquareCentre, style);
  mStrings.ReplaceText(kMMNoResource, kSquare, "Ignored", kSquareCentre, style);
  EXPECT_EQ(mStrings.GetEntryCount(), 1);
  MM3DDriverTextureImage image;
  // With one entry, item 1 lies past the end: loading fails, leaves the image without pixels, and
  // its size reads as zero.
  EXPECT_FALSE(mStrings.LoadImage(1, image));
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(mStrings.GetSize(1), (UUPoint{0, 0}));
}

// A text nothing shows any more gives its place to the next one; ids of
// another collection or of none free nothing.
TEST_F(RU3DTextureCollectionFromStringTest, AReleasedTextFailsToLoadAndTheNextTextTakesItsPlace) {
  const RU3DTextStyle style = Style(Colour(0, 0, 0));
  const MMResourceId first = mStrings.AddText(kSquare, "First", kSquareCentre, style);
  const MMResourceId second = mStrings.AddText(kSquare, "Second", kSquareCentre, style);
  // kMMNoResource and an id of collection kImages with the first entry's item index both free
  // nothing, so the first text still loads afterwards.
  for (MMResourceId other :
       {kMMNoResource, MMMakeResourceId(kImages, static_cast<uint16_t>(MMItemOf(first)))}) {
    mStrings.ReleaseEntry(other);
  }
  MM3DDriverTextureImage image;
  EXPECT_TRUE(mStrings.LoadImage(MMItemOf(first), image));
  mStrings.ReleaseEntry(first);
  EXPECT_FALSE(mStrings.LoadImage(MMItemOf(first), image));
  EXPECT_EQ(mStrings.GetSize(MMItemOf(first)), (UUPoint{0, 0}));
  // The released slot is reused before the collection grows, so the third text gets the first's id
  // and the count stays 2 while the second text is untouched.
  EXPECT_EQ(mStrings.AddText(kSquare, "Third", kSquareCentre, style), first);
  EXPECT_EQ(mStrings.GetEntryCount(), 2);
  EXPECT_TRUE(mStrings.LoadImage(MMItemOf(second), image));
}

// Page 0 draws a line in red 255 and one in red 128. The space between the last row of the first
// line and the first row of the second must be at least kCreditsGap and less than the gap plus two
// line heights. Redrawing the same id with 5 leaves no red-255 row.
TEST(RU3DTextureCollectionFromCreditsScriptTest, APageDrawsItsLinesWithTheGapBetween) {
  const app_fixtures::AppFiles files{{}, dialog_data::Tables()};
  ASSERT_TRUE(files.Ready());
  RU3DTextureCollectionFromCreditsScript images(kImages);
  const MMResourceId id = images.AddEntry(kSquare, 0);
  MM3DDriverTextureImage image;
  ASSERT_TRUE(images.LoadImage(MMItemOf(id), image));
  const std::vector<int32_t> first = RowsOf(image, 255);
  const std::vector<int32_t> second = RowsOf(image, 128);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_GE(second.front() - first.back(), dialog_data::kCreditsGap);
  EXPECT_LT(second.front() - first.back(),
            dialog_data::kCreditsGap + 2 * dialog_data::kCreditsHeight);
  images.SetEntry(id, kSquare, 5);
  ASSERT_TRUE(images.LoadImage(MMItemOf(id), image));
  EXPECT_TRUE(RowsOf(image, 255).empty());
}

}  // namespace

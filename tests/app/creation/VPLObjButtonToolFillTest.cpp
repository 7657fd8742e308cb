/*
 * Tests for the fill tool button on the palette stage. Helpers reach the button's texture chooser
 * and the stage's materializer, read the rendered preview, and drive the chooser arrows and slider
 * tracks by real clicks. The tests cover the chooser offset remembered between engages, the first
 * item removing the texture, the colour wheel and opacity changing the preview, and an
 * out-of-range specular power shown on the intensity slider.
 */
#include "app/creation/VPLObjButtonToolFill.h"

#include "app/objects/VPLMaterializer.h"
#include "app/objects/VPLObjColorPicker.h"
#include "app/objects/VPLObjDynamicPreview.h"
#include "app/objects/VPLObjEventGrpCtrlScrollScripted.h"
#include "app/objects/VPLPercentageSlider.h"
#include "tests/app/creation/PaletteStage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using palette_stage::kDraw;
using palette_stage::kFill;

constexpr int16_t kFourthTexture = 3;

class VPLObjButtonToolFillTest : public palette_stage::PaletteTest {
 protected:
  VPLObjButtonToolFill& Fill() { return ButtonAs<VPLObjButtonToolFill>(kFill); }
  VPLObjEventGrpCtrlScrollScriptedTextures& Chooser() { return *Fill().GetTextureChooser(); }
  VPLMaterializer& Materializer() { return *Area().GetMaterializer(); }
  // The texture of the material's first layer; -1 without one.
  MMResourceId Texture() {
    // With no layer there is no texture to read, so kMMNoResource is returned.
    return Materializer().GetLayerCount() > 0
               ? Materializer().GetLayer(0).GetTexture().GetTextureId()
               : kMMNoResource;
  }
  // Scrolls the chooser to the item, one arrow click a step: as many clicks
  // as there are steps, so that an arrow that stops moving fails the test.
  void ScrollTo(int16_t item) {
    const int steps = std::abs(item - Chooser().GetOffset());
    for (int step = 0; step < steps; ++step) {
      Click(Chooser().GetOffset() < item ? *Chooser().GetForwardButton()
                                         : *Chooser().GetBackButton());
    }
    ASSERT_EQ(Chooser().GetOffset(), item);
  }
  Rgb PreviewPixel() {
    // A frame is run first so the pixel reflects the latest material change.
    mStage.RunFrame();
    return mStage.PixelAt(CentreOf(*Fill().GetPreview()));
  }
  // A click at the fraction of the slider's track.
  void ClickTrack(const VPLObjSlider& slider, float f) {
    const MM3DVector& min = slider.GetTrackMin();
    const MM3DVector& max = slider.GetTrackMax();
    const UUPoint at = mStage.ScreenPointOf(
        MM3DVector(min.mX + (max.mX - min.mX) * f, (min.mY + max.mY) * 0.5f, max.mZ, 1.0f));
    mStage.Move(at);
    mStage.Press(at);
    mStage.Release(at);
    // A full move, press and release sequence, then Settle so the slider's change reaches the
    // material before the caller checks.
    Settle();
  }
};

TEST_F(VPLObjButtonToolFillTest, TheTextureChooserKeepsItsPlaceAcrossEngages) {
  ClickButton(kFill);
  ScrollTo(kFourthTexture);
  const MMResourceId texture = Texture();
  ASSERT_NE(texture, kMMNoResource);
  ClickButton(kDraw);
  // The offset is held by the preview button class itself, so it outlives this engage of the fill
  // tool.
  EXPECT_EQ(VPLObjButtonToolWithPreview::GetRememberedTextureOffset(), kFourthTexture);

  // Clears the material so the test can tell whether engaging again re-applies the texture.
  Materializer().ClearLayers();
  ClickButton(kFill);
  EXPECT_EQ(Chooser().GetOffset(), kFourthTexture);
  EXPECT_EQ(Texture(), kMMNoResource) << "engaging leaves the material alone";
  // Stepping away and back applies the texture at the remembered offset again.
  ScrollTo(kFourthTexture + 1);
  ScrollTo(kFourthTexture);
  EXPECT_EQ(Texture(), texture);
}

TEST_F(VPLObjButtonToolFillTest, TheFirstItemTakesTheTextureAway) {
  ClickButton(kFill);
  ScrollTo(0);
  const Rgb plain = PreviewPixel();
  ScrollTo(1);
  ASSERT_GT(Materializer().GetLayerCount(), 0);
  ScrollTo(0);
  EXPECT_EQ(Materializer().GetLayerCount(), 0);
  EXPECT_TRUE(Near(PreviewPixel(), plain)) << PreviewPixel() << " against " << plain;
}

TEST_F(VPLObjButtonToolFillTest, TheWheelAndTheOpacityChangeThePreviewOnScreen) {
  ClickButton(kFill);
  ScrollTo(0);
  const Rgb before = PreviewPixel();
  VPLObjColorPicker* wheel = nullptr;
  for (int16_t i = 0; i < Fill().GetChildCount(); ++i) {
    // Scans every child; if several are pickers, the last one found is used.
    if (auto* picker = dynamic_cast<VPLObjColorPicker*>(Fill().GetChild(i))) wheel = picker;
  }
  ASSERT_NE(wheel, nullptr);
  Click(*wheel);
  const Rgb coloured = PreviewPixel();
  EXPECT_FALSE(Near(coloured, before)) << coloured;

  // Near the right end of the track the material's alpha becomes the most transparent value the
  // slider allows.
  ClickTrack(*Fill().GetOpacitySlider(), 0.95f);
  EXPECT_EQ(Materializer().GetColor().mA, VPLOpacityPercentageSlider::kMostTransparent);
  EXPECT_FALSE(Near(PreviewPixel(), coloured)) << PreviewPixel();
}

TEST_F(VPLObjButtonToolFillTest, ACopiedShinyMaterialKeepsTheKnobOnItsTrack) {
  // Above the slider's range of 0 to 1; the knob must stay on the track while the material keeps
  // the value unchanged.
  constexpr float kShiny = 3.0f;
  ClickButton(kFill);
  Materializer().SetSpecularPower(kShiny);
  Scene().UpdateToolPreview();
  const float shown = Fill().GetIntensitySlider()->GetValue();
  EXPECT_GE(shown, 0.0f);
  EXPECT_LE(shown, 1.0f);
  EXPECT_EQ(Materializer().GetSpecularPower(), kShiny);
}

}  // namespace

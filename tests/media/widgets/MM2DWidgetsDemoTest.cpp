// The widgets on a 2D act end to end: a scroll bar, a wrapped text and a
// text field in one scene, drawn by the stage into its window; the user's
// mouse and keyboard from the desktop press the scroll bar, focus the field
// and type into it.

#include "media/widgets/MM2DScrollBarMolecule.h"
#include "media/widgets/MM2DTextEditMolecule.h"
#include "media/widgets/MM2DWordWrapMolecule.h"
#include "mm/drawing/MMSystemFont.h"
#include "mm/stage/MM2DMolecule.h"
#include "mm/stage/MMStageControl.h"
#include "mm/tasks/MMTaskManager.h"
#include "platform/win32/testhooks.h"
#include "tests/mm/stage/VisualTestSupport.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixel values as WindowPixelAt returns them; kRed matches the field's AFRGB(255, 0, 0) cursor
// colour.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kFace = 0xAAAAAA;
constexpr uint32_t kShadow = 0x555555;
constexpr uint32_t kRed = 0xFF0000;
constexpr UURect kDemoBar(600, 10, 616, 210);  // track 25 to 195, 170 long
// A column inside the bar's 600 to 616 span, used for every probe of the bar.
constexpr int32_t kBarX = 607;
constexpr UURect kTextBox(20, 20, 220, 120);
// FieldArea reaches 16 pixels above this point and 6 below it.
constexpr UUPoint kFieldAnchor{20, 200};
constexpr int32_t kFieldWidth = 200;

struct MM2DWidgetsDemoTest : ::testing::Test, SceneOnStage {
  void SetUp() override {
    // Input goes to the top-level window, while pixels are read from the stage control inside it.
    mTop = mRun.mWindow->GetHandle();
    mControl = mRun.mWindow->GetStageControl()->GetHandle();
    // A white box over the whole stage lies behind everything, so any pixel that is not white was
    // drawn by a widget.
    mBackground = std::make_unique<MM2DVisualMolecule>(
        &mScene, new (ALGlobalAllocator) MM2DSolidBoxVisual(AFColor(AFRGB(255, 255, 255)),
                                                            mRun.mStage->GetLocalRect(), -10));
    mBar = std::make_unique<MM2DScrollBarMolecule>(
        &mScene, new (ALGlobalAllocator) MM2DPlainScrollBarVisual(kDemoBar, 0), 10, 5, 0);
    mBar->SetMaximum(10);
    mWrap = std::make_unique<MM2DWordWrapMolecule>(
        &mScene, kTextBox, AFColor(AFRGB(0, 0, 0)), &mFont, 0,
        "A scroll bar, a wrapped text and a field to type into, all drawn by the stage.");
    mField = std::make_unique<MM2DTextEditMolecule>(MM2DTextEditMolecule::Description{
        &mScene, 16, kFieldAnchor, kFieldWidth, 0, AFColor(AFRGB(0, 0, 0)), &mFont,
        AFColor(AFRGB(255, 0, 0)), 0});
    // One frame draws the scene before any test reads pixels.
    mRun.Frame();
  }
  void TearDown() override {
    // Every molecule leaves the scene before any is destroyed; they are then destroyed in the
    // reverse order of their creation.
    for (MMMolecule* molecule : std::initializer_list<MMMolecule*>{mBackground.get(), mBar.get(),
                                                                   mWrap.get(), mField.get()}) {
      molecule->Detach();
    }
    mField.reset();
    mWrap.reset();
    mBar.reset();
    mBackground.reset();
  }
  uint32_t Shown(int32_t x, int32_t y) {
    return vpl::platform::WindowPixelAt(mControl, POINT{x, y});
  }
  // Pixels in the rectangle that are not the background.
  int Inked(const UURect& rect) {
    // Reads each pixel of the rectangle singly, so a 200 by 20 band takes 4000 reads.
    int inked = 0;
    for (int32_t y = rect.mTop; y < rect.mBottom; ++y) {
      for (int32_t x = rect.mLeft; x < rect.mRight; ++x) inked += Shown(x, y) != kWhite ? 1 : 0;
    }
    return inked;
  }
  bool ShowsColour(const UURect& rect, uint32_t colour) {
    for (int32_t y = rect.mTop; y < rect.mBottom; ++y) {
      for (int32_t x = rect.mLeft; x < rect.mRight; ++x) {
        if (Shown(x, y) == colour) return true;
      }
    }
    return false;
  }
  void Press(int32_t x, int32_t y, bool down) {
    // Presses or releases button 1 at a point in the top window. Draining the messages lets the
    // stage see the event before the caller goes on.
    vpl::platform::InjectMouseButton(mTop, POINT{x, y}, 1, down, vpl::test::LonePressTime());
    vpl::test::DrainMessages();
  }
  void Type(int virtualKey) {
    // The key is pressed and released with no shift held, which is why 'H' and 'I' type "hi".
    vpl::platform::InjectKey(mTop, virtualKey, true);
    vpl::platform::InjectKey(mTop, virtualKey, false);
    vpl::test::DrainMessages();
  }
  // A drawing frame that many milliseconds of stage time later.
  void FrameAfter(int32_t milliseconds) {
    // Asks for an update that far past the stage's current time and runs it at once, moving the
    // cursor's blink clock.
    mRun.mStage->RequestUpdate(mRun.mStage->GetTaskManager()->GetNow() + milliseconds, true);
    mRun.mStage->RunPendingUpdate();
  }
  UURect FieldArea() const {
    return UURect(kFieldAnchor.mX, kFieldAnchor.mY - 16, kFieldAnchor.mX + kFieldWidth,
                  kFieldAnchor.mY + 6);
  }

  MMSystemFont mFont{"DejaVu Sans", 16, 400, false, false};
  HWND mTop = nullptr;
  HWND mControl = nullptr;
  std::unique_ptr<MM2DVisualMolecule> mBackground;
  std::unique_ptr<MM2DScrollBarMolecule> mBar;
  std::unique_ptr<MM2DWordWrapMolecule> mWrap;
  std::unique_ptr<MM2DTextEditMolecule> mField;
};

TEST_F(MM2DWidgetsDemoTest, TheScrollBarIsDrawnAndAnswersPressesOnItsTrack) {
  EXPECT_EQ(Shown(kDemoBar.mLeft, kDemoBar.mTop), kBlack);
  // Rows 10 to 25 of the bar hold the up arrow, above the track.
  EXPECT_EQ(Shown(kBarX, 17), kFace);   // the up arrow's face
  EXPECT_EQ(Shown(kBarX, 150), kFace);  // the track
  // The thumb, 5 of 15 of the track, ends in its frame.
  const int32_t thumbEnd = 25 + 5 * 170 / 15 - 1;
  // 5 * 170 / 15 is 56 in integer division, so the thumb runs from 25 to 80.
  EXPECT_EQ(Shown(kBarX, thumbEnd), kBlack);
  Press(kBarX, 150, true);
  mRun.Frame();
  // A press on the track below the thumb moves the value from 0 to 4.
  EXPECT_EQ(mBar->GetValue(), 4);
  EXPECT_EQ(Shown(kBarX, 150), kShadow);  // the pressed track
  Press(kBarX, 150, false);
  mRun.Frame();
  EXPECT_EQ(Shown(kBarX, 150), kFace);
  // The thumb can travel 114 pixels (170 less its 56). Value 4 of 10 moves it 45 down, so its end
  // is now at 125.
  EXPECT_EQ(Shown(kBarX, thumbEnd + 4 * (170 - 56) / 10), kBlack);
}

TEST_F(MM2DWidgetsDemoTest, TheTextIsWrappedInsideItsBox) {
  EXPECT_GT(mWrap->GetLineVisuals().Count(), 2);
  EXPECT_TRUE(mWrap->AllFitted());
  // Each of the first two 20-pixel bands holds ink, and nothing is drawn in the 60 pixels to the
  // right of the box.
  EXPECT_GT(Inked(UURect(kTextBox.mLeft, kTextBox.mTop, kTextBox.mRight, kTextBox.mTop + 20)), 50);
  EXPECT_GT(Inked(UURect(kTextBox.mLeft, kTextBox.mTop + 20, kTextBox.mRight, kTextBox.mTop + 40)),
            50);
  EXPECT_EQ(Inked(UURect(kTextBox.mRight, kTextBox.mTop, kTextBox.mRight + 60, kTextBox.mBottom)),
            0);
}

TEST_F(MM2DWidgetsDemoTest, AClickedFieldShowsWhatIsTypedAndABlinkingCursor) {
  // Before it has focus, the field shows neither text nor cursor.
  EXPECT_EQ(Inked(FieldArea()), 0);
  Press(kFieldAnchor.mX + 5, kFieldAnchor.mY - 4, true);
  Press(kFieldAnchor.mX + 5, kFieldAnchor.mY - 4, false);
  mRun.Frame();
  mRun.Frame();
  // After the click and two frames, both the focus and the red cursor show.
  EXPECT_TRUE(mField->HasFocus());
  EXPECT_TRUE(ShowsColour(FieldArea(), kRed));
  Type('H');
  Type('I');
  EXPECT_EQ(std::string(mField->GetText()), "hi");
  mRun.Frame();
  // The first 14 pixels of the field now hold ink from the typed text.
  EXPECT_GT(Inked(UURect(kFieldAnchor.mX, kFieldAnchor.mY - 16, kFieldAnchor.mX + 14,
                         kFieldAnchor.mY + 6)),
            10);
  // One blink interval hides the cursor, and the next shows it again.
  FrameAfter(MM2DTEditCursorThread::kBlinkInterval);
  EXPECT_FALSE(ShowsColour(FieldArea(), kRed));
  FrameAfter(MM2DTEditCursorThread::kBlinkInterval);
  EXPECT_TRUE(ShowsColour(FieldArea(), kRed));
}

}  // namespace

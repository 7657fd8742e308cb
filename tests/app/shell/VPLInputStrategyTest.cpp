// The stage's typed characters and its part of the close handshake, on a
// program stage whose act maker gives a recording act: the stage thread's
// part runs on the test's thread.

#include "app/shell/VPLActMaker.h"
#include "app/shell/VPLStage.h"
#include "foundation/af/AFWindow.h"
#include "foundation/al/ALAllocator.h"
#include "mm/stage/MMStageControl.h"
#include "mm/stage/MMStageMessages.h"
#include "mm/stage/MMStageWindow.h"
#include "mm/tasks/MMTaskManager.h"
#include "platform/win32/testhooks.h"
#include "tests/mm/stage/StageTestSupport.h"
#include "tests/support/DesktopTestSupport.h"

#include <gtest/gtest.h>

namespace {

using vpl::test::DrainMessages;

constexpr int16_t kNoCode = 0;

class RecordingMaker : public VPLActMaker {
 public:
  // Each new act is a RecordingInputAct that logs the keys it gets into mLog; the last one made is
  // kept in mAct for the tests.
  MMAct* MakeAct(VPLStage* stage, int32_t) override {
    mAct = new (ALGlobalAllocator) RecordingInputAct(stage, mLog, "act");
    return mAct;
  }
  // Counts each close question in mQuestions and answers with mAgrees, so a test can refuse a
  // close and then agree to it.
  bool AgreesToClose(MMAct*) override {
    ++mQuestions;
    return mAgrees;
  }

  StageLog mLog;
  RecordingInputAct* mAct = nullptr;
  bool mAgrees = false;
  int mQuestions = 0;
};

class VPLInputStrategyTest : public ::testing::Test {
 protected:
  VPLInputStrategyTest() {
    // The maker is set before RequestAct so the stage makes its act through it; the update and the
    // drain then let mMaker.mAct exist before it gets the focus.
    VPLSetActMaker(&mMaker);
    vpl::test::StartDisplay();
    mStage->Init();
    mStage->RequestAct(0);
    mStage->UpdateLoop(mStage->GetTaskManager()->GetNow(), true);
    DrainMessages();
    mStage->SetFocusAct(mMaker.mAct);
  }
  // The stage thread never ran: the window's handshake has nothing to ask.
  ~VPLInputStrategyTest() override {
    // Control is let go while mWindow still exists, because SetControl injects the key into that
    // window's handle.
    SetControl(false);
    delete mWindow;
    DrainMessages();
    VPLSetActMaker(nullptr);
  }

  void SetControl(bool down) {
    vpl::platform::InjectKey(mWindow->GetHandle(), VK_CONTROL, down);
    DrainMessages();
  }

  // Answers whether the strategy took the message.
  bool Send(UINT message, WPARAM wParam, LRESULT& result) {
    return mStage->StrategyHandleMessage(mStage->GetControl()->GetHandle(), message, wParam, 0,
                                         result);
  }
  void Type(char character) {
    LRESULT result = 0;
    // The cast through unsigned char keeps a byte above 0x7F from sign-extending into WPARAM.
    EXPECT_TRUE(Send(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(character)), result));
  }

  RecordingMaker mMaker;
  // mWindow is declared before mStage, so it is built first and can be handed to the stage's
  // constructor.
  MMStageWindow* mWindow = new (ALGlobalAllocator) MMStageWindow(AFDefaultWindowDescription);
  VPLStage* mStage = new (ALGlobalAllocator) VPLStage(mWindow, UURect(0, 0, 640, 480));
};

TEST_F(VPLInputStrategyTest, ALetterReachesTheActInTheHighHalf) {
  Type('a');
  ASSERT_EQ(mMaker.mAct->mKeys.size(), 1u);
  EXPECT_EQ(mMaker.mAct->mKeys[0].mKeyCode, kNoCode);
  EXPECT_EQ(mMaker.mAct->mKeys[0].mCharacter, 'a');
}

TEST_F(VPLInputStrategyTest, ControlCodesAreDroppedAndControlSpaceIsThePreferencesKey) {
  SetControl(true);
  // With Control held, each of these control codes is taken by the strategy but none reaches the
  // act.
  for (const char code : {'\x01', '\x08', '\x0D', '\x1B', '\x1F'}) Type(code);
  EXPECT_TRUE(mMaker.mAct->mKeys.empty());
  Type(' ');
  ASSERT_EQ(mMaker.mAct->mKeys.size(), 1u);
  EXPECT_EQ(mMaker.mAct->mKeys[0].mKeyCode, ' ');
  EXPECT_EQ(mMaker.mAct->mKeys[0].mCharacter, 0);
}

TEST_F(VPLInputStrategyTest, TheCloseRequestWaitsForTheActAndStaysAgreed) {
  LRESULT result = 1;
  // The first request asks the maker, which refuses: the strategy takes the message and answers 0.
  // After one agreement, later requests pass on without a new question, so the count stays at 2.
  EXPECT_TRUE(Send(MMWM_CLOSE_STAGE, 0, result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(mMaker.mQuestions, 1);
  mMaker.mAgrees = true;
  result = 0;
  EXPECT_FALSE(Send(MMWM_CLOSE_STAGE, 0, result));
  mMaker.mAgrees = false;
  EXPECT_FALSE(Send(MMWM_CLOSE_STAGE, 0, result));
  EXPECT_EQ(mMaker.mQuestions, 2);
}

}  // namespace

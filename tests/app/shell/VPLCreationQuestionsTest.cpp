// The creation screen's questions before work is thrown away, as a table:
// the "AutoSave" setting, whether the creation was changed, what the child
// did (closed the window, pressed quit or new sketch), the answer and
// whether the save worked, against what was saved, whether the program
// quit and which question waits. A failed save keeps the work, says so
// (the failed save's notice) and stops there. When the session ends nobody answers: the
// work is kept without a question.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/creation/VPLSketchTarget.h"
#include "app/objects/VPL3DCallbackDialog.h"
#include "app/objects/VPL3DPreferenceDialog.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLStringList.h"
#include "app/objects/VPLToggleButtonObject.h"
#include "app/shell/VPLActCreation.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/ProgramStage.h"
#include "tests/app/support/DialogData.h"
#include "tests/app/support/UnwritableRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using shell_test::ProgramDataFiles;
using shell_test::ProgramStage;
using CreationScreen = VPLSceneCreationUI;

constexpr int32_t kAnswerNo = 2;
constexpr int32_t kSaveFailed = VPLCreationUIHooks::kSaveFailed;
constexpr int32_t kNone = CreationScreen::kNoQuestion;
constexpr int32_t kAnswerYes = CreationScreen::kYes;

constexpr char kSketchName[] = "Sketch 1";

// One current sketch, or none, whose writes work or fail as the test says.
class Sketches : public VPLSketchTarget {
 public:
  bool ReadCurrentSketch(VPLCreation&) override { return false; }
  bool WriteCurrentSketch(VPLCreation&, const MMBitmap&) override {
    ++mWrites;
    return mWorks;
  }
  bool WriteCurrentSketchKeepingThumbnail(VPLCreation&) override {
    ++mThumbnailKeepingWrites;
    return mWorks;
  }
  std::string GetCurrentSketchName() const override { return mName; }
  int32_t GetSketchCount() const override { return 1; }
  int32_t NewSketch() override { return 1; }
  bool SelectSketch(int32_t) override { return true; }
  int32_t GetCurrentSketchbookIndex() const override { return 0; }

  std::string mName = kSketchName;  // empty when no sketch is current
  bool mWorks = true;
  int32_t mWrites = 0;
  int32_t mThumbnailKeepingWrites = 0;
};

// kCloseAfterFailedSave: the quit button's save failed and its notice was
// closed; then the window is closed. kCloseAfterFileQuestion: the file
// button's question was answered no, the child changed the creation again
// and closes the window. kSessionEnds: a termination request closes the
// window; kSessionEndsWhileAsked: it comes while the close's question waits.
enum class Trigger {
  kClose,
  kQuitButton,
  kNewSketchButton,
  kFileButton,
  kCloseAfterFailedSave,
  kCloseAfterFileQuestion,
  kSessionEnds,
  kSessionEndsWhileAsked
};

struct QuestionCase {
  const char* mName;
  bool mAutoSave;
  bool mModified;
  Trigger mTrigger;
  int32_t mAsked;   // the question the trigger asks (none: 0)
  int32_t mAnswer;  // given when a question was asked
  bool mSaveWorks;
  int32_t mWrites;  // sketch writes afterwards
  bool mQuit;       // the program was asked to quit
  int32_t mNextQuestion;
};

// The creation screen on the program's stage, over the one sketch; the
// stage renders a thumbnail while mRenders says so, and the program's
// quits are counted.
template <typename Case>
class CreationScreenTest : public ::testing::TestWithParam<Case> {
 protected:
  CreationScreenTest() { VPLOpenGLFirst = 1; }
  ~CreationScreenTest() override {
    VPLGetCreationServices() = VPLCreationServices();
    VPLGetServices().mQuit = nullptr;
    VPLGetServices().mRenderToSurface = nullptr;
    mStage.reset();
    CreationScreen::ResetQuittingForTest();
    VPLResetSessionEndingForTest();
    VPLOpenGLFirst = 0;
  }
  void SetUp() override {
    ASSERT_TRUE(mFiles.Ready());
    mServices = std::make_unique<dialog_data::DialogServices>(mStage->Stage().GetTextureMap());
    VPLGetCreationServices().mSketches = &mSketches;
    VPLGetServices().mRenderToSurface = [this](MMSurface&, int32_t time, bool) {
      return VPLSurfaceRendering{time, mRenders};
    };
    VPLGetServices().mQuit = [this] { ++mQuits; };
  }

  CreationScreen& UI() { return *static_cast<VPLActCreation*>(mStage->Act())->GetInterface(); }
  VPLCreation& Creation() { return *UI().GetCreationArea()->GetCreation(); }
  void Settle() {
    mStage->RunFrame();
    mStage->RunFrame();
  }

  ProgramDataFiles mFiles;
  shell_test::CreationActMaker mMaker;
  std::unique_ptr<ProgramStage> mStage = std::make_unique<ProgramStage>(&mMaker, 1);
  std::unique_ptr<dialog_data::DialogServices> mServices;
  Sketches mSketches;
  bool mRenders = true;
  int32_t mQuits = 0;
};

class VPLCreationQuestionsTest : public CreationScreenTest<QuestionCase> {
 protected:
  void SetUp() override {
    CreationScreenTest::SetUp();
    if (HasFatalFailure()) return;
    mServices->Preferences().SetAutoSave(GetParam().mAutoSave ? 1 : 0);
    mSketches.mWorks = GetParam().mSaveWorks;
  }
};

TEST_P(VPLCreationQuestionsTest, TheAnswerDecidesWhatIsSavedAndWhetherTheProgramQuits) {
  const QuestionCase& c = GetParam();
  // A change the child made: the area is no longer untouched.
  UI().GetCreationArea()->TakeSnapshot();
  Creation().SetModified(c.mModified);
  switch (c.mTrigger) {
    case Trigger::kClose:
      UI().OnQuitRequest(true);
      break;
    case Trigger::kQuitButton:
      UI().QuitButton();
      break;
    case Trigger::kNewSketchButton:
      UI().NewSketchButton();
      break;
    case Trigger::kFileButton:
      static_cast<VPLActCreation*>(mStage->Act())->GoToFileScreen(kVPLCreationUIScene);
      break;
    case Trigger::kCloseAfterFailedSave:
      UI().QuitButton();
      Settle();
      ASSERT_EQ(UI().GetPendingQuestion(), kSaveFailed);
      UI().DialogResult(UI().GetQuestionDialog(), kAnswerYes);
      Settle();
      UI().OnQuitRequest(true);
      break;
    case Trigger::kCloseAfterFileQuestion:
      static_cast<VPLActCreation*>(mStage->Act())->GoToFileScreen(kVPLCreationUIScene);
      Settle();
      ASSERT_EQ(UI().GetPendingQuestion(), CreationScreen::kSaveBeforeFileScreen);
      UI().DialogResult(UI().GetQuestionDialog(), kAnswerNo);
      Settle();
      Creation().SetModified(true);
      UI().OnQuitRequest(true);
      break;
    case Trigger::kSessionEnds:
      VPLEndSession();
      EXPECT_TRUE(UI().OnQuitRequest(true));
      break;
    case Trigger::kSessionEndsWhileAsked:
      UI().OnQuitRequest(true);
      Settle();
      VPLEndSession();
      EXPECT_TRUE(UI().OnQuitRequest(true));
      break;
  }
  Settle();
  ASSERT_EQ(UI().GetPendingQuestion(), c.mAsked);
  if (c.mAsked != kNone) {
    UI().DialogResult(UI().GetQuestionDialog(), c.mAnswer);
    Settle();
  }
  EXPECT_EQ(mSketches.mWrites, c.mWrites);
  EXPECT_EQ(mQuits > 0, c.mQuit);
  EXPECT_EQ(UI().GetPendingQuestion(), c.mNextQuestion);
  if (c.mModified && !c.mSaveWorks) EXPECT_TRUE(Creation().IsModified());
}

constexpr bool kAuto = true;
constexpr bool kAsk = false;
constexpr bool kChanged = true;
constexpr bool kUnchangedWork = false;
constexpr bool kWorks = true;
constexpr bool kFails = false;

INSTANTIATE_TEST_SUITE_P(
    Table, VPLCreationQuestionsTest,
    ::testing::Values(
        QuestionCase{"CloseUnchangedQuitsAtOnce", kAsk, kUnchangedWork, Trigger::kClose, kNone, 0,
                     kWorks, 0, true, kNone},
        QuestionCase{"CloseChangedAsksAndYesSavesAndQuits", kAsk, kChanged, Trigger::kClose,
                     CreationScreen::kSaveBeforeQuit, kAnswerYes, kWorks, 1, true, kNone},
        QuestionCase{"CloseChangedNoQuitsUnsaved", kAsk, kChanged, Trigger::kClose,
                     CreationScreen::kSaveBeforeQuit, kAnswerNo, kWorks, 0, true, kNone},
        QuestionCase{"CloseWhoseSaveFailsKeepsTheWork", kAsk, kChanged, Trigger::kClose,
                     CreationScreen::kSaveBeforeQuit, kAnswerYes, kFails, 1, false, kSaveFailed},
        QuestionCase{"QuitButtonSavesThenAsksAndNoStays", kAuto, kChanged, Trigger::kQuitButton,
                     CreationScreen::kQuit, kAnswerNo, kWorks, 1, false, kNone},
        QuestionCase{"QuitButtonWhoseSaveFailsSaysSo", kAuto, kChanged, Trigger::kQuitButton,
                     kSaveFailed, kAnswerNo, kFails, 1, false, kNone},
        QuestionCase{"NewSketchOnUnchangedWorkDoesNothing", kAsk, kUnchangedWork,
                     Trigger::kNewSketchButton, kNone, 0, kWorks, 0, false, kNone},
        QuestionCase{"NewSketchWhoseSaveFailsKeepsTheWork", kAsk, kChanged,
                     Trigger::kNewSketchButton, CreationScreen::kSaveBeforeNewSketch, kAnswerYes,
                     kFails, 1, false, kSaveFailed},
        QuestionCase{"FileButtonWhoseSaveFailsStays", kAsk, kChanged, Trigger::kFileButton,
                     CreationScreen::kSaveBeforeFileScreen, kAnswerYes, kFails, 1, false,
                     kSaveFailed},
        QuestionCase{"FileButtonOnUnchangedWorkAsksNothing", kAsk, kUnchangedWork,
                     Trigger::kFileButton, kNone, 0, kWorks, 0, false, kNone},
        QuestionCase{"CloseAfterAFailedSaveAsksAndNoQuitsUnsaved", kAuto, kChanged,
                     Trigger::kCloseAfterFailedSave, CreationScreen::kSaveBeforeQuit, kAnswerNo,
                     kFails, 1, true, kNone},
        QuestionCase{"CloseAfterAFailedSaveAsksAndYesTriesAgain", kAuto, kChanged,
                     Trigger::kCloseAfterFailedSave, CreationScreen::kSaveBeforeQuit, kAnswerYes,
                     kFails, 2, false, kSaveFailed},
        QuestionCase{"CloseAfterAnotherAnswerStillAsksForTheWork", kAsk, kChanged,
                     Trigger::kCloseAfterFileQuestion, CreationScreen::kSaveBeforeQuit, kAnswerYes,
                     kWorks, 1, true, kNone},
        QuestionCase{"SessionEndSavesWithoutAskingAndQuits", kAsk, kChanged, Trigger::kSessionEnds,
                     kNone, 0, kWorks, 1, true, kNone},
        QuestionCase{"SessionEndWhileTheQuestionWaitsSavesAndQuits", kAsk, kChanged,
                     Trigger::kSessionEndsWhileAsked, CreationScreen::kSaveBeforeQuit, kAnswerNo,
                     kWorks, 1, true, kNone},
        QuestionCase{"SessionEndWithUnchangedWorkQuitsUnsaved", kAsk, kUnchangedWork,
                     Trigger::kSessionEnds, kNone, 0, kWorks, 0, true, kNone}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.mName; });

using VPLCreationPreferencesTest = CreationScreenTest<QuestionCase>;

// The program's own words for a file operation that failed, from the built
// data, and the log's line for settings that could not be stored.
constexpr int16_t kFailedText = 32;
constexpr char kFailedWords[] = "Oops! That did not work.";
constexpr char kPreferencesNotSavedLine[] =
    "The preferences could not be saved, and hold until the program ends: Access is denied.";

// The child unticks "Save my work by itself" where the settings' folder is
// not the child's to write: the screen says that it did not work, the log
// says why, and the quit door then asks before it leaves the work unsaved.
TEST_F(VPLCreationPreferencesTest, AnAutoSaveTheChildMayNotStoreIsToldAndHoldsForTheRun) {
  mServices->Preferences().SetAutoSave(1);
  UI().GetCreationArea()->TakeSnapshot();
  Creation().SetModified(true);
  UI().OpenPreferenceDialog();
  auto* preferences = dynamic_cast<VPL3DPreferenceDialog*>(UI().GetActiveControl());
  ASSERT_NE(preferences, nullptr);
  preferences->GetAutoSaveToggle()->SetState(false);
  {
    const RegistryRefusedToTheChild refused;
    mStage->Key(VK_RETURN);
    Settle();
  }
  ASSERT_EQ(UI().GetPendingQuestion(), VPL3DDialog::kFailedQuestion);
  EXPECT_EQ(VPLStringList().GetText(kFailedText), std::string(kFailedWords));
  EXPECT_EQ(mServices->LogLines(), std::vector<std::string>{kPreferencesNotSavedLine});
  UI().DialogResult(UI().GetQuestionDialog(), kAnswerYes);
  Settle();
  UI().QuitButton();
  Settle();
  EXPECT_EQ(UI().GetPendingQuestion(), CreationScreen::kSaveBeforeQuit);
  EXPECT_EQ(mSketches.mWrites, 0);
}

// The program's own words for a save that failed, from the built data.
constexpr char kSaveFailedWords[] = "Cannot save here. Work is still open.";

class VPLCreationSaveFailedTest : public ::testing::Test {
 protected:
  VPLCreationSaveFailedTest() { VPLOpenGLFirst = 1; }
  ~VPLCreationSaveFailedTest() override {
    VPLGetCreationServices() = VPLCreationServices();
    VPLGetServices().mRenderToSurface = nullptr;
    mStage.reset();
    VPLOpenGLFirst = 0;
  }
  void SetUp() override {
    ASSERT_TRUE(mFiles.Ready());
    VPLGetCreationServices().mSketches = &mSketches;
    VPLGetServices().mRenderToSurface = [](MMSurface&, int32_t time, bool) {
      return VPLSurfaceRendering{time, true};
    };
    mSketches.mWorks = false;
  }
  CreationScreen& UI() { return *static_cast<VPLActCreation*>(mStage->Act())->GetInterface(); }

  ProgramDataFiles mFiles;
  shell_test::CreationActMaker mMaker;
  std::unique_ptr<ProgramStage> mStage = std::make_unique<ProgramStage>(&mMaker, 1);
  Sketches mSketches;
};

// Leaving the creation screen on a disk that takes no sketch says that the
// sketch could not be saved there and that the work is still open, not
// only that something did not work.
TEST_F(VPLCreationSaveFailedTest, TheNoticeSaysTheWorkIsStillOpen) {
  VPLSceneCreationArea& area = *UI().GetCreationArea();
  area.TakeSnapshot();
  area.GetCreation()->SetModified(true);
  const int boxes = vpl::platform::MessageBoxCount();
  area.Deactivate();
  ASSERT_EQ(vpl::platform::MessageBoxCount(), boxes + 1);
  EXPECT_EQ(vpl::platform::LastMessageBoxText(), kSaveFailedWords);
  EXPECT_EQ(VPLStringList().GetText(VPLSceneCreationArea::kSaveFailedText),
            std::string(kSaveFailedWords));
  EXPECT_TRUE(area.GetCreation()->IsModified());
}

// A session's end saves whatever the stage can draw: the stage draws
// nothing while the program is inactive or hidden, as it is when a logout
// takes the focus or unmaps the window, and the sketch then keeps its
// thumbnail. A save that fails is noted for the program's end, which says
// so, with no sketch current too; the program quits all the same.
struct SessionEndCase {
  const char* mName;
  bool mRenders;
  bool mWriteWorks;
  int32_t mWrites;                     // with a new thumbnail
  int32_t mThumbnailKeepingWrites;     // with the sketch's own
  const char* mFailure;                // the sketch the end could not save, null when none
  const char* mCurrent = kSketchName;  // empty when no sketch is current
};

class VPLCreationSessionEndTest : public CreationScreenTest<SessionEndCase> {
 protected:
  void SetUp() override {
    CreationScreenTest::SetUp();
    mRenders = GetParam().mRenders;
    mSketches.mWorks = GetParam().mWriteWorks;
    mSketches.mName = GetParam().mCurrent;
  }
};

TEST_P(VPLCreationSessionEndTest, KeepsTheWorkWhateverTheStageDrawsOrSaysItCouldNot) {
  const SessionEndCase& c = GetParam();
  UI().GetCreationArea()->TakeSnapshot();
  Creation().SetModified(true);
  VPLEndSession();
  EXPECT_TRUE(UI().OnQuitRequest(true));
  EXPECT_EQ(mSketches.mWrites, c.mWrites);
  EXPECT_EQ(mSketches.mThumbnailKeepingWrites, c.mThumbnailKeepingWrites);
  EXPECT_EQ(VPLSessionSaveFailure(),
            c.mFailure != nullptr ? std::optional<std::string>(c.mFailure) : std::nullopt);
  EXPECT_EQ(mQuits, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VPLCreationSessionEndTest,
    ::testing::Values(SessionEndCase{"DrawnAndSaved", true, true, 1, 0, nullptr},
                      SessionEndCase{"NotDrawnAndSavedWithTheSketchsThumbnail", false, true, 0, 1,
                                     nullptr},
                      SessionEndCase{"DrawnButNotWritten", true, false, 1, 0, kSketchName},
                      SessionEndCase{"NotDrawnNorWritten", false, false, 0, 1, kSketchName},
                      SessionEndCase{"NoSketchCurrentNorWritten", true, false, 1, 0, "", ""}),
    [](const ::testing::TestParamInfo<SessionEndCase>& info) { return info.param.mName; });

}  // namespace

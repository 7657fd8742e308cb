#include "app/objects/VPL3DPrintDialog.h"

#include "app/objects/VPLOptionsButton.h"
#include "app/objects/VPLToggleButtonObject.h"
#include "tests/app/support/DialogStage.h"
#include "tests/app/support/UnwritableRegistry.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The dialog's children: OK, Cancel, the options, the background switch.
constexpr int16_t kPrintOk = 0;
constexpr int16_t kPrintCancel = 1;
constexpr int16_t kBackground = 3;
// The second option stands here, nearer than the row.
const MM3DVector kSecondOption(2.5f, 3, 15, 1);

class VPL3DPrintDialogTest : public DialogStageTest {
 protected:
  VPL3DPrintDialog* Open() {
    Scene().OpenPrintDialog();
    auto* dialog = dynamic_cast<VPL3DPrintDialog*>(Scene().GetActiveControl());
    if (dialog == nullptr || dialog->GetOptions() == nullptr) return nullptr;
    Place(*dialog);
    dialog->GetOptions()->GetChild(0)->SetPosition(-2.5f, 3, 15);
    dialog->GetOptions()->GetChild(1)->SetPosition(kSecondOption);
    return dialog;
  }
  bool OptionOn(VPL3DPrintDialog& dialog, int16_t i) {
    return static_cast<VPLToggleButtonObject*>(dialog.GetOptions()->GetChild(i))->GetState();
  }
};

TEST_F(VPL3DPrintDialogTest, TheFirstOptionIsOnWhenItOpens) {
  VPL3DPrintDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetOptions()->GetSelected(), 0);
  EXPECT_TRUE(OptionOn(*dialog, 0));
  EXPECT_FALSE(OptionOn(*dialog, 1));
  EXPECT_FALSE(dialog->GetBackgroundToggle()->GetState());
}

TEST_F(VPL3DPrintDialogTest, TheSecondOptionSwitchesTheFirstOff) {
  VPL3DPrintDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Click(kSecondOption);
  mStage.RunFrame();
  EXPECT_FALSE(OptionOn(*dialog, 0));
  EXPECT_TRUE(OptionOn(*dialog, 1));
  EXPECT_EQ(dialog->GetOptions()->GetSelected(), 1);
}

TEST_F(VPL3DPrintDialogTest, EscapeAndCancelNeitherPrintNorStoreTheBackground) {
  for (bool escape : {true, false}) {
    ASSERT_NE(Open(), nullptr);
    ClickChild(kBackground);
    if (escape) {
      mStage.Key(VK_ESCAPE);
    } else {
      ClickChild(kPrintCancel);
    }
    mStage.RunFrame();
    EXPECT_TRUE(TakeLog().empty());
    int32_t background = -1;
    EXPECT_FALSE(mServices.Preferences().GetPrintBackground(background));
    EXPECT_EQ(Scene().GetInterfaceObjectCount(), 0);
  }
}

// A print that fails closes the dialog and has the screen say so, as a
// failed export does.
TEST_F(VPL3DPrintDialogTest, AFailedPrintClosesAndAsksTheFailureQuestion) {
  Scene().mWorkSucceeds = false;
  ASSERT_NE(Open(), nullptr);
  mStage.Key(VK_RETURN);
  mStage.RunFrame();
  EXPECT_EQ(TakeLog(),
            (Log{"Print 0 1", "AskUser " + std::to_string(VPL3DDialog::kFailedQuestion)}));
  EXPECT_EQ(Scene().GetInterfaceObjectCount(), 0);
}

// The background switch where the settings' folder is not the child's to
// write, switched on, then off again: each time the switch holds for the
// run (the dialog shows it when it opens again) and the screen is told
// once, with the notice a failed print shows, whether the print was made
// or not; the log says why.
TEST_F(VPL3DPrintDialogTest, ASwitchTheChildMayNotStoreIsToldOnceAndHoldsForTheRun) {
  struct Case {
    bool mPrinted;
    bool mShown;
    Log mLog;
    int32_t mHeld;
  };
  const std::string toldItFailed = "AskUser " + std::to_string(VPL3DDialog::kFailedQuestion);
  const Case cases[] = {{true, false, {"Print 0 0", toldItFailed}, 1},
                        {false, true, {"Print 0 1", toldItFailed}, 0}};
  const std::string notSaved =
      "The preferences could not be saved, and hold until the program ends: Access is denied.";
  Log logLines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mPrinted ? "printed" : "not printed");
    Scene().mWorkSucceeds = c.mPrinted;
    VPL3DPrintDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetBackgroundToggle()->GetState(), c.mShown);
    ClickChild(kBackground);
    mStage.RunFrame();
    {
      const RegistryRefusedToTheChild refused;
      ClickChild(kPrintOk);
      mStage.RunFrame();
    }
    EXPECT_EQ(TakeLog(), c.mLog);
    int32_t background = -1;
    EXPECT_TRUE(mServices.Preferences().GetPrintBackground(background));
    EXPECT_EQ(background, c.mHeld);
    logLines.push_back(notSaved);
    EXPECT_EQ(mServices.LogLines(), logLines);
  }
}

TEST_F(VPL3DPrintDialogTest, OkPrintsOnceWithTheOptionAndTheBackgroundSwitch) {
  struct Case {
    bool switchBackground;
    Log printed;
    int32_t stored;
  };
  const Case cases[] = {{false, {"Print 1 1"}, 0}, {true, {"Print 1 0"}, 1}};
  for (const Case& c : cases) {
    ASSERT_NE(Open(), nullptr);
    Click(kSecondOption);
    if (c.switchBackground) ClickChild(kBackground);
    mStage.RunFrame();
    ClickChild(kPrintOk);
    ClickChild(kPrintOk);
    mStage.RunFrame();
    mStage.RunFrame();
    EXPECT_EQ(TakeLog(), c.printed);
    int32_t background = -1;
    EXPECT_TRUE(mServices.Preferences().GetPrintBackground(background));
    EXPECT_EQ(background, c.stored);
    ASSERT_TRUE(mServices.Preferences().SetPrintBackground(0));
  }
}

}  // namespace

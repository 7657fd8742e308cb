/*
 * Tests the preference dialog: toggles show the stored settings, and OK or Enter writes every
 * toggle back and tells the scene whether to show the print button. Escape or Cancel writes
 * nothing, two OK clicks apply once, and a store that refuses writes is reported while the setting
 * holds for the run. Labels are drawn in the interface text colour. Stored reads a setting through
 * a getter pointer so each test can check what reached the store.
 */
#include "app/objects/VPL3DPreferenceDialog.h"

#include "app/objects/VPLToggleButtonObject.h"
#include "tests/app/support/DialogStage.h"
#include "tests/app/support/UnwritableRegistry.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The dialog's children: the three toggles, then OK and Cancel.
constexpr int16_t kAutoSave = 0;
// Child 1, the prompt-for-delete toggle, is never clicked here.
constexpr int16_t kPrinting = 2;
constexpr int16_t kPreferenceOk = 3;
constexpr int16_t kPreferenceCancel = 4;

class VPL3DPreferenceDialogTest : public DialogStageTest {
 protected:
  VPL3DPreferenceDialog* Open() {
    Scene().OpenPreferenceDialog();
    auto* dialog = dynamic_cast<VPL3DPreferenceDialog*>(Scene().GetActiveControl());
    if (dialog != nullptr) Place(*dialog);
    return dialog;
  }
  int32_t Stored(bool (VPLPreferences::*getter)(int32_t&) const, bool& read) {
    // -1 marks a value the getter left alone; read reports whether the store held the setting.
    int32_t value = -1;
    read = (mServices.Preferences().*getter)(value);
    return value;
  }

  VPLPreferences& Preferences() { return mServices.Preferences(); }
};

TEST_F(VPL3DPreferenceDialogTest, TheTogglesShowTheStoredSettingsAndEnterWritesThemAgain) {
  // Only auto-save is stored, as 0; the other two toggles open on.
  ASSERT_TRUE(Preferences().SetAutoSave(0));
  VPL3DPreferenceDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->GetAutoSaveToggle()->GetState());
  EXPECT_TRUE(dialog->GetPromptForDeleteToggle()->GetState());
  EXPECT_TRUE(dialog->GetPrintingToggle()->GetState());
  mStage.Key(VK_RETURN);
  mStage.RunFrame();
  bool read = false;
  // Enter writes every toggle back, printing as 1, and the scene is told to show the print button.
  EXPECT_EQ(Stored(&VPLPreferences::GetAutoSave, read), 0);
  EXPECT_EQ(Stored(&VPLPreferences::GetPrinting, read), 1);
  EXPECT_TRUE(read);
  EXPECT_EQ(TakeLog(), Log{"ShowPrintButton 1"});
  EXPECT_EQ(Scene().GetInterfaceObjectCount(), 0);
}

TEST_F(VPL3DPreferenceDialogTest, ClickedTogglesReachTheStoreAndSurviveReopeningIt) {
  ASSERT_NE(Open(), nullptr);
  ClickChild(kAutoSave);
  ClickChild(kPrinting);
  ClickChild(kPreferenceOk);
  mStage.RunFrame();
  EXPECT_EQ(TakeLog(), Log{"ShowPrintButton 0"});
  // Restarting the registry and reading through new preferences shows both values reached the
  // store, not just memory.
  mServices.Registry().Restart();
  VPLPreferences reopened;
  reopened.Open();
  int32_t autoSave = -1;
  int32_t printing = -1;
  EXPECT_TRUE(reopened.GetAutoSave(autoSave));
  EXPECT_TRUE(reopened.GetPrinting(printing));
  EXPECT_EQ(autoSave, 0);
  EXPECT_EQ(printing, 0);
}

TEST_F(VPL3DPreferenceDialogTest, EscapeAndCancelWriteNothing) {
  for (bool escape : {true, false}) {
    ASSERT_NE(Open(), nullptr);
    ClickChild(kAutoSave);
    if (escape) {
      mStage.Key(VK_ESCAPE);
    } else {
      ClickChild(kPreferenceCancel);
    }
    mStage.RunFrame();
    // A second frame gives any late apply its chance to run before nothing stored is checked.
    mStage.RunFrame();
    bool read = true;
    Stored(&VPLPreferences::GetAutoSave, read);
    EXPECT_FALSE(read);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(Scene().GetInterfaceObjectCount(), 0);
  }
}

TEST_F(VPL3DPreferenceDialogTest, TwoClicksOnOkApplyOnce) {
  ASSERT_NE(Open(), nullptr);
  ClickChild(kPreferenceOk);
  // The second OK click must not apply again: one print-button call only.
  ClickChild(kPreferenceOk);
  mStage.RunFrame();
  mStage.RunFrame();
  EXPECT_EQ(TakeLog(), Log{"ShowPrintButton 1"});
}

TEST_F(VPL3DPreferenceDialogTest, EscapeThenOkInOneFrameAppliesNothing) {
  ASSERT_NE(Open(), nullptr);
  // Escape queued before OK in the same frame wins, so nothing is written.
  mStage.Key(VK_ESCAPE);
  ClickChild(kPreferenceOk);
  mStage.RunFrame();
  mStage.RunFrame();
  EXPECT_TRUE(TakeLog().empty());
  bool read = true;
  Stored(&VPLPreferences::GetAutoSave, read);
  EXPECT_FALSE(read);
}

// Start of the line logged when saving fails; the system's error text follows it.
constexpr char kNotSavedLine[] =
    "The preferences could not be saved, and hold until the program ends: ";
// What the scene log records when the failure question is asked.
const std::string kToldItFailed = "AskUser " + std::to_string(VPL3DDialog::kFailedQuestion);

TEST_F(VPL3DPreferenceDialogTest, SettingsTheStoreCannotTakeAreReported) {
  ASSERT_NE(Open(), nullptr);
  // An unwritable registry still lets the print button be shown, then asks the question; the log
  // line carries the system's path error.
  MakeRegistryUnwritable();
  mStage.Key(VK_RETURN);
  mStage.RunFrame();
  EXPECT_EQ(TakeLog(), (Log{"ShowPrintButton 1", kToldItFailed}));
  EXPECT_EQ(mServices.LogLines(),
            Log{kNotSavedLine + std::string("The system cannot find the path specified.")});
}

// A setting the child may not store, its folder not the child's to write:
// the screen shows its notice of a failed file operation, the log says
// why, and the setting holds for the run.
TEST_F(VPL3DPreferenceDialogTest, ASettingTheChildMayNotStoreIsToldAndHoldsForTheRun) {
  ASSERT_NE(Open(), nullptr);
  ClickChild(kAutoSave);
  {
    // The refusal lasts only for this scope, around Enter and its frame; afterwards auto-save
    // still reads 0 from the preferences held in memory.
    const RegistryRefusedToTheChild refused;
    mStage.Key(VK_RETURN);
    mStage.RunFrame();
  }
  EXPECT_EQ(TakeLog(), (Log{"ShowPrintButton 1", kToldItFailed}));
  EXPECT_EQ(mServices.LogLines(), Log{kNotSavedLine + std::string("Access is denied.")});
  bool read = false;
  EXPECT_EQ(Stored(&VPLPreferences::GetAutoSave, read), 0);
  EXPECT_TRUE(read);
}

TEST_F(VPL3DPreferenceDialogTest, ALabelShowsItsTextInTheInterfaceTextColour) {
  VPL3DPreferenceDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  VPLObj* label = dialog->GetAutoSaveLabel();
  ASSERT_NE(label, nullptr);
  const MMResourceId id = label->GetTextTextureId();
  ASSERT_NE(id, kMMNoResource);
  MM3DDriverTextureImage image;
  // Every texel of the label's texture must hold the text colour, with fewer than a quarter fully
  // opaque.
  ASSERT_TRUE(MM3DLoadTextureImage(id, image));
  int32_t opaque = 0;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    for (int32_t x = 0; x < image.GetWidth(); ++x) {
      const uint8_t* texel = image.PixelAddress(x, y);
      EXPECT_EQ(texel[0], dialog_data::kTextRed);
      EXPECT_EQ(texel[1], dialog_data::kTextGreen);
      EXPECT_EQ(texel[2], dialog_data::kTextBlue);
      if (texel[3] == 255) ++opaque;
    }
  }
  EXPECT_GT(opaque, 0);
  EXPECT_LT(opaque, image.GetWidth() * image.GetHeight() / 4);
}

}  // namespace

namespace {

TEST_F(VPL3DPreferenceDialogTest, ALabelIsDrawnOnTheStageInTheTextColour) {
  VPL3DPreferenceDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Only the label is moved near the camera and the dialog hidden. At least 20 screen pixels in a
  // 300 by 200 box around its point must lie within 24 of the text colour.
  const MM3DVector kNearTheCamera(0, 0, 3, 1);
  // The quad is lit by nothing: it glows white under its text.
  dialog->GetAutoSaveLabel()->SetMeshColor(MM3DColor{1, 1, 1, 0});
  dialog->GetAutoSaveLabel()->SetPosition(kNearTheCamera);
  dialog->SetVisibility(kMMHidden);
  mStage.RunFrame();

  const Rgb text{dialog_data::kTextRed, dialog_data::kTextGreen, dialog_data::kTextBlue};
  const UUPoint centre = mStage.ScreenPointOf(kNearTheCamera);
  int32_t inText = 0;
  for (int32_t y = centre.mY - 100; y < centre.mY + 100; ++y) {
    for (int32_t x = centre.mX - 150; x < centre.mX + 150; ++x) {
      if (Near(mStage.PixelAt(UUPoint{x, y}), text, 24)) ++inText;
    }
  }
  EXPECT_GT(inText, 20);
}

}  // namespace

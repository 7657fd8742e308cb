/*
 * Builds the print dialog's option group, a background toggle and the toggle's label. On OK, it
 * stores the toggle in the preferences, prints through the owning scene UI and, after closing,
 * reports at most one failure. The option group is appended as a child, but the label is held by
 * the dialog itself.
 */
#include "app/objects/VPL3DPrintDialog.h"

#include "app/objects/VPLOptionsButton.h"
#include "app/objects/VPLPreferences.h"
#include "app/objects/VPLSceneUIBase.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLToggleButtonObject.h"

namespace {

constexpr MMResourceId kOkButton = 332;
constexpr MMResourceId kCancelButton = 333;
constexpr MMResourceId kBackgroundOff = 329;
constexpr MMResourceId kBackgroundOn = 328;
constexpr MMResourceId kBackgroundLabel = 330;
constexpr int16_t kBackgroundText = 27;

}  // namespace

VPL3DPrintDialog::VPL3DPrintDialog(VPLSceneUIBase* owner, const UURefCount<MM3DModel>& model,
                                   MMResourceId layout, const char* text)
    : VPL3DDialog(owner, model, layout, text) {}

VPL3DPrintDialog::~VPL3DPrintDialog() {
  // The label is kept in a member rather than added as a child, so it is detached here before the
  // pointer frees it.
  if (mBackgroundLabel) mBackgroundLabel->Detach();
}

void VPL3DPrintDialog::Build() {
  AddOkCancel(kOkButton, kCancelButton);
  if (std::unique_ptr<VPLPrintOptionsButton> options =
          MakeOptionGroup<VPLPrintOptionsButton>(kOptionsLayout)) {
    options->Select(0);
    mOptions = options.get();
    AddChild(std::move(options));
  }
  // The toggle starts from the stored print-background preference, with 0 passed as the fallback.
  mBackground = AddToggle(
      kBackgroundOff, kBackgroundOn,
      VPLPreference(VPLGetServices().mPreferences, &VPLPreferences::GetPrintBackground, 0));
  mBackgroundLabel = MakeLabel(kBackgroundLabel, kBackgroundText);
}

void VPL3DPrintDialog::Apply() {
  const int32_t option = mOptions != nullptr ? mOptions->GetSelected() : 0;
  // A nonzero toggle state becomes 1, and a missing toggle counts as off. Print is told to leave
  // the background out when this is 0.
  const int32_t background = mBackground != nullptr && mBackground->GetState() ? 1 : 0;
  bool written = true;
  if (mBackground != nullptr) {
    VPLPreferences* preferences = VPLGetServices().mPreferences;
    // A missing preferences service counts as a failed write. With no toggle, nothing is written
    // and written stays true.
    written = preferences != nullptr && preferences->SetPrintBackground(background);
  }
  const bool printed = GetOwner()->Print(option, background == 0);
  Close();
  // One notice says it, whichever of the two failed.
  if (!written) {
    GetOwner()->ReportPreferencesNotSaved();
  } else if (!printed) {
    GetOwner()->AskUser(kFailedQuestion);
  }
}

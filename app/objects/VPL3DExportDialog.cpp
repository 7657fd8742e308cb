/*
 * Builds the export choice with OK and Cancel buttons and, on OK, runs the selected picture kind
 * through the owning scene UI. Closing comes before any failure question, so the question is asked
 * after the dialog is already closing.
 */
#include "app/objects/VPL3DExportDialog.h"

#include "app/objects/VPLOptionsButton.h"
#include "app/objects/VPLSceneUIBase.h"
#include "app/objects/VPLServices.h"

namespace {

constexpr MMResourceId kOkButton = 342;
constexpr MMResourceId kCancelButton = 343;

}  // namespace

void VPL3DExportDialog::Build() {
  AddOkCancel(kOkButton, kCancelButton);
  std::unique_ptr<VPLExportOptionsButton> options =
      MakeOptionGroup<VPLExportOptionsButton>(kOptionsLayout);
  if (!options) return;
  // Without a started exporter, the movie option stays in the group but is hidden. Export refuses
  // it anyway.
  if (!VPLGetServices().mMovieExporterStarted) {
    if (VPLObjEvent* movie = options->GetChild(kMovie)) movie->SetVisibility(kMMHidden);
  }
  options->Select(0);
  mOptions = options.get();
  AddChild(std::move(options));
}

bool VPL3DExportDialog::Export(int32_t option) const {
  VPLSceneUIBase* owner = GetOwner();
  switch (option) {
    case kBmp:
      return owner->ExportBmp();
    case kJpeg:
      return owner->ExportJpeg();
    case kMovie:
      // The movie cannot be made without the exporter.
      return VPLGetServices().mMovieExporterStarted && owner->ExportMovie();
    case kUnsupported:
      return owner->ExportUnsupported();
    default:
      return false;
  }
}

void VPL3DExportDialog::Apply() {
  // With no option group, because its layout had no model, the export falls back to BMP. The
  // dialog closes before a failure is reported.
  const bool exported = Export(mOptions != nullptr ? mOptions->GetSelected() : int16_t{kBmp});
  Close();
  if (!exported) GetOwner()->AskUser(kFailedQuestion);
}

// The creation screen's exports into the Exports folder and its printing:
// every picture is drawn with the stage's offscreen rendering, and one that
// was not drawn is never written or printed as if it were the child's work.

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLCreationCharacter.h"
#include "app/creation/VPLObjCreation.h"
#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLStringList.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLMovieWriter.h"
#include "app/shell/VPLPictureFiles.h"
#include "app/shell/VPLPrintSession.h"
#include "app/shell/VPLSceneCreationUI.h"
#include "app/shell/VPLShellAlert.h"
#include "app/shell/VPLShellPreferences.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUString.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm/stage/MM3DModelMolecule.h"
#include "mm/stage/MMStageWindow.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Byte capacity of an export's file name; FirstFreeName cuts any longer name to fit.
constexpr int32_t kNameCapacity = 260;
// Stills and printed pages are drawn at 800 x 600 pixels.
const UURect kStillRect(0, 0, 800, 600);
// Movie frames are smaller, at 320 x 240.
const UURect kMovieRect(0, 0, 320, 240);
constexpr int32_t kBitsPerPixel = 32;
// At 10 frames per second, the 100 frames make a 10-second movie. Each frame steps 100 ms of scene
// time, so the movie runs at the scene's own speed: 100 x 100 ms = 10 000 ms.
constexpr int32_t kMovieFrameRate = 10;
constexpr int32_t kMovieFrames = 100;
constexpr int32_t kMovieFrameStep = 100;
// String-list entries: names and messages.
constexpr int16_t kPictureBase = 2;
constexpr int16_t kMovieBase = 3;
constexpr int16_t kStillExtension = 4;
constexpr int16_t kBmpExtension = 5;
constexpr int16_t kJpegExtension = 6;
constexpr int16_t kMovieExtension = 7;
constexpr int16_t kDocumentName = 13;
constexpr int16_t kNoMemoryEntry = 20;
// Picture kinds handed to VPLSavePicture. ExportStill passes kAnyPicture and the still extension
// entry.
constexpr int32_t kAnyPicture = 0;
constexpr int32_t kBmpPicture = 1;
constexpr int32_t kJpegPicture = 2;

// Wraps the array so that FirstFreeName can return a name by value.
struct FileName {
  char mText[kNameCapacity] = {};
};

// The alert is owned by the main window's handle when there is one, and by no window otherwise.
void ShowEntry(int16_t entry) {
  HWND owner = nullptr;
  if (VPLCurrentApplication != nullptr && VPLCurrentApplication->GetMainWindow() != nullptr) {
    owner = VPLCurrentApplication->GetMainWindow()->GetHandle();
  }
  VPLShowStringListAlert(entry, owner);
}

// "<base> <n><extension>" with the first n from 1 that no file has; the
// file system compares names without case, as the platform's paths do.
FileName FirstFreeName(const UUDirectory& folder, int16_t baseEntry, int16_t extensionEntry) {
  // Counts up from 1 until a formatted name is free. With base text B and extension E, counter 3
  // gives "B 3E", which snprintf cuts at 260 bytes.
  const VPLStringList strings;
  FileName name;
  for (int32_t counter = 1;; ++counter) {
    char formatted[kNameCapacity] = {};
    std::snprintf(formatted, sizeof formatted, "%s %d%s", strings.GetText(baseEntry), counter,
                  strings.GetText(extensionEntry));
    UUCopyString(formatted, name.mText, kNameCapacity);
    if (!UUFileExists(folder, name.mText)) return name;
  }
}

// A null surface has already been reported through the no-memory entry, so callers only return
// false.
std::unique_ptr<MMSurface> MakeSurface(const UURect& rect) {
  std::unique_ptr<MMSurface> surface(WinMMCreateOffscreenSurface(kBitsPerPixel, rect, AFPalette()));
  if (!surface) ShowEntry(kNoMemoryEntry);
  return surface;
}

// Without a render service the result is default-constructed, so callers that test mRendered write
// nothing.
VPLSurfaceRendering Render(MMSurface& surface, int32_t time, bool whiteBackground) {
  const VPLServices& services = VPLGetServices();
  if (!services.mRenderToSurface) return VPLSurfaceRendering{};
  return services.mRenderToSurface(surface, time, whiteBackground);
}

// Leaves the sky and the ground of the area out of the pictures drawn in
// its lifetime; each is shown again as it was.
class BackgroundLeftOut {
 public:
  // Only molecules that are shown get hidden and recorded. The destructor therefore shows again
  // just those, never one that was already hidden. A null area hides nothing.
  explicit BackgroundLeftOut(VPLSceneCreationArea* area) {
    if (area == nullptr) return;
    for (MM3DModelMolecule* molecule : {area->GetBackdropMolecule(), area->GetGroundMolecule()}) {
      if (molecule != nullptr && molecule->GetVisibility() == kMMShown) {
        molecule->SetVisibility(kMMHidden);
        mHidden.push_back(molecule);
      }
    }
  }
  ~BackgroundLeftOut() {
    for (MM3DModelMolecule* molecule : mHidden) molecule->SetVisibility(kMMShown);
  }
  BackgroundLeftOut(const BackgroundLeftOut&) = delete;
  BackgroundLeftOut& operator=(const BackgroundLeftOut&) = delete;

 private:
  std::vector<MM3DModelMolecule*> mHidden;
};

// Frames of the creation's scene time, 100 ms apart, from the start.
bool WriteMovieFrames(VPLMovieWriter& writer, MMSurface& surface, int32_t start) {
  if (!writer.AddTrack()) return false;
  bool ok = true;
  for (int32_t frame = 0; ok && frame < kMovieFrames; ++frame) {
    ok = Render(surface, start + frame * kMovieFrameStep, false).mRendered && writer.AddFrame();
  }
  writer.FinishTrack();
  return ok;
}

}  // namespace

// Prefers the screen's own folder, then the application's. When neither exists it returns a static
// empty directory, so a reference is always valid.
const UUDirectory& VPLSceneCreationUI::ExportsFolder() const {
  static const UUDirectory none;
  if (mExportsFolder) return *mExportsFolder;
  return VPLCurrentApplication != nullptr ? VPLCurrentApplication->GetExportsFolder() : none;
}

bool VPLSceneCreationUI::ExportBmp() { return ExportPicture(kBmpPicture, kBmpExtension); }

bool VPLSceneCreationUI::ExportJpeg() { return ExportPicture(kJpegPicture, kJpegExtension); }

bool VPLSceneCreationUI::ExportStill() { return ExportPicture(kAnyPicture, kStillExtension); }

// The name is picked before drawing. A failed render returns false with nothing saved, and the
// surface is released on every return.
bool VPLSceneCreationUI::ExportPicture(int32_t type, int16_t extensionEntry) {
  const FileName name = FirstFreeName(ExportsFolder(), kPictureBase, extensionEntry);
  const std::unique_ptr<MMSurface> surface = MakeSurface(kStillRect);
  if (!surface || !Render(*surface, kVPLNow, false).mRendered) return false;
  return VPLSavePicture(type, surface.get(), ExportsFolder(), name.mText);
}

// The first render, at the present moment, supplies the scene time the frames count from.
// mMovieExportActive is true only while frames are written. Finish runs whether or not Begin
// succeeded, and both must succeed for true.
bool VPLSceneCreationUI::ExportMovie() {
  const FileName name = FirstFreeName(ExportsFolder(), kMovieBase, kMovieExtension);
  const std::unique_ptr<MMSurface> surface = MakeSurface(kMovieRect);
  if (!surface) return false;
  const VPLSurfaceRendering first = Render(*surface, kVPLNow, false);
  if (!first.mRendered) return false;
  VPLMovieWriter writer;
  bool ok = writer.Begin(surface.get(), kMovieFrameRate, ExportsFolder(), name.mText);
  if (ok) {
    VPLGetServices().mMovieExportActive = true;
    ok = WriteMovieFrames(writer, *surface, first.mTime);
    VPLGetServices().mMovieExportActive = false;
  }
  return writer.Finish() && ok;
}

// The part highlight is hidden so that it does not print. It is refreshed on every path past the
// printing check, even when no surface or render came about.
bool VPLSceneCreationUI::Print(int32_t option, bool whiteBackground) {
  if (!VPLPrintingAllowed()) return false;
  VPLCreationCharacter* character = nullptr;
  if (IsPombleToolCurrent() && mArea != nullptr && mArea->GetCreation() != nullptr) {
    character = dynamic_cast<VPLCreationCharacter*>(mArea->GetCreation()->FindCharacter());
  }
  if (character != nullptr) character->HidePartHighlight();
  bool printed = false;
  if (const std::unique_ptr<MMSurface> surface = MakeSurface(kStillRect)) {
    // Without the background the page shows the creation on white.
    const BackgroundLeftOut leftOut(whiteBackground ? mArea : nullptr);
    if (Render(*surface, kVPLNow, whiteBackground).mRendered) {
      VPLPrintSession session(surface.get(), static_cast<int16_t>(option), "");
      // Counts as printed only when the session reports kPrintDone; a cancel or failure gives
      // false.
      printed =
          session.Print(VPLStringList().GetText(kDocumentName)) == AFPrintSessionBase::kPrintDone;
    }
  }
  if (character != nullptr) character->RefreshPartHighlight();
  return printed;
}

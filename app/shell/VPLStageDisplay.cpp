// The stage's 3D device for the creation screen, the log lines that record
// which one the machine gave, and the offscreen device that draws the
// creation into pictures of their own.

#include "app/objects/VPLServices.h"
#include "app/shell/VPLActMaker.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLShellAlert.h"
#include "app/shell/VPLStage.h"
#include "foundation/al/ALAllocator.h"
#include "mm/drawing/MMSurface.h"
#include "mm/drawing/win/WinMMOffscreenSurface.h"
#include "mm/stage/MMAct.h"
#include "mm/stage/MMDisplayModeStrategy.h"
#include "mm/stage/MMStageControl.h"
#include "mm/stage/MMStageWindow.h"
#include "mm/stage/MMView.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DDriverTextureStrategy.h"
#include "mm3d/MM3DStandardPipeline.h"
#include "mm3d/MM3DStandardRenderer.h"
#include "mm3d/drivers/win/WinMM3DDDDriverAdapter.h"
#include "mm3d/drivers/win/WinMM3DGLBitmapDriverAdapter.h"
#include "mm3d/drivers/win/WinMM3DGLDriverAdapter.h"

namespace {

// One OpenGL description and library name serve the screen's OpenGL driver, the offscreen bitmap
// driver and the probe in CanDrawIn3D.
constexpr char kOpenGLDescription[] = "Primary Display Driver";
constexpr char kOpenGLLibrary[] = "OPENGL32.DLL";
constexpr char kDirect3DLibrary[] = "DDRAW.DLL";
constexpr char kNTLine[] = "Windows NT or 2000 detected";
constexpr char kLogSeparator[] = "----------";
constexpr int32_t kColorDepth16 = 0;
constexpr int32_t kDepthBuffer16 = 1;
constexpr int16_t kNoDriverEntry = 21;
constexpr int16_t kNoOffscreenDriverEntry = 22;
constexpr int32_t kColorDepth32 = 2;
constexpr int32_t kOffscreenBits = 32;
constexpr MM3DClearColor kWhiteBackground{.mRed = 255, .mGreen = 255, .mBlue = 255, .mAlpha = 0};

// Lines are dropped while there is no current application.
void WriteLog(const char* line) {
  if (VPLCurrentApplication != nullptr) VPLCurrentApplication->WriteLogLine(line);
}

// The NT line is written only when the version call succeeds and reports the NT platform; any
// other system leaves no line.
void LogSystemVersion() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) WriteLog(kNTLine);
}

UURefCount<MM3DDriver> MakeDirect3DDriver(const MM3DDeviceMode& mode, HWND drawing, HWND topLevel) {
  // No name and no GUID: the default Direct3D device.
  return WinMM3DDDCreateDriver(WinMM3DDDDriverDescription("", "", nullptr), mode, drawing,
                               topLevel);
}

UURefCount<MM3DDriver> MakeOpenGLDriver(const MM3DDeviceMode& mode, HWND drawing, HWND topLevel) {
  return WinMM3DGLCreateDriver(WinMM3DGLDriverInfo(kOpenGLDescription, kOpenGLLibrary), mode,
                               drawing, topLevel);
}

// A null from the allocator becomes an empty handle, which each caller turns into the
// out-of-memory message and a request to quit.
UURefCount<MM3DRenderer> MakeRenderer(const UURefCount<MM3DDriver>& driver) {
  MM3DRenderer* renderer = new (ALGlobalAllocator) MM3DStandardRenderer(driver);
  return renderer != nullptr ? UURefCount<MM3DRenderer>(renderer) : UURefCount<MM3DRenderer>();
}

UURefCount<MM3DPipeline> MakePipeline() {
  MM3DPipeline* pipeline = new (ALGlobalAllocator) MM3DStandardPipeline;
  return pipeline != nullptr ? UURefCount<MM3DPipeline>(pipeline) : UURefCount<MM3DPipeline>();
}

// Both surfaces stand over the same rectangle.
bool CopyPicture(MMSurface& from, MMSurface& to) {
  // The rectangle comes from the source and is used at the same coordinates on both sides; the two
  // surfaces end drawing in the reverse of the order they began.
  const UURect rect = from.GetRect();
  from.BeginDraw();
  to.BeginDraw();
  const bool copied = BitBlt(to.GetDC(), rect.mLeft, rect.mTop, rect.GetWidth(), rect.GetHeight(),
                             from.GetDC(), rect.mLeft, rect.mTop, SRCCOPY) != FALSE;
  to.EndDraw();
  from.EndDraw();
  return copied;
}

// The field and the driver's own state change together, because DrawOffscreen reads mClearColor
// back to restore the colour afterwards.
void SetClearColour(MM3DDriver& driver, const MM3DClearColor& colour) {
  driver.mClearColor = colour;
  driver.SetClearColor(colour.AsWord());
}

}  // namespace

// The drawing window is the stage control's, or null without one. The second kind of driver is
// tried only when the first gives none, so an empty handle means both failed.
UURefCount<MM3DDriver> VPLStage::MakeScreenDriver(const MM3DDeviceMode& mode) const {
  const HWND drawing = GetControl() != nullptr ? GetControl()->GetHandle() : nullptr;
  const HWND topLevel = GetWindow()->GetHandle();
  if (VPLOpenGLFirst) {
    if (UURefCount<MM3DDriver> driver = MakeOpenGLDriver(mode, drawing, topLevel)) return driver;
    return MakeDirect3DDriver(mode, drawing, topLevel);
  }
  if (UURefCount<MM3DDriver> driver = MakeDirect3DDriver(mode, drawing, topLevel)) return driver;
  return MakeOpenGLDriver(mode, drawing, topLevel);
}

// Three log lines: the API name, a separator, then the driver's description.
void VPLStage::WriteDriverToLog(const MM3DDriver& driver) const {
  WriteLog(driver.GetApiName().c_str());
  WriteLog(kLogSeparator);
  WriteLog(driver.GetDescription().c_str());
}

bool VPLStage::MakeScreenSet(const UURefCount<MM3DDriver>& driver) {
  mScreenDriver = driver;
  mScreenRenderer = MakeRenderer(driver);
  mScreenPipeline = MakePipeline();
  if (!mScreenRenderer || !mScreenPipeline) {
    VPLShowStringAlert(kVPLOutOfMemoryMessage, GetWindow()->GetHandle());
    QuitApplication();
    return false;
  }
  // The strategy has to exist before UseScreenDevice, which passes GetTextureStrategy() on; the
  // map goes to the services only once the screen set is in use.
  if (!EnsureTextureObjects()) return false;
  UseScreenDevice();
  VPLGetServices().mTextureMap = GetTextureMap();
  return true;
}

// Made once; any later call, the offscreen set's too, finds the strategy and returns true. A new
// one is installed with whatever set the stage holds now, which MakeScreenSet then replaces.
bool VPLStage::EnsureTextureObjects() {
  if (GetTextureStrategy() != nullptr) return true;
  MM3DDriverTextureStrategy* strategy = new (ALGlobalAllocator) MM3DStandardDriverTextureStrategy;
  if (strategy == nullptr) {
    VPLShowStringAlert(kVPLOutOfMemoryMessage, GetWindow()->GetHandle());
    QuitApplication();
    return false;
  }
  Set3DDisplay(GetDriver(), GetRenderer(), GetPipeline(), strategy);
  return true;
}

// The handles the acts draw with; the map lets go of the old driver's
// textures and makes the new driver current.
void VPLStage::UseScreenDevice() {
  Set3DDisplay(mScreenDriver, mScreenRenderer, mScreenPipeline, GetTextureStrategy());
}

// Each library is loaded only to see that it can be, and freed at once; OpenGL is tried first.
bool VPLStage::CanDrawIn3D(HWND owner) {
  for (const char* name : {kOpenGLLibrary, kDirect3DLibrary}) {
    if (const HMODULE library = LoadLibraryA(name)) {
      FreeLibrary(library);
      return true;
    }
  }
  LogSystemVersion();
  VPLShowStringListAlert(kNoDriverEntry, owner);
  return false;
}

// Width and height come from the rectangle, and the full-screen flag is 1 only for
// kMMDisplayFullScreen.
bool VPLStage::SetUpDisplayDriver(int32_t kind, const UURect& rect, uint8_t option) {
  MM3DDeviceMode mode(rect.GetWidth(), rect.GetHeight(), kColorDepth16, option,
                      kind == kMMDisplayFullScreen ? 1 : 0);
  mode.mDepthBufferCode = kDepthBuffer16;
  LogSystemVersion();
  const UURefCount<MM3DDriver> driver = MakeScreenDriver(mode);
  if (!driver) {
    VPLShowStringListAlert(kNoDriverEntry, GetWindow()->GetHandle());
    QuitApplication();
    return false;
  }
  WriteDriverToLog(*driver);
  return MakeScreenSet(driver);
}

bool VPLStage::SetUpOffscreenDevice(const UURect& rect) {
  // A renderer is made only after the picture, so when one exists the picture does too; the same
  // rectangle keeps the whole offscreen set, any other rebuilds it.
  if (mOffscreenRenderer && mOffscreenPicture->GetRect() == rect) return true;
  ReleaseOffscreenDevice();
  mOffscreenPicture.reset(WinMMCreateOffscreenSurface(kOffscreenBits, rect, AFPalette()));
  if (mOffscreenPicture == nullptr) {
    VPLShowStringAlert(kVPLOutOfMemoryMessage, GetWindow()->GetHandle());
    QuitApplication();
    return false;
  }
  MM3DDeviceMode mode(rect.GetWidth(), rect.GetHeight(), kColorDepth32, 0, 1);
  mode.mDepthBufferCode = kDepthBuffer16;
  mOffscreenDriver = WinMM3DGLCreateBitmapDriver(
      WinMM3DGLDriverInfo(kOpenGLDescription, kOpenGLLibrary), mode, *mOffscreenPicture);
  if (!mOffscreenDriver) {
    ReleaseOffscreenDevice();
    VPLShowStringListAlert(kNoOffscreenDriverEntry, GetWindow()->GetHandle());
    QuitApplication();
    return false;
  }
  return MakeOffscreenSet();
}

bool VPLStage::MakeOffscreenSet() {
  mOffscreenRenderer = MakeRenderer(mOffscreenDriver);
  mOffscreenPipeline = MakePipeline();
  if (!mOffscreenRenderer || !mOffscreenPipeline) {
    ReleaseOffscreenDevice();
    VPLShowStringAlert(kVPLOutOfMemoryMessage, GetWindow()->GetHandle());
    QuitApplication();
    return false;
  }
  return EnsureTextureObjects();
}

// The driver goes before the picture it draws into, its textures before it.
void VPLStage::ReleaseOffscreenDevice() {
  // The map forgets the driver while it is still held, and the pipeline and renderer go before the
  // driver the renderer was made with. This runs from the destructor and from each failed setup,
  // so some handles may already be empty.
  GetTextureMap()->ForgetKeptDriver(mOffscreenDriver.Get());
  mOffscreenPipeline = UURefCount<MM3DPipeline>();
  mOffscreenRenderer = UURefCount<MM3DRenderer>();
  mOffscreenDriver = UURefCount<MM3DDriver>();
  mOffscreenPicture.reset();
}

// The textures belong to the driver that made them: each device keeps its
// own between pictures, so neither loads them again when the other has
// drawn. The picture reaches the caller's surface only when something was
// drawn, so a failure leaves it as it was.
VPLSurfaceRendering VPLStage::RenderToSurface(MMSurface& surface, int32_t time,
                                              bool whiteBackground) {
  // Hiding leaves mSlownessLevel as it is, so the frame-rate monitor shows the notice again only
  // after the level falls to 0 and climbs back to kNoticeLevel.
  ShowNotice(false);
  VPLSurfaceRendering result{.mTime = time, .mRendered = false};
  const UURect rect = surface.GetRect();
  if (!SetUpOffscreenDevice(rect)) return result;
  // The acts draw with the offscreen set only between these two switches; the screen set comes
  // back whatever the drawing gave.
  Switch3DDisplay(mOffscreenDriver, mOffscreenRenderer, mOffscreenPipeline);
  // The resolved time is what the caller gets back.
  if (result.mTime == kVPLNow) result.mTime = GetTaskManager()->GetNow();
  result.mRendered = DrawOffscreen(rect, result.mTime, whiteBackground);
  Switch3DDisplay(mScreenDriver, mScreenRenderer, mScreenPipeline);
  if (result.mRendered) result.mRendered = CopyPicture(*mOffscreenPicture, surface);
  return result;
}

bool VPLStage::DrawOffscreen(const UURect& rect, int32_t time, bool whiteBackground) {
  MMAct* act = GetAct();
  if (act == nullptr) return false;
  VPLActMaker& maker = VPLGetActMaker();
  maker.TickCreation(act, time);
  const MM3DClearColor before = mOffscreenDriver->mClearColor;
  // White is set only when asked for and the driver does not already clear to white, and only then
  // is the earlier colour put back.
  const bool whiten = whiteBackground && before.AsWord() != kWhiteBackground.AsWord();
  if (whiten) SetClearColour(*mOffscreenDriver, kWhiteBackground);
  // Only the act's first view is fitted to the picture: for a 200 x 150 picture it takes that
  // rectangle for this one draw, then returns to its own.
  MMView* view = act->GetViews().IsEmpty() ? nullptr : act->GetViews().Front();
  const UURect viewRect = view != nullptr ? view->GetRect() : UURect();
  if (view != nullptr) view->SetRect(rect);
  const bool drawn = maker.DrawCreationView(act);
  if (view != nullptr) view->SetRect(viewRect);
  if (whiten) SetClearColour(*mOffscreenDriver, before);
  return drawn;
}

/*
 * Runs an interface scene on a real stage for tests. InterfaceStage starts a run whose act factory
 * builds an InterfaceAct around a scene from the maker, then gives that act the focus. Pointer and
 * key calls become window messages handed straight to the stage's input strategy, except the held
 * key of Key, which goes through the platform's key injection. Each RunFrame draws a frame in
 * which the act ticks its scene at the task manager's time before drawing. PixelAt reads the drawn
 * surface, and ScreenPointOf maps a world point to a pixel through the act's view.
 */
#include "tests/app/support/InterfaceStage.h"

#include "mm/stage/MMInputStrategy.h"
#include "mm/stage/MMStageControl.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDeformerScratch.h"
#include "mm3d/MM3DMaterial.h"
#include "platform/win32/testhooks.h"
#include "tests/support/DesktopTestSupport.h"

// The scene is made with the act's scene services, enclosure and view, then activated.
InterfaceAct::InterfaceAct(MMStage* stage, MMDisplayModeStrategy* strategy, const SceneMaker& maker)
    : MM3DAct(stage, strategy), mScene(maker(GetSceneServices(), &mEnclosure, &mView)) {
  mScene->Activate();
}

// The scene resigns its focus and is destroyed before the view it was given is detached.
InterfaceAct::~InterfaceAct() {
  mScene->ResignFocus();
  mScene.reset();
  mView.Detach();
}

// The tick comes first, so the frame drawn shows the scene at the task manager's current time.
void InterfaceAct::Draw() {
  mScene->Tick(GetStage()->GetTaskManager()->GetNow());
  MM3DAct::Draw();
}

// mAct is set only when the run calls the factory. The focus is given after Start, once the
// factory has run.
InterfaceStage::InterfaceStage(InterfaceAct::SceneMaker maker)
    : mMaker(std::move(maker)),
      mRun(
          [this](MMStage* stage) {
            mAct = new (ALGlobalAllocator) InterfaceAct(stage, &mStrategy, mMaker);
            return mAct;
          },
          false) {
  mRun.Start();
  Stage()->SetFocusAct(mAct);
}

InterfaceStage::~InterfaceStage() = default;

InterfaceStage::EngineScratch::EngineScratch() {
  MM3DCreateShadingScratch();
  MM3DCreateDeformerScratchArrays();
}

// The scratch areas are freed in the reverse order of their creation.
InterfaceStage::EngineScratch::~EngineScratch() {
  MM3DFreeDeformerScratchArrays();
  MM3DDestroyShadingScratch();
}

VPLSceneUIBase* InterfaceStage::MakePlainScene(MMSceneServices* host, MMEnclosure* enclosure,
                                               MMView* view) {
  return new PlainInterfaceScene(host, enclosure, view);
}

// The point's x and y fill the low and high 16 bits of lParam. For example, (5, 7) gives
// 0x00070005. The handler's result is not used.
void InterfaceStage::Send(UINT message, WPARAM wParam, UUPoint at) {
  LRESULT result = 0;
  Stage()->GetInputStrategy()->HandleMessage(
      Stage()->GetControl()->GetHandle(), message, wParam,
      MAKELPARAM(static_cast<WORD>(at.mX), static_cast<WORD>(at.mY)), result);
}

void InterfaceStage::Move(UUPoint at) { Send(WM_MOUSEMOVE, 0, at); }
void InterfaceStage::Press(UUPoint at) { Send(WM_LBUTTONDOWN, MK_LBUTTON, at); }
void InterfaceStage::Drag(UUPoint at) { Send(WM_MOUSEMOVE, MK_LBUTTON, at); }
void InterfaceStage::Release(UUPoint at) { Send(WM_LBUTTONUP, 0, at); }
void InterfaceStage::Press(UUPoint at, WPARAM keys) { Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, at); }
void InterfaceStage::Drag(UUPoint at, WPARAM keys) { Send(WM_MOUSEMOVE, MK_LBUTTON | keys, at); }
// The button is up on release, so only the held keys are passed.
void InterfaceStage::Release(UUPoint at, WPARAM keys) { Send(WM_LBUTTONUP, keys, at); }
void InterfaceStage::DoubleClick(UUPoint at) { Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at); }

void InterfaceStage::Type(char character) {
  LRESULT result = 0;
  Stage()->GetInputStrategy()->HandleMessage(Stage()->GetControl()->GetHandle(), WM_CHAR,
                                             static_cast<WPARAM>(character), 0, result);
}

void InterfaceStage::Key(int virtualKey) {
  LRESULT result = 0;
  Stage()->GetInputStrategy()->HandleMessage(Stage()->GetControl()->GetHandle(), WM_KEYDOWN,
                                             static_cast<WPARAM>(virtualKey), 0, result);
}

// The held key goes down through the platform into the run's window, and its messages are drained
// so that its state is in place before the key is sent. It is then released and drained again.
void InterfaceStage::Key(int virtualKey, int heldKey) {
  const HWND window = mRun.mWindow->GetHandle();
  vpl::platform::InjectKey(window, heldKey, true);
  vpl::test::DrainMessages();
  Key(virtualKey);
  vpl::platform::InjectKey(window, heldKey, false);
  vpl::test::DrainMessages();
}

void InterfaceStage::RunFrame() { mRun.Frame(); }

// The surface holds rows of 4 bytes per pixel, last row first, in blue, green, red order. With a
// height of 600, y = 0 reads row 599.
Rgb InterfaceStage::PixelAt(UUPoint at) const {
  const BITMAPINFOHEADER& header = mSurface->GetInfoHeader();
  const auto* bits = static_cast<const uint8_t*>(mSurface->GetBits());
  const size_t stride = static_cast<size_t>(header.biWidth) * 4;
  const uint8_t* pixel = bits + static_cast<size_t>(header.biHeight - 1 - at.mY) * stride +
                         static_cast<size_t>(at.mX) * 4;
  return Rgb{pixel[2], pixel[1], pixel[0]};
}

// The point passes through the view matrix and is then projected onto the view's rectangle. The
// result is truncated toward zero into whole pixels.
UUPoint InterfaceStage::ScreenPointOf(const MM3DVector& world) {
  MMView& view = mAct->View();
  MM3DVector inView;
  view.GetViewMatrix().TransformPoint(inView, world);
  const MM3DVector screen = view.GetProjection().Project(inView, view.GetRect());
  return UUPoint{static_cast<int32_t>(screen.mX), static_cast<int32_t>(screen.mY)};
}

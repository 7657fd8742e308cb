#include "tests/app/creation/PaletteStage.h"

#include "app/creation/VPLObjButtonToolDraw.h"
#include "app/creation/VPLObjButtonToolFHand.h"
#include "app/creation/VPLObjButtonToolFill.h"
#include "app/creation/VPLObjButtonToolMagnet.h"
#include "app/creation/VPLObjButtonToolPomble.h"
#include "app/creation/VPLObjButtonToolPrim.h"
#include "app/creation/VPLObjButtonToolSelect.h"
#include "app/creation/VPLPombleVisual.h"
#include "app/creation/VPLToolFactory.h"
#include "app/objects/VPLServices.h"
#include "mm/stage/MMStage.h"

#include <utility>

namespace palette_stage {

namespace {

// A tool that only tells which number it was built for.
template <int32_t N>
class ReportingTool : public VPLTool {
 public:
  using VPLTool::VPLTool;
  // Handles no mouse event; all a test reads from this tool is its type.
  bool OnMouse(const VPLPickEvent& /*event*/) override { return false; }
  // The template number itself is the reported tool type.
  VPLToolEnums GetToolType() const override { return static_cast<VPLToolEnums>(N); }
};

// The pack expands to one SetMaker call for each number from 0 to kVPLToolCount - 1, evaluated
// left to right. Each returned maker lands at its own index, which is where the destructor
// restores it from.
template <int32_t... N>
std::array<VPLToolMaker, kVPLToolCount> InstallReportingTools(
    std::integer_sequence<int32_t, N...>) {
  return {VPLToolFactory::SetMaker(N, &VPLMakeTool<ReportingTool<N>>)...};
}

// The screen's buttons: definition and class, in palette order.
template <typename Button>
std::unique_ptr<VPLObjButtonTool> Make(const VPLToolPalette& palette, MMResourceId definition) {
  // Each button gets the palette, the model its definition names, an empty callback and the
  // definition id.
  return std::make_unique<Button>(palette, VPLObjButtonTool::DefinitionModel(definition),
                                  MMTaskCallback(), definition);
}

}  // namespace

PaletteScene::PaletteScene(MMSceneServices* host, MMEnclosure* enclosure, MMView* view)
    : PlainInterfaceScene(host, enclosure, view, kInterfaceCamera), mAreaEnclosure(GetStage()) {
  // The services take the stage's texture map before the area is made; the destructor clears it
  // again.
  VPLGetServices().mTextureMap = GetStage()->GetTextureMap();
  mMakers = InstallReportingTools(std::make_integer_sequence<int32_t, kVPLToolCount>());
  mArea = std::make_unique<VPLSceneCreationArea>(host, &mAreaEnclosure, nullptr, kAreaCamera);
  mArea->SetUIHooks(this);
}

PaletteScene::~PaletteScene() {
  // The current button is dropped before the area goes, and the area goes before the makers are
  // restored.
  mCurrent = nullptr;
  mArea.reset();
  for (int32_t n = 0; n < kVPLToolCount; ++n) {
    VPLToolFactory::SetMaker(n, mMakers[static_cast<size_t>(n)]);
  }
  VPLGetServices().mTextureMap = nullptr;
}

void PaletteScene::BuildPalette() {
  const VPLToolPalette palette = Palette();
  // The array follows PaletteButton's order (definitions 100, 108, 104, 112, 116, 120, 124), so
  // Button(kDraw) finds the draw button.
  mButtons = {AddButton(Make<VPLObjButtonToolSelect>(palette, 100)),
              AddButton(Make<VPLObjButtonToolFHand>(palette, 108)),
              AddButton(Make<VPLObjButtonToolDraw>(palette, 104)),
              AddButton(Make<VPLObjButtonToolPrim>(palette, 112)),
              AddButton(Make<VPLObjButtonToolFill>(palette, 116)),
              AddButton(Make<VPLObjButtonToolMagnet>(palette, 120)),
              AddButton(Make<VPLObjButtonToolPomble>(palette, 124))};
}

VPLObjButtonTool* PaletteScene::AddButton(std::unique_ptr<VPLObjButtonTool> button) {
  // The unique pointer gives the button up; from here on only the interface object list refers to
  // it.
  VPLObjButtonTool* added = button.release();
  AppendInterfaceObject(added);
  return added;
}

void PaletteScene::SetCurrentToolButton(VPLObjButtonTool* button) {
  // Picking the current button again neither releases nor engages it. Switching releases the old
  // button before engaging the new one, and null just clears. Choosing A and then B counts two
  // engagements.
  if (button == mCurrent) return;
  if (mCurrent != nullptr) mCurrent->Release();
  mCurrent = button;
  if (mCurrent != nullptr) {
    ++mEngagements;
    mCurrent->Engage();
  }
}

void PaletteScene::RefreshPombleTool() {
  // Acts only when the current button is the pomble button.
  if (auto* pomble = dynamic_cast<VPLObjButtonToolPomble*>(mCurrent)) pomble->ResetPerformToggle();
}

void PaletteScene::RefreshAfterUndo() {
  if (mCurrent != nullptr) mCurrent->OnUndo();
}

bool PaletteScene::IsPombleToolCurrent() const {
  return dynamic_cast<VPLObjButtonToolPomble*>(mCurrent) != nullptr;
}

void PaletteScene::UpdateToolPreview() {
  if (mCurrent != nullptr) mCurrent->RefreshFromMaterializer();
}

int32_t AreaTool(const VPLSceneCreationArea& area) {
  const VPLTool* tool = area.GetCurrentTool();
  return tool != nullptr ? tool->GetToolType() : -1;
}

bool IsRed(const VPLObj& object) {
  const MM3DColor& color = object.GetStoredColor();
  // An exact comparison of red, green and blue; alpha is not checked.
  return color.mR == 1.0f && color.mG == 0.0f && color.mB == 0.0f;
}

int32_t ToolOf(const VPLObjButton& button) {
  // The tag value is read from the script of the button's definition and cast to a tool number.
  return static_cast<int32_t>(
      VPLScript(button.GetDefinition(), kVPLButtonDefinition).GetTagUInt32(kVPLToolNumberTag));
}

VPLSceneUIBase* MakePaletteScene(MMSceneServices* host, MMEnclosure* enclosure, MMView* view) {
  return new PaletteScene(host, enclosure, view);
}

PaletteTest::PaletteTest() : PaletteTest(app_fixtures::DataFolderName()) {}

PaletteTest::PaletteTest(const std::string& dataFolderName)
    : mFiles(std::make_unique<app_fixtures::ProgramDataFiles>(dataFolderName)),
      mStage(MakePaletteScene) {}

PaletteTest::~PaletteTest() = default;

void PaletteTest::SetUp() {
  // If the data files are missing, the fixture stops here, before anything is built on the stage.
  ASSERT_TRUE(mFiles->Ready());
  Scene().BuildPalette();
  // One frame runs before any test step.
  mStage.RunFrame();
}

UUPoint PaletteTest::CentreOf(const VPLObj& object) {
  // The object's centre in the scene is projected to a stage pixel.
  return mStage.ScreenPointOf(VPLSceneBase::ObjectCentre(object));
}

void PaletteTest::Click(const VPLObj& object) {
  const UUPoint at = CentreOf(object);
  // The pointer moves onto the point before pressing, as a real click would.
  mStage.Move(at);
  mStage.Press(at);
  mStage.Release(at);
  Settle();
}

void PaletteTest::Settle() {
  mStage.RunFrame();
  mStage.RunFrame();
}

void PaletteTest::DoubleClick(const VPLObj& object) {
  const UUPoint at = CentreOf(object);
  mStage.Move(at);
  mStage.Press(at);
  mStage.Release(at);
  // A first click, then the stage's double click and its release, at the same pixel.
  mStage.DoubleClick(at);
  mStage.Release(at);
  Settle();
}

}  // namespace palette_stage

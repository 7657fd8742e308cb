/*
 * A tool button that shows a material preview on a stand and surrounds it with option controls
 * (intensity and opacity sliders, a texture chooser, a colour picker and a grey scale), all of
 * which write into the creation area's materializer. After each change the materializer is applied
 * again to the preview, so the preview always shows the material the tool will use. The option
 * controls are appended to the button, which owns them; the members keep plain pointers to them
 * only so they can be read back. The texture chooser's scroll offset outlives the button in a
 * file-level variable, so the next showing opens where the last one stopped.
 */
#include "app/creation/VPLObjButtonToolWithPreview.h"

#include "app/creation/VPLSceneCreationArea.h"
#include "app/objects/VPLMaterializer.h"
#include "app/objects/VPLObjColorPicker.h"
#include "app/objects/VPLObjDynamicPreview.h"
#include "app/objects/VPLObjEventGrpCtrlScrollScripted.h"
#include "app/objects/VPLObjGreyScale.h"
#include "app/objects/VPLPercentageSlider.h"
#include "app/objects/VPLSceneUIBase.h"
#include "app/objects/VPLServices.h"
#include "mm3d/MM3DModelCollection.h"

#include <algorithm>

namespace {

constexpr MMResourceId kIntensityTrack = 240;
constexpr MMResourceId kIntensityKnob = 242;
constexpr MMResourceId kIntensityLabelModel = 219;
constexpr MMResourceId kOpacityTrack = 246;
constexpr MMResourceId kOpacityKnob = 248;
constexpr MMResourceId kOpacityLabelModel = 243;
constexpr MMResourceId kTextureChooserFrame = 133;
// Its item 0 means no texture.
constexpr MMResourceId kTextureList = 3;
constexpr MMResourceId kPedestalDefinition = 127;

// The scroll offset the texture chooser had at its last release.
uint16_t gRememberedTextureOffset = 0;

// Loads the model of the resource with the services' texture map, so its textures resolve as
// everywhere else.
UURefCount<MM3DModel> ModelResource(MMResourceId model) {
  return MM3DGetModel(model, VPLGetServices().mTextureMap);
}

}  // namespace

// The interface's world x runs against the screen's: the layout's -17.6.
const MM3DVector VPLObjButtonToolWithPreview::kPreviewPlace{17.6f, 1.5f, -45.0f, 1.0f};
// The stand's model stands beside the spot; this brings it under the preview.
const MM3DVector VPLObjButtonToolWithPreview::kPedestalPlace{-1.0f, 0.0f, -2.0f, 1.0f};

VPLObjButtonToolWithPreview::VPLObjButtonToolWithPreview(const VPLToolPalette& palette,
                                                         const UURefCount<MM3DModel>& model,
                                                         const MMTaskCallback& callback,
                                                         MMResourceId definition)
    : VPLObjButtonTool(palette, model, callback, definition) {}

VPLObjButtonToolWithPreview::~VPLObjButtonToolWithPreview() = default;

// The offset saved by the last Release; 0 until any button has released a chooser.
uint16_t VPLObjButtonToolWithPreview::GetRememberedTextureOffset() {
  return gRememberedTextureOffset;
}

// The offset is read before the base release, and the option pointers are cleared after it, so
// nothing later reaches the released options through them.
void VPLObjButtonToolWithPreview::Release() {
  mIntensityLabel.reset();
  mOpacityLabel.reset();
  if (mTextureChooser != nullptr) {
    gRememberedTextureOffset = static_cast<uint16_t>(mTextureChooser->GetOffset());
  }
  VPLObjButtonTool::Release();
  mPreview.reset();
  mPedestal.reset();
  ForgetOptions();
}

void VPLObjButtonToolWithPreview::ForgetOptions() {
  mGreyScale = nullptr;
  mTextureChooser = nullptr;
  mOpacitySlider = nullptr;
  mIntensitySlider = nullptr;
}

// Builds a slider on the track definition with its knob, wires it to the shared materializer so
// the knob moves the material, and puts the knob where the material stands before the button takes
// ownership.
template <typename Slider>
Slider* VPLObjButtonToolWithPreview::AddSlider(MMResourceId definition, MMResourceId knob) {
  auto slider =
      std::make_unique<Slider>(GetScene(), DefinitionModel(definition), knob,
                               Callback(&VPLObjButtonToolWithPreview::OnMaterialSliderChanged));
  slider->SetScriptId(definition);
  slider->SetMaterializer(&Materializer());
  slider->ResetKnob();
  return Append(std::move(slider));
}

// The two labels are owned by members rather than appended, which is why Release resets them
// itself.
void VPLObjButtonToolWithPreview::AddSliders() {
  mIntensitySlider = AddSlider<VPLIntensityPercentageSlider>(kIntensityTrack, kIntensityKnob);
  mIntensityLabel = std::make_unique<VPLObj>(GetScene(), ModelResource(kIntensityLabelModel));
  mOpacitySlider = AddSlider<VPLOpacityPercentageSlider>(kOpacityTrack, kOpacityKnob);
  mOpacityLabel = std::make_unique<VPLObj>(GetScene(), ModelResource(kOpacityLabelModel));
}

void VPLObjButtonToolWithPreview::OnMaterialSliderChanged() { ApplyToPreview(); }

VPLMaterializer& VPLObjButtonToolWithPreview::Materializer() const {
  return *Area().GetMaterializer();
}

// Does nothing before AddPreview or after Release, so option callbacks may fire without a preview.
void VPLObjButtonToolWithPreview::ApplyToPreview() const {
  if (mPreview != nullptr) Materializer().Apply(mPreview.get());
}

// A picture replaced in the child's folder shows from the chooser's next
// showing on, in the chooser and on everything painted with it.
void VPLObjButtonToolWithPreview::AddTextureChooser(MMResourceId layout) {
  // The renewal runs only when both services exist; otherwise the chooser shows the pictures as
  // they were loaded.
  const VPLServices& services = VPLGetServices();
  if (services.mUserTextures != nullptr && services.mTextureMap != nullptr) {
    services.mUserTextures->RenewChangedPictures(*services.mTextureMap);
  }
  auto chooser = std::make_unique<VPLObjEventGrpCtrlScrollScriptedTextures>(
      GetScene(), TableModel(kTextureChooserFrame, kVPLLayoutTable), layout,
      Callback(&VPLObjButtonToolWithPreview::OnTextureChosen), kTextureList);
  chooser->SetWrap(true);
  chooser->Build();
  mTextureChooser = Append(std::move(chooser));
  // The remembered offset is restored only after Build, once the chooser has its cells.
  mTextureChooser->SetOffset(static_cast<int16_t>(gRememberedTextureOffset));
  if (VPLObjEvent* cell = mTextureChooser->GetChild(0)) cell->SetRotation(0.0f, 0.0f, 0.0f);
}

// Offset 0 shows list item 0, the no-texture item, so the material's layers are cleared; any other
// offset, say 3, copies the textures of the model in the chooser's first cell.
void VPLObjButtonToolWithPreview::OnTextureChosen() {
  VPLObjEvent* cell = mTextureChooser != nullptr ? mTextureChooser->GetChild(0) : nullptr;
  if (cell == nullptr) return;
  VPLMaterializer& materializer = Materializer();
  if (mTextureChooser->GetOffset() != 0) {
    materializer.TakeTexturesFromModel(*cell);
  } else {
    materializer.ClearLayers();
  }
  ApplyToPreview();
}

// The stand goes into the tool's scene and the preview into the interface scene, each at its own
// fixed place; the material is applied at once so the preview never shows unpainted.
VPLObjDynamicPreview* VPLObjButtonToolWithPreview::AddPreview(MMResourceId definition) {
  mPedestal = std::make_unique<VPLObj>(GetScene(), DefinitionModel(kPedestalDefinition));
  mPedestal->SetLocation(kPedestalPlace);
  mPreview = std::make_unique<VPLObjDynamicPreview>(UIScene(), DefinitionModel(definition));
  mPreview->SetLocation(kPreviewPlace);
  ApplyToPreview();
  return mPreview.get();
}

// The picker is not kept as a member; it reaches the material only through the grey scale it is
// given.
void VPLObjButtonToolWithPreview::AddColorPicker(MMResourceId table, VPLObjGreyScale* greyScale) {
  Append(std::make_unique<VPLObjColorPicker>(GetScene(), DefinitionModel(table), MMTaskCallback(),
                                             greyScale));
}

// The grey scale gets no callback, but holds the materializer and preview and updates them itself.
VPLObjGreyScale* VPLObjButtonToolWithPreview::AddGreyScale(MMResourceId table, MMResourceId knob,
                                                           VPLObjDynamicPreview* preview) {
  mGreyScale = Append(std::make_unique<VPLObjGreyScale>(
      GetScene(), DefinitionModel(table), knob, MMTaskCallback(), &Materializer(), preview));
  return mGreyScale;
}

// Puts every control that exists back in line with the materializer, e.g. after the material was
// copied from an object.
void VPLObjButtonToolWithPreview::RefreshFromMaterializer() {
  const VPLMaterializer& materializer = Materializer();
  if (mGreyScale != nullptr) mGreyScale->SetColor(VPLPack(materializer.GetColor()), false, true);
  if (mOpacitySlider != nullptr) mOpacitySlider->SetValue(materializer.GetColor().mA);
  // A copied material may be shinier than the track shows; the material
  // keeps its power, the knob stays on the track.
  if (mIntensitySlider != nullptr) {
    // A specular power of 0.3 puts the knob at 0.7; a power of 1.4 would give -0.4 and is held at
    // 0.
    mIntensitySlider->SetValue(std::clamp(1.0f - materializer.GetSpecularPower(), 0.0f, 1.0f));
  }
  ApplyToPreview();
}

/*
 * Carries the setup and teardown of a placed creation object, the check of transforms read from a
 * record, the return of stray places into the world, and the upkeep of the three sound channels,
 * the busy counter and the per-part textures. The constructor reads the sound ids once and gathers
 * the mesh nodes; the destructor stops the channels before it deletes them. Each Tick runs the
 * motion steps unless they are held and then moves every channel's listener to the creation's
 * camera. A move through SetLocation carries the sound sources with it. Channels are made on
 * demand and stay null when the scene's sound group is not an MMSoundGroup, which every sound call
 * tolerates.
 */
#include "app/creation/VPLObjCreation.h"

#include "app/creation/VPLCreation.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLVertexHolder.h"
#include "foundation/al/ALMilliseconds.h"
#include "media/sound/MMSoundGroup.h"
#include "mm/stage/MMScene.h"
#include "mm/stage/MMStage.h"
#include "mm/tasks/MMTaskManager.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DDriverTextureMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The scale base starts as identity, so the first scale step works from an unscaled object.
VPLObjCreation::VPLObjCreation(MMScene* scene, const UURefCount<MM3DModel>& model,
                               VPLCreation* creation)
    : VPLObj(scene, model), mCreation(creation) {
  mScaleBase.SetIdentity();
  ReadSoundIds();
  CollectMeshNodes();
}

// Each channel is stopped before it is deleted; the path model is detached from what shows it
// before its owner frees it.
VPLObjCreation::~VPLObjCreation() {
  for (std::unique_ptr<RU3DGenericSoundChannel>* channel :
       {&mPathChannel, &mSpinChannel, &mJiggleChannel}) {
    if (*channel) (*channel)->Stop();
    channel->reset();
  }
  if (mPathMolecule) mPathMolecule->Detach();
}

void VPLObjCreation::ReadSoundIds() {
  const VPLScript script(kSoundScript, kVPLUntaggedTable);
  // A missing row gives -1: no sound.
  const auto sound = [&script](int16_t key) {
    return script.FindTag(key) < 0 ? kMMNoResource
                                   : static_cast<MMResourceId>(script.GetTagUInt32(key));
  };
  mSpinSound = sound(0);
  mJiggleSound = sound(1);
  mPathSound = sound(2);
}

// Rebuilt from empty, so a second call after the tree changed keeps no stale or doubled entries.
void VPLObjCreation::CollectMeshNodes() {
  mMeshNodes = UUGrowableArray<MM3DDisplayTreeNodeIndexedMesh*>();
  const UUGrowableArray<MM3DDisplayTreeNode*> meshes = VPLFindMeshes(GetDisplayTreeRoot());
  for (int32_t i = 0; i < meshes.Count(); ++i) {
    mMeshNodes.Append(static_cast<MM3DDisplayTreeNodeIndexedMesh*>(meshes[i]));
  }
}

namespace {

// The only child of a node when it is a transform node, else null.
MM3DDisplayTreeNodeTransform* OnlyTransformChild(const MM3DDisplayTreeNode* node) {
  // A node with no children, two children, or a single child of another kind gives null, which
  // ends the chain in TakeWrittenTransforms.
  const auto* parent = dynamic_cast<const MM3DDisplayTreeNodeWithChildren*>(node);
  if (parent == nullptr || parent->GetChildCount() != 1) return nullptr;
  return dynamic_cast<MM3DDisplayTreeNodeTransform*>(parent->GetChild(0));
}

// A NaN fails the comparison, so a matrix holding one is refused as well.
bool WithinScaleRatio(const MM3DMatrix& matrix) {
  const float* values = &matrix.mElement[0][0];
  return std::all_of(values, values + 16,
                     [](float v) { return std::fabs(v) <= VPLObjCreation::kMostScaleRatio; });
}

// Within the range, in double: a place may stand near the float's limit.
float Clamped(double value, double range) {
  return static_cast<float>(std::clamp(value, -range, range));
}

}  // namespace

// The chain runs scale node, then written translation, rotation and scale, each the only child of
// the one before; a missing link means nothing was written and counts as success. A written
// element of 2e6 returns false before any node changes, leaving the object as it was.
bool VPLObjCreation::TakeWrittenTransforms() {
  MM3DDisplayTreeNodeTransform* scale = GetScaleNode();
  TransformNodes written;
  written.mTranslation = OnlyTransformChild(scale);
  written.mRotation = OnlyTransformChild(written.mTranslation);
  written.mScale = OnlyTransformChild(written.mRotation);
  if (written.mScale == nullptr || GetRotationNode() == nullptr) return true;
  if (!WithinScaleRatio(written.mRotation->GetMatrix()) ||
      !WithinScaleRatio(written.mScale->GetMatrix())) {
    return false;
  }
  GetRotationNode()->SetMatrix(written.mRotation->GetMatrix());
  scale->SetMatrix(written.mScale->GetMatrix());
  RemoveTransformNodesOf(written);
  CollectMeshNodes();
  return true;
}

// Example: a place of (300, 10, 400) lies 500 from the axis, the share is 0.47, and it comes back
// to (141, 10, 188); a height of -500 becomes the ground's 0. SetLocation runs only on a real
// change, so an object already inside moves nothing, sounds included.
void VPLObjCreation::BringWithinTheWorld() {
  const MM3DVector place = GetWorldPosition();
  const double horizontal = std::hypot(double{place.mX}, double{place.mZ});
  const double share = horizontal > kWorldRadius ? kWorldRadius / horizontal : 1.0;
  const float height = std::fabs(place.mY) <= kWorldRadius ? place.mY : kGroundHeight;
  const MM3DVector within(Clamped(place.mX * share, kWorldRadius), height,
                          Clamped(place.mZ * share, kWorldRadius), place.mW);
  if (!within.Equals(place)) SetLocation(within);
}

// 0 while the object is on no stage.
int32_t VPLObjCreation::Now() const {
  MMStage* stage = GetStage();
  return stage != nullptr ? stage->GetTaskManager()->GetNow() : 0;
}

void VPLObjCreation::SetLocation(const MM3DVector& point) {
  // The move refreshes the bounds.
  VPLObj::SetLocation(point);
  MoveSoundSources();
}

// A channel is marked dirty only when its source really moved.
void VPLObjCreation::MoveSoundSources() {
  const MM3DVector position = GetWorldPosition();
  for (RU3DGenericSoundChannel* channel :
       {mSpinChannel.get(), mJiggleChannel.get(), mPathChannel.get()}) {
    if (channel == nullptr || channel->mSource.Equals(position)) continue;
    channel->mSource = position;
    channel->mDirty = true;
  }
}

// While busy every segment counts as a hit, so picking goes on to the meshes.
bool VPLObjCreation::IntersectsBounds(const MM3DVector& a, const MM3DVector& b) const {
  return mBusy != 0 || VPLObj::IntersectsBounds(a, b);
}

// Only a coloured material sets the base colour; any material stops the pulse.
void VPLObjCreation::ApplyMaterial(const UURefCount<MM3DMaterial>& shader,
                                   const VPLVertexHolder* hit) {
  VPLObj::ApplyMaterial(shader, hit);
  if (const auto* colored = dynamic_cast<const MM3DMaterialWithColor*>(shader.Get())) {
    mBaseColor = colored->GetColor();
  }
  mPulsing = false;
}

// Equal colours change nothing, not even a running pulse.
void VPLObjCreation::TakeMaterialColors(const MM3DColor& color, const MM3DColor& second) {
  if (!(color == second)) SetColors(color, second);
}

// The sounds follow the camera even while the steps are held.
void VPLObjCreation::Tick(int32_t now) {
  if (!mStepsHeld) {
    StepSpin(now);
    StepScaleJiggle(now);
    StepColorPulse(now);
    StepPath(now);
  }
  SoundsFollowCamera();
}

void VPLObjCreation::SoundsFollowCamera() {
  for (RU3DGenericSoundChannel* channel :
       {mSpinChannel.get(), mJiggleChannel.get(), mPathChannel.get()}) {
    if (channel != nullptr) FollowCamera(channel);
  }
}

// The listener moves only when there is a creation. The spatial update uses wall-clock
// milliseconds: with an interval of 300 and a last update at 1000, it runs again from 1300 on.
void VPLObjCreation::FollowCamera(RU3DGenericSoundChannel* channel) const {
  if (mCreation != nullptr) {
    const MM3DVector eye = mCreation->GetCamera().GetEye();
    if (!channel->mListener.Equals(eye)) {
      channel->mListener = eye;
      channel->mDirty = true;
    }
  }
  if (static_cast<int32_t>(ALMilliseconds()) - channel->mLastUpdate >= channel->mUpdateInterval) {
    channel->UpdateSpatialization();
  }
}

// Made at most once per slot; without a creation the listener stands at the origin facing it.
void VPLObjCreation::MakeChannel(std::unique_ptr<RU3DGenericSoundChannel>& channel) {
  if (channel) return;
  auto* group = dynamic_cast<MMSoundGroup*>(GetScene()->GetSoundGroup());
  if (group == nullptr) return;
  const MM3DVector origin(0.0f, 0.0f, 0.0f, 1.0f);
  const MM3DVector eye = mCreation != nullptr ? mCreation->GetCamera().GetEye() : origin;
  const MM3DVector facing = mCreation != nullptr ? mCreation->GetCamera().GetInterest() : origin;
  channel = std::make_unique<RU3DGenericSoundChannel>(group, eye, facing, GetWorldPosition(),
                                                      kSoundUpdateInterval);
}

// A sound already playing is never restarted, so per-frame calls are harmless.
void VPLObjCreation::StartSound(RU3DGenericSoundChannel* channel, MMResourceId sound, bool loop) {
  if (channel == nullptr || channel->GetChannel().IsPlaying()) return;
  channel->Play(MMSoundReference(sound), loop);
}

// Saturates at the top of int16, which a record may hold, so a further increment cannot wrap to a
// negative count.
void VPLObjCreation::IncrementBusy() {
  if (mBusy < INT16_MAX) ++mBusy;
}

void VPLObjCreation::DecrementBusy() {
  if (mBusy > 0) --mBusy;
}

// Searches the tree afresh rather than reading mMeshNodes, so it holds after the tree changed.
MM3DDisplayTreeNodeIndexedMesh* VPLObjCreation::FirstMesh() const {
  MM3DDisplayTreeNode* root = GetDisplayTreeRoot();
  if (root == nullptr) return nullptr;
  return static_cast<MM3DDisplayTreeNodeIndexedMesh*>(
      root->FindNodeOfKind(kMM3DNodeIndexedMesh, kMM3DVisitDown));
}

// -1 covers every missing piece: no mesh, a part out of range, no material, no layers, or an empty
// texture in layer 0.
int32_t VPLObjCreation::GetPartTexture(int16_t part) const {
  const MM3DDisplayTreeNodeIndexedMesh* mesh = FirstMesh();
  if (mesh == nullptr || part < 0 || part >= mesh->GetPartCount()) return -1;
  const MM3DMaterial* material = mesh->GetPart(part).mMaterial.Get();
  if (material == nullptr || material->GetLayerCount() == 0) return -1;
  const MM3DTextureHandle& texture = material->GetLayer(0).GetTexture();
  return texture.IsEmpty() ? -1 : texture.GetTextureId();
}

// Quietly does nothing when the mesh, the texture map, the part or its material is missing.
void VPLObjCreation::SetPartTexture(int16_t part, int32_t textureId) {
  MM3DDisplayTreeNodeIndexedMesh* mesh = FirstMesh();
  MM3DDriverTextureMap* map = VPLGetServices().mTextureMap;
  if (mesh == nullptr || map == nullptr || part < 0 || part >= mesh->GetPartCount()) return;
  MM3DMaterial* material = mesh->GetPart(part).mMaterial.Get();
  if (material == nullptr) return;
  const MM3DTextureHandle handle = map->GetHandle(textureId, kTextureKey);
  // An opaque texture replaces what lies under it; one with transparency blends by its alpha.
  const MM3DBlendFactors blend =
      handle.IsOpaque() ? MM3DBlendFactors{kMM3DBlendOne, kMM3DBlendZero}
                        : MM3DBlendFactors{kMM3DBlendSourceAlpha, kMM3DBlendInvSourceAlpha};
  MM3DMaterialTextureLayer layer(blend, handle);
  if (material->GetLayerCount() == 0) {
    material->AddTextureLayer(std::move(layer));
  } else {
    material->SetTextureLayer(0, std::move(layer));
  }
}

// Without a scale node the transform is identity; otherwise the scale node's world matrix, which
// already holds every transform above it.
void VPLObjCreation::GetTransform(MM3DMatrix& out) const {
  MM3DDisplayTreeNodeTransform* scale = GetScaleNode();
  if (scale == nullptr) {
    out.SetIdentity();
    return;
  }
  scale->GetWorldMatrix(out);
}

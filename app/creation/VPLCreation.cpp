/*
 * Keeps the creation's objects in three places: a list of user objects, a list of groups and one
 * character slot. Every walk over them goes through AllObjects in that order. Adding files an
 * object by its type. Removing deletes user objects and groups but only resets the character.
 * QueueRemoval defers a removal to the next Tick, which empties the queue before it hands out the
 * clock. Adding or removing user objects and groups, removing the character, changing ground or
 * background and moving the camera all call MarkChanged. AddObject, RemoveObject, Clear and the
 * constructor refit the bounding box themselves; DetachObject does not.
 */
#include "app/creation/VPLCreation.h"

#include "app/creation/VPLObjCreation.h"
#include "app/creation/VPLObjCreationChar.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/objects/VPLSceneBase.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLVertexHolder.h"
#include "foundation/uu/UUMemory.h"
#include "mm3d/MM3DCompiledTextureModDatabase.h"

#include <algorithm>
#include <cstdint>

namespace {

// Removes only the first match and keeps the order of the rest. It returns false and changes
// nothing when the object is absent, which is how Unlink reports whether it held the object.
bool Erase(std::vector<VPLObjCreation*>& list, const VPLObjCreation* object) {
  const auto found = std::find(list.begin(), list.end(), object);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

bool Holds(const std::vector<VPLObjCreation*>& list, const VPLObjCreation* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// Searches depth first in member order, going down into each member that is itself a group before
// looking at the next member; a non-group object has no members and yields null. For a group
// holding [shape, subgroup[character]], the subgroup's character is returned.
VPLObjCreation* CharacterAmong(const VPLObjCreation* object) {
  const auto* group = dynamic_cast<const VPLObjCreationGroup*>(object);
  for (int32_t i = 0; group != nullptr && i < group->GetChildCount(); ++i) {
    VPLObjCreation* child = group->GetChild(i);
    VPLObjCreation* found = child->GetType() == kVPLObjCreationChar ? child : CharacterAmong(child);
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace

// Without a scene the rig gets no view, so its moves are not handed on. Settings are read first so
// the defaults are in place, and with empty lists the first bounds are a point at the origin.
VPLCreation::VPLCreation(VPLSceneBase* scene, const UURefCount<MM3DCamera>& camera)
    : mScene(scene),
      mCamera(std::make_unique<VPLCreationCamera>(scene != nullptr ? scene->GetView() : nullptr,
                                                  camera)),
      mWriteDatabase(std::make_unique<MM3DCompiledTextureModDatabase>()) {
  ReadSettings();
  NewWorkBuffer(kWorkBufferSize);
  UpdateBounds();
}

// DeleteAll deletes only user objects and groups, so the character is deleted here separately;
// exchange empties the slot before the delete.
VPLCreation::~VPLCreation() {
  DeleteAll();
  if (mCharacter != nullptr) Delete(std::exchange(mCharacter, nullptr));
}

// A default background the lists do not hold (a damaged data file) would
// open every new creation onto a black screen: the first one stands in, as
// it does for a sketch's.
void VPLCreation::ReadSettings() {
  const VPLScript settings(kSettingsScript, kVPLUntaggedTable);
  // A missing ground tag means no ground, and a missing background tag means background 0.
  mDefaultGround = settings.FindTag(kGroundTag) >= 0 && settings.GetTagInt16(kGroundTag) != 0;
  const int32_t background =
      settings.FindTag(kBackgroundTag) >= 0 ? settings.GetTagInt32(kBackgroundTag) : 0;
  // With five backgrounds, a stored 7 or -1 gives background 0, while 3 is kept.
  mDefaultBackground = background >= 0 && background < GetBackgroundCount()
                           ? static_cast<int16_t>(background)
                           : int16_t{0};
  mGround = mDefaultGround;
  mBackground = mDefaultBackground;
}

// Read from the list on every call, not cached.
int32_t VPLCreation::GetBackgroundCount() {
  return VPLScript(kGroundList, kVPLScriptList).CountTag(0);
}

bool VPLCreation::IsEmpty() const {
  return mUserObjects.empty() && mGroups.empty() && mCharacter == nullptr;
}

// The order matters: PickObject keeps the earlier object on a tie, so user objects win over groups
// and groups win over the character.
std::vector<VPLObjCreation*> VPLCreation::AllObjects() const {
  std::vector<VPLObjCreation*> all(mUserObjects);
  all.insert(all.end(), mGroups.begin(), mGroups.end());
  if (mCharacter != nullptr) all.push_back(mCharacter);
  return all;
}

// The character slot comes first; the groups are searched, in list order, only when the slot is
// empty.
VPLObjCreation* VPLCreation::FindCharacter() const {
  if (mCharacter != nullptr) return mCharacter;
  for (const VPLObjCreation* group : mGroups) {
    if (VPLObjCreation* found = CharacterAmong(group)) return found;
  }
  return nullptr;
}

bool VPLCreation::AddObject(VPLObjCreation* object) {
  object->SetCreation(this);
  object->SetVisibility(kMMShown);
  switch (object->GetType()) {
    case kVPLObjCreationUser:
      mUserObjects.push_back(object);
      MarkChanged();
      break;
    case kVPLObjCreationGroup:
      mGroups.push_back(object);
      MarkChanged();
      break;
    default:
      // Filing the character does not mark the creation changed, unlike filing user objects and
      // groups.
      if (mCharacter != nullptr) break;
      mCharacter = object;
      // Picking always tests the character's meshes: its parts move it.
      mCharacter->IncrementBusy();
      break;
  }
  UpdateBounds();
  return true;
}

bool VPLCreation::AddObjectAt(VPLObjCreation* object, const MM3DVector& position) {
  object->SetLocation(position);
  return AddObject(object);
}

bool VPLCreation::Unlink(VPLObjCreation* object) {
  // Purged first, whatever the type, so that the next Tick does not try to remove the object
  // again.
  Erase(mRemovalQueue, object);
  switch (object->GetType()) {
    case kVPLObjCreationUser:
      return Erase(mUserObjects, object);
    case kVPLObjCreationGroup:
      if (!Erase(mGroups, object)) return false;
      // Clearing the current group here keeps mCurrentGroup from pointing at an object that is no
      // longer filed.
      if (mCurrentGroup == object) mCurrentGroup = nullptr;
      return true;
    default:
      if (mCharacter != object) return false;
      mCharacter = nullptr;
      return true;
  }
}

void VPLCreation::Delete(VPLObjCreation* object) {
  object->Detach();
  delete object;
}

bool VPLCreation::RemoveObject(VPLObjCreation* object) {
  const VPLObjCreationType type = object->GetType();
  if (type != kVPLObjCreationUser && type != kVPLObjCreationGroup) {
    // The character goes back to rest wherever it is filed: in its own
    // slot or inside a group a record put it in.
    if (object != FindCharacter()) return false;
    // The character stays filed and is only reset. It is taken off the removal queue by hand,
    // because Unlink, which would do that, is not called on this path.
    Erase(mRemovalQueue, object);
    object->Reset();
  } else {
    // Captured before Unlink, which clears mCurrentGroup. Afterwards the last remaining group
    // becomes current, or none when no groups are left.
    const bool wasCurrent = object == mCurrentGroup;
    if (!Unlink(object)) return false;
    Delete(object);
    if (wasCurrent && !mGroups.empty()) mCurrentGroup = mGroups.back();
  }
  UpdateBounds();
  MarkChanged();
  return true;
}

VPLObjCreation* VPLCreation::MakeCharacter(const UURefCount<MM3DModel>& model) {
  return new VPLObjCreationChar(mScene, model, this);
}

bool VPLCreation::IsQueued(const VPLObjCreation* object) const {
  return Holds(mRemovalQueue, object);
}

void VPLCreation::QueueRemoval(VPLObjCreation* object) {
  // The check keeps the queue free of duplicates, so one Tick removes each queued object once.
  if (!IsQueued(object)) mRemovalQueue.push_back(object);
}

void VPLCreation::DetachObject(VPLObjCreation* object) { Unlink(object); }

void VPLCreation::SelectGroup(VPLObjCreation* group) {
  // An object that is not a filed group leaves the selection and every highlight as they were.
  if (group->GetType() != kVPLObjCreationGroup || !Holds(mGroups, group)) return;
  // Every group is cleared first, so at most one highlight stays on.
  for (VPLObjCreation* each : mGroups) each->SetHighlight(false, MM3DColor{0, 0, 0, 0});
  mCurrentGroup = group;
  group->SetHighlight(true, kGroupTint);
}

VPLObjCreation* VPLCreation::PickObject(const MM3DVector& start, const MM3DVector& end,
                                        MM3DVector* hit, VPLVertexHolder* vertex) const {
  VPLObjCreation* best = nullptr;
  float bestDistance = 0.0f;
  MM3DVector bestHit(0.0f, 0.0f, 0.0f, 1.0f);
  VPLVertexHolder bestVertex;
  for (VPLObjCreation* object : AllObjects()) {
    // The cheap bounds test skips objects the segment cannot touch before the costlier ray pick.
    if (!object->IntersectsBounds(start, end)) continue;
    MM3DVector point(0.0f, 0.0f, 0.0f, 1.0f);
    VPLVertexHolder corner;
    if (!object->PickRay(start, end, point, &corner)) continue;
    // The squared distance from the start is enough to rank hits.
    const float distance = point.Direction(start).LengthSquared();
    // Written as a negated less-than, so an equal distance keeps the earlier object: two hits both
    // 4 away leave the first in AllObjects order.
    if (best != nullptr && !(distance < bestDistance)) continue;
    best = object;
    bestDistance = distance;
    bestHit = point;
    bestVertex = corner;
  }
  // The outputs are written only when something was hit.
  if (best != nullptr && hit != nullptr) *hit = bestHit;
  if (best != nullptr && vertex != nullptr) *vertex = bestVertex;
  return best;
}

void VPLCreation::UpdateBounds() {
  MM3DVector low(0.0f, 0.0f, 0.0f, 1.0f);
  MM3DVector high(0.0f, 0.0f, 0.0f, 1.0f);
  // The first object's box seeds the extremes; with no objects the box is a point at the origin.
  bool first = true;
  for (const VPLObjCreation* object : AllObjects()) {
    MM3DVector min(0.0f, 0.0f, 0.0f, 1.0f);
    MM3DVector max(0.0f, 0.0f, 0.0f, 1.0f);
    object->GetBounds(min, max);
    if (first) {
      low = min;
      high = max;
      first = false;
      continue;
    }
    // The merge is per axis: x ranges [-1,2] and [0,5] give [-1,5]. The w part is carried over and
    // plays no part in the box.
    low = MM3DVector(std::min(low.mX, min.mX), std::min(low.mY, min.mY), std::min(low.mZ, min.mZ),
                     low.mW);
    high = MM3DVector(std::max(high.mX, max.mX), std::max(high.mY, max.mY),
                      std::max(high.mZ, max.mZ), high.mW);
  }
  mBounds = std::make_unique<VPLBoundingBox>(low.mX, low.mY, low.mZ, high.mX, high.mY, high.mZ);
}

void VPLCreation::Tick(int32_t clock) {
  // Removing may queue nothing new, but take the queue first all the same.
  const std::vector<VPLObjCreation*> queued = std::move(mRemovalQueue);
  // A moved-from vector is valid but not guaranteed empty, so it is cleared before RemoveObject
  // searches it again.
  mRemovalQueue.clear();
  // Removing comes first, so objects removed this frame get no clock.
  for (VPLObjCreation* object : queued) RemoveObject(object);
  for (VPLObjCreation* object : AllObjects()) object->Tick(clock);
}

void VPLCreation::DeleteAll() {
  mRemovalQueue.clear();
  // The character is left to the callers: Clear keeps it and resets it, and the destructor deletes
  // it.
  for (VPLObjCreation* object : mUserObjects) Delete(object);
  for (VPLObjCreation* object : mGroups) Delete(object);
  mUserObjects.clear();
  mGroups.clear();
  mCurrentGroup = nullptr;
}

void VPLCreation::Clear() {
  DeleteAll();
  if (mCharacter != nullptr) mCharacter->Reset();
  // SetGround is used so that a ground that differed from the default counts as a change. The
  // background is assigned directly and does not count.
  SetGround(mDefaultGround);
  mBackground = mDefaultBackground;
  UpdateBounds();
  mCamera->ResetEye();
  // A fresh buffer of the starting size drops any growth from earlier writes.
  NewWorkBuffer(kWorkBufferSize);
}

void VPLCreation::MarkChanged() {
  mModified = true;
  // Unsigned, so the count wraps instead of overflowing.
  ++mChangeCount;
}

void VPLCreation::ClearModified() {
  // Clear may mark a change through SetGround. The flag is reset after it, but the change count
  // keeps the increment.
  Clear();
  mModified = false;
}

void VPLCreation::ClearAsModified() {
  // This always counts one change, even when Clear changed nothing.
  Clear();
  MarkChanged();
}

void VPLCreation::SetGround(bool on) {
  if (on != mGround) MarkChanged();
  mGround = on;
}

void VPLCreation::SetBackground(int16_t index) {
  if (index != mBackground) MarkChanged();
  mBackground = index;
}

template <typename Move>
void VPLCreation::MoveCamera(Move move) {
  // The rig's result is not looked at, so the change is marked whether or not the move was
  // accepted.
  move(*mCamera);
  MarkChanged();
}

void VPLCreation::OrbitCameraNegative(float angle) {
  // Negative calls Orbit, which turns by minus the angle; Positive calls OrbitOpposite, which
  // turns by the angle.
  MoveCamera([angle](VPLCreationCamera& rig) { rig.Orbit(angle); });
}
void VPLCreation::OrbitCameraPositive(float angle) {
  MoveCamera([angle](VPLCreationCamera& rig) { rig.OrbitOpposite(angle); });
}
void VPLCreation::OrbitCameraQuarterNegative() {
  MoveCamera([](VPLCreationCamera& rig) { rig.QuarterTurnNegative(); });
}
void VPLCreation::OrbitCameraQuarterPositive() {
  MoveCamera([](VPLCreationCamera& rig) { rig.QuarterTurnPositive(); });
}
void VPLCreation::RaiseCamera(float amount) {
  MoveCamera([amount](VPLCreationCamera& rig) { rig.Raise(amount); });
}
void VPLCreation::LowerCamera(float amount) {
  MoveCamera([amount](VPLCreationCamera& rig) { rig.Lower(amount); });
}
void VPLCreation::ResetCamera() {
  MoveCamera([](VPLCreationCamera& rig) { rig.ResetEye(); });
}
void VPLCreation::ZoomCameraIn(float distance) {
  MoveCamera([distance](VPLCreationCamera& rig) { rig.Zoom(distance); });
}
void VPLCreation::ZoomCameraOut(float distance) {
  MoveCamera([distance](VPLCreationCamera& rig) { rig.ZoomOut(distance); });
}

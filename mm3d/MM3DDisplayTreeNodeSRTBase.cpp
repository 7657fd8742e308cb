/*
 * Holds a node's scale, rotation and translation as three floats each, and derives its matrices
 * from them lazily. Each setter stores a value only when it differs, then marks the local matrix
 * dirty. Marking dirty also invalidates the world matrices once, until GetWorldMatrix rebuilds the
 * local matrix through the subclass's BuildLocalMatrix and clears the flag. Read and Write stream
 * the nine floats in scale, rotation, translation order, ahead of the visibility base's record.
 */
#include "mm3d/MM3DDisplayTreeNodeSRTBase.h"

#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDisplayTreeNodeJoint.h"
#include "mm3d/MM3DSceneChanges.h"

MM3DDisplayTreeNodeSRTBase::MM3DDisplayTreeNodeSRTBase() : mLocal(MM3DMatrixIdentity) {}

void MM3DDisplayTreeNodeSRTBase::GetWorldMatrix(MM3DMatrix& out) {
  // Checking the world cache first skips any rebuild while the world matrix is current. Wherever
  // mLocalDirty is set (MarkLocalMatrixDirty and Read), an invalidation of the world goes with it.
  if (mWorld.IsStale() && mLocalDirty) {
    BuildLocalMatrix(mLocal);
    mLocalDirty = false;
  }
  // The local matrix must be current before this call, because the cache combines it with the
  // parent's world matrix.
  out = mWorld.Get(mLocal, GetParent());
}

void MM3DDisplayTreeNodeSRTBase::InvalidateWorldMatrix() {
  // Only the first invalidation since the last rebuild reaches the base class, so a deep subtree
  // is walked once rather than on every change.
  if (mWorld.MarkStale()) MM3DDisplayTreeNodeWithVisibility::InvalidateWorldMatrix();
}

bool MM3DDisplayTreeNodeSRTBase::Write(UUWriter& writer, MM3DModDatabase& database) {
  // The order must match kSetters in Read. The && chain stops at the first failed write and skips
  // the rest of the record.
  return WriteComponents(writer, mScale) && WriteComponents(writer, mRotation) &&
         WriteComponents(writer, mTranslation) &&
         MM3DDisplayTreeNodeWithVisibility::Write(writer, database);
}

bool MM3DDisplayTreeNodeSRTBase::Read(UUReader& reader, MM3DModDatabase& database) {
  // One setter per float, in the order Write emits them, so each value read goes through the same
  // change check as a value set.
  static constexpr void (MM3DDisplayTreeNodeSRTBase::*kSetters[])(float) = {
      &MM3DDisplayTreeNodeSRTBase::SetScaleX,       &MM3DDisplayTreeNodeSRTBase::SetScaleY,
      &MM3DDisplayTreeNodeSRTBase::SetScaleZ,       &MM3DDisplayTreeNodeSRTBase::SetRotationX,
      &MM3DDisplayTreeNodeSRTBase::SetRotationY,    &MM3DDisplayTreeNodeSRTBase::SetRotationZ,
      &MM3DDisplayTreeNodeSRTBase::SetTranslationX, &MM3DDisplayTreeNodeSRTBase::SetTranslationY,
      &MM3DDisplayTreeNodeSRTBase::SetTranslationZ};
  const bool good = ReadThroughSetters(reader, *this, kSetters) &&
                    MM3DDisplayTreeNodeWithVisibility::Read(reader, database);
  // Set even when the read failed or every value equalled the old one, since in that case no
  // setter marked anything. The rebuild is then forced either way.
  mLocalDirty = true;
  InvalidateWorldMatrix();
  return good;
}

// The translation has no neutral-value flag, so nothing besides the three floats needs updating
// here.
void MM3DDisplayTreeNodeSRTBase::SetTranslation(const MM3DVector& translation) {
  mTranslation[0] = translation.mX;
  mTranslation[1] = translation.mY;
  mTranslation[2] = translation.mZ;
  MarkLocalMatrixDirty();
}

void MM3DDisplayTreeNodeSRTBase::MarkLocalMatrixDirty() {
  // The scene change is noted on every call, even when the local matrix was already dirty.
  MM3DSceneChanges::Note();
  // A dirty local matrix means the world matrices were already invalidated when it became dirty.
  if (mLocalDirty) return;
  InvalidateWorldMatrix();
  mLocalDirty = true;
}

bool MM3DDisplayTreeNodeSRTBase::ChangeComponent(float& component, float value) {
  // The comparison is exact. A NaN never compares equal, so storing a NaN always counts as a
  // change.
  if (component == value) return false;
  component = value;
  return true;
}

bool MM3DDisplayTreeNodeSRTBase::AnyDiffers(const Component& values, float neutral) {
  // For example, a rotation of {0, 0, 0.5} against a neutral of 0 gives true.
  return values[0] != neutral || values[1] != neutral || values[2] != neutral;
}

void MM3DDisplayTreeNodeSRTBase::AddToTranslationRow(MM3DMatrix& matrix, const Component& offset) {
  // Row-vector convention: the translation sits in row 3, so an offset of (1, 2, 3) adds to
  // elements [3][0], [3][1] and [3][2].
  for (int axis = 0; axis < 3; ++axis) matrix.mElement[3][axis] += offset[axis];
}

bool MM3DDisplayTreeNodeSRTBase::WriteComponents(UUWriter& writer, const Component& values) {
  // Three floats with no count: Read knows the layout.
  return writer.WriteFloats(values, 3);
}

void MM3DDisplayTreeNodeSRTBase::SetScaleComponent(int axis, float value) {
  if (!ChangeComponent(mScale[axis], value)) return;
  // Recomputed from all three axes. A scale of (1, 2, 1) sets the flag, and setting it back to (1,
  // 1, 1) clears it.
  mHasScale = AnyDiffers(mScale, 1.0f);
  MarkLocalMatrixDirty();
  // Only a joint passes its scale on, and only to its direct children that are joints.
  if (GetKind() != kMM3DNodeJoint) return;
  for (UUOwned<MM3DDisplayTreeNode>& child : GetChildren()) {
    if (child->GetKind() == kMM3DNodeJoint) {
      static_cast<MM3DDisplayTreeNodeJoint&>(*child).SetParentScale(axis, value);
    }
  }
}

void MM3DDisplayTreeNodeSRTBase::SetRotationComponent(int axis, float radians) {
  if (!ChangeComponent(mRotation[axis], radians)) return;
  mHasRotation = AnyDiffers(mRotation, 0.0f);
  MarkLocalMatrixDirty();
}

void MM3DDisplayTreeNodeSRTBase::SetTranslationComponent(int axis, float value) {
  if (ChangeComponent(mTranslation[axis], value)) MarkLocalMatrixDirty();
}

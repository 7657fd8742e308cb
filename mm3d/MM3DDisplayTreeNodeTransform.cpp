/*
 * Holds a node placed by a plain matrix. GetWorldMatrix hands the stored local matrix and the
 * parent to the world cache, and every change invalidates this node's cached world matrix and,
 * through the base class, those below it.
 */
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DSceneChanges.h"

MM3DDisplayTreeNodeTransform::MM3DDisplayTreeNodeTransform()
    : MM3DDisplayTreeNodeTransform(MM3DMatrixIdentity) {}

MM3DDisplayTreeNodeTransform::MM3DDisplayTreeNodeTransform(const MM3DMatrix& local)
    : mLocal(local) {}

void MM3DDisplayTreeNodeTransform::GetWorldMatrix(MM3DMatrix& out) {
  out = mWorld.Get(mLocal, GetParent());
}

void MM3DDisplayTreeNodeTransform::InvalidateWorldMatrix() {
  if (mWorld.MarkStale()) MM3DDisplayTreeNodeWithVisibility::InvalidateWorldMatrix();
}

bool MM3DDisplayTreeNodeTransform::Write(UUWriter& writer, MM3DModDatabase& database) {
  return mLocal.Write(writer) && MM3DDisplayTreeNodeWithVisibility::Write(writer, database);
}

bool MM3DDisplayTreeNodeTransform::Read(UUReader& reader, MM3DModDatabase& database) {
  const bool good =
      mLocal.Read(reader) && MM3DDisplayTreeNodeWithVisibility::Read(reader, database);
  // Invalidated whatever the outcome, since mLocal.Read has run before any failure in the base
  // record.
  InvalidateWorldMatrix();
  return good;
}

// The same matrix again is no change: objects place themselves every frame.
void MM3DDisplayTreeNodeTransform::SetMatrix(const MM3DMatrix& local) {
  if (local == mLocal) return;
  mLocal = local;
  InvalidateWorldMatrix();
  // The scene change is noted only when the matrix actually differed.
  MM3DSceneChanges::Note();
}

/*
 * Get recomputes only while stale: from the parent's world matrix, fetched through the node, and
 * the local matrix, or from the local matrix alone at the top.
 */
#include "mm3d/MM3DWorldMatrixCache.h"

#include "mm3d/MM3DDisplayTreeNode.h"

bool MM3DWorldMatrixCache::MarkStale() {
  if (mStale) return false;
  mStale = true;
  return true;
}

const MM3DMatrix& MM3DWorldMatrixCache::Get(const MM3DMatrix& local, MM3DDisplayTreeNode* parent) {
  if (!mStale) return mWorld;
  if (parent != nullptr) {
    MM3DMatrix parentWorld;
    parent->GetWorldMatrix(parentWorld);
    MM3DMatrixMultiply(mWorld, local, parentWorld);
  } else {
    mWorld = local;
  }
  mStale = false;
  return mWorld;
}

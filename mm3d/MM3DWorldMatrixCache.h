#pragma once
// The world matrix of a node placed relative to its parent: its local
// matrix times the parent's world matrix, computed when first asked for
// after a change at or above the node, and kept until the next one.

#include "mm3d/MM3DMatrix.h"

class MM3DDisplayTreeNode;

class MM3DWorldMatrixCache {
 public:
  bool IsStale() const { return mStale; }
  // False when it already was stale: the nodes below are then stale too.
  bool MarkStale();
  // The parent is null for a node at the top of its tree.
  const MM3DMatrix& Get(const MM3DMatrix& local, MM3DDisplayTreeNode* parent);

 private:
  MM3DMatrix mWorld = MM3DMatrixIdentity;
  bool mStale = true;
};

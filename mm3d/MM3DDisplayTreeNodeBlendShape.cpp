/*
 * Blend shape nodes keep one weight per target and add the weighted offsets of a mesh block's
 * position and normal targets to its vertices. Targets are either dense, with one MM3DVector per
 * vertex, or sparse, with deltas that carry a vertex index; TargetTraits gives each form its
 * element limit and the weights it skips. Blend copies the incoming vertex view into a scratch
 * array, adds the targets, and points the view at the scratch array so later deformers see the
 * result; normals are then renormalized. Files hold the target count, the position targets, the
 * normal targets, and then the weights and children.
 */
#include "mm3d/MM3DDisplayTreeNodeBlendShape.h"

#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DDeformerScratch.h"
#include "mm3d/MM3DSceneChanges.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr MM3DVector kPositionFill(0.0f, 0.0f, 0.0f, 1.0f);
constexpr MM3DVector kNormalFill(0.0f, 0.0f, 0.0f, 0.0f);

template <typename T>
struct TargetTraits;

template <>
struct TargetTraits<MM3DVector> {
  // A dense target holds at most one offset per vertex of a block.
  static constexpr int32_t kElementLimit = MM3DIndexedMeshVertexData::kMaxVertexCount;
  // Dense targets skip only zero weights.
  static bool Skips(float weight) { return weight == 0.0f; }
};

template <>
struct TargetTraits<MM3DBlendShapeDelta> {
  static constexpr int32_t kElementLimit = kMM3DNoCountLimit;
  // Sparse targets also skip NaN weights, which the comparison with zero alone would not catch.
  static bool Skips(float weight) { return weight == 0.0f || std::isnan(weight); }
};

// Changes only x, y and z, so w, and with it the point or direction kind, is kept.
void AddScaled(MM3DVector& out, const MM3DVector& offset, float weight) {
  out.mX += weight * offset.mX;
  out.mY += weight * offset.mY;
  out.mZ += weight * offset.mZ;
}

// Offsets beyond the block's vertices are passed over.
void AddTarget(MM3DVector* out, int32_t count, const UUGrowableArray<MM3DVector>& offsets,
               float weight) {
  // Example: with 100 vertices and 120 offsets, the first 100 are added. With 80 offsets, vertices
  // 80 to 99 are left unchanged.
  const int32_t used = std::min(count, offsets.Count());
  for (int32_t k = 0; k < used; ++k) AddScaled(out[k], offsets[k], weight);
}

void AddTarget(MM3DVector* out, int32_t count, const UUGrowableArray<MM3DBlendShapeDelta>& deltas,
               float weight) {
  for (const MM3DBlendShapeDelta& delta : deltas) {
    // Deltas whose vertex index is count or above are ignored.
    if (delta.mVertexIndex < count) AddScaled(out[delta.mVertexIndex], delta.mOffset, weight);
  }
}

}  // namespace

bool MM3DDisplayTreeNodeBlendShape::Write(UUWriter& writer, MM3DModDatabase& database) {
  // The weights are written as a counted array of floats, followed by the children.
  return MM3DWriteCountedArray(
             writer, mWeights,
             [](UUWriter& out, const float& weight) { return out.WriteFloats(&weight, 1); }) &&
         WriteChildren(writer, database);
}

bool MM3DDisplayTreeNodeBlendShape::Read(UUReader& reader, MM3DModDatabase& database) {
  return MM3DReadCountedArray(reader, mWeights,
                              [](UUReader& in, float& weight) {
                                return MM3DDatabase::ReadFiniteFloats(in, &weight, 1);
                              }) &&
         ReadChildren(reader, database);
}

void MM3DDisplayTreeNodeBlendShape::SetWeight(int32_t index, float weight) {
  // Notes a scene change even when the index is out of range, in which case the weight is not set.
  MM3DSceneChanges::Note();
  if (index >= 0 && index < mWeights.Count()) mWeights[index] = weight;
}

bool MM3DBlendShapeDelta::Write(UUWriter& writer) const {
  return mOffset.Write(writer) && writer.WriteInt16s(&mVertexIndex, 1);
}

bool MM3DBlendShapeDelta::Read(UUReader& reader) {
  return mOffset.Read(reader) && reader.ReadInt16s(&mVertexIndex, 1);
}

template <typename T>
bool MM3DDisplayTreeNodeBlendShapeTargets<T>::Write(UUWriter& writer, MM3DModDatabase& database) {
  // The target count comes from the weights and goes in front of both target sets.
  const int32_t targetCount = GetWeights().Count();
  return writer.WriteInt32s(&targetCount, 1) &&
         MM3DWriteMeshTargets(writer, mPositionTargets, targetCount) &&
         MM3DWriteMeshTargets(writer, mNormalTargets, targetCount) &&
         MM3DDisplayTreeNodeBlendShape::Write(writer, database);
}

template <typename T>
bool MM3DDisplayTreeNodeBlendShapeTargets<T>::Read(UUReader& reader, MM3DModDatabase& database) {
  // Caps the number of elements each target may hold when it is read.
  constexpr int32_t kLimit = TargetTraits<T>::kElementLimit;
  int32_t targetCount = 0;
  if (!MM3DReadRecordCount(reader, targetCount) ||
      !MM3DReadMeshTargets(reader, mPositionTargets, targetCount, kLimit) ||
      !MM3DReadMeshTargets(reader, mNormalTargets, targetCount, kLimit) ||
      !MM3DDisplayTreeNodeBlendShape::Read(reader, database)) {
    return false;
  }
  // mWeights is only loaded by the base Read, so the check against the target count comes last; a
  // mismatch rejects the record.
  return GetWeights().Count() == targetCount || MM3DDatabase::RejectRecord(reader);
}

template <typename T>
bool MM3DDisplayTreeNodeBlendShapeTargets<T>::Blend(const MM3DMeshTargets<T>& targets,
                                                    UUGrowableArray<MM3DVector>* scratch,
                                                    const MM3DVector& fill, int32_t count,
                                                    const MM3DVector*& view) const {
  const MM3DTargetArrays<T>* block = MM3DFindMeshBlock(targets, GetPartIndex(), GetBlockIndex());
  // Fails when this node's part and block have no targets, when there is no scratch array, or when
  // vertices come with no source view. In each of these cases the scratch array and view are left
  // untouched.
  if (block == nullptr || scratch == nullptr || (view == nullptr && count > 0)) return false;
  // Grows the scratch array to count entries, filling new ones with fill.
  MM3DGrowScratch(*scratch, count, fill);
  MM3DVector* out = scratch->Begin();
  // Nested in another blend shape, the view is already the scratch array.
  if (view != out) std::copy(view, view + count, out);
  const UUGrowableArray<float>& weights = GetWeights();
  // Weights or targets beyond the shorter list are ignored. Example: 3 weights and 2 targets blend
  // only the first 2.
  const int32_t used = std::min(weights.Count(), block->Count());
  for (int32_t i = 0; i < used; ++i) {
    if (!TargetTraits<T>::Skips(weights[i])) AddTarget(out, count, (*block)[i], weights[i]);
  }
  // Later deformers and the renderer now read from the scratch array.
  view = MM3DScratchData(*scratch);
  return true;
}

template <typename T>
void MM3DDisplayTreeNodeBlendShapeTargets<T>::DeformPositions(MM3DVertexArrays& arrays) {
  Blend(mPositionTargets, MM3DBlendShapePositionScratch, kPositionFill, arrays.mVertexCount,
        arrays.mPositions);
}

template <typename T>
void MM3DDisplayTreeNodeBlendShapeTargets<T>::DeformNormals(MM3DVertexArrays& arrays) {
  if (Blend(mNormalTargets, MM3DBlendShapeNormalScratch, kNormalFill, arrays.mVertexCount,
            arrays.mNormals)) {
    MM3DNormalizeNormals(MM3DBlendShapeNormalScratch->Begin(), arrays.mVertexCount);
  }
}

// Explicit instantiations for the dense and sparse forms, since the template members are defined
// in this file.
template class MM3DDisplayTreeNodeBlendShapeTargets<MM3DVector>;
template class MM3DDisplayTreeNodeBlendShapeTargets<MM3DBlendShapeDelta>;

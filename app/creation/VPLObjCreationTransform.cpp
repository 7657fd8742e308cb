// The move, scale and rotate drags of a created object, the bake that puts
// its size and turn into its vertices, and the mirrors.
#include "app/creation/VPLObjCreation.h"

#include "app/creation/VPLCreation.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DIndexedMeshVertexData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

float Length(const MM3DVector& v) { return std::sqrt(v.LengthSquared()); }

// Distance from the vertical axis, ignoring Y; OutsideTheWorld compares this with kWorldRadius.
float Horizontal(const MM3DVector& v) { return std::sqrt(v.mX * v.mX + v.mZ * v.mZ); }

// Every vertex-data block of every part of every mesh of the tree.
template <typename Visit>
void ForEachBlock(MM3DDisplayTreeNode* root, Visit visit) {
  const UUGrowableArray<MM3DDisplayTreeNode*> meshes = VPLFindMeshes(root);
  for (int32_t m = 0; m < meshes.Count(); ++m) {
    auto* mesh = static_cast<MM3DDisplayTreeNodeIndexedMesh*>(meshes[m]);
    for (int32_t p = 0; p < mesh->GetPartCount(); ++p) {
      const MM3DVertexDataBlocks& blocks = mesh->GetPart(p).mBlocks;
      for (int32_t b = 0; b < blocks.Count(); ++b) {
        // Empty slots in a part's block list are skipped rather than visited.
        if (blocks[b]) visit(*blocks[b]);
      }
    }
  }
}

// Through the matrix in place, a chunk at a time from a copy on the stack,
// so that a whole array goes through the matrix's own loop.
template <typename Transform>
void TransformInPlace(UUGrowableArray<MM3DVector>& array, Transform transform) {
  // The matrix's loops take a separate source and destination, so each chunk is copied to the
  // stack and written back over the array. For example, 600 vectors go through as 256, 256 and
  // then 88.
  constexpr int32_t kChunk = 256;
  MM3DVector copy[kChunk];
  for (int32_t i = 0; i < array.Count(); i += kChunk) {
    const int32_t n = std::min(kChunk, array.Count() - i);
    std::copy(array.Begin() + i, array.Begin() + i + n, copy);
    transform(array.Begin() + i, copy, n);
  }
}

// Positions through the matrix; normals through it and back to unit length.
void TransformBlock(MM3DIndexedMeshVertexData& block, const MM3DMatrix& matrix) {
  // Positions go through as points and take the matrix's translation; normals go through as
  // directions and do not.
  TransformInPlace(block.mPositions, [&matrix](MM3DVector* out, const MM3DVector* in, int32_t n) {
    matrix.TransformPoints(out, in, n);
  });
  TransformInPlace(block.mNormals, [&matrix](MM3DVector* out, const MM3DVector* in, int32_t n) {
    matrix.TransformDirections(out, in, n);
  });
  // Back to unit length as MM3DVector::Divide does it, inline.
  for (MM3DVector& n : block.mNormals) {
    const float length = std::sqrt(n.mX * n.mX + n.mY * n.mY + n.mZ * n.mZ);
    // A zero-length normal, or one whose length is NaN, fails this test and is left as it is
    // rather than divided by zero.
    if (!(length > 0.0f)) continue;
    const float inverse = 1.0f / length;
    n.mX *= inverse;
    n.mY *= inverse;
    n.mZ *= inverse;
  }
}

}  // namespace

void VPLObjCreation::PausePath() {
  // The path sound is stopped only if it is playing; the paused flag is what makes StepPath hold
  // the object still and keep moving its start time.
  if (mPathChannel && mPathChannel->GetChannel().IsPlaying()) mPathChannel->Stop();
  mPathPaused = true;
}

void VPLObjCreation::ResumePath() {
  // The sound restarts only while a path is playing, but the pause is lifted either way.
  if (mPathPlaying) StartSound(mPathChannel.get(), mPathSound, true);
  mPathPaused = false;
}

bool VPLObjCreation::OutsideTheWorld() const {
  MM3DVector min(0.0f, 0.0f, 0.0f, 1.0f);
  MM3DVector max(0.0f, 0.0f, 0.0f, 1.0f);
  GetBounds(min, max);
  // The object counts as outside only when both bound corners lie beyond the radius horizontally;
  // height plays no part.
  return Horizontal(min) > kWorldRadius && Horizontal(max) > kWorldRadius;
}

void VPLObjCreation::QueueRemoval() {
  if (mCreation != nullptr) mCreation->QueueRemoval(this);
}

void VPLObjCreation::BeginMove() { PausePath(); }

// A drag step never checks the world's edge; only the release in EndMove can queue a removal.
void VPLObjCreation::DragMove(float x, float y, float z) { SetLocation(MM3DVector(x, y, z, 1)); }

void VPLObjCreation::EndMove(float x, float y, float z) {
  SetLocation(MM3DVector(x, y, z, 1));
  if (OutsideTheWorld()) QueueRemoval();
  ResumePath();
}

void VPLObjCreation::SetScaleNode(const MM3DMatrix& matrix) {
  if (MM3DDisplayTreeNodeTransform* node = GetScaleNode()) node->SetMatrix(matrix);
}

void VPLObjCreation::BeginScale(float sx, float sy, float sz) {
  PausePath();
  // The bake leaves the scale node at the identity whenever both transform nodes exist. Each drag
  // step multiplies this base by absolute factors, not by the previous step's.
  BakeScale();
  mScaleStepTime = mPreviousScaleStepTime = Now();
  if (MM3DDisplayTreeNodeTransform* node = GetScaleNode()) mScaleBase = node->GetMatrix();
  const float start[3] = {sx, sy, sz};
  // The low factors start at the drag's first factors; current and high start at 1 until the first
  // step.
  std::copy(start, start + 3, mJiggleLow);
  std::fill(mScaleCurrent, mScaleCurrent + 3, 1.0f);
  std::fill(mJiggleHigh, mJiggleHigh + 3, 1.0f);
  mStepsHeld = true;
  MM3DMatrix scale;
  MM3DMatrixScale(scale, sx, sy, sz);
  MM3DMatrix scaled;
  MM3DMatrixMultiply(scaled, mScaleBase, scale);
  SetScaleNode(scaled);
}

void VPLObjCreation::DragScale(float sx, float sy, float sz) {
  // A factor at or below kLeastScaleStep, or NaN, drops the step. Setting current back to high
  // makes the two equal, so a release right after it counts as still.
  if (!(sx > kLeastScaleStep && sy > kLeastScaleStep && sz > kLeastScaleStep)) {
    std::copy(mJiggleHigh, mJiggleHigh + 3, mScaleCurrent);
    return;
  }
  mPreviousScaleStepTime = mScaleStepTime;
  mScaleStepTime = Now();
  MM3DMatrix scale;
  MM3DMatrixScale(scale, sx, sy, sz);
  MM3DMatrix scaled;
  MM3DMatrixMultiply(scaled, mScaleBase, scale);
  SetScaleNode(scaled);
  // High always holds the factors of the step before the last. For example, steps of 1.2 and then
  // 1.5 leave high at 1.2 and current at 1.5.
  std::copy(mScaleCurrent, mScaleCurrent + 3, mJiggleHigh);
  const float current[3] = {sx, sy, sz};
  std::copy(current, current + 3, mScaleCurrent);
}

void VPLObjCreation::EndScale() {
  MM3DVector min(0.0f, 0.0f, 0.0f, 1.0f);
  MM3DVector max(0.0f, 0.0f, 0.0f, 1.0f);
  GetBounds(min, max);
  // The object is removed when the diagonal of its bounds is shorter than kLeastSize.
  if (Length(max.Direction(min)) < kLeastSize) QueueRemoval();
  // There is no jiggle if the last step repeated the one before, or if the two steps came at one
  // moment and so give no period.
  const bool still = std::equal(mJiggleHigh, mJiggleHigh + 3, mScaleCurrent) ||
                     mScaleStepTime == mPreviousScaleStepTime;
  if (still) {
    for (float* values : {mJiggleLow, mScaleCurrent, mJiggleHigh})
      std::fill(values, values + 3, 1.0f);
    mJiggling = false;
  } else {
    // The jiggle swings between the start factor and the factor before last, sorted per axis. For
    // example, a start of 1.5 and a previous factor of 1.2 give low 1.2 and high 1.5.
    mJigglePeriod = mScaleStepTime - mPreviousScaleStepTime;
    std::copy(mJiggleHigh, mJiggleHigh + 3, mScaleCurrent);
    for (int32_t axis = 0; axis < 3; ++axis) {
      const float start = mJiggleLow[axis];
      const float previous = mJiggleHigh[axis];
      mJiggleLow[axis] = std::min(start, previous);
      mJiggleHigh[axis] = previous > start ? previous : start;
      mJiggleGrowing[axis] = false;
    }
    mJiggling = true;
  }
  if (mJiggling) {
    MakeJiggleSoundChannel();
  } else if (mJiggleChannel) {
    mJiggleChannel->Stop();
  }
  mStepsHeld = false;
  RefreshBounds();
  ResumePath();
}

void VPLObjCreation::TurnBy(float ax, float ay, float az) {
  // Objects of type kVPLObjCreationChar turn through RotateBy; the others post-multiply their
  // rotation node's matrix, and do nothing if they have no such node.
  if (GetType() == kVPLObjCreationChar) {
    RotateBy(ax, ay, az);
    return;
  }
  MM3DDisplayTreeNodeTransform* node = GetRotationNode();
  if (node == nullptr) return;
  MM3DMatrix step;
  MM3DMatrixRotationXYZ(step, ax, ay, az);
  MM3DMatrix turned;
  MM3DMatrixMultiply(turned, node->GetMatrix(), step);
  node->SetMatrix(turned);
}

void VPLObjCreation::BeginRotate(float ax, float ay, float az) {
  if (mSpinChannel && mSpinChannel->GetChannel().IsPlaying()) mSpinChannel->Stop();
  PausePath();
  mSpinning = false;
  mJiggleInterrupted = false;
  if (mJiggling) {
    // An interrupted jiggle is fixed at its high factors before the bake. The flag lets EndRotate
    // restart it afterwards.
    std::copy(mJiggleHigh, mJiggleHigh + 3, mScaleCurrent);
    mJiggling = false;
    mJiggleInterrupted = true;
    MM3DMatrix scale;
    MM3DMatrixScale(scale, mJiggleHigh[0], mJiggleHigh[1], mJiggleHigh[2]);
    MM3DMatrix scaled;
    MM3DMatrixMultiply(scaled, mScaleBase, scale);
    SetScaleNode(scaled);
  }
  BakeScale();
  std::fill(mSpinIncrement, mSpinIncrement + 3, 0.0f);
  mRotateStepTime = mPreviousRotateStepTime = Now();
  if (GetType() == kVPLObjCreationChar) {
    RotateBy(mSpinIncrement[0], mSpinIncrement[1], mSpinIncrement[2]);
  } else {
    TurnBy(ax, ay, az);
  }
}

void VPLObjCreation::DragRotate(float ax, float ay, float az) {
  mPreviousRotateStepTime = mRotateStepTime;
  mRotateStepTime = Now();
  const float increment[3] = {ax, ay, az};
  std::copy(increment, increment + 3, mSpinIncrement);
  TurnBy(ax, ay, az);
}

void VPLObjCreation::EndRotate(float /*ax*/, float /*ay*/, float /*az*/) {
  BakeScale();
  // Steps the program took at one moment give the spin no period to turn
  // by: such a release leaves the object still, as one without a step.
  const bool turned =
      (mSpinIncrement[0] != 0.0f || mSpinIncrement[1] != 0.0f || mSpinIncrement[2] != 0.0f) &&
      mRotateStepTime != mPreviousRotateStepTime;
  if (!turned) {
    mSpinning = false;
    mSpinPeriod = 0;
    if (mSpinChannel) mSpinChannel->Stop();
  } else {
    // The spin period is the time between the last two drag steps, and the spin turns by the last
    // increment over each such period.
    mSpinPeriod = mRotateStepTime - mPreviousRotateStepTime;
    mSpinning = true;
    MakeSpinSoundChannel();
    UpdateSpinSound();
  }
  if (mJiggleInterrupted) mJiggling = true;
  RefreshBounds();
  ResumePath();
}

void VPLObjCreation::BakeScale() {
  MM3DDisplayTreeNodeTransform* scaleNode = GetScaleNode();
  MM3DDisplayTreeNodeTransform* rotationNode = GetRotationNode();
  // Without both nodes nothing changes, not even the jiggle factors.
  if (scaleNode == nullptr || rotationNode == nullptr) return;
  // A jiggle shows the factors of the step before; the mesh takes the ones
  // reached, which its low and high factors are divided by, so that its
  // size and its swing stay.
  if (mJiggling) ShowJiggleScale();
  MM3DMatrix bake;
  // The scale and the turn are combined into one matrix, so the vertices are walked only once.
  MM3DMatrixMultiply(bake, scaleNode->GetMatrix(), rotationNode->GetMatrix());
  for (int32_t axis = 0; axis < 3; ++axis) {
    // The jiggle factors are divided by the current factor the mesh takes on. For example, low 0.8
    // and high 1.2 with current 1.2 become 0.667 and 1, with current 1.
    mJiggleLow[axis] /= mScaleCurrent[axis];
    mJiggleHigh[axis] /= mScaleCurrent[axis];
  }
  std::fill(mScaleCurrent, mScaleCurrent + 3, 1.0f);
  MM3DMatrix identity;
  identity.SetIdentity();
  scaleNode->SetMatrix(identity);
  rotationNode->SetMatrix(identity);
  // The nodes are already reset, so an identity bake has nothing left to do to the vertices.
  if (bake.IsIdentity()) return;
  ForEachBlock(GetDisplayTreeRoot(),
               [&bake](MM3DIndexedMeshVertexData& block) { TransformBlock(block, bake); });
}

void VPLObjCreation::MirrorLeftRight(const MM3DVector& eye, const MM3DVector& interest) {
  Mirror(eye, interest, 0);
}

void VPLObjCreation::MirrorUpDown(const MM3DVector& eye, const MM3DVector& interest) {
  Mirror(eye, interest, 1);
}

MM3DMatrix VPLObjCreation::ViewTurn(const MM3DVector& eye, const MM3DVector& interest) {
  MM3DVector d = interest.Direction(eye);
  // Only the horizontal part of the view line counts. Looking straight down gives zero length and
  // falls back to +Z.
  d.mY = 0.0f;
  const float length = Length(d);
  if (length > 0.0f) {
    d.Divide(length);
  } else {
    d = MM3DVector(0.0f, 0.0f, 1.0f, 0.0f);
  }
  // The clamp keeps rounding from pushing acos out of its domain; the sign of X picks the turn's
  // direction. For example, d = (1,0,0) gives -π/2.
  const float angle = d.mX > 0.0f ? -std::acos(std::clamp(d.mZ, -1.0f, 1.0f))
                                  : std::acos(std::clamp(d.mZ, -1.0f, 1.0f));
  MM3DMatrix into;
  MM3DMatrixRotationY(into, angle);
  return into;
}

void VPLObjCreation::Mirror(const MM3DVector& eye, const MM3DVector& interest, int32_t axis) {
  const MM3DMatrix into = ViewTurn(eye, interest);
  MM3DMatrix back = into;
  back.InvertAffine();
  MM3DMatrix flip;
  flip.SetIdentity();
  if (axis == 0) {
    MM3DMatrixScale(flip, -1.0f, 1.0f, 1.0f);
  } else {
    MM3DMatrixScale(flip, 1.0f, -1.0f, 1.0f);
  }
  MM3DMatrix intoFlipped;
  // The mirror is the view turn, then the flip of X (left-right) or Y (up-down), then the inverse
  // turn. This makes a left-right flip follow the camera's heading.
  MM3DMatrixMultiply(intoFlipped, into, flip);
  MM3DMatrix mirror;
  MM3DMatrixMultiply(mirror, intoFlipped, back);
  // Only the meshes in mMeshNodes are mirrored, not a fresh walk of the display tree.
  for (MM3DDisplayTreeNodeIndexedMesh* mesh : mMeshNodes) {
    for (int32_t p = 0; p < mesh->GetPartCount(); ++p) {
      const MM3DVertexDataBlocks& blocks = mesh->GetPart(p).mBlocks;
      for (int32_t b = 0; b < blocks.Count(); ++b) {
        if (!blocks[b]) continue;
        MM3DIndexedMeshVertexData& block = *blocks[b];
        // A mirror reverses the winding of every triangle; swapping each one's first and third
        // index keeps its front face outward. Any indices left over past a multiple of three are
        // not touched.
        for (int32_t i = 0; i + 2 < block.mIndices.Count(); i += 3) {
          std::swap(block.mIndices[i], block.mIndices[i + 2]);
        }
        // Normals go through the mirror as well, so lighting follows the flipped faces.
        TransformBlock(block, mirror);
      }
    }
  }
  RefreshBounds();
}

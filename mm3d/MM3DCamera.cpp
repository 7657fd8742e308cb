/*
 * Keeps an eye position, an optional interest point and a roll angle, and derives the view
 * direction, an up vector perpendicular to it and a view matrix from them. Moves and turns are
 * built as matrices in view space. InViewSpace wraps such a matrix between the current view matrix
 * and its inverse, and TransformCamera applies the result to the eye, the interest point or both.
 * GetViewMatrix caches the last usable up vector in mUp and falls back on it when the rolled up
 * hint runs along the view direction. Write and Read go through the MM3DDatabase reference tables,
 * and the interest point is stored as a shared vector with its own reference.
 */
#include "mm3d/MM3DCamera.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DMathFunctions.h"

#include <utility>

namespace {

// Below this length the rolled up hint, once its part along the view is removed, counts as zero,
// and the cached up vector is used instead.
constexpr float kDegenerateUp = 0.00001f;
constexpr MM3DVector kOrigin(0.0f, 0.0f, 0.0f, 1.0f);
constexpr MM3DVector kInitialUp(0.0f, 1.0f, 0.0f, 1.0f);
// The unrolled up direction; a w of 0 marks it as a direction rather than a point.
constexpr MM3DVector kUpHint(0.0f, 1.0f, 0.0f, 0.0f);
// The viewing direction of a camera without an interest point.
constexpr MM3DVector kAhead(0.0f, 0.0f, 1.0f, 0.0f);

float Length(const MM3DVector& v) { return MM3DMathFunctions.mSqrt(v.LengthSquared()); }

MM3DVector Normalized(MM3DVector v) {
  v.Divide(Length(v));
  return v;
}

// Composes ab and then abc in MM3DMatrixMultiply's order, the same order GetViewMatrix uses when
// it puts the translation before the rotation.
MM3DMatrix Product(const MM3DMatrix& a, const MM3DMatrix& b, const MM3DMatrix& c) {
  MM3DMatrix ab;
  MM3DMatrix abc;
  MM3DMatrixMultiply(ab, a, b);
  MM3DMatrixMultiply(abc, ab, c);
  return abc;
}

}  // namespace

MM3DCamera::MM3DCamera() : mPosition(kOrigin), mRoll(0.0f), mUp(kInitialUp) {}

MM3DCamera::MM3DCamera(const MM3DVector& position, UUOwned<MM3DVector> interest, float roll)
    : mPosition(position), mRoll(roll), mInterest(std::move(interest)), mUp(kInitialUp) {}

// An existing interest vector is overwritten in place rather than replaced, so its address, which
// Read registers in the object table, stays the same.
void MM3DCamera::SetInterest(const MM3DVector& interest) {
  if (mInterest) {
    *mInterest = interest;
  } else {
    mInterest = UUOwned<MM3DVector>(new MM3DVector(interest));
  }
}

MM3DVector MM3DCamera::GetViewDirection() const {
  // Without an interest point the camera looks along +Z; otherwise it looks along the normalized
  // Direction of the interest from the eye.
  if (!mInterest) return kAhead;
  return Normalized(mInterest->Direction(mPosition));
}

// Rotates the Y hint about Z by mRoll, then subtracts its projection onto the direction, leaving
// the part perpendicular to the view. Example: roll 0 and direction (0,0,1) give a dot of 0, so
// the up vector stays (0,1,0). Direction (0,1,0) gives a dot of 1, and the result is zero. The
// result is not normalized.
MM3DVector MM3DCamera::PerpendicularUp(const MM3DVector& direction) const {
  MM3DMatrix roll;
  MM3DMatrixRotationZ(roll, mRoll);
  MM3DVector hint;
  roll.TransformDirection(hint, kUpHint);
  MM3DVector along = direction;
  along.Scale(hint.Dot(direction));
  hint.Subtract(along);
  return hint;
}

MM3DVector MM3DCamera::GetUpVector() const {
  // Unlike GetViewMatrix, this has no fallback to mUp for a degenerate view.
  return Normalized(PerpendicularUp(GetViewDirection()));
}

// The same side axis that GetViewMatrix puts in its first column.
MM3DVector MM3DCamera::GetSideVector() const { return GetUpVector().Cross(GetViewDirection()); }

void MM3DCamera::GetViewMatrix(MM3DMatrix& out) {
  const MM3DVector forward = GetViewDirection();
  MM3DVector up = PerpendicularUp(forward);
  const float length = Length(up);
  // A usable up vector is normalized and cached; a near-zero one is replaced by the last cached
  // value, which starts as kInitialUp.
  if (length >= kDegenerateUp) {
    up.Divide(length);
    mUp = up;
  } else {
    up = mUp;
  }
  const MM3DVector side = up.Cross(forward);
  MM3DMatrix rotation = MM3DMatrixIdentity;
  // Each column of the rotation holds one axis (side, up, forward), with its x, y and z components
  // placed down rows 0 to 2.
  const MM3DVector* axes[3] = {&side, &up, &forward};
  for (int column = 0; column < 3; ++column) {
    for (int row = 0; row < 3; ++row) {
      rotation.mElement[row][column] = axes[column]->GetComponent(row);
    }
  }
  MM3DMatrix translation;
  // Moves the eye to the origin before the rotation turns world axes into view axes.
  MM3DMatrixTranslation(translation, -mPosition.mX, -mPosition.mY, -mPosition.mZ);
  MM3DMatrixMultiply(out, translation, rotation);
}

// Returns view times middle times inverse view: a point enters view space, middle acts on it
// there, and the result goes back to world space.
MM3DMatrix MM3DCamera::InViewSpace(const MM3DMatrix& middle) {
  MM3DMatrix view;
  GetViewMatrix(view);
  MM3DMatrix inverse = view;
  inverse.InvertAffine();
  return Product(view, middle, inverse);
}

void MM3DCamera::TransformCamera(const MM3DMatrix& matrix, bool moveEye, bool moveInterest) {
  MM3DVector moved;
  if (moveEye) {
    matrix.TransformPoint(moved, mPosition);
    mPosition = moved;
  }
  // Without an interest point, only the eye can move.
  if (moveInterest && mInterest) {
    matrix.TransformPoint(moved, *mInterest);
    *mInterest = moved;
  }
}

void MM3DCamera::MoveInViewSpace(const MM3DVector& offset) {
  MM3DMatrix translation;
  MM3DMatrixTranslation(translation, offset.mX, offset.mY, offset.mZ);
  // The eye and the interest point move together, so the view direction is kept.
  TransformCamera(InViewSpace(translation), true, true);
}

void MM3DCamera::TurnInViewSpace(float x, float y, float z) {
  MM3DMatrix rotation;
  MM3DMatrixRotationXYZ(rotation, x, y, z);
  // Only the interest point moves. Because the eye sits at the view-space origin, the rotation
  // turns the view about the eye.
  TransformCamera(InViewSpace(rotation), false, true);
}

void MM3DCamera::OrbitInterest(float x, float y, float z) {
  // Without an interest point there is no centre to orbit, so the call does nothing.
  if (!mInterest) return;
  const MM3DVector& interest = *mInterest;
  MM3DMatrix toOrigin;
  MM3DMatrix rotation;
  MM3DMatrix back;
  MM3DMatrixTranslation(toOrigin, -interest.mX, -interest.mY, -interest.mZ);
  MM3DMatrixRotationXYZ(rotation, x, y, z);
  MM3DMatrixTranslation(back, interest.mX, interest.mY, interest.mZ);
  // Moves the interest point to the origin, rotates, and moves it back, so the eye circles the
  // interest point, which stays where it is.
  TransformCamera(Product(toOrigin, rotation, back), true, false);
}

bool MM3DCamera::Write(UUWriter& writer) {
  const bool hasInterest = static_cast<bool>(mInterest);
  // Layout: the object reference, position, roll, a has-interest flag, and then, only when the
  // flag is set, the interest point as a shared vector.
  if (!MM3DDatabase::SaveReference(writer, this) || !mPosition.Write(writer) ||
      !writer.WriteFloats(&mRoll, 1) || !writer.WriteBooleans(&hasInterest, 1)) {
    return false;
  }
  return !hasInterest || MM3DWriteSharedVector(writer, *mInterest);
}

bool MM3DCamera::Read(UUReader& reader) {
  MM3DVector position;
  float roll = 0.0f;
  bool hasInterest = false;
  // Everything up to the flag is read into locals, so a failure here leaves the camera unchanged.
  if (!MM3DDatabase::LoadReference(reader, this) || !position.Read(reader) ||
      !MM3DDatabase::ReadFiniteFloats(reader, &roll, 1) || !reader.ReadBooleans(&hasInterest, 1)) {
    return false;
  }
  mPosition = position;
  mRoll = roll;
  if (!hasInterest) {
    mInterest.Reset();
    return true;
  }
  // The new vector exists before it is read, so LoadReference records the address the camera
  // keeps.
  mInterest.Reset(new MM3DVector(kOrigin));
  return MM3DReadSharedVector(reader, *mInterest);
}

bool MM3DWriteSharedVector(UUWriter& writer, MM3DVector& vector) {
  // Writes the vector's object reference in front of its data, so other records can name it.
  return MM3DDatabase::SaveReference(writer, &vector) && vector.Write(writer);
}

bool MM3DReadSharedVector(UUReader& reader, MM3DVector& vector) {
  return MM3DDatabase::LoadReference(reader, &vector) && vector.Read(reader);
}

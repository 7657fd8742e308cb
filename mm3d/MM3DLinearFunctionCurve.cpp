/*
 * Keeps a list of keys, each a time and a value, and evaluates the curve by straight-line
 * interpolation between the two keys around a given time. Outside the keys' span it holds the
 * first or last value. Keys are stored as two floats and read back with non-finite values refused.
 * The first and last keys serve as the curve's start and end times.
 */
#include "mm3d/MM3DLinearFunctionCurve.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"

bool MM3DLinearCurveKey::Write(UUWriter& writer) const {
  const float fields[2] = {mTime, mValue};
  return writer.WriteFloats(fields, 2);
}

bool MM3DLinearCurveKey::Read(UUReader& reader) {
  float fields[2];
  if (!MM3DDatabase::ReadFiniteFloats(reader, fields, 2)) return false;
  mTime = fields[0];
  mValue = fields[1];
  return true;
}

MM3DLinearFunctionCurve::MM3DLinearFunctionCurve(MM3DCurveValueKind valueKind)
    : MM3DFunctionCurve(valueKind) {}

MM3DLinearFunctionCurve::MM3DLinearFunctionCurve(UUGrowableArray<MM3DLinearCurveKey>& keys,
                                                 MM3DCurveValueKind valueKind)
    : MM3DFunctionCurve(valueKind) {
  SetKeys(keys);
}

// Example: with keys (1, 10) and (3, 20), time 2 gives 10 + 10 × 1 / 2 = 15. Time 0 gives 10, time
// 5 gives 20, and a curve with no keys gives 0.
float MM3DLinearFunctionCurve::Evaluate(float seconds) {
  if (mKeys.Count() == 0) return 0.0f;
  if (seconds < mKeys.First().mTime) return mKeys.First().mValue;
  if (seconds > mKeys.Last().mTime) return mKeys.Last().mValue;
  const MM3DKeySegment segment = mKeys.FindSegment(seconds);
  const MM3DLinearCurveKey& p = mKeys[segment.mFrom];
  // A time that lands exactly on a key takes that key's value, so no division by a zero-length
  // span happens there.
  if (!segment.mBetween) return p.mValue;
  const MM3DLinearCurveKey& q = mKeys[segment.mFrom + 1];
  return p.mValue + (q.mValue - p.mValue) * (seconds - p.mTime) / (q.mTime - p.mTime);
}

float MM3DLinearFunctionCurve::GetStartTime() const {
  return mKeys.Count() == 0 ? 0.0f : mKeys.First().mTime;
}

float MM3DLinearFunctionCurve::GetEndTime() const {
  return mKeys.Count() == 0 ? 0.0f : mKeys.Last().mTime;
}

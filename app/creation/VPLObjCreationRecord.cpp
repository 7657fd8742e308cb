// The created object's record in the creation stream: its after-motions,
// colours, path and place, so that what moved goes on moving when read.
#include "app/creation/VPLObjCreation.h"

#include "app/objects/VPLDisplayTreeVisitors.h"
#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DRefusedValues.h"

#include <algorithm>

namespace {

// The tint given back to an object written while highlighted whose first
// mesh has no coloured material to take it from: the program's only tint.
const MM3DColor kDefaultTint{1.2f, 1.2f, 1.2f, 0.0f};

// A value the record refuses gives way to a harmless one, so that a read
// under a tally of refused values goes on to the record's end.
template <typename T>
bool Kept(UUReader& reader, T& value, bool good, T harmless) {
  if (good) return true;
  value = harmless;
  return MM3DRefusedValues::Refuse(reader);
}

bool ReadScales(UUReader& reader, float* values, uint32_t n) {
  if (!MM3DDatabase::ReadFiniteFloats(reader, values, n)) return false;
  for (float* value = values; value < values + n; ++value) {
    const bool good = *value > 0.0f && *value <= VPLObjCreation::kMostScaleRatio;
    if (!Kept(reader, *value, good, 1.0f)) return false;
  }
  return true;
}

// How far apart an axis's rest, current and jiggle-end scales may lie, and
// the largest of them. A scale is baked into the shape by dividing the
// others by the current one, so a damaged record's scale near zero or near
// the float's limit would make the motion infinite, and the sketch could
// not be read once saved.
constexpr float kMostScaleRatio = VPLObjCreation::kMostScaleRatio;

bool ScalesWithinRatio(const float* low, const float* current, const float* high) {
  for (int32_t axis = 0; axis < 3; ++axis) {
    const auto [least, most] = std::minmax({low[axis], current[axis], high[axis]});
    if (most > least * kMostScaleRatio) return false;
  }
  return true;
}

// The scales as written: on each axis none beyond the ratio of the least.
// Baking divides by the current scale, and its rounding may carry scales
// read at the very ratio a little past it; the sketch must still open.
struct Scales {
  float mLow[3];
  float mCurrent[3];
  float mHigh[3];
};

Scales WithinRatio(const float* low, const float* current, const float* high) {
  Scales scales{};
  for (int32_t axis = 0; axis < 3; ++axis) {
    const float most = std::min({low[axis], current[axis], high[axis]}) * kMostScaleRatio;
    scales.mLow[axis] = std::min(low[axis], most);
    scales.mCurrent[axis] = std::min(current[axis], most);
    scales.mHigh[axis] = std::min(high[axis], most);
  }
  return scales;
}

bool ReadInt32(UUReader& reader, int32_t& value) { return reader.ReadInt32s(&value, 1); }

bool ReadFlag(UUReader& reader, bool& flag) { return reader.ReadBooleans(&flag, 1); }

}  // namespace

bool VPLObjCreation::WriteRecord(UUWriter& writer, void* /*context*/) {
  const bool highlighted = mHighlighted;
  MM3DColor tint = kDefaultTint;
  if (highlighted) {
    if (const MM3DMaterialWithColor* material = ColoredPartZero(FirstMesh())) {
      tint = material->GetColor();
    }
    SetHighlight(false, tint);
  }
  const bool written = WriteFields(writer);
  if (highlighted) SetHighlight(true, tint);
  return written;
}

bool VPLObjCreation::WriteFields(UUWriter& writer) const {
  const int32_t path[2] = {mPathId, mPathDuration};
  // The time into the run is written within the run, as the reader demands:
  // a path taken away or given a shorter run keeps its old time until it
  // next steps, and a sketch saved then must still open.
  const int32_t elapsed = std::clamp(mPathElapsed, 0, std::max(mPathDuration, 0));
  const int32_t sounds[3] = {mPathSound, mSpinSound, mJiggleSound};
  const Scales scales = WithinRatio(mJiggleLow, mScaleCurrent, mJiggleHigh);
  return writer.WriteBooleans(&mStepsHeld, 1) && writer.WriteFloats(mSpinIncrement, 3) &&
         writer.WriteBooleans(&mSpinning, 1) && writer.WriteInt32s(&mSpinPeriod, 1) &&
         writer.WriteFloats(scales.mLow, 3) && writer.WriteFloats(scales.mCurrent, 3) &&
         writer.WriteFloats(scales.mHigh, 3) && writer.WriteBooleans(mJiggleGrowing, 3) &&
         writer.WriteBooleans(&mJiggling, 1) && writer.WriteInt32s(&mJigglePeriod, 1) &&
         mBaseColor.Write(writer) && writer.WriteBooleans(&mPulsing, 1) &&
         (!mPulsing || mSecondColor.Write(writer)) && writer.WriteBooleans(&mPulseRising, 1) &&
         writer.WriteFloats(&mPulseMix, 1) && writer.WriteInt32s(path, 2) &&
         writer.WriteBooleans(&mPathPlaying, 1) && writer.WriteInt32s(&elapsed, 1) &&
         mPathLastPoint.Write(writer) && writer.WriteFloats(mReserved, 4) &&
         writer.WriteInt32s(sounds, 3) && writer.WriteInt16s(&mBusy, 1) &&
         GetWorldPosition().Write(writer);
}

bool VPLObjCreation::ReadRecord(UUReader& reader, void* /*context*/) {
  // Placing the object refreshed its bounds.
  if (!ReadMotion(reader) || !ReadColors(reader) || !ReadPathAndPlace(reader)) return false;
  RestartMotions();
  return true;
}

// The spin and the jiggle; a period that could divide by zero or run
// backwards fails the record.
bool VPLObjCreation::ReadMotion(UUReader& reader) {
  if (!ReadFlag(reader, mStepsHeld) || !MM3DDatabase::ReadFiniteFloats(reader, mSpinIncrement, 3) ||
      !ReadFlag(reader, mSpinning) || !ReadInt32(reader, mSpinPeriod) ||
      !Kept(reader, mSpinPeriod, mSpinPeriod >= 0, 0)) {
    return false;
  }
  const int32_t now = Now();
  mSpinStepTime = now;
  mJiggleStepTime = now;
  mPulseStepTime = now;
  return ReadScales(reader, mJiggleLow, 3) && ReadScales(reader, mScaleCurrent, 3) &&
         ReadScales(reader, mJiggleHigh, 3) && ReadScalesWithinRatio(reader) &&
         reader.ReadBooleans(mJiggleGrowing, 3) && ReadFlag(reader, mJiggling) &&
         ReadInt32(reader, mJigglePeriod) &&
         Kept(reader, mJiggling, !(mJiggling && mJigglePeriod <= 0), false);
}

bool VPLObjCreation::ReadScalesWithinRatio(UUReader& reader) {
  if (ScalesWithinRatio(mJiggleLow, mScaleCurrent, mJiggleHigh)) return true;
  const Scales scales = WithinRatio(mJiggleLow, mScaleCurrent, mJiggleHigh);
  std::copy(scales.mLow, scales.mLow + 3, mJiggleLow);
  std::copy(scales.mCurrent, scales.mCurrent + 3, mScaleCurrent);
  std::copy(scales.mHigh, scales.mHigh + 3, mJiggleHigh);
  return MM3DRefusedValues::Refuse(reader);
}

bool VPLObjCreation::ReadColors(UUReader& reader) {
  if (!mBaseColor.Read(reader) || !ReadFlag(reader, mPulsing)) return false;
  if (mPulsing) {
    if (!mSecondColor.Read(reader)) return false;
    UpdatePulsePeriod();
  }
  return ReadFlag(reader, mPulseRising) && MM3DDatabase::ReadFiniteFloats(reader, &mPulseMix, 1);
}

// The time into the path's run lies within the run, so that the clock the
// run restarts from is a time the stage's clock can count back to.
bool VPLObjCreation::ReadPathAndPlace(UUReader& reader) {
  int32_t path[2];
  if (!reader.ReadInt32s(path, 2)) return false;
  SetPath(path[0], path[1]);
  int32_t sounds[3];
  MM3DVector position;
  if (!ReadFlag(reader, mPathPlaying) || !ReadInt32(reader, mPathElapsed) ||
      !Kept(reader, mPathElapsed, mPathElapsed >= 0 && mPathElapsed <= std::max(path[1], 0), 0) ||
      !mPathLastPoint.Read(reader) || !MM3DDatabase::ReadFiniteFloats(reader, mReserved, 4) ||
      !reader.ReadInt32s(sounds, 3) || !reader.ReadInt16s(&mBusy, 1) ||
      !Kept(reader, mBusy, mBusy >= 0, int16_t{0}) || !position.Read(reader)) {
    return false;
  }
  BringLastPointOntoThePath();
  mPathSound = sounds[0];
  mSpinSound = sounds[1];
  mJiggleSound = sounds[2];
  SetLocation(position);
  return true;
}

void VPLObjCreation::RestartMotions() {
  if (mPathPlaying) {
    mPathStart = int64_t{Now()} - mPathElapsed;
    MakePathSoundChannel();
    StartSound(mPathChannel.get(), mPathSound, true);
  }
  if (mSpinning) {
    MakeSpinSoundChannel();
    UpdateSpinSound();
  }
  if (mJiggling) MakeJiggleSoundChannel();
}

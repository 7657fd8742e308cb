/*
 * Evaluates angle curves stored as 16-bit angles, where 4096 units make a full turn. There are two
 * layouts: sparse keys placed on a grid of intervals spread over a start time and a duration, and
 * dense samples spaced evenly over that span. Both find the bracketing pair, interpolate the
 * stored units linearly and convert the result to radians. The integral variants do the same in
 * 1/4096-second fixed-point time, and on reading they snap their start and duration to that grid
 * so float and fixed evaluation share one grid. The interval curve keeps a search cursor and an
 * in-order flag, which CheckKeyOrder must refresh whenever the keys change.
 */
#include "mm3d/MM3DAngleFunctionCurves.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DFixedVector.h"
#include "mm3d/MM3DMathFunctions.h"

#include <algorithm>

namespace {

constexpr float kRadiansPerShort = kMM3DTwoPi * (1.0f / 4096.0f);
constexpr float kShortsPerRadian = 4096.0f / kMM3DTwoPi;
constexpr float kFinePerRadian = 16777216.0f / kMM3DTwoPi;
constexpr float kMinShortRadians = -32768.0f * (kMM3DTwoPi / 4096.0f);
// The bounds are -32768 and 32767 units, so the scaled value fits an int16.
constexpr float kMaxShortRadians = 32767.0f * (kMM3DTwoPi / 4096.0f);
constexpr float kMaxFineRadians = 804.24774f;
// Samples are read in blocks of this many, so that a bad count cannot
// make the reader allocate more than the stream holds.
constexpr int32_t kSampleBlock = 4096;

// For example, 1024 units give π/2.
float ShortToRadians(int32_t angle) { return static_cast<float>(angle) * kRadiansPerShort; }

// The start time, the duration and the int32 count of an angle curve body.
bool ReadGrid(UUReader& reader, float& startTime, float& duration, int32_t& count) {
  float fields[2];
  if (!MM3DDatabase::ReadFiniteFloats(reader, &fields[0], 1) ||
      !MM3DDatabase::ReadFiniteFloats(reader, &fields[1], 1) || !reader.ReadInt32s(&count, 1) ||
      !MM3DCheckCount(reader, count)) {
    return false;
  }
  // Start and duration are set only after all reads and the count check succeed; count itself is
  // set as soon as it is read.
  startTime = fields[0];
  duration = fields[1];
  return true;
}

bool WriteGrid(UUWriter& writer, float startTime, float duration, int32_t count) {
  return writer.WriteFloats(&startTime, 1) && writer.WriteFloats(&duration, 1) &&
         writer.WriteInt32s(&count, 1);
}

}  // namespace

int16_t MM3DAngleToShort(float radians) {
  const float clamped = std::clamp(radians, kMinShortRadians, kMaxShortRadians);
  // Example: π/2 radians gives 1024. Angles beyond eight turns either way are held at the int16
  // limits.
  return static_cast<int16_t>(MM3DTruncate(clamped * kShortsPerRadian));
}

int32_t MM3DAngleToFine(float radians) {
  return MM3DTruncate(std::clamp(radians, -kMaxFineRadians, kMaxFineRadians) * kFinePerRadian);
}

MM3DIntervalAngleKey::MM3DIntervalAngleKey(float time, float startTime, float duration,
                                           int32_t intervalCount, float radians)
    : mInterval(static_cast<uint16_t>(
          MM3DTruncate((time - startTime) * static_cast<float>(intervalCount) / duration + 0.5f))),
      mAngle(MM3DAngleToShort(radians)) {}

bool MM3DIntervalAngleKey::Write(UUWriter& writer) const {
  return writer.WriteInt16s(&mInterval, 1) && writer.WriteInt16s(&mAngle, 1);
}

bool MM3DIntervalAngleKey::Read(UUReader& reader) {
  uint16_t interval = 0;
  int16_t angle = 0;
  if (!reader.ReadInt16s(&interval, 1) || !reader.ReadInt16s(&angle, 1)) return false;
  mInterval = interval;
  mAngle = angle;
  return true;
}

MM3DIntervalCountAngleFunctionCurve::MM3DIntervalCountAngleFunctionCurve()
    : MM3DFunctionCurve(kMM3DAngleValue) {}

MM3DIntervalCountAngleFunctionCurve::MM3DIntervalCountAngleFunctionCurve(
    float startTime, float duration, UUGrowableArray<MM3DIntervalAngleKey>& keys)
    : MM3DFunctionCurve(kMM3DAngleValue) {
  SetKeys(startTime, duration, keys);
}

void MM3DIntervalCountAngleFunctionCurve::SetKeys(float startTime, float duration,
                                                  UUGrowableArray<MM3DIntervalAngleKey>& keys) {
  mStartTime = startTime;
  mDuration = duration;
  mKeys.Set(keys);
  CheckKeyOrder();
}

// Keys out of order are searched from the first one every time, so that
// the answer never depends on where earlier times left the cursor; the
// segment found then always advances.
MM3DKeySegment MM3DIntervalCountAngleFunctionCurve::FindInterval(int32_t interval) {
  const int32_t n = mKeys.Count();
  int32_t& cursor = mKeys.Cursor();
  int32_t c = mKeysInOrder ? std::clamp(cursor, 0, n) : 0;
  while (c < n && mKeys[c].mInterval <= interval) ++c;
  // No key lies at or before the interval, so the first key holds.
  if (c == 0) return {0, false};
  int32_t p = c - 1;
  while (p > 0 && mKeys[p].mInterval > interval) --p;
  cursor = p + 1;
  // Before the first key: it holds.
  if (mKeys[p].mInterval > interval) return {p, false};
  // An interval at or past the last key leaves the cursor at n, so the last key holds.
  return {p, cursor < n};
}

void MM3DIntervalCountAngleFunctionCurve::CheckKeyOrder() {
  mKeysInOrder = true;
  for (int32_t k = 1; k < mKeys.Count(); ++k) {
    // Equal neighbouring intervals still count as in order, and so do no keys or a single key.
    mKeysInOrder = mKeysInOrder && mKeys[k - 1].mInterval <= mKeys[k].mInterval;
  }
}

// The segment search runs on interval numbers. Keys out of order, or a
// first key after interval 0, hold the nearest key's angle rather than
// reach outside the keys or divide by a segment of no length.
int32_t MM3DIntervalCountAngleFunctionCurve::AngleAt(float seconds) {
  const float elapsed = seconds - mStartTime;
  // The negated tests also send a NaN elapsed time to the first key.
  if (!(elapsed > 0.0f)) return mKeys.First().mAngle;
  if (!(elapsed < mDuration)) return mKeys.Last().mAngle;
  // The last key's interval is taken as the grid's length, so that key falls at the end of the
  // duration.
  const float intervals = static_cast<float>(mKeys.Last().mInterval);
  const int32_t i = MM3DTruncate(intervals * elapsed / mDuration);
  if (i < 0 || i >= mKeys.Last().mInterval) return mKeys.Last().mAngle;
  const MM3DKeySegment segment = FindInterval(i);
  const MM3DIntervalAngleKey& from = mKeys[segment.mFrom];
  if (!segment.mBetween) return from.mAngle;
  const MM3DIntervalAngleKey& to = mKeys[segment.mFrom + 1];
  // The position within the segment comes from the continuous grid
  // position, not from the truncated interval.
  const float fraction = (intervals * elapsed - static_cast<float>(from.mInterval) * mDuration) /
                         (static_cast<float>(to.mInterval - from.mInterval) * mDuration);
  return MM3DTruncate(static_cast<float>(from.mAngle) +
                      fraction * static_cast<float>(to.mAngle - from.mAngle));
}

float MM3DIntervalCountAngleFunctionCurve::Evaluate(float seconds) {
  if (mKeys.Count() == 0) return 0.0f;
  return ShortToRadians(AngleAt(seconds));
}

bool MM3DIntervalCountAngleFunctionCurve::Write(UUWriter& writer) const {
  float startTime = mStartTime;
  float duration = mDuration;
  return writer.WriteFloats(&startTime, 1) && writer.WriteFloats(&duration, 1) &&
         mKeys.Write(writer);
}

bool MM3DIntervalCountAngleFunctionCurve::Read(UUReader& reader) {
  float fields[2];
  if (!MM3DDatabase::ReadFiniteFloats(reader, &fields[0], 1) ||
      !MM3DDatabase::ReadFiniteFloats(reader, &fields[1], 1))
    return false;
  mStartTime = fields[0];
  mDuration = fields[1];
  const bool read = mKeys.Read(reader);
  // The order flag is refreshed even after a failed read, so it matches whatever keys mKeys now
  // holds.
  CheckKeyOrder();
  return read;
}

MM3DFixedIntervalAngleFunctionCurve::MM3DFixedIntervalAngleFunctionCurve()
    : MM3DFunctionCurve(kMM3DAngleValue) {}

MM3DFixedIntervalAngleFunctionCurve::MM3DFixedIntervalAngleFunctionCurve(
    float startTime, float duration, UUGrowableArray<int16_t>& samples)
    : MM3DFunctionCurve(kMM3DAngleValue) {
  SetSamples(startTime, duration, samples);
}

void MM3DFixedIntervalAngleFunctionCurve::SetSamples(float startTime, float duration,
                                                     UUGrowableArray<int16_t>& samples) {
  mStartTime = startTime;
  mDuration = duration;
  UUGrowableArray<int16_t> old;
  // The caller's array ends up empty, and the previous samples are freed when old leaves scope.
  old.Swap(mSamples);
  mSamples.Swap(samples);
}

// The sample is found by one multiplication and division. A position that
// is not a number, or lies before the first sample (a duration not above
// 0), gives the first sample.
int32_t MM3DFixedIntervalAngleFunctionCurve::AngleAt(float seconds) const {
  const int32_t n = mSamples.Count();
  const float elapsed = seconds - mStartTime;
  if (elapsed < 0.0f) return mSamples[0];
  const float position = elapsed * static_cast<float>(n) / mDuration;
  if (!(position >= 0.0f)) return mSamples[0];
  // The position is scaled by n but capped at n - 1. With 5 samples over 1 s, 0.5 s gives 2.5, the
  // halfway point between samples 2 and 3, while 0.85 s gives 4.25 and the last sample. A single
  // sample gives that sample everywhere.
  if (!(position < static_cast<float>(n - 1))) return mSamples[n - 1];
  const int32_t f = MM3DTruncate(position);
  return MM3DTruncate(static_cast<float>(mSamples[f]) +
                      static_cast<float>(mSamples[f + 1] - mSamples[f]) *
                          (position - static_cast<float>(f)));
}

float MM3DFixedIntervalAngleFunctionCurve::Evaluate(float seconds) {
  if (mSamples.Count() == 0) return 0.0f;
  return ShortToRadians(AngleAt(seconds));
}

bool MM3DFixedIntervalAngleFunctionCurve::Write(UUWriter& writer) const {
  return WriteGrid(writer, mStartTime, mDuration, mSamples.Count()) &&
         writer.WriteInt16s(mSamples.Begin(), static_cast<uint32_t>(mSamples.Count()));
}

bool MM3DFixedIntervalAngleFunctionCurve::Read(UUReader& reader) {
  float startTime = 0.0f;
  float duration = 0.0f;
  int32_t count = 0;
  if (!ReadGrid(reader, startTime, duration, count)) return false;
  UUGrowableArray<int16_t> samples;
  for (int32_t done = 0; done < count;) {
    // Example: 10000 samples are read as blocks of 4096, 4096 and 1808.
    const int32_t block = std::min(kSampleBlock, count - done);
    samples.Insert(done, block, 0);
    if (!reader.ReadInt16s(samples.Begin() + done, static_cast<uint32_t>(block))) {
      // The unfilled zeros of a failed block are removed, so only samples actually read are kept.
      samples.EraseRange(done, done + block);
      break;
    }
    done += block;
  }
  SetSamples(startTime, duration, samples);
  // The samples read so far are installed either way; the result reflects the reader's error
  // state.
  return reader.GetError() == kUUNoError;
}

namespace {

// Start and duration kept as whole 1/4096 s.
void TruncateGrid(float& startTime, float& duration) {
  startTime = static_cast<float>(MM3DTruncate(startTime * 4096.0f)) / 4096.0f;
  // Example: 0.3 s becomes 1228/4096 s.
  duration = static_cast<float>(MM3DTruncate(duration * 4096.0f)) / 4096.0f;
}

int32_t ToFixedTime(float seconds) { return MM3DTruncate(seconds * 4096.0f); }

int32_t Wrap(int64_t value) { return static_cast<int32_t>(value); }

}  // namespace

int32_t MM3DIntegralIntervalCountAngleFunctionCurve::EvaluateFixed(int32_t time) {
  if (mKeys.Count() == 0) return 0;
  const int32_t duration = ToFixedTime(mDuration);
  // Subtracting in 64 bits keeps a time far from the start from overflowing.
  const int64_t elapsed = int64_t{time} - ToFixedTime(mStartTime);
  if (elapsed <= 0) return mKeys.First().mAngle;
  if (elapsed >= duration) return mKeys.Last().mAngle;
  // After the two checks, 0 < elapsed < duration, so elapsed fits an int32.
  const int32_t u = Wrap(elapsed);
  const int32_t intervals = mKeys.Last().mInterval;
  const int32_t i = MM3DFixedDivide(MM3DFixedMultiply(intervals, u), duration);
  if (i < 0 || i >= intervals) return mKeys.Last().mAngle;
  const MM3DKeySegment segment = FindInterval(i);
  const MM3DIntervalAngleKey& from = mKeys[segment.mFrom];
  if (!segment.mBetween) return from.mAngle;
  const MM3DIntervalAngleKey& to = mKeys[segment.mFrom + 1];
  const int32_t fraction = MM3DFixedDivide(
      Wrap(int64_t{MM3DFixedMultiply(u, intervals)} - MM3DFixedMultiply(duration, from.mInterval)),
      MM3DFixedMultiply(duration, to.mInterval - from.mInterval));
  return Wrap(from.mAngle + int64_t{MM3DFixedMultiply(to.mAngle - from.mAngle, fraction)});
}

bool MM3DIntegralIntervalCountAngleFunctionCurve::Read(UUReader& reader) {
  const bool read = MM3DIntervalCountAngleFunctionCurve::Read(reader);
  // The grid is snapped even after a failed read.
  TruncateGrid(mStartTime, mDuration);
  return read;
}

int32_t MM3DIntegralFixedIntervalAngleFunctionCurve::EvaluateFixed(int32_t time) {
  const int32_t n = mSamples.Count();
  if (n == 0) return 0;
  const int64_t elapsed = int64_t{time} - ToFixedTime(mStartTime);
  if (elapsed < 0) return mSamples[0];
  const int32_t position = MM3DFixedDivide(MM3DFixedMultiply(Wrap(int64_t{n} << 12), Wrap(elapsed)),
                                           ToFixedTime(mDuration));
  // The low 12 bits of position are the fraction between samples f and f + 1.
  const int32_t f = position >> 12;
  if (f < 0) return mSamples[0];
  // With a single sample, n - 2 is -1, so every f that reaches here lands on the last sample.
  if (f > n - 2) return mSamples[n - 1];
  const int32_t step = mSamples[f + 1] - mSamples[f];
  // Adding 2048 before the shift rounds to nearest: a fraction of 3072 out of 4096 with step 10
  // gives (30720 + 2048) >> 12 = 8 for an exact 7.5.
  return mSamples[f] + Wrap(((int64_t{position} & 4095) * step + 2048) >> 12);
}

bool MM3DIntegralFixedIntervalAngleFunctionCurve::Read(UUReader& reader) {
  const bool read = MM3DFixedIntervalAngleFunctionCurve::Read(reader);
  TruncateGrid(mStartTime, mDuration);
  return read;
}

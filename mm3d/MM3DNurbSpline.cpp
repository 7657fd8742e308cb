/*
 * Implements a rational B-spline. SetCurve takes over the degree, control points and knots, then
 * builds the samples through BuildSamples. Evaluate and EvaluateTangent find the knot span,
 * compute the Cox-de Boor basis, and divide the weighted control-point sum by the weight sum.
 * Arc-length queries work from the samples' parameters and cumulative lengths, and the
 * closest-point search scans the samples before halving the intervals it brackets. The evaluators
 * first check IsWellFormed, so malformed data gives the origin or a zero vector instead of reading
 * outside the arrays.
 */
#include "mm3d/MM3DNurbSpline.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"

#include <algorithm>
#include <cmath>

namespace {

// Has w 1; returned when the curve is malformed or its weights cancel.
constexpr MM3DVector kOrigin(0.0f, 0.0f, 0.0f, 1.0f);
// The order (degree + 1) is the most basis functions a span has, and it sizes every local table in
// Basis.
constexpr int32_t kMaxOrder = MM3DNurbSpline::kMaxDegree + 1;
constexpr int32_t kParameterRounds = 5;
// Halving stops here even when the caller's tolerance is never met (0, or
// a curve that jumps): far more halvings than a float interval allows.
constexpr int32_t kMaxHalvings = 160;

bool Near(float a, float b) { return std::fabs(a - b) < MM3DSpline::kTolerance; }

// The weighted sum of the control points of a span, and of its weights.
struct WeightedSum {
  MM3DVector mPoint = MM3DVector(0.0f, 0.0f, 0.0f, 0.0f);
  float mWeight = 0.0f;
};

// Each point is scaled by its basis value times its own weight, so the point sum is the weighted
// sum A and the weight sum is W. With weights 1 and basis values 0.25 and 0.75, W is 1.
WeightedSum Sum(const UUGrowableArray<MM3DVector>& points, int32_t first, const float* basis,
                int32_t order) {
  WeightedSum sum;
  for (int32_t k = 0; k < order; ++k) {
    const MM3DVector& point = points[first + k];
    const float factor = basis[k] * point.mW;
    MM3DVector scaled = point;
    scaled.Scale(factor);
    sum.mPoint.Add(scaled);
    sum.mWeight += factor;
  }
  return sum;
}

}  // namespace

MM3DNurbSpline::MM3DNurbSpline(int32_t degree, UUGrowableArray<MM3DVector>& controlPoints,
                               UUGrowableArray<float>& knots, bool closed) {
  SetCurve(degree, controlPoints, knots, closed);
}

void MM3DNurbSpline::SetCurve(int32_t degree, UUGrowableArray<MM3DVector>& controlPoints,
                              UUGrowableArray<float>& knots, bool closed) {
  mDegree = degree;
  // The old arrays are swapped into locals, so the caller's arrays end up empty and the previous
  // curve's arrays are freed when SetCurve returns.
  UUGrowableArray<MM3DVector> oldPoints;
  oldPoints.Swap(mControlPoints);
  mControlPoints.Swap(controlPoints);
  UUGrowableArray<float> oldKnots;
  oldKnots.Swap(mKnots);
  mKnots.Swap(knots);
  // A closed knot vector carries n + 1 values, and its last value is repeated up to n + p + 1.
  // With 4 points, degree 2 and 5 knots, 2 copies are appended to make 7.
  const int32_t wanted = mControlPoints.Count() + mDegree + 1;
  if (closed && mKnots.Count() > 0 && mKnots.Count() < wanted) {
    mKnots.Insert(mKnots.Count(), wanted - mKnots.Count(), mKnots[mKnots.Count() - 1]);
  }
  BuildSamples(kSamplesPerSpan);
}

bool MM3DNurbSpline::IsFinite() const {
  const auto finite = [](float value) { return std::isfinite(value); };
  return std::all_of(mKnots.begin(), mKnots.end(), finite) &&
         std::all_of(mControlPoints.begin(), mControlPoints.end(), [&](const MM3DVector& point) {
           return finite(point.mX) && finite(point.mY) && finite(point.mZ) && finite(point.mW);
         });
}

bool MM3DNurbSpline::IsWellFormed() const {
  const int32_t n = mControlPoints.Count();
  // A degree below n leaves at least one span in [p, n - 1], and the knot count keeps mKnots[span
  // + p] valid. With n 4 and p 3 there are 8 knots and a single span, 3. The upper bound on the
  // degree keeps Basis within its kMaxOrder tables.
  return mDegree >= 1 && mDegree <= kMaxDegree && mDegree < n && mKnots.Count() == n + mDegree + 1;
}

// A binary search kept inside [p, n - 1], so that a parameter outside the
// knots, or knots out of order, still give a span with control points.
int32_t MM3DNurbSpline::FindSpan(float parameter) const {
  const int32_t n = mControlPoints.Count();
  // A parameter within tolerance of the end knot goes straight to the last span.
  if (Near(mKnots[n], parameter)) return n - 1;
  int32_t lo = mDegree;
  int32_t hi = n;
  // Because hi starts at n, lo never passes n - 1. With p 2, knots 0 0 0 1 2 2 2 (n 4) and
  // parameter 1.5: mid 3 has knot 1 <= 1.5, so lo becomes 3, and the span is 3.
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (parameter < mKnots[mid]) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return lo;
}

// The Cox-de Boor recursion, keeping the triangle of partial results that
// the derivatives need: table[j][r] for r < j holds the knot differences,
// table[r][j] the basis functions of degree j.
void MM3DNurbSpline::Basis(int32_t span, float parameter, float* values, float* derivatives) const {
  const int32_t p = mDegree;
  float left[kMaxOrder];
  float right[kMaxOrder];
  float table[kMaxOrder][kMaxOrder];
  table[0][0] = 1.0f;
  // left[j] and right[j] are the distances from the parameter to the knot j places back and j
  // places ahead. Each degree's functions are built from those of the degree below, and saved
  // carries one function's share into the next.
  for (int32_t j = 1; j <= p; ++j) {
    left[j] = parameter - mKnots[span + 1 - j];
    right[j] = mKnots[span + j] - parameter;
    float saved = 0.0f;
    for (int32_t r = 0; r < j; ++r) {
      table[j][r] = right[r + 1] + left[j - r];
      const float temp = table[r][j - 1] / table[j][r];
      table[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    table[j][j] = saved;
  }
  // The degree-p functions sit in the last column of the table.
  for (int32_t r = 0; r <= p; ++r) values[r] = table[r][p];
  if (derivatives == nullptr) return;
  // Each derivative is p times the difference of two degree p - 1 functions, each divided by its
  // knot span. Those spans are already stored in row p of the lower triangle, so no knots are read
  // again. At r = 0 and r = p one term does not exist and is left out.
  for (int32_t r = 0; r <= p; ++r) {
    float d = 0.0f;
    if (r >= 1) d += table[r - 1][p - 1] / table[p][r - 1];
    if (r <= p - 1) d -= table[r][p - 1] / table[p][r];
    derivatives[r] = static_cast<float>(p) * d;
  }
}

void MM3DNurbSpline::Evaluate(MM3DVector& out, float parameter) const {
  out = kOrigin;
  // Malformed curves return the origin without touching the arrays.
  if (!IsWellFormed()) return;
  const int32_t span = FindSpan(parameter);
  float basis[kMaxOrder];
  Basis(span, parameter, basis, nullptr);
  // The span's p + 1 control points start at index span - p.
  const WeightedSum sum = Sum(mControlPoints, span - mDegree, basis, mDegree + 1);
  // When the weights sum to about zero the division is skipped and the origin stays.
  if (std::fabs(sum.mWeight) < kTolerance) return;
  out = sum.mPoint;
  out.Divide(sum.mWeight);
  out.mW = 1.0f;
}

// (A' - W' C) / W with A the weighted point sum, W the weight sum and C
// the curve point A / W.
void MM3DNurbSpline::EvaluateTangent(MM3DVector& out, float parameter) const {
  out = MM3DVector(0.0f, 0.0f, 0.0f, 0.0f);
  if (!IsWellFormed()) return;
  const int32_t span = FindSpan(parameter);
  float basis[kMaxOrder];
  float derivatives[kMaxOrder];
  Basis(span, parameter, basis, derivatives);
  const int32_t first = span - mDegree;
  const WeightedSum sum = Sum(mControlPoints, first, basis, mDegree + 1);
  const WeightedSum derivative = Sum(mControlPoints, first, derivatives, mDegree + 1);
  // Quotient rule: point becomes W' times C (with C = A / W), which is then subtracted from A'
  // before dividing by W.
  MM3DVector point = sum.mPoint;
  point.Divide(sum.mWeight);
  point.Scale(derivative.mWeight);
  out = derivative.mPoint;
  out.Subtract(point);
  out.Divide(sum.mWeight);
  const float length = std::sqrt(out.LengthSquared());
  // A zero derivative stays the zero vector instead of being divided by zero.
  if (length > 0.0f) out.Divide(length);
  out.mW = 0.0f;
}

int32_t MM3DNurbSpline::SpanSampleCount(int32_t span, int32_t samplesPerSpan) const {
  // Repeated knots make an empty span, which gets no samples. The negated comparison also treats
  // NaN knots as empty.
  if (!(mKnots[span + 1] > mKnots[span])) return 0;
  // A degree-1 span is a straight segment, so its end sample is enough.
  if (mDegree == 1) return 1;
  int32_t count = samplesPerSpan;
  // Spans next to a repeated knot get extra samples: doubled at a repeated start, one more batch
  // at a repeated end. With 8 per span and both repeated, the count goes 8, then 16, then 24.
  if (Near(mKnots[span], mKnots[span - 1])) count *= 2;
  if (Near(mKnots[span + 2], mKnots[span + 1])) count += samplesPerSpan;
  return count;
}

int32_t MM3DNurbSpline::GetSampleCount(int32_t samplesPerSpan) const {
  const int32_t n = mControlPoints.Count();
  if (n == 0) return 0;
  // A malformed curve gets a single sample at its start.
  if (!IsWellFormed()) return 1;
  // One sample for the start parameter, then each span's samples, the last of which lies at the
  // span's end knot.
  int32_t count = 1;
  for (int32_t span = mDegree; span < n; ++span) count += SpanSampleCount(span, samplesPerSpan);
  return count;
}

void MM3DNurbSpline::ComputeSampleParameters(int32_t samplesPerSpan) {
  if (!IsWellFormed()) {
    // Checked because a malformed curve may have too few knots to index by its degree.
    const bool hasKnot = mDegree >= 0 && mDegree < mKnots.Count();
    mParameters[0] = hasKnot ? mKnots[mDegree] : 0.0f;
    return;
  }
  int32_t next = 0;
  mParameters[next++] = mKnots[mDegree];
  for (int32_t span = mDegree; span < mControlPoints.Count(); ++span) {
    const int32_t count = SpanSampleCount(span, samplesPerSpan);
    if (count == 0) continue;
    // Samples divide the span evenly, and the end knot is stored exactly so that rounding cannot
    // shift it. A span [0, 1] with 4 samples gives 0.25, 0.5, 0.75 and 1.
    const float step = (mKnots[span + 1] - mKnots[span]) / static_cast<float>(count);
    for (int32_t j = 1; j < count; ++j) {
      mParameters[next++] = mKnots[span] + static_cast<float>(j) * step;
    }
    mParameters[next++] = mKnots[span + 1];
  }
}

float MM3DNurbSpline::ArcLengthAt(float parameter) const {
  if (mSamples.Count() == 0) return 0.0f;
  const int32_t i = FindSample(parameter);
  MM3DVector point;
  Evaluate(point, parameter);
  // The cumulative length at the sample FindSample gives, plus the straight distance to the curve
  // point, capped at the total length.
  return std::min(GetLength(), mLengths[i] + MM3DDistance(point, mSamples[i]));
}

// Brackets the length between two samples, then alternates a secant step
// with a step three quarters (or a quarter) into the bracket, for at most
// five rounds.
float MM3DNurbSpline::ParameterAtLength(float length) const {
  const float total = GetLength();
  // Lengths near zero or near the total return the end parameters at once.
  if (std::fabs(length) < kTolerance || std::fabs(total) < kTolerance) return mStartParameter;
  if (std::fabs(total - length) < kTolerance) return mEndParameter;
  const int32_t n = mLengths.Count();
  if (n < 2) return mStartParameter;
  int32_t lo = 0;
  int32_t hi = n - 1;
  // Narrows to adjacent samples lo and hi with mLengths[lo] <= length < mLengths[hi].
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (mLengths[mid] <= length) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  float tLo = mParameters[lo];
  float tHi = mParameters[hi];
  float sLo = mLengths[lo];
  float sHi = mLengths[hi];
  float t = tLo;
  for (int32_t round = 1; round <= kParameterRounds; ++round) {
    if (round % 2 == 1) {
      // Secant step: the parameter is interpolated linearly from the bracket's lengths. Lengths 2
      // and 4 at t 0.5 and 0.7 give t 0.6 for length 3.
      t = tLo + (tHi - tLo) * (length - sLo) / (sHi - sLo);
      // The last round returns the secant estimate without checking it.
      if (round == kParameterRounds) return t;
    } else {
      // If the previous secant step moved off tLo, this step goes three quarters into the bracket;
      // otherwise it goes a quarter.
      const float share = std::fabs(t - tLo) >= kTolerance ? 0.75f : 0.25f;
      t = tLo + share * (tHi - tLo);
    }
    MM3DVector point;
    Evaluate(point, t);
    // Measured as the chord from sample lo, as ArcLengthAt does, not along the arc.
    const float estimate = mLengths[lo] + MM3DDistance(point, mSamples[lo]);
    if (std::fabs(length - estimate) < kTolerance) return t;
    // The bracket shrinks to the side that still holds the target length.
    if (length < estimate) {
      tHi = t;
      sHi = estimate;
    } else {
      tLo = t;
      sLo = estimate;
    }
  }
  return t;
}

void MM3DNurbSpline::Refine(const MM3DVector& query, float tolerance, float from, float to,
                            MM3DClosestPoint& best) const {
  MM3DVector previous;
  Evaluate(previous, from);
  float middle = (from + to) / 2.0f;
  MM3DVector point;
  Evaluate(point, middle);
  // Halving stops when the squared length of the step between successive midpoints falls below the
  // tolerance, or after kMaxHalvings steps.
  for (int32_t halving = 0;
       halving < kMaxHalvings && point.Direction(previous).LengthSquared() >= tolerance;
       ++halving) {
    MM3DVector tangent;
    EvaluateTangent(tangent, middle);
    // The sign of the dot product of the query's direction with the tangent picks which half to
    // keep.
    if (query.Direction(point).Dot(tangent) >= 0.0f) {
      from = middle;
    } else {
      to = middle;
    }
    middle = (from + to) / 2.0f;
    previous = point;
    Evaluate(point, middle);
  }
  best.Offer(query, middle, point);
}

// Two bits per sample: whether the query lies behind the sample along the
// segment before it and along the segment after it. A sample whose bits
// show the query ahead on one side and behind on the other brackets a
// closest point in the intervals around it.
void MM3DNurbSpline::FindClosestPoint(const MM3DVector& query, float tolerance,
                                      MM3DClosestPoint& best) const {
  const int32_t n = mSamples.Count();
  if (n == 0) return;
  // The start sample is always offered, so an end point can win.
  best.Offer(query, mParameters[0], mSamples[0]);
  if (n == 1) return;
  const auto behind = [&](int32_t at, int32_t from, int32_t to) {
    return query.Direction(mSamples[at]).Dot(mSamples[to].Direction(mSamples[from])) < 0.0f;
  };
  // The low two bits hold the previous sample's bits and the next two hold the current sample's;
  // each shift makes the current bits the previous. Sample 0 has no segment before it, so both its
  // bits come from the first segment.
  uint32_t flags = behind(0, 0, 1) ? 3 : 0;
  bool refined = false;
  for (int32_t i = 1; i < n; ++i) {
    const bool last = i == n - 1;
    if (behind(i, i - 1, i)) flags += 4;
    if (!last && behind(i, i, i + 1)) flags += 8;
    // Flags 4 through 12 trigger refinement. For example, 4 (only sample i behind along its
    // incoming segment) does, while 3 (only sample i - 1 behind on both sides) and 15 do not.
    if (flags >= 4 && flags <= 12) {
      // refined marks that the interval after sample i - 1 was just refined, so it is not refined
      // a second time as the interval before sample i.
      if (!refined) Refine(query, tolerance, mParameters[i - 1], mParameters[i], best);
      if (!last) {
        Refine(query, tolerance, mParameters[i], mParameters[i + 1], best);
        refined = true;
      }
    } else {
      refined = false;
    }
    // The last sample is offered directly, as the first one was.
    if (last) best.Offer(query, mParameters[i], mSamples[i]);
    flags >>= 2;
  }
}

bool MM3DNurbSpline::WriteData(UUWriter& writer) const {
  const int32_t degree = mDegree;
  // Closed is always written false along with all n + p + 1 knots, so ReadData reads the knots
  // back as an open curve.
  const bool closed = false;
  const int32_t count = mControlPoints.Count();
  return writer.WriteInt32s(&degree, 1) && writer.WriteBooleans(&closed, 1) &&
         writer.WriteInt32s(&count, 1) && MM3DWriteSplinePoints(writer, mControlPoints) &&
         writer.WriteFloats(mKnots.Begin(), static_cast<uint32_t>(mKnots.Count()));
}

bool MM3DNurbSpline::ReadData(UUReader& reader) {
  int32_t degree = 0;
  bool closed = false;
  int32_t count = 0;
  if (!reader.ReadInt32s(&degree, 1) || !reader.ReadBooleans(&closed, 1) ||
      !reader.ReadInt32s(&count, 1)) {
    return false;
  }
  // Rejected before any reading, which keeps the degree within the basis tables and leaves at
  // least one span.
  if (degree < 1 || degree > kMaxDegree || count <= degree) {
    reader.SetError(kUUErrorShortRead);
    return false;
  }
  UUGrowableArray<MM3DVector> points;
  UUGrowableArray<float> knots;
  bool complete = MM3DReadSplinePoints(reader, count, points);
  // In 64 bits: a hostile count near the limit must not wrap the sum.
  const int64_t stored = closed ? int64_t{count} + 1 : int64_t{count} + degree + 1;
  // Stops at the first knot that fails to read, and ReadData then returns false.
  for (int64_t i = 0; complete && i < stored; ++i) {
    float knot = 0.0f;
    complete = MM3DDatabase::ReadFiniteFloats(reader, &knot, 1);
    if (complete) knots.Append(knot);
  }
  // Runs even after a failed read, so the curve is replaced by what was read; IsWellFormed then
  // governs any evaluation.
  SetCurve(degree, points, knots, closed);
  return complete;
}

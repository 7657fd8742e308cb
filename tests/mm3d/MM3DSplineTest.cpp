/*
 * Tests polyline, Bezier and NURBS curves through the MM3DSpline interface: evaluation, tangents,
 * arc length and its inverse, closest points, sample tables, and reading and writing records,
 * including records the reader must refuse. Hand-built records start with an int32 kind, then a
 * closed byte and counts in an order that depends on the kind, then four floats per point.
 * QuarterCircle and TwoSegments build the shared curves. ReadBack runs MM3DSpline::ReadRecord over
 * a byte vector, which fills the owned pointer with a spline of the kind the record names.
 */
#include "mm3d/MM3DSpline.h"

#include "mm3d/MM3DBezierSpline.h"
#include "mm3d/MM3DLinearSpline.h"
#include "mm3d/MM3DNurbSpline.h"
#include "tests/mm3d/MM3DStreams.h"
#include "tests/mm3d/MM3DVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kSplineTolerance = 1e-4f;

template <typename T>
void Fill(UUGrowableArray<T>& array, std::initializer_list<T> values) {
  for (const T& value : values) array.Append(value);
}

MM3DVector At(const MM3DSpline& spline, float t) {
  MM3DVector out;
  spline.Evaluate(out, t);
  return out;
}

// A quarter circle of radius 1 in the xy plane as a rational quadratic.
MM3DNurbSpline QuarterCircle() {
  // sqrt(0.5) is cos 45 degrees, the middle weight that puts a rational quadratic on the circle;
  // the fourth component of each point carries its weight.
  const float w = std::sqrt(0.5f);
  UUGrowableArray<MM3DVector> points;
  Fill<MM3DVector>(points, {{1, 0, 0, 1}, {1, 1, 0, w}, {0, 1, 0, 1}});
  UUGrowableArray<float> knots;
  // Three equal knots at each end clamp the degree-2 curve, leaving one span from 0 to 1.
  Fill<float>(knots, {0, 0, 0, 1, 1, 1});
  return MM3DNurbSpline(2, points, knots, false);
}

// Two cubic segments: (0,0,0) to (3,0,0) to (3,3,0), straight tangents.
MM3DBezierSpline TwoSegments(bool closed) {
  UUGrowableArray<MM3DVector> keys;
  Fill<MM3DVector>(keys, {{0, 0, 0, 1}, {3, 0, 0, 1}, {3, 3, 0, 1}});
  UUGrowableArray<MM3DVector> tangents;
  // There are two tangents per key. The first is added to its key to give the control point before
  // it, and the second gives the one after, so the first segment's control points are 0, 1, 2 and
  // 3 on x.
  Fill<MM3DVector>(
      tangents,
      {{0, 0, 0, 0}, {1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 0}});
  return MM3DBezierSpline(keys, tangents, closed);
}

std::vector<uint8_t> Record(const MM3DSpline& spline) {
  ByteWriter writer;
  EXPECT_TRUE(spline.WriteRecord(writer));
  return writer.mBytes;
}

// The bytes are taken by value and moved into the reader.
bool ReadBack(std::vector<uint8_t> bytes, UUOwned<MM3DSpline>& spline) {
  ByteReader reader(std::move(bytes));
  return MM3DSpline::ReadRecord(reader, spline);
}

TEST(MM3DSplineTest, LinearParametersAreDistances) {
  UUGrowableArray<MM3DVector> points;
  Fill<MM3DVector>(points, {{0, 0, 0, 1}, {3, 4, 0, 1}});
  const MM3DLinearSpline spline(points, false);
  EXPECT_EQ(spline.GetStartParameter(), 0.0f);
  // The segment from the origin to (3,4,0) is 5 long, so the inverse range is 1/5 = 0.2 and
  // parameter 2.5 is its midpoint.
  EXPECT_EQ(spline.GetEndParameter(), 5.0f);
  EXPECT_EQ(spline.GetLength(), 5.0f);
  EXPECT_EQ(spline.GetInverseRange(), 0.2f);
  ExpectXyzNear(At(spline, 2.5f), {1.5f, 2, 0, 1}, kSplineTolerance);
  EXPECT_EQ(spline.ArcLengthAt(2.5f), 2.5f);
  EXPECT_EQ(spline.ParameterAtLength(4.0f), 4.0f);
  MM3DVector tangent;
  // At the end parameter, the tangent is still the segment's unit direction (3,4,0)/5, with w 0.
  spline.EvaluateTangent(tangent, 5.0f);
  ExpectXyzNear(tangent, {0.6f, 0.8f, 0, 0}, kSplineTolerance);
  EXPECT_EQ(tangent.mW, 0.0f);
}

TEST(MM3DSplineTest, ASinglePointSplineHoldsAndPointsUp) {
  UUGrowableArray<MM3DVector> points;
  Fill<MM3DVector>(points, {{1, 2, 3, 1}});
  const MM3DLinearSpline spline(points, false);
  EXPECT_TRUE(At(spline, -4).Equals(MM3DVector(1, 2, 3, 1)));
  EXPECT_TRUE(At(spline, 9).Equals(MM3DVector(1, 2, 3, 1)));
  MM3DVector tangent;
  spline.EvaluateTangent(tangent, 0);
  // With no segment to follow, the tangent points along +y.
  ExpectXyzNear(tangent, {0, 1, 0, 0}, kSplineTolerance);
}

TEST(MM3DSplineTest, ReadingALinearRecordDropsRepeatsAndCloses) {
  const MM3DVector a(0, 0, 0, 1);
  const MM3DVector b(1, 0, 0, 1);
  const MM3DVector c(1, 1, 0, 1);
  // Linear layout: kind, closed byte, point count, then x, y, z and w of each point.
  const auto record = [](bool closed, std::initializer_list<MM3DVector> points) {
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, kMM3DLinearSpline);
    bytes.push_back(closed ? 1 : 0);
    AppendInt32(bytes, static_cast<int32_t>(points.size()));
    for (const MM3DVector& p : points) {
      for (float f : {p.mX, p.mY, p.mZ, p.mW}) AppendFloat(bytes, f);
    }
    return bytes;
  };
  UUOwned<MM3DSpline> spline;
  // The repeated a is dropped, leaving a then b.
  ASSERT_TRUE(ReadBack(record(false, {a, a, b}), spline));
  ASSERT_EQ(spline->GetControlPointCount(), 2);
  MM3DVector point;
  spline->GetControlPoint(point, 1);
  EXPECT_TRUE(point.Equals(b));
  // Closing appends a copy of the first point, so three points become four, and the length gains
  // the closing side: 1 + 1 + sqrt 2.
  ASSERT_TRUE(ReadBack(record(true, {a, b, c}), spline));
  ASSERT_EQ(spline->GetControlPointCount(), 4);
  spline->GetControlPoint(point, 3);
  EXPECT_TRUE(point.Equals(a));
  EXPECT_FLOAT_EQ(spline->GetLength(), 2.0f + std::sqrt(2.0f));
}

TEST(MM3DSplineTest, LinearClosestPointOnASegmentAndAtACorner) {
  UUGrowableArray<MM3DVector> points;
  Fill<MM3DVector>(points, {{0, 0, 0, 1}, {4, 0, 0, 1}, {4, 4, 0, 1}});
  const MM3DLinearSpline spline(points, false);
  MM3DClosestPoint best;
  // From (1,2,0), the nearest point on the first segment is (1,0,0): parameter 1, squared distance
  // 2 x 2 = 4.
  spline.FindClosestPoint({1, 2, 0, 1}, 0, best);
  ASSERT_TRUE(best.mFound);
  EXPECT_FLOAT_EQ(best.mParameter, 1.0f);
  EXPECT_FLOAT_EQ(best.mDistanceSquared, 4.0f);
  MM3DClosestPoint corner;
  // (5,-1,0) lies beyond both segments' ends, so the corner (4,0,0) at parameter 4 is nearest.
  spline.FindClosestPoint({5, -1, 0, 1}, 0, corner);
  EXPECT_FLOAT_EQ(corner.mParameter, 4.0f);
  ExpectXyzNear(corner.mPoint, {4, 0, 0, 1}, kSplineTolerance);
  // A candidate that is already closer is kept.
  MM3DClosestPoint closer;
  // A preset candidate at squared distance 0.5 beats the true 4, so its parameter -7 survives the
  // search.
  closer.mFound = true;
  closer.mDistanceSquared = 0.5f;
  closer.mParameter = -7;
  spline.FindClosestPoint({1, 2, 0, 1}, 0, closer);
  EXPECT_EQ(closer.mParameter, -7.0f);
}

TEST(MM3DSplineTest, NurbsSampleCountFollowsEmptySpans) {
  UUGrowableArray<MM3DVector> points;
  Fill<MM3DVector>(points, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 0, 1}, {3, 1, 0, 1}});
  UUGrowableArray<float> knots;
  // Only the knot intervals [0,1] and [1,2] have length; the zero-length ones at the clamped ends
  // get no samples.
  Fill<float>(knots, {0, 0, 0, 1, 2, 2, 2});
  const MM3DNurbSpline spline(2, points, knots, false);
  // Four samples per span, 0.25 apart, plus one at the end: 2 x 4 + 1 = 9. The built table holds
  // the same nine.
  EXPECT_EQ(spline.GetSampleCount(2), 9);
  ASSERT_EQ(spline.GetBuiltSampleCount(), 9);
  EXPECT_EQ(spline.GetSampleParameter(0), 0.0f);
  EXPECT_EQ(spline.GetSampleParameter(1), 0.25f);
  EXPECT_EQ(spline.GetSampleParameter(4), 1.0f);
  EXPECT_EQ(spline.GetSampleParameter(8), 2.0f);
  // Clamped knots: the curve starts and ends on its end control points.
  ExpectXyzNear(At(spline, 0), {0, 0, 0, 1}, kSplineTolerance);
  ExpectXyzNear(At(spline, 2), {3, 1, 0, 1}, kSplineTolerance);
}

TEST(MM3DSplineTest, RationalQuarterCircleLiesOnTheCircle) {
  const MM3DNurbSpline circle = QuarterCircle();
  // Steps of 0.125 are exact in float, so the loop reaches t = 1.
  for (float t = 0; t <= 1; t += 0.125f) {
    const MM3DVector point = At(circle, t);
    EXPECT_NEAR(std::sqrt(point.LengthSquared()), 1.0f, 1e-6f) << t;
    // After the rational divide, w comes out exactly 1.
    EXPECT_EQ(point.mW, 1.0f);
    MM3DVector tangent;
    circle.EvaluateTangent(tangent, t);
    // The tangent of a circle is perpendicular to the radius, unit long.
    EXPECT_NEAR(tangent.Dot(point), 0.0f, 1e-5f) << t;
    EXPECT_NEAR(tangent.LengthSquared(), 1.0f, 1e-5f);
  }
  // Sampled by chords, the length comes close to a quarter of 2 pi.
  EXPECT_NEAR(circle.GetLength(), 1.5707964f, 0.01f);
}

TEST(MM3DSplineTest, WeightsThatCancelGiveTheOrigin) {
  UUGrowableArray<MM3DVector> points;
  // At t 0.5 the weights 1 and -1 sum to zero, and the curve answers the origin instead of
  // dividing by that sum.
  Fill<MM3DVector>(points, {{5, 5, 5, 1}, {7, 7, 7, -1}});
  UUGrowableArray<float> knots;
  Fill<float>(knots, {0, 0, 1, 1});
  const MM3DNurbSpline spline(1, points, knots, false);
  EXPECT_TRUE(At(spline, 0.5f).Equals(MM3DVector(0, 0, 0, 1)));
}

TEST(MM3DSplineTest, ArcLengthAndParameterInvertEachOther) {
  const MM3DNurbSpline circle = QuarterCircle();
  // The ends map exactly to the start and end parameters; between them, the round trip holds to
  // 1e-3.
  EXPECT_EQ(circle.ParameterAtLength(0), circle.GetStartParameter());
  EXPECT_EQ(circle.ParameterAtLength(circle.GetLength()), circle.GetEndParameter());
  for (float t : {0.1f, 0.37f, 0.5f, 0.81f}) {
    const float length = circle.ArcLengthAt(t);
    EXPECT_NEAR(circle.ParameterAtLength(length), t, 1e-3f) << t;
  }
  // A parameter past the end gives no more than the whole length.
  EXPECT_LE(circle.ArcLengthAt(5.0f), circle.GetLength());
}

TEST(MM3DSplineTest, NurbsClosestPointOfACircle) {
  const MM3DNurbSpline circle = QuarterCircle();
  for (float angle : {0.3f, 0.7854f, 1.2f}) {
    // A query at radius 2, at an angle inside the quarter, has its nearest point at radius 1 on
    // the same angle, at squared distance 1.
    const MM3DVector query(2 * std::cos(angle), 2 * std::sin(angle), 0, 1);
    MM3DClosestPoint best;
    circle.FindClosestPoint(query, 1e-10f, best);
    ASSERT_TRUE(best.mFound);
    ExpectXyzNear(best.mPoint, {std::cos(angle), std::sin(angle), 0, 1}, 1e-3f);
    EXPECT_NEAR(best.mDistanceSquared, 1.0f, 1e-3f);
  }
  // A query beyond an end finds that end.
  MM3DClosestPoint end;
  // (2,-3,0) lies below the start, so the start (1,0,0) is nearest.
  circle.FindClosestPoint({2, -3, 0, 1}, 1e-10f, end);
  ExpectXyzNear(end.mPoint, {1, 0, 0, 1}, kSplineTolerance);
}

TEST(MM3DSplineTest, AToleranceOfZeroStillEnds) {
  const MM3DNurbSpline circle = QuarterCircle();
  MM3DClosestPoint best;
  // The search must end and report a point even with a tolerance it can never meet.
  circle.FindClosestPoint({2, 1, 0, 1}, 0, best);
  EXPECT_TRUE(best.mFound);
}

TEST(MM3DSplineTest, BezierSegmentsAreIndependentCubics) {
  const MM3DBezierSpline spline = TwoSegments(false);
  EXPECT_EQ(spline.GetDegree(), 3);
  // Each of the two segments keeps its own four control points, eight in all; closing adds a third
  // segment back to the first key, making twelve.
  EXPECT_EQ(spline.GetControlPointCount(), 8);
  // Each segment spans 3 of the parameter here, so key 1 sits at 3 and key 2 at 6.
  EXPECT_EQ(spline.GetEndParameter(), 6.0f);
  ExpectXyzNear(At(spline, 0), {0, 0, 0, 1}, kSplineTolerance);
  ExpectXyzNear(At(spline, 3), {3, 0, 0, 1}, kSplineTolerance);
  ExpectXyzNear(At(spline, 6), {3, 3, 0, 1}, kSplineTolerance);
  // The middle of the first segment: (P0 + 3 P1 + 3 P2 + P3) / 8 with the
  // control points 0, 1, 2, 3 along x.
  ExpectXyzNear(At(spline, 1.5f), {1.5f, 0, 0, 1}, kSplineTolerance);
  const MM3DBezierSpline closed = TwoSegments(true);
  EXPECT_EQ(closed.GetControlPointCount(), 12);
  ExpectXyzNear(At(closed, closed.GetEndParameter()), {0, 0, 0, 1}, kSplineTolerance);
}

TEST(MM3DSplineTest, RecordsRoundTrip) {
  UUGrowableArray<MM3DVector> linearPoints;
  Fill<MM3DVector>(linearPoints, {{0, 0, 0, 1}, {3, 4, 0, 1}, {3, 4, 2, 1}});
  const MM3DLinearSpline linear(linearPoints, false);
  const MM3DNurbSpline circle = QuarterCircle();
  for (const MM3DSpline* spline : std::initializer_list<const MM3DSpline*>{&linear, &circle}) {
    UUOwned<MM3DSpline> read;
    ASSERT_TRUE(ReadBack(Record(*spline), read));
    EXPECT_EQ(read->GetKind(), spline->GetKind());
    // Lengths and points are compared exactly, with no tolerance.
    EXPECT_EQ(read->GetLength(), spline->GetLength());
    for (float t = 0; t <= 1; t += 0.25f) {
      // Both curves are sampled at fractions 0, 0.25 and so on up to 1 of their end parameter.
      EXPECT_TRUE(At(*read, t * spline->GetEndParameter())
                      .Equals(At(*spline, t * spline->GetEndParameter())));
    }
  }
}

// The Bezier record cannot be read back by its own reader; the spline is
// written as the NURBS it is kept as, and reads back as that same curve.
TEST(MM3DSplineTest, ABezierSplineIsWrittenAsItsNurbs) {
  const MM3DBezierSpline bezier = TwoSegments(true);
  const std::vector<uint8_t> bytes = Record(bezier);
  int32_t kind;
  // The record's first four bytes hold its kind, in native order.
  std::memcpy(&kind, bytes.data(), 4);
  EXPECT_EQ(kind, kMM3DNurbSpline);
  UUOwned<MM3DSpline> read;
  ASSERT_TRUE(ReadBack(bytes, read));
  EXPECT_EQ(read->GetKind(), kMM3DNurbSpline);
  for (float t = 0; t <= bezier.GetEndParameter(); t += 0.5f) {
    EXPECT_TRUE(At(*read, t).Equals(At(bezier, t))) << t;
  }
}

TEST(MM3DSplineTest, ReadingABezierRecord) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, kMM3DBezierSpline);
  bytes.push_back(0);
  AppendInt32(bytes, 2);
  // Bezier layout: kind, closed byte 0, key count 2, the keys (0,0,0) and (3,0,0), then two
  // tangents per key.
  for (float f : {0.f, 0.f, 0.f, 1.f, 3.f, 0.f, 0.f, 1.f}) AppendFloat(bytes, f);
  // These tangents give control points 0, 1, 2 and 3 along x, so 1.5, the segment's middle, lands
  // at x 1.5.
  for (float f :
       {0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}) {
    AppendFloat(bytes, f);
  }
  UUOwned<MM3DSpline> spline;
  ASSERT_TRUE(ReadBack(bytes, spline));
  EXPECT_EQ(spline->GetKind(), kMM3DBezierSpline);
  ExpectXyzNear(At(*spline, 1.5f), {1.5f, 0, 0, 1}, kSplineTolerance);
}

TEST(MM3DSplineTest, ReadingAClosedNurbsRepeatsTheLastKnot) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, kMM3DNurbSpline);
  // A NURBS record puts the degree before the closed byte: degree 1, closed, two points.
  AppendInt32(bytes, 1);
  bytes.push_back(1);
  AppendInt32(bytes, 2);
  for (float f : {0.f, 0.f, 0.f, 1.f, 2.f, 0.f, 0.f, 1.f}) AppendFloat(bytes, f);
  // Only three knots follow. The closed read repeats the last one and leaves the reader empty, and
  // with knots 0, 0, 1, 1 the line from (0,0,0) to (2,0,0) gives (1,0,0) at 0.5.
  for (float f : {0.f, 0.f, 1.f}) AppendFloat(bytes, f);
  UUOwned<MM3DSpline> spline;
  ByteReader reader(bytes);
  ASSERT_TRUE(MM3DSpline::ReadRecord(reader, spline));
  EXPECT_EQ(reader.Remaining(), 0u);
  ExpectXyzNear(At(*spline, 0.5f), {1, 0, 0, 1}, kSplineTolerance);
}

// Keys and tangents within the floats' range whose sums or distances lie
// past it: the curve they make could be written but never read again.
TEST(MM3DSplineTest, ABezierRecordWhoseCurveLeavesTheFloatsFailsTheRead) {
  // 3e38 is a valid float, but twice it is not.
  constexpr float kPastTheRange = 3e38f;
  struct Case {
    const char* mName;
    float mSecondKeyX;
    float mTangentX;
  };
  for (const Case& c : {Case{"a tangent past the range", 0.0f, kPastTheRange},
                        Case{"keys a distance past the range apart", -kPastTheRange, 0.0f}}) {
    std::vector<uint8_t> bytes;
    AppendInt32(bytes, kMM3DBezierSpline);
    bytes.push_back(0);
    AppendInt32(bytes, 2);
    // The first key sits at x 3e38; the second sits at 0, or at -3e38, which is 6e38 away.
    for (float f : {kPastTheRange, 0.f, 0.f, 1.f, c.mSecondKeyX, 0.f, 0.f, 1.f})
      AppendFloat(bytes, f);
    // The first key's second tangent is added to it for the next control point.
    for (float f : {0.f, 0.f, 0.f, 0.f, c.mTangentX, 0.f, 0.f, 0.f}) AppendFloat(bytes, f);
    for (int i = 0; i < 8; ++i) AppendFloat(bytes, 0.f);
    UUOwned<MM3DSpline> spline;
    EXPECT_FALSE(ReadBack(bytes, spline)) << c.mName;
  }
}

struct BadRecord {
  const char* mName;
  std::vector<uint8_t> mBytes;
};

// Each int is written as an int32, with the closed byte placed before the one at index closedAt
// (-1 for none). Then 64 zero bytes follow, so reads past the header still find data.
std::vector<uint8_t> Header(std::initializer_list<int32_t> ints, int closedAt, bool closed) {
  std::vector<uint8_t> bytes;
  int index = 0;
  for (int32_t value : ints) {
    if (index++ == closedAt) bytes.push_back(closed ? 1 : 0);
    AppendInt32(bytes, value);
  }
  bytes.insert(bytes.end(), 64, 0);
  return bytes;
}

TEST(MM3DSplineTest, BadKindsAndCountsFailTheRead) {
  // A NURBS degree of 0, a degree of 16 with 20 points, and a degree of 3 with only 3 points are
  // refused. An open Bezier needs two keys, and a closed one with none is refused. The huge counts
  // and the 1000 points far outrun the bytes.
  const BadRecord cases[] = {
      {"unknown kind", Header({3}, -1, false)},
      {"negative kind", Header({-1}, -1, false)},
      {"linear without points", Header({kMM3DLinearSpline, 0}, 1, false)},
      {"linear negative count", Header({kMM3DLinearSpline, -5}, 1, false)},
      {"nurbs degree 0", Header({kMM3DNurbSpline, 0, 3}, 2, false)},
      {"nurbs degree too high", Header({kMM3DNurbSpline, 16, 20}, 2, false)},
      {"nurbs degree not below count", Header({kMM3DNurbSpline, 3, 3}, 2, false)},
      {"bezier one open key", Header({kMM3DBezierSpline, 1}, 1, false)},
      {"bezier no closed key", Header({kMM3DBezierSpline, 0}, 1, true)},
      {"bezier huge count", Header({kMM3DBezierSpline, INT32_MAX}, 1, false)},
      {"nurbs huge count", Header({kMM3DNurbSpline, 2, INT32_MAX - 1}, 2, false)},
      {"linear short of points", Header({kMM3DLinearSpline, 1000}, 1, false)},
  };
  for (const BadRecord& c : cases) {
    UUOwned<MM3DSpline> spline;
    EXPECT_FALSE(ReadBack(c.mBytes, spline)) << c.mName;
    // A failed read may still leave a spline, and its queries must still run.
    if (spline) {
      At(*spline, 0.5f);
      MM3DClosestPoint best;
      spline->FindClosestPoint({1, 1, 1, 1}, 1e-5f, best);
      spline->ParameterAtLength(1);
      spline->ArcLengthAt(1);
    }
  }
}

TEST(MM3DSplineTest, EmptySplinesAnswerWithoutSamples) {
  for (int32_t kind : {0, 1, 2, 7}) {
    UUOwned<MM3DSpline> spline(MM3DCreateSpline(kind));
    // Kinds 0, 1 and 2 make empty splines of those kinds; 7 yields a Bezier spline.
    EXPECT_EQ(spline->GetKind(), kind == 7 ? kMM3DBezierSpline : kind);
    EXPECT_EQ(spline->GetLength(), 0.0f);
    EXPECT_TRUE(At(*spline, 1).Equals(MM3DVector(0, 0, 0, 1)));
    MM3DClosestPoint best;
    spline->FindClosestPoint({1, 1, 1, 1}, 1e-5f, best);
    EXPECT_FALSE(best.mFound);
    // A polyline's parameter is its arc length, even without points.
    const float expected = kind == kMM3DLinearSpline ? 1.0f : 0.0f;
    EXPECT_EQ(spline->ParameterAtLength(1), expected);
    EXPECT_EQ(spline->ArcLengthAt(1), expected);
  }
}

// A curve built in code with a degree that does not fit its points or
// knots has no span to evaluate: it answers the origin, never reading past
// its arrays.
TEST(MM3DSplineTest, AMalformedNurbsAnswersTheOrigin) {
  // Two points and four knots fit only degree 1, and none of these degrees is 1.
  for (int32_t degree : {-1, 0, 2, 3}) {
    UUGrowableArray<MM3DVector> points;
    Fill<MM3DVector>(points, {{1, 1, 1, 1}, {2, 2, 2, 1}});
    UUGrowableArray<float> knots;
    Fill<float>(knots, {0, 0, 1, 1});
    const MM3DNurbSpline spline(degree, points, knots, false);
    // Such a curve builds one sample and evaluates to the origin.
    EXPECT_EQ(spline.GetBuiltSampleCount(), 1) << degree;
    EXPECT_TRUE(At(spline, 0.5f).Equals(MM3DVector(0, 0, 0, 1))) << degree;
  }
}

TEST(MM3DSplineTest, AFailedWriteStops) {
  const MM3DNurbSpline circle = QuarterCircle();
  // The kind, degree, closed byte, count and three four-float points already pass 30 bytes, so the
  // write must report failure.
  ByteWriter writer(30);
  EXPECT_FALSE(circle.WriteRecord(writer));
}

}  // namespace

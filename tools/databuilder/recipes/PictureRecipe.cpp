/*
 * Draws a picture's list of shape tables onto a Canvas. Each table is read through ShapeReader,
 * which applies the picture ranges and colour names. A table is either a background (gradient,
 * noise or a lone fill) drawn once, or one shape chosen by the first recognised key. In a tiled
 * picture every ordinary shape is drawn nine times, shifted by one picture size in each direction,
 * so a part crossing an edge also shows on the opposite side. The offset is reset after each
 * shape.
 */
#include "tools/databuilder/recipes/PictureRecipe.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/paint/Noise.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace databuilder {

namespace {

// This is the default stroke width; lines and arcs take 1.5 times it, which is 12.
constexpr double kOutlineWidth = 8.0;
constexpr double kToRadians = std::numbers::pi / 180.0;

// A shape's numbers: places and lengths on the picture.
constexpr NumberRange kPoint[] = {kPicturePlace, kPicturePlace};
constexpr NumberRange kBox[] = {kPicturePlace, kPicturePlace, kPictureLength, kPictureLength};

// Holds a reference to the shape table, so it must not outlive that table.
struct ShapeReader {
  const SourceTable& shape;

  Point At(const char* key) const {
    const std::vector<double> xy = shape.Numbers(key, kPoint);
    return {xy[0], xy[1]};
  }
  double Length(const char* key, double fallback) const {
    return shape.Number(key, kPictureLength, fallback);
  }
  std::vector<Point> Points(const char* key) const {
    std::vector<Point> points;
    for (const std::vector<double>& xy : shape.NumberRows(key, kPoint)) {
      points.push_back({xy[0], xy[1]});
    }
    return points;
  }
  Rgb Color(const char* key) const { return ColorNamed(shape.String(key), shape.Where(key)); }
  // Two colours named by the key.
  std::pair<Rgb, Rgb> Colors(const char* key) const {
    const toml::node* node = shape.Get(key);
    const toml::array* colors = node != nullptr ? node->as_array() : nullptr;
    // Called only after the null and size check below. A non-string entry yields an empty name,
    // which is passed on to ColorNamed.
    const auto name = [&](size_t i) { return (*colors)[i].value_or(std::string()); };
    if (colors == nullptr || colors->size() != 2) {
      throw BuildError(shape.Where(key) + " must name two colours");
    }
    return {ColorNamed(name(0), shape.Where(key)), ColorNamed(name(1), shape.Where(key))};
  }
  Style GetStyle(bool filled, double width) const {
    Style style;
    // Only closed shapes take a fill, so lines and arcs never get one even if the table gives
    // "fill".
    if (filled && shape.Has("fill")) style.fill = Color("fill");
    // The stroke defaults to ink, and "none" leaves the style without a stroke.
    const std::string stroke = shape.String("stroke", "ink");
    if (stroke != "none") style.stroke = ColorNamed(stroke, shape.Where("stroke"));
    style.width = Length("width", width);
    // The alpha is a share from 0 to 1 and defaults to fully opaque.
    style.alpha = shape.Number("alpha", kShare, 1.0);
    return style;
  }
};

std::vector<Point> StarPoints(Point c, double outer, double inner, int32_t points) {
  std::vector<Point> star;
  for (int32_t i = 0; i < points * 2; ++i) {
    // Starts along -y and steps by half a point's angle. Five points give 10 vertices 36 degrees
    // apart, alternating between the outer and inner radius.
    const double a = -std::numbers::pi / 2 + std::numbers::pi * i / points;
    const double r = i % 2 == 0 ? outer : inner;
    star.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return star;
}

std::vector<Point> HeartPoints(Point c, double size) {
  std::vector<Point> heart;
  for (int32_t i = 0; i < 48; ++i) {
    const double t = 2 * std::numbers::pi * i / 48;
    const double s = std::sin(t);
    const double x = 16 * s * s * s;
    // Takes 48 samples of the curve. x spans -16 to 16, so dividing by 34 makes the width a little
    // under size; y is shifted by 2.5 and flipped before it is added to c.
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    heart.push_back({c.x + x * size / 34, c.y - (y + 2.5) * size / 34});
  }
  return heart;
}

int32_t NoiseKind(const std::string& name, const std::string& where) {
  // These numbers are the kinds FillNoise is given; any other name throws.
  if (name == "clouds") return 0;
  if (name == "wood") return 1;
  if (name == "marble") return 2;
  throw BuildError(where + ": unknown noise \"" + name + "\"");
}

// The shapes that cover the whole picture once, whatever the tiling.
bool DrawBackground(Canvas& canvas, const ShapeReader& r, Point size, uint32_t seed) {
  const SourceTable& s = r.shape;
  // Tested in order (gradient, noise, lone fill), and the first match wins.
  if (s.Has("gradient")) {
    const auto [top, bottom] = r.Colors("gradient");
    canvas.VerticalGradient(0.0, size.y, top, bottom);
    return true;
  }
  if (s.Has("noise")) {
    const auto [low, high] = r.Colors("colors");
    // "cells" defaults to 8 and sizes both the noise and the fill.
    const auto cells = static_cast<int32_t>(s.Number("cells", kNoiseCells, 8));
    const Noise noise(seed, cells);
    canvas.FillNoise(noise, NoiseKind(s.String("noise"), s.Where("noise")), cells, low, high);
    return true;
  }
  // "fill" is a background only when it is the table's sole key; alongside other keys it is a
  // shape's fill.
  if (s.Has("fill") && s.Keys().size() == 1) {
    canvas.Fill(r.Color("fill"));
    return true;
  }
  // False tells the caller to draw the table as a shape instead.
  return false;
}

void DrawShape(Canvas& canvas, const ShapeReader& r) {
  const SourceTable& s = r.shape;
  // The first key found in this order picks the shape, so a table with both "circle" and "rect"
  // draws a circle.
  if (s.Has("circle")) {
    const double radius = r.Length("radius", 10);
    canvas.Ellipse(r.At("circle"), radius, radius, r.GetStyle(true, kOutlineWidth));
  } else if (s.Has("ellipse")) {
    const std::vector<double> radii = s.Numbers("radii", kPictureLength, 2);
    canvas.Ellipse(r.At("ellipse"), radii[0], radii[1], r.GetStyle(true, kOutlineWidth));
  } else if (s.Has("rect")) {
    // The four numbers are a place (x, y) followed by a width and a height.
    const std::vector<double> box = s.Numbers("rect", kBox);
    canvas.RoundedRect({box[0], box[1]}, box[2], box[3], r.Length("radius", 0),
                       r.GetStyle(true, kOutlineWidth));
  } else if (s.Has("polygon")) {
    canvas.Path(r.Points("polygon"), true, r.GetStyle(true, kOutlineWidth));
  } else if (s.Has("line")) {
    canvas.Path(r.Points("line"), false, r.GetStyle(false, kOutlineWidth * 1.5));
  } else if (s.Has("arc")) {
    // "from" and "to" are given in degrees and default to the full 0 to 360; they are converted to
    // radians for the canvas.
    canvas.Arc(r.At("arc"), r.Length("radius", 10), s.Number("from", kDegrees, 0) * kToRadians,
               s.Number("to", kDegrees, 360) * kToRadians, r.GetStyle(false, kOutlineWidth * 1.5));
  } else if (s.Has("star")) {
    const double radius = r.Length("radius", 10);
    // The inner radius defaults to 0.45 of the outer one, and the point count defaults to 5.
    canvas.Path(StarPoints(r.At("star"), radius, r.Length("inner", radius * 0.45),
                           static_cast<int32_t>(s.Number("points", kStarPoints, 5))),
                true, r.GetStyle(true, kOutlineWidth));
  } else if (s.Has("heart")) {
    canvas.Path(HeartPoints(r.At("heart"), r.Length("size", 20)), true,
                r.GetStyle(true, kOutlineWidth));
  } else {
    // A table with none of these keys stops the build.
    throw BuildError(s.Where() + ": a shape of no known kind");
  }
}

}  // namespace

Rgb ColorNamed(const std::string& name, const std::string& where) {
  const std::optional<Rgb> color = FindColor(name);
  // An unknown name throws, and the message carries the source location.
  if (!color) throw BuildError(where + ": unknown colour \"" + name + "\"");
  return *color;
}

void DrawShapes(Canvas& canvas, const std::vector<SourceTable>& shapes, Point size, bool tiled,
                uint32_t seed) {
  for (const SourceTable& shape : shapes) {
    const ShapeReader reader{shape};
    if (DrawBackground(canvas, reader, size, seed)) continue;
    // A reach of 1 gives offsets -1 to 1 on both axes, so nine draws; on a 64-wide tile, a circle
    // at x 60 is drawn again at x -4 and x 124. Without tiling there is one draw at offset 0.
    const int32_t reach = tiled ? 1 : 0;
    for (int32_t dy = -reach; dy <= reach; ++dy) {
      for (int32_t dx = -reach; dx <= reach; ++dx) {
        canvas.SetOffset(dx * size.x, dy * size.y);
        DrawShape(canvas, reader);
      }
    }
    // The reset ensures the next background or shape starts unshifted.
    canvas.SetOffset(0.0, 0.0);
  }
}

}  // namespace databuilder

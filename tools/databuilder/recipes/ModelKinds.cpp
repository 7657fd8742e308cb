/*
 * Maps each recipe kind name to its model maker and provides the readers the makers share, which
 * turn recipe values into floats, vectors, world places, colours and materials. CheckBudget stops
 * the build when a maker's mesh has too many triangles. ApplyScheme turns a named clip scheme's
 * frame-numbered keys into x scale, y scale and x rotation curves on a transform node, pivoting
 * about a given centre.
 */
#include "tools/databuilder/recipes/ModelKinds.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/InterfaceLayout.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/recipes/PictureRecipe.h"

#include <cmath>
#include <vector>

namespace databuilder {

namespace {

// Scheme keys count frames; dividing by this gives seconds, so frame 15 falls at 0.5 s.
constexpr float kFramesPerSecond = 30.0f;
// The transform channels the schemes drive.
constexpr int32_t kRotationXChannel = 4;
constexpr int32_t kScaleXChannel = 13;
constexpr int32_t kScaleYChannel = 14;

float ToFloat(double value) { return static_cast<float>(value); }

}  // namespace

const std::map<std::string, ModelMaker>& ModelMakers() {
  // Built once, on the first call, as a function-local static; lookups use the exact kind string.
  static const std::map<std::string, ModelMaker> makers = {
      {"arc", MakeArc},
      {"button", MakeButton},
      {"camera", MakeCamera},
      {"cursor", MakeCursor},
      {"empty", MakeEmpty},  // the root alone
      {"ground", MakeGround},
      {"panel", MakePanel},
      {"path", MakePath},
      {"primitive", MakePrimitive},
      {"profile", MakeProfile},
      {"pomble", MakePomble},
      {"pomble.ghost", MakePombleGhost},
      {"sky", MakeSky},
      {"solid", MakeSolid},
      {"strip", MakeStrip},
      {"template", MakeTemplate},
      {"track", MakeTrack},
      {"wheel", MakeWheel},
  };
  return makers;
}

float RecipeFloat(const Recipe& recipe, const char* key, const NumberRange& range,
                  double fallback) {
  return ToFloat(recipe.mTable.Number(key, range, fallback));
}

Vec3 RecipeVec3(const Recipe& recipe, const char* key, const NumberRange& range, Vec3 fallback) {
  // An absent key returns the fallback unchecked; a present one must hold exactly three numbers
  // within the range.
  if (!recipe.mTable.Has(key)) return fallback;
  const std::vector<double> v = recipe.mTable.Numbers(key, range, 3);
  return {ToFloat(v[0]), ToFloat(v[1]), ToFloat(v[2])};
}

Vec3 RecipePlace(const Recipe& recipe, Vec3 fallback) {
  const Vec3 at = RecipeVec3(recipe, "at", kPlace, fallback);
  // Only x goes through WorldX, since the layout's x runs to the screen's right; y and z pass
  // through unchanged.
  return {ToFloat(WorldX(at.x)), at.y, at.z};
}

Color RecipeColor(const Recipe& recipe, const char* key, const char* fallback) {
  const Rgb rgb = ColorNamed(recipe.mTable.String(key, fallback), recipe.mTable.Where(key));
  // Channels of 0 to 255 are scaled to 0 to 1, and alpha is always opaque.
  return {rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f, 1.0f};
}

MaterialSpec RecipeMaterial(const Recipe& recipe, const char* key, const char* fallback) {
  MaterialSpec spec;
  spec.color = RecipeColor(recipe, key, fallback);
  // "shine" defaults to 32 when absent.
  spec.specularPower = ToFloat(recipe.mTable.Number("shine", kSpecularPower, 32.0));
  return spec;
}

void CheckBudget(const Recipe& recipe, const Mesh& mesh, int32_t budget) {
  if (mesh.FitsBudget(budget)) return;
  throw BuildError(recipe.mSource + ": recipe \"" + recipe.mName + "\" makes " +
                   std::to_string(mesh.GetTriangleCount()) + " triangles, over its budget of " +
                   std::to_string(budget));
}

void ApplyScheme(const Recipe& recipe, const ModelContext& context, ModelBuilder& builder,
                 MM3DDisplayTreeNodeSRTTransform* node, Vec3 centre) {
  // A recipe without "clip" leaves the node unanimated; naming a scheme that does not exist
  // throws.
  if (!recipe.mTable.Has("clip")) return;
  const std::string name = recipe.mTable.String("clip");
  const auto scheme = context.schemes.find(name);
  if (scheme == context.schemes.end()) {
    throw BuildError(recipe.mTable.Where("clip") + ": no clip scheme \"" + name + "\"");
  }
  const MM3DVector pivot(centre.x, centre.y, centre.z, 1.0f);
  // Both pivots sit at the centre, so the scaling and the tilt happen about the model rather than
  // the origin.
  node->SetScalePivot(pivot);
  node->SetRotatePivot(pivot);
  std::vector<CurveKey> channels[3];
  // Each row adds one key to each of the three curves; a row [30, 1.2, 0.8, 10] puts x scale 1.2,
  // y scale 0.8 and tilt 10 at 1 s.
  for (const std::vector<double>& k : scheme->second) {
    const float seconds = ToFloat(k[0]) / kFramesPerSecond;
    channels[0].emplace_back(seconds, ToFloat(k[1]));
    channels[1].emplace_back(seconds, ToFloat(k[2]));
    channels[2].emplace_back(seconds, ToFloat(k[3]));
  }
  builder.Animate(node, kScaleXChannel, channels[0]);
  builder.Animate(node, kScaleYChannel, channels[1]);
  builder.Animate(node, kRotationXChannel, channels[2]);
}

}  // namespace databuilder

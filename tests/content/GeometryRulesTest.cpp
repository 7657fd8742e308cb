// The geometry the program reads from models: the built models keep every
// rule, and fixtures that break one are named for it.

#include "mm3d/MM3DDriverTextureMap.h"
#include "tests/content/ContentTestSupport.h"
#include "tools/databuilder/check/GeometryChecks.h"
#include "tools/databuilder/mesh/Lathe.h"
#include "tools/databuilder/mesh/ModelBuilder.h"
#include "tools/databuilder/mesh/Outline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using content_fixtures::kQuarterTurn;
using databuilder::Mesh;
using databuilder::MeshPart;
using databuilder::ModelBuilder;

TEST(GeometryRulesTest, TheBuiltModelsKeepEveryRule) {
  content_fixtures::ExpectBuiltDataKeep(content_check::CheckGeometry);
}

// Pairs a symbol with text that the first finding must contain. The symbol both picks the broken
// model below and is the name passed to CheckProgramGeometry.
struct BrokenModel {
  const char* symbol;
  const char* says;
};

// One broken model per rule.
UURefCount<MM3DModel> BrokenGeometryModel(const std::string& symbol,
                                          MM3DDriverTextureMap& textures) {
  ModelBuilder builder(textures);
  if (symbol == "path.circle") {
    // The last point (5, 0, 5) is not the first (0, 0, 0), so the path is left open.
    builder.AddPath({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, false);
  } else if (symbol == "primitive.ball") {
    builder.AddMesh({MeshPart{databuilder::Sphere(1.0f, 8, 4), {}, false, true}});
  } else if (symbol == "profile.round.2") {
    // Upright as it should be, but too narrow.
    Mesh disc = databuilder::FillOutline(databuilder::CircleOutline(0.5f, 12), 0);
    disc.Rotate(kQuarterTurn, kQuarterTurn);
    builder.AddMesh({MeshPart{disc, {}, true, true}});
  } else if (symbol == "profile.round.3") {
    // The right width, lying in the xy plane.
    builder.AddMesh({MeshPart{
        databuilder::FillOutline(databuilder::CircleOutline(1.0f, 12), 0), {}, true, true}});
  } else if (symbol == "fill.wheel") {
    Mesh disc = databuilder::Disc(1.0f, 12, 2);
    databuilder::MaterialSpec colors;
    colors.vertexColor = true;
    builder.AddMesh({MeshPart{disc, colors}});
  } else if (symbol == "camera.area") {
    builder.AddCamera({0, 5, -70}, {0, 4, 0});
  }
  // A symbol with no branch adds nothing to the builder, so its model holds nothing to break a
  // rule.
  return builder.Finish();
}

class BrokenGeometryTest : public testing::TestWithParam<BrokenModel> {};

TEST_P(BrokenGeometryTest, TheCheckNamesTheRule) {
  // Declared before the model, so the texture map it is built against outlives it.
  MM3DDriverTextureMap textures;
  UURefCount<MM3DModel> model = BrokenGeometryModel(GetParam().symbol, textures);
  content_fixtures::ExpectFirstFindingSays(
      content_check::CheckProgramGeometry(*model, GetParam().symbol), GetParam().says);
}

// Each symbol here must match a branch of BrokenGeometryModel. Otherwise the model comes out empty
// and the expected finding has nothing to come from.
const BrokenModel kBrokenGeometries[] = {
    {"path.circle", "does not end where it starts"},
    {"primitive.ball", "longer than 0.25"},
    {"profile.round.2", "wide"},
    {"profile.round.3", "yz plane"},
    {"fill.wheel", "at the origin"},
    {"camera.area", "rig's limits"},
};

INSTANTIATE_TEST_SUITE_P(EachRule, BrokenGeometryTest, testing::ValuesIn(kBrokenGeometries),
                         [](const testing::TestParamInfo<BrokenModel>& test) {
                           std::string name = test.param.symbol;
                           // gtest accepts only letters, digits and underscores in test names, so
                           // dots become underscores, e.g. "profile.round.2" becomes
                           // profile_round_2.
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

}  // namespace

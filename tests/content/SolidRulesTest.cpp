// Whole solids: the built primitives are closed and face outward, the
// tube profiles face the way that makes their tubes whole, and shapes
// with a gap, a face turned inward or a profile facing +x are named.

#include "mm3d/MM3DDriverTextureMap.h"
#include "tests/content/ContentTestSupport.h"
#include "tools/databuilder/check/SolidChecks.h"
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

// Runs CheckSolids through the fixture over the built data: the primitives are expected to be
// closed and face outward, and the tube profiles to face the way that makes their tubes whole.
TEST(SolidRulesTest, TheBuiltPrimitivesAreWholeAndTheProfilesMakeWholeTubes) {
  content_fixtures::ExpectBuiltDataKeep(content_check::CheckSolids);
}

// One damaged shape: name picks the damage in BrokenSolidModel and becomes the test's name, symbol
// is the name the check runs under, and says is what its first finding must say.
struct BrokenSolid {
  const char* name;
  const char* symbol;
  const char* says;
};

Mesh Ball() { return databuilder::Sphere(1.0f, 12, 6, true); }

// Starts from a whole ball and damages it as the name asks; a name that matches no branch leaves
// the ball whole.
UURefCount<MM3DModel> BrokenSolidModel(const std::string& name, MM3DDriverTextureMap& textures) {
  ModelBuilder builder(textures);
  Mesh mesh = Ball();
  if (name == "gap") {
    // Dropping the last three indices removes one triangle, so its three edges are each used by
    // only one face.
    mesh.mIndices.resize(mesh.mIndices.size() - 3);
  } else if (name == "inward") {
    mesh.Flip();
  } else if (name == "unlike_normals") {
    // Positions and winding stay as they were; only the normals are negated, so every face points
    // against its normals.
    for (databuilder::Vertex& v : mesh.mVertices) v.normal = v.normal * -1.0f;
  } else if (name == "second_piece_inward") {
    Mesh inward = Ball();
    inward.Flip();
    // A unit scale and a shift of 5 along x put the flipped ball well clear of the first, which
    // has radius 1, so the check sees two pieces and only the second faces inward.
    inward.Transform({1, 1, 1}, {5, 0, 0});
    mesh.Append(inward);
  } else if (name == "profile_facing_x") {
    // The rim wound so that the tube's walls face inward.
    mesh = databuilder::FillOutline(databuilder::CircleOutline(0.7f, 12), 0);
    mesh.Rotate(kQuarterTurn, kQuarterTurn);
  }
  builder.AddMesh({MeshPart{mesh, {}, true, true}});
  return builder.Finish();
}

class BrokenSolidTest : public testing::TestWithParam<BrokenSolid> {};

TEST_P(BrokenSolidTest, TheCheckNamesTheFault) {
  MM3DDriverTextureMap textures;
  // The case's name builds the model and its symbol picks the rules it is checked by.
  UURefCount<MM3DModel> model = BrokenSolidModel(GetParam().name, textures);
  content_fixtures::ExpectFirstFindingSays(
      content_check::CheckSolidRules(*model, GetParam().symbol), GetParam().says);
}

// The second-piece case is checked under primitive.cloud, and one of its two pieces is inward,
// hence the count in its text.
const BrokenSolid kBrokenSolids[] = {
    {"gap", "primitive.ball", "open edges"},
    {"inward", "primitive.ball", "face inward"},
    {"unlike_normals", "primitive.ball", "against their normals"},
    {"second_piece_inward", "primitive.cloud", "1 pieces face inward"},
    {"profile_facing_x", "profile.round.2", "inside out"},
};

// Each case's name becomes its test's suffix, as in
// EachFault/BrokenSolidTest.TheCheckNamesTheFault/gap, so every name must be a valid identifier.
INSTANTIATE_TEST_SUITE_P(EachFault, BrokenSolidTest, testing::ValuesIn(kBrokenSolids),
                         [](const testing::TestParamInfo<BrokenSolid>& test) {
                           return std::string(test.param.name);
                         });

// The same ball without damage gives no findings, so each fault above comes from its damage alone.
TEST(SolidRulesTest, AWholeBallHasNoFault) {
  MM3DDriverTextureMap textures;
  ModelBuilder builder(textures);
  builder.AddMesh({MeshPart{Ball(), {}, true, true}});
  UURefCount<MM3DModel> model = builder.Finish();
  EXPECT_TRUE(content_check::CheckSolidRules(*model, "primitive.ball").empty());
}

}  // namespace

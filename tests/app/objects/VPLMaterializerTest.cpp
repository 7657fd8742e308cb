/*
 * Tests the materializer, which holds a material description (kind, colours, diffuse coefficient,
 * specular power, texture id or name, texture layers), loads it from preset tables, writes and
 * reads it as a byte record, builds scene materials onto an object's meshes with Apply, and
 * describes an existing material through TakeMaterial. The fixture loads app files carrying the
 * preset tables, and it builds a stage and a fake texture collection holding one opaque and one
 * see-through texture. It also sets up a driver texture map through which every materializer
 * resolves texture ids into layers. Records are round-tripped through ByteWriter and ByteReader to
 * check they read back to the same bytes.
 */
#include "app/objects/VPLMaterializer.h"

#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLObj.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DMaterialLambert.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/FakeTextureCollection.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace app_fixtures;

// Source one, destination zero: the layer replaces what lies behind it, the blend the tests expect
// for opaque drawing.
constexpr MM3DBlendFactors kReplace{kMM3DBlendOne, kMM3DBlendZero};
// Ordinary alpha blending, expected whenever the colour or texture is see-through.
constexpr MM3DBlendFactors kBlend{kMM3DBlendSourceAlpha, kMM3DBlendInvSourceAlpha};

// Material tables of the test's script file.
constexpr MMResourceId kZeroDivisor = kFirstFreeEntry;
// The preset tables take consecutive entries after the first free one.
constexpr MMResourceId kByteDivisor = kFirstFreeEntry + 1;
constexpr MMResourceId kIdAndName = kFirstFreeEntry + 2;
constexpr MMResourceId kSparse = kFirstFreeEntry + 3;
// The fake collection is built with this number and kIdAndName builds its texture id from it, so
// the preset can name a texture the collection really holds.
constexpr uint16_t kMaterialTextureCollection = 12;
// Equals the value under tag 23 of kByteDivisor, which the preset test expects back undivided as
// the specular power.
constexpr float kPower = 20.0f;

// Each pair is a tag and its value. The tests bear out this reading: in kByteDivisor, tag 0 = 3
// gives Phong, tag 1 = 255 is the divisor, tag 2 = 255 gives red 255/255 = 1, tag 3 = 51 gives
// green 51/255 = 0.2 and tag 10 = 255 gives a diffuse coefficient of 1. In kSparse, divisor 2 and
// tag 4 = 1 give blue 0.5, and the absent tags read as 0.
const ExtraTables kPresets = {
    {kZeroDivisor, {{0, 3}, {1, 0}, {2, 99}, {23, 7}}},
    {kByteDivisor, {{0, 3}, {1, 255}, {2, 255}, {3, 51}, {10, 255}, {23, 20}}},
    {kIdAndName, {{1, 1}, {25, MMMakeResourceId(kMaterialTextureCollection, 1)}, {24, 0}}},
    {kSparse, {{1, 2}, {0, 2}, {4, 1}}},
};

class VPLMaterializerTest : public ::testing::Test {
 protected:
  // Every test stops here if the script files with the preset tables did not load.
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()); }

  // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in
  // functions returning void.
  std::vector<uint8_t> Record(const VPLMaterializer& materializer) {
    ByteWriter writer;
    EXPECT_TRUE(materializer.Write(writer));
    return writer.mBytes;
  }
  // The first part's material of the n-th mesh of the object.
  static MM3DMaterial& MaterialOf(const VPLObj& object, int32_t n = 0) {
    // The static_cast below assumes the n-th mesh found is an indexed mesh; only its part 0 is
    // looked at.
    const UUGrowableArray<MM3DDisplayTreeNode*> meshes = VPLFindMeshes(object.GetDisplayTreeRoot());
    return *static_cast<MM3DDisplayTreeNodeIndexedMesh*>(meshes[n])->GetPart(0).mMaterial;
  }

  // Member order matters here: mRed and mBlue are filled from mTextures declared above them, and
  // mMaterializer takes the address of mMap declared just before it.
  AppFiles mFiles{kPresets};
  InterfaceStage mStage;
  // An opaque red texture and a see-through blue one.
  FakeTextureCollection mTextures{kMaterialTextureCollection};
  MMResourceId mRed = mTextures.Add({.mRed = 255, .mGreen = 0, .mBlue = 0});
  MMResourceId mBlue = mTextures.Add({.mRed = 0, .mGreen = 0, .mBlue = 255, .mOpaque = false});
  MM3DDriverTextureMap mMap;
  VPLMaterializer mMaterializer{&mMap};
};

// The colour's fourth component is the transparency (the Apply test turns it into one), so alpha 0
// here means fully opaque white.
TEST_F(VPLMaterializerTest, ANewMaterializerIsAnOpaqueWhiteConstantWithoutTexture) {
  EXPECT_EQ(mMaterializer.GetKind(), kVPLConstantMaterial);
  EXPECT_EQ(mMaterializer.GetColor(), (MM3DColor{1, 1, 1, 0}));
  EXPECT_EQ(mMaterializer.GetDiffuseCoefficient(), 1.0f);
  EXPECT_EQ(mMaterializer.GetSpecularPower(), 0.0f);
  EXPECT_EQ(mMaterializer.GetTextureId(), kMMNoResource);
  EXPECT_STREQ(mMaterializer.GetTextureName(), "");
}

// Works the kByteDivisor table above: 255/255 gives 1 and 51/255 gives 0.2. The power of 20 is
// taken as it stands, and with no texture tag the single layer stays empty.
TEST_F(VPLMaterializerTest, PresetsDivideByTheirDivisorButNotThePower) {
  mMaterializer.LoadPreset(kByteDivisor);
  EXPECT_EQ(mMaterializer.GetKind(), kVPLPhongMaterial);
  EXPECT_EQ(mMaterializer.GetColor(), (MM3DColor{1.0f, 0.2f, 0, 0}));
  EXPECT_EQ(mMaterializer.GetDiffuseCoefficient(), 1.0f);
  EXPECT_EQ(mMaterializer.GetSpecularPower(), kPower);
  ASSERT_EQ(mMaterializer.GetLayerCount(), 1);
  EXPECT_TRUE(mMaterializer.GetLayer(0).GetTexture().IsEmpty());
}

// The divisor is 0, so none of the table's values are used. Kind and colour stay at their
// defaults, but the red texture set before the load is still cleared.
TEST_F(VPLMaterializerTest, AZeroDivisorKeepsTheValuesButResetsTheTexture) {
  mMaterializer.SetTexture(mRed);
  mMaterializer.LoadPreset(kZeroDivisor);
  EXPECT_EQ(mMaterializer.GetKind(), kVPLConstantMaterial);
  EXPECT_EQ(mMaterializer.GetColor(), (MM3DColor{1, 1, 1, 0}));
  EXPECT_EQ(mMaterializer.GetTextureId(), kMMNoResource);
  ASSERT_EQ(mMaterializer.GetLayerCount(), 1);
  EXPECT_TRUE(mMaterializer.GetLayer(0).GetTexture().IsEmpty());
}

// The preset gives both a texture id (tag 25) and a name (tag 24 = 0); the id is kept, the name
// comes out empty, and the blue texture is see-through, so its layer blends.
TEST_F(VPLMaterializerTest, ATextureIdWinsOverATextureNameAndSeeThroughTexturesBlend) {
  mMaterializer.LoadPreset(kIdAndName);
  EXPECT_EQ(mMaterializer.GetTextureId(), mBlue);
  EXPECT_STREQ(mMaterializer.GetTextureName(), "");
  ASSERT_EQ(mMaterializer.GetLayerCount(), 1);
  EXPECT_EQ(mMaterializer.GetLayer(0).GetTexture().GetTextureId(), mBlue);
  EXPECT_TRUE(mMaterializer.GetLayer(0).GetBlend() == kBlend);
}

TEST_F(VPLMaterializerTest, MissingTagsReadAsZero) {
  mMaterializer.LoadPreset(kSparse);
  EXPECT_EQ(mMaterializer.GetKind(), kVPLLambertMaterial);
  EXPECT_EQ(mMaterializer.GetColor(), (MM3DColor{0, 0, 0.5f, 0}));
  EXPECT_EQ(mMaterializer.GetDiffuseCoefficient(), 0.0f);
}

// Only two textures were added to the collection, so entry 40 resolves to nothing. The
// materializer still keeps one layer, left empty, and Apply builds a material with one layer too.
TEST_F(VPLMaterializerTest, ATextureIdThatNamesNoTextureDrawsUntextured) {
  mMaterializer.SetTexture(MMMakeResourceId(kMaterialTextureCollection, 40));
  ASSERT_EQ(mMaterializer.GetLayerCount(), 1);
  EXPECT_TRUE(mMaterializer.GetLayer(0).GetTexture().IsEmpty());
  const std::unique_ptr<VPLObj> quad = std::make_unique<VPLObj>(&mStage.Scene(), MakeQuad());
  mMaterializer.Apply(quad.get());
  mStage.RunFrame();
  EXPECT_EQ(MaterialOf(*quad).GetLayerCount(), 1);
}

// The copy must consume every byte and then write exactly the same record back, which pins the
// format in both directions.
TEST_F(VPLMaterializerTest, TheRecordReadsBackWithOneLayerForItsTexture) {
  mMaterializer.LoadPreset(kByteDivisor);
  mMaterializer.SetTexture(mRed);
  const std::vector<uint8_t> bytes = Record(mMaterializer);
  VPLMaterializer copy(&mMap);
  ByteReader reader(bytes);
  ASSERT_TRUE(copy.Read(reader));
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(Record(copy), bytes);
  ASSERT_EQ(copy.GetLayerCount(), 1);
  EXPECT_EQ(copy.GetLayer(0).GetTexture().GetTextureId(), mRed);
}

// The record up to the name length, then the given tail.
std::vector<uint8_t> RecordWithName(int16_t length, const std::string& name, bool withId) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, kVPLConstantMaterial);
  bytes.resize(bytes.size() + 4 * (4 * 5 + 2), 0);
  // Low byte first: -1 becomes 0xff 0xff, and 300 becomes 0x2c 0x01.
  bytes.push_back(static_cast<uint8_t>(length & 0xff));
  bytes.push_back(static_cast<uint8_t>((length >> 8) & 0xff));
  bytes.insert(bytes.end(), name.begin(), name.end());
  if (withId) AppendInt32(bytes, -1);
  return bytes;
}

// Each failing record must still leave the materializer with one layer and an empty name. The
// 300-character name reads without error but is kept to 259 characters.
TEST_F(VPLMaterializerTest, DamagedRecordsFailLeavingOneLayer) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool good;
    size_t nameLength;
  };
  const std::string longName(300, 'x');
  const Case cases[] = {
      {"negative name length", RecordWithName(-1, "", true), false, 0},
      {"name cut short", RecordWithName(10, "abc", false), false, 0},
      {"id missing", RecordWithName(0, "", false), false, 0},
      {"long name kept to 259", RecordWithName(300, longName, true), true, 259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VPLMaterializer materializer(&mMap);
    ByteReader reader(c.bytes);
    EXPECT_EQ(materializer.Read(reader), c.good);
    EXPECT_EQ(materializer.GetLayerCount(), 1);
    EXPECT_EQ(std::strlen(materializer.GetTextureName()), c.nameLength);
    // Only a read that succeeds is required to have used up the whole record.
    if (c.good) {
      EXPECT_EQ(reader.Remaining(), 0u);
    }
  }
}

// Kinds 0 to 3 build vertex-colour, constant, Lambert and Phong materials; kind 7 lies outside
// them and is expected to fall back to a constant material. Each case checks both meshes of the
// two-mesh model.
TEST_F(VPLMaterializerTest, ApplyBuildsTheMaterialOfTheKind) {
  struct Case {
    int32_t kind;
    MM3DMaterialKind built;
  };
  for (const Case& c : {Case{0, kMM3DMaterialVertexColor}, Case{1, kMM3DMaterialConstant},
                        Case{2, kMM3DMaterialLambert}, Case{3, kMM3DMaterialPhong},
                        Case{7, kMM3DMaterialConstant}}) {
    SCOPED_TRACE(c.kind);
    const std::unique_ptr<VPLObj> object =
        std::make_unique<VPLObj>(&mStage.Scene(), MakeTwoMeshes());
    mMaterializer.SetKind(c.kind);
    mMaterializer.Apply(object.get());
    EXPECT_EQ(MaterialOf(*object, 0).GetKind(), c.built);
    EXPECT_EQ(MaterialOf(*object, 1).GetKind(), c.built);
  }
}

// Alpha 0 gives transparency 0 and a replacing layer; after alpha 0.5 the next Apply gives
// transparency 0.5 and a blending layer.
TEST_F(VPLMaterializerTest, ApplyTakesTheColourAndTurnsItsAlphaIntoTransparency) {
  const std::unique_ptr<VPLObj> quad = std::make_unique<VPLObj>(&mStage.Scene(), MakeQuad());
  mMaterializer.SetColor({0.2f, 0.4f, 0.6f, 0.0f});
  mMaterializer.Apply(quad.get());
  // The default constant kind builds a material carrying a colour, which this cast relies on.
  auto& opaque = static_cast<MM3DMaterialWithColor&>(MaterialOf(*quad));
  EXPECT_EQ(opaque.GetColor(), (MM3DColor{0.2f, 0.4f, 0.6f, 0.0f}));
  EXPECT_EQ(opaque.GetTransparency(), 0.0f);
  EXPECT_TRUE(opaque.GetLayer(0).GetBlend() == kReplace);

  mMaterializer.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
  mMaterializer.Apply(quad.get());
  EXPECT_EQ(MaterialOf(*quad).GetTransparency(), 0.5f);
  EXPECT_TRUE(MaterialOf(*quad).GetLayer(0).GetBlend() == kBlend);
}

// With the opaque red texture, the built colour's alpha is 0 while its transparency stays at the
// 0.25 that was asked for.
TEST_F(VPLMaterializerTest, AnOpaqueTextureDropsTheColoursAlphaButNotTheTransparency) {
  const std::unique_ptr<VPLObj> quad = std::make_unique<VPLObj>(&mStage.Scene(), MakeQuad());
  mMaterializer.SetTexture(mRed);
  mMaterializer.SetColor({1, 1, 1, 0.25f});
  mMaterializer.Apply(quad.get());
  auto& material = static_cast<MM3DMaterialWithColor&>(MaterialOf(*quad));
  EXPECT_EQ(material.GetColor().mA, 0.0f);
  EXPECT_EQ(material.GetTransparency(), 0.25f);
  EXPECT_EQ(material.GetLayer(0).GetTexture().GetTextureId(), mRed);
}

// TakeMaterial is expected to set the kind from the material's class and copy the transparency
// into the alpha of both colours. It should take the power only from Phong, and recover the
// texture id from the layer added below.
TEST_F(VPLMaterializerTest, TakingAMaterialDescribesItByItsClass) {
  const MM3DColor color{0.1f, 0.2f, 0.3f, 0.0f};
  const MM3DColor glow{0.0f, 0.5f, 0.0f, 0.0f};
  struct Case {
    UURefCount<MM3DMaterial> material;
    int32_t kind;
    float power;
  };
  const Case cases[] = {
      {UURefCount<MM3DMaterial>(new MM3DMaterialPhong(0.5f, color, 0.7f, {}, glow, {}, kPower)),
       kVPLPhongMaterial, kPower},
      {UURefCount<MM3DMaterial>(new MM3DMaterialLambert(0.5f, color, 0.7f, {}, glow)),
       kVPLLambertMaterial, 0.0f},
      {UURefCount<MM3DMaterial>(new MM3DMaterialConstant(color)), kVPLConstantMaterial, 0.0f},
      {UURefCount<MM3DMaterial>(new MM3DMaterialVertexColor(0.5f)), kVPLVertexColorMaterial, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    VPLMaterializer materializer(&mMap);
    // Adds one layer holding the red texture's handle, so the texture id can be read back from it.
    c.material->AddTextureLayer({kReplace, mMap.GetHandle(mRed, VPLObj::kTextureKey)});
    materializer.TakeMaterial(c.material, true, true);
    EXPECT_EQ(materializer.GetKind(), c.kind);
    EXPECT_EQ(materializer.GetColor().mA, c.material->GetTransparency());
    EXPECT_EQ(materializer.GetSecondColor().mA, c.material->GetTransparency());
    EXPECT_EQ(materializer.GetSpecularPower(), c.power);
    EXPECT_EQ(materializer.GetTextureId(), mRed);
    EXPECT_EQ(materializer.GetLayerCount(), 1);
    // A vertex-colour material carries no colour, so its green component is not compared.
    if (c.kind != kVPLVertexColorMaterial) {
      EXPECT_EQ(materializer.GetColor().mG, color.mG);
    }
    // Lambert is 2 and Phong is 3 among the kinds used above, so this checks the glow colour for
    // those two only.
    if (c.kind >= kVPLLambertMaterial) {
      EXPECT_EQ(materializer.GetIncandescence(), glow);
    }
  }
}

}  // namespace

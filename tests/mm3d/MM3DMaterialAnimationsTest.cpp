/*
 * Tests the material animations, which write a curve's value into a material when applied:
 * colour-component kinds, scalar-coefficient kinds and flip-book texture animations. ReadKind
 * builds a minimal record, the kind followed by two zero indices, and reads it through
 * MM3DReadAnimation. The fixture's database holds one curve that is constant at kValue and one
 * white Phong material, so applying at time 0 writes 0.5 into a single property. NamedTextures
 * gives fake textures names, so texture animations can write frames by name and find them again on
 * read. Other tests cover blending, shared material indices on write, and refused reads.
 */
#include "mm3d/MM3DMaterialAnimations.h"

#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DModDatabase.h"
#include "tests/mm3d/FakeTextureCollection.h"
#include "tests/mm3d/MM3DModelSupport.h"
#include "tests/mm3d/MM3DOpaqueWhite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using model_fixtures::Curve;

constexpr float kValue = 0.5f;

// Every colour is white, so any component an animation writes stands out as kValue against the
// white of the rest.
UURefCount<MM3DMaterial> WhitePhong() {
  return UURefCount<MM3DMaterial>(new MM3DMaterialPhong(0.0f, kOpaqueWhite, 1.0f, kOpaqueWhite,
                                                        kOpaqueWhite, kOpaqueWhite, 1.0f));
}

// The animation a record of the kind makes, on the first curve and
// material of the database.
UUOwned<MM3DAnimation> ReadKind(int32_t kind, MM3DModDatabase& database) {
  std::vector<uint8_t> bytes;
  AppendInt32(bytes, kind);
  AppendInt32(bytes, 0);
  AppendInt32(bytes, 0);
  ByteReader reader(bytes);
  UUOwned<MM3DAnimation> animation;
  EXPECT_TRUE(MM3DReadAnimation(reader, database, animation)) << kind;
  return animation;
}

// A texture collection whose textures have names.
class NamedTextures : public FakeTextureCollection {
 public:
  static constexpr uint16_t kNumber = 5;
  NamedTextures() : FakeTextureCollection(kNumber) {}
  MMResourceId AddNamed(const std::string& name) {
    // Names are kept in the order they were added, so FindByName returns a texture's position in
    // mNames, or kMM3DTextureNotFound.
    mNames.push_back(name);
    return Add({1, 2, 3});
  }
  uint16_t FindByName(const char* name) override {
    for (size_t i = 0; i < mNames.size(); ++i) {
      if (mNames[i] == name) return static_cast<uint16_t>(i);
    }
    return kMM3DTextureNotFound;
  }
  char* GetName(char* buffer, int16_t i) override {
    // snprintf cuts the name to the buffer capacity and terminates it.
    std::snprintf(buffer, kMM3DTextureNameCapacity, "%s", mNames[static_cast<size_t>(i)].c_str());
    return buffer;
  }
  std::vector<std::string> mNames;
};

class MM3DMaterialAnimationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A single key at kValue, so an animation applied at time 0 writes 0.5.
    mDatabase.GetCurves().Append(Curve({{0.0f, kValue}}));
    // The database slot and mMaterial hold the same material, so Phong() sees what the animation
    // wrote.
    mDatabase.GetMaterials().Append(mMaterial);
  }
  MM3DMaterialPhong& Phong() { return static_cast<MM3DMaterialPhong&>(*mMaterial); }

  UURefCount<MM3DMaterial> mMaterial = WhitePhong();
  MM3DModDatabase mDatabase;
};

TEST_F(MM3DMaterialAnimationsTest, EachColourKindSetsOneComponentOfItsColour) {
  using Family = std::function<MM3DColor(MM3DMaterialPhong&)>;
  const Family diffuse = [](MM3DMaterialPhong& m) { return m.GetColor(); };
  const Family ambient = [](MM3DMaterialPhong& m) { return m.GetAmbient(); };
  const Family incandescence = [](MM3DMaterialPhong& m) { return m.GetIncandescence(); };
  const Family specular = [](MM3DMaterialPhong& m) { return m.GetSpecularColor(); };
  const Family families[] = {diffuse, ambient, incandescence, specular};
  for (int32_t kind = kMM3DMaterialDiffuseRedAnimation; kind <= kMM3DMaterialSpecularBlueAnimation;
       ++kind) {
    SCOPED_TRACE(kind);
    // Each kind gets a fresh material in slot 0, so writes from earlier kinds do not carry over.
    mMaterial = WhitePhong();
    mDatabase.GetMaterials()[0] = mMaterial;
    UUOwned<MM3DAnimation> animation = ReadKind(kind, mDatabase);
    ASSERT_TRUE(animation);
    animation->Apply(0.0f);
    // Kinds come in groups of three (red, green, blue) per family, in the order of families; for
    // example, the fifth kind after diffuse red is family 1, component 2, which is ambient blue.
    const int32_t family = (kind - kMM3DMaterialDiffuseRedAnimation) / 3;
    const int32_t component = (kind - kMM3DMaterialDiffuseRedAnimation) % 3;
    for (int32_t f = 0; f < 4; ++f) {
      MM3DColor expected = kOpaqueWhite;
      if (f == family)
        (component == 0 ? expected.mR : component == 1 ? expected.mG : expected.mB) = kValue;
      // Only the one component of the one family may differ from white.
      EXPECT_EQ(families[f](Phong()), expected) << "family " << f;
    }
  }
}

TEST_F(MM3DMaterialAnimationsTest, ScalarKindsSetTheirCoefficient) {
  ReadKind(kMM3DMaterialTransparencyAnimation, mDatabase)->Apply(0.0f);
  EXPECT_EQ(Phong().GetTransparency(), kValue);
  ReadKind(kMM3DMaterialDiffuseCoefficientAnimation, mDatabase)->Apply(0.0f);
  EXPECT_EQ(Phong().GetDiffuseCoefficient(), kValue);
  ReadKind(kMM3DMaterialSpecularPowerAnimation, mDatabase)->Apply(0.0f);
  EXPECT_EQ(Phong().GetSpecularPower(), kValue);
}

TEST_F(MM3DMaterialAnimationsTest, AValueTheMaterialLacksOrNoMaterialWritesNothing) {
  // A constant material has only a colour, and the range starts after the diffuse kinds, which
  // would set that colour; every other kind except transparency must leave it white.
  UURefCount<MM3DMaterial> constant(new MM3DMaterialConstant(kOpaqueWhite));
  mDatabase.GetMaterials()[0] = constant;
  for (int32_t kind = kMM3DMaterialAmbientRedAnimation; kind <= kMM3DMaterialSpecularPowerAnimation;
       ++kind) {
    if (kind == kMM3DMaterialTransparencyAnimation) continue;
    ReadKind(kind, mDatabase)->Apply(0.0f);
  }
  EXPECT_EQ(static_cast<MM3DMaterialConstant&>(*constant).GetColor(), kOpaqueWhite);
  // An animation given an empty material reference must apply without writing anything.
  MM3DMaterialDiffuseRedAnimation({}, Curve({{0.0f, 0.0f}})).Apply(0.0f);
}

TEST_F(MM3DMaterialAnimationsTest, ABlendWeighsTheValuesAtTwoTimes) {
  MM3DMaterialTransparencyAnimation animation(mMaterial, Curve({{0.0f, 0.0f}, {1.0f, 1.0f}}));
  // The curve is 0 at time 0 and 1 at time 1: 0 times 0.25 plus 1 times 0.75 gives 0.75.
  animation.ApplyBlended(0.0f, 0.25f, 1.0f, 0.75f);
  EXPECT_FLOAT_EQ(Phong().GetTransparency(), 0.75f);
}

TEST_F(MM3DMaterialAnimationsTest, AnimationsOfOneMaterialWriteItsIndexOnce) {
  MM3DModDatabase database;
  MM3DMaterialTransparencyAnimation first(mMaterial, Curve({{0.0f, 1.0f}}));
  MM3DMaterialDiffuseBlueAnimation second(mMaterial, Curve({{0.0f, 1.0f}}));
  ByteWriter writer;
  ASSERT_TRUE(first.Write(writer, database));
  ASSERT_TRUE(second.Write(writer, database));
  // Both writes register mMaterial in the writing database; the second finds it already there and
  // adds no entry.
  EXPECT_EQ(database.GetMaterials().Count(), 1);
}

TEST_F(MM3DMaterialAnimationsTest, AMaterialIndexOutsideTheSectionFailsTheRead) {
  std::vector<uint8_t> bytes;
  // Index 1 is out of range when the section holds only one entry.
  for (int32_t word : {static_cast<int32_t>(kMM3DMaterialTransparencyAnimation), 0, 1}) {
    AppendInt32(bytes, word);
  }
  ByteReader reader(bytes);
  UUOwned<MM3DAnimation> animation;
  EXPECT_FALSE(MM3DReadAnimation(reader, mDatabase, animation));
}

class MM3DMaterialTextureAnimationTest : public ::testing::Test {
 protected:
  static constexpr int32_t kFirstFrame = 10;

  // The frames of a flip-book, textures of these names.
  const UUGrowableArray<MM3DTextureHandle>& Frames(const std::vector<std::string>& names) {
    // Earlier frames are cleared, so each call returns only the named ones.
    mFrames.EraseRange(0, mFrames.Count());
    for (const std::string& name : names) {
      // Each frame is a new named texture under the default key.
      mFrames.Append(mMap.GetHandle(mTextures.AddNamed(name), MM3DTextureKey{}));
    }
    return mFrames;
  }
  // A material with one layer showing a texture of the key.
  UURefCount<MM3DMaterial> LayeredMaterial(const MM3DTextureKey& key) {
    UURefCount<MM3DMaterial> material(new MM3DMaterialConstant(kOpaqueWhite));
    material->AddTextureLayer(MM3DMaterialTextureLayer(
        MM3DBlendFactors{}, mMap.GetHandle(mTextures.AddNamed("start"), key)));
    return material;
  }
  std::vector<uint8_t> Write(const MM3DMaterialTextureAnimation& animation, bool expected = true) {
    ByteWriter writer;
    EXPECT_EQ(animation.Write(writer, mDatabase), expected);
    return writer.mBytes;
  }
  UUOwned<MM3DMaterialTextureAnimation> Read(const std::vector<uint8_t>& bytes) {
    // Read resolves frame names to handles through the texture map, so the map is set on the
    // database before each read.
    mDatabase.SetTextureMap(&mMap);
    ByteReader reader(bytes);
    UUOwned<MM3DMaterialTextureAnimation> animation(new MM3DMaterialTextureAnimation);
    if (!animation->Read(reader, mDatabase)) return {};
    return animation;
  }

  NamedTextures mTextures;
  MM3DDriverTextureMap mMap;
  MM3DModDatabase mDatabase;
  UUGrowableArray<MM3DTextureHandle> mFrames;
};

TEST_F(MM3DMaterialTextureAnimationTest, TheValueCountsFramesRoundingHalvesUpAndHoldsTheEnds) {
  UURefCount<MM3DMaterial> material = LayeredMaterial({});
  const UUGrowableArray<MM3DTextureHandle>& frames = Frames({"one", "two", "three"});
  MM3DMaterialTextureAnimation animation(material, Curve({{0.0f, 0.0f}, {100.0f, 100.0f}}), 0,
                                         kFirstFrame, frames);
  // The curve's value equals its time, so the frame is the value minus the first frame of 10,
  // rounded half up: 10.49 gives frame 0 and 10.5 gives frame 1. Values before 10 hold frame 0,
  // and values past the end hold the last frame, 2.
  const struct {
    float mValue;
    int32_t mFrame;
  } kCases[] = {{9.5f, 0},  {10.0f, 0},  {10.49f, 0}, {10.5f, 1}, {11.49f, 1},
                {11.5f, 2}, {12.49f, 2}, {3.0f, 0},   {40.0f, 2}};
  for (const auto& c : kCases) {
    animation.Apply(c.mValue);
    EXPECT_EQ(material->GetLayer(0).GetTexture().GetTextureId(), frames[c.mFrame].GetTextureId())
        << c.mValue;
  }
}

TEST_F(MM3DMaterialTextureAnimationTest, ANameMustFitItsFieldWithItsTerminator) {
  UURefCount<MM3DMaterial> material = LayeredMaterial({});
  // 31 characters plus the terminator fill the 32-byte field; 32 characters do not fit, so Write
  // returns false.
  const std::string fits(31, 'f');
  Write(MM3DMaterialTextureAnimation(material, Curve({{0.0f, 0.0f}}), 0, 0, Frames({fits})));
  Write(MM3DMaterialTextureAnimation(material, Curve({{0.0f, 0.0f}}), 0, 0, Frames({fits + "g"})),
        false);
}

TEST_F(MM3DMaterialTextureAnimationTest, ReadTexturesShareTheKeyOfTheLayersTexture) {
  // Read copies the clamp and mipmap settings from the texture on the material's layer.
  const MM3DTextureKey key{.mClamp = 0, .mLinear = 1, .mMipmaps = 1};
  UURefCount<MM3DMaterial> material = LayeredMaterial(key);
  const MM3DMaterialTextureAnimation written(material, Curve({{0.0f, 0.0f}}), 0, kFirstFrame,
                                             Frames({"one", "two"}));
  UUOwned<MM3DMaterialTextureAnimation> read = Read(Write(written));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetFirstFrame(), kFirstFrame);
  ASSERT_EQ(read->GetTextures().Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read->GetTextures()[i].GetTextureId(), written.GetTextures()[i].GetTextureId());
    EXPECT_EQ(read->GetTextures()[i].GetKey().mClamp, key.mClamp);
    EXPECT_EQ(read->GetTextures()[i].GetKey().mMipmaps, key.mMipmaps);
  }
}

TEST_F(MM3DMaterialTextureAnimationTest, WithoutALayerTextureTheKeyClampsAndFiltersLinearly) {
  // No layer at all, and a first layer that shows no texture.
  UURefCount<MM3DMaterial> bare(new MM3DMaterialConstant(kOpaqueWhite));
  UURefCount<MM3DMaterial> untextured(new MM3DMaterialConstant(kOpaqueWhite));
  // An empty layer shows no texture to take a key from, just like a material with no layer at all.
  untextured->AddTextureLayer(MM3DMaterialTextureLayer());
  for (const UURefCount<MM3DMaterial>& material : {bare, untextured}) {
    SCOPED_TRACE(material->GetLayerCount());
    const MM3DMaterialTextureAnimation written(material, Curve({{0.0f, 0.0f}}), 0, 0,
                                               Frames({"one"}));
    UUOwned<MM3DMaterialTextureAnimation> read = Read(Write(written));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetTextures().Count(), 1);
    // Without a layer texture, the key clamps and filters linearly, with mipmaps left at the
    // default.
    EXPECT_EQ(read->GetTextures()[0].GetKey().mClamp, 1);
    EXPECT_EQ(read->GetTextures()[0].GetKey().mLinear, 1);
    EXPECT_EQ(read->GetTextures()[0].GetKey().mMipmaps, MM3DTextureKey{}.mMipmaps);
    // Applying puts the frame into the untextured layer, which afterwards shows a texture.
    read->Apply(0.0f);
  }
  EXPECT_FALSE(untextured->GetLayer(0).GetTexture().IsEmpty());
}

TEST_F(MM3DMaterialTextureAnimationTest, ANameFieldWithoutTerminatorEndsWithinIt) {
  const std::string name(31, 'n');
  mTextures.AddNamed(name);
  mDatabase.GetCurves().Append(Curve({{0.0f, 0.0f}}));
  std::vector<uint8_t> bytes;
  // The words follow the layout of the damaged records below, with layer 0 and one frame, followed
  // by a 32-byte name that has no terminator.
  for (int32_t word : {0, -1, 0, 0, 1}) AppendInt32(bytes, word);
  bytes.insert(bytes.end(), 32, 'n');
  // Read stops the name within the field, so it matches the registered name of 31 characters.
  UUOwned<MM3DMaterialTextureAnimation> read = Read(bytes);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetTextures().Count(), 1);
  EXPECT_EQ(read->GetTextures()[0].GetTextureId(), MMMakeResourceId(NamedTextures::kNumber, 0));
}

TEST_F(MM3DMaterialTextureAnimationTest, ALayerOrCountOutOfRangeFailsTheRead) {
  mDatabase.GetCurves().Append(Curve({{0.0f, 0.0f}}));
  const std::vector<std::vector<int32_t>> kDamaged = {
      {0, -1, MM3DMaterial::kMaxLayers, 0, 0}, {0, -1, -1, 0, 0}, {0, -1, 0, 0, -1}};
  for (const std::vector<int32_t>& words : kDamaged) {
    std::vector<uint8_t> bytes;
    for (int32_t word : words) AppendInt32(bytes, word);
    EXPECT_FALSE(Read(bytes)) << words[2] << " " << words[4];
  }
}

}  // namespace

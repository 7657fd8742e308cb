/*
 * Tests a character creation object made from the Pomble model on an interface stage. During a
 * show it must ignore moves and turns, and scale, mirror and magnet edits must never change it.
 * Reset must clear its place, pose and ghost, and its byte record must read back to the same
 * bytes. Helpers walk the ghost's display tree by first children to reach its transform nodes, and
 * collect mesh vertices in walk order so two states can be compared index by index. The record
 * tests damage a written record at fixed byte offsets and expect the read to fail, or to write
 * back the original.
 */
#include "app/creation/VPLObjCreationChar.h"

#include "app/creation/VPLCreation.h"
#include "app/creation/VPLPomblePlayer.h"
#include "app/creation/VPLPombleVisual.h"
#include "app/objects/VPLDisplayTreeVisitors.h"
#include "app/objects/VPLMaterializer.h"
#include "app/objects/VPLVertexHolder.h"
#include "foundation/uu/UUMemory.h"
#include "foundation/uu/UUOwned.h"
#include "mm3d/MM3DDisplayTreeNodeIndexedMesh.h"
#include "mm3d/MM3DDisplayTreeNodeSRTTransform.h"
#include "mm3d/MM3DDisplayTreeNodeTransform.h"
#include "mm3d/MM3DModelCollection.h"
#include "tests/app/creation/PombleSupport.h"
#include "tests/app/support/InterfaceStage.h"
#include "tests/mm3d/MM3DStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace pomble_support;

// Two colours away from the character's own, given to SetColors and checked to come back through a
// record.
const MM3DColor kCharBlue{0.0f, 0.2f, 1.0f, 0.0f};
const MM3DColor kYellow{1.0f, 0.9f, 0.1f, 0.0f};
// A place away from the origin, for moves and for the read-back position.
const MM3DVector kSpot(5.0f, 0.0f, 3.0f, 1.0f);
// The pose record starts after the two matrices, the choice and the flag.
constexpr size_t kPoseOffset = 131;
// A magnet reach (squared world units) that takes in the whole body.
constexpr float kWideReach = 1.0e6f;

// What the translation, rotation and scale nodes hold when nothing has moved, turned or scaled
// them.
MM3DMatrix Identity() {
  MM3DMatrix identity;
  identity.SetIdentity();
  return identity;
}

class VPLObjCreationCharTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFiles.Ready()) << "the built data files (VPL_DATA_DIR)"; }
  // A character with no creation area, its model looked up with the stage's texture map.
  std::unique_ptr<VPLObjCreationChar> Make() {
    return std::make_unique<VPLObjCreationChar>(
        &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), nullptr);
  }
  // Added as the creation area adds it: with its ghost, all parts off.
  std::unique_ptr<VPLObjCreationChar> MakeWithGhost() {
    std::unique_ptr<VPLObjCreationChar> character = Make();
    // The ghost is made before the parts are switched off, as the creation area does.
    character->CreatePartHighlight();
    character->GetPoseVisual()->AllPartsOff();
    return character;
  }
  // Writes the record with no second argument and fails the test, without stopping it, when the
  // write fails.
  static std::vector<uint8_t> Record(VPLObjCreationChar& character) {
    ByteWriter writer;
    EXPECT_TRUE(character.WriteRecord(writer, nullptr));
    return writer.mBytes;
  }
  static const MM3DMatrix& GhostTranslation(const VPLObjCreationChar& character) {
    return GhostNode(character, 0)->GetMatrix();
  }
  // The ghost's translation (0), rotation (1) and scale (2) nodes, in that
  // order below its root.
  static MM3DDisplayTreeNodeTransform* GhostNode(const VPLObjCreationChar& character,
                                                 int32_t depth) {
    // Starts at the ghost's root and takes child 0 depth plus one times: depth 0 stops at the
    // root's first child, the translation node, and depth 2 goes three levels down to the scale
    // node. The casts are unchecked, so the ghost tree must have this shape.
    auto* node = static_cast<MM3DDisplayTreeNodeWithChildren*>(
        character.GetHighlightVisual()->GetDisplayTree());
    for (int32_t i = 0; i <= depth; ++i) {
      node = static_cast<MM3DDisplayTreeNodeWithChildren*>(node->GetChild(0));
    }
    return static_cast<MM3DDisplayTreeNodeTransform*>(node);
  }
  // The first position of the first block of the first part of the first mesh found under the
  // root.
  static MM3DVector FirstVertex(const VPLObjCreationChar& character) {
    auto* mesh = static_cast<MM3DDisplayTreeNodeIndexedMesh*>(
        VPLFindMeshes(character.GetDisplayTreeRoot())[0]);
    return mesh->GetPart(0).mBlocks[0]->mPositions[0];
  }

  // Every vertex of every mesh, in walk order.
  static std::vector<MM3DVector> MeshPositions(const VPLObjCreationChar& character) {
    // VPLFindMeshes is called afresh each time, and the walk order gives a before and after list
    // that line up by index.
    std::vector<MM3DVector> positions;
    for (MM3DDisplayTreeNode* node : VPLFindMeshes(character.GetDisplayTreeRoot())) {
      auto* mesh = static_cast<MM3DDisplayTreeNodeIndexedMesh*>(node);
      for (int32_t p = 0; p < mesh->GetPartCount(); ++p) {
        for (const auto& block : mesh->GetPart(p).mBlocks) {
          for (const MM3DVector& v : block->mPositions) positions.push_back(v);
        }
      }
    }
    return positions;
  }

  DataFiles mFiles;
  InterfaceStage mStage;
};

// A play of frames makes it perform; all five moves must then leave its translation, its rotation
// and the ghost's translation at identity. After Stop, the same moves must reach both. The
// rotation no longer being identity shows the ghost followed a real turn.
TEST_F(VPLObjCreationCharTest, DuringAShowNeitherItNorItsGhostMovesOrTurns) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeWithGhost();
  const std::function<void(VPLObjCreationChar&)> moves[] = {
      [](VPLObjCreationChar& c) { c.SetPosition(1.0f, 2.0f, 3.0f); },
      [](VPLObjCreationChar& c) { c.MoveBy(1.0f, 0.0f, 0.0f); },
      [](VPLObjCreationChar& c) { c.SetLocation(kSpot); },
      [](VPLObjCreationChar& c) { c.SetRotation(0.0f, 1.0f, 0.0f); },
      [](VPLObjCreationChar& c) { c.RotateBy(0.5f, 0.0f, 0.0f); },
  };
  character->GetPlayer()->PlayFrames(200, 320, false);
  ASSERT_TRUE(character->IsPerforming());
  for (const auto& move : moves) move(*character);
  EXPECT_EQ(character->GetTranslationNode()->GetMatrix(), Identity());
  EXPECT_EQ(character->GetRotationNode()->GetMatrix(), Identity());
  EXPECT_EQ(GhostTranslation(*character), Identity());

  character->GetPlayer()->Stop();
  for (const auto& move : moves) move(*character);
  EXPECT_EQ(GhostTranslation(*character), character->GetTranslationNode()->GetMatrix());
  EXPECT_EQ(GhostNode(*character, 1)->GetMatrix(), character->GetRotationNode()->GetMatrix());
  EXPECT_NE(character->GetRotationNode()->GetMatrix(), Identity());
}

// Posing a part with the last flag true starts a play, but that is not a show, so the move is
// still taken.
TEST_F(VPLObjCreationCharTest, StandingUpAfterAChangeIsNoShow) {
  const std::unique_ptr<VPLObjCreationChar> character = Make();
  character->GetPoseVisual()->SetPartPose(kVPLHead, 0.5f, true);
  EXPECT_TRUE(character->GetPlayer()->IsPlaying());
  EXPECT_FALSE(character->IsPerforming());
  character->SetLocation(kSpot);
  EXPECT_TRUE(character->GetWorldPosition().Equals(kSpot));
}

// Every scale call, both drags included, and both mirrors must leave the scale node at identity,
// start no jiggle and leave the first vertex where it was.
TEST_F(VPLObjCreationCharTest, ScalingAndMirroringLeaveItAsItIs) {
  const std::unique_ptr<VPLObjCreationChar> character = Make();
  const MM3DVector vertex = FirstVertex(*character);
  character->SetScale(2.0f, 2.0f, 2.0f);
  character->ScaleBy(3.0f, 1.0f, 1.0f);
  character->BeginScale(1.0f, 1.0f, 1.0f);
  character->DragScale(2.0f, 2.0f, 2.0f);
  character->DragScale(3.0f, 3.0f, 3.0f);
  character->EndScale();
  const MM3DVector eye(0.0f, 10.0f, -40.0f, 1.0f);
  character->MirrorLeftRight(eye, MM3DVector(0.0f, 0.0f, 0.0f, 1.0f));
  character->MirrorUpDown(eye, MM3DVector(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(character->GetScaleNode()->GetMatrix(), Identity());
  EXPECT_FALSE(character->IsJiggling());
  EXPECT_TRUE(FirstVertex(*character).Equals(vertex));
}

// The segment runs through the bounds' middle from 20 units beyond the high Z to 20 beyond the low
// Z. The assert makes sure the magnet calls below have a body in reach.
TEST_F(VPLObjCreationCharTest, TheMagnetNeitherPullsNorPushesIt) {
  const std::unique_ptr<VPLObjCreationChar> character = Make();
  MM3DVector low;
  MM3DVector high;
  character->GetBounds(low, high);
  MM3DVector middle = low;
  middle.Add(high);
  middle.Scale(0.5f);
  const MM3DVector start(middle.mX, middle.mY, high.mZ + 20.0f, 1.0f);
  const MM3DVector end(middle.mX, middle.mY, low.mZ - 20.0f, 1.0f);
  MM3DVector hit;
  ASSERT_TRUE(character->PickRay(start, end, hit, nullptr)) << "the segment reaches the body";
  const std::vector<MM3DVector> before = MeshPositions(*character);
  const std::function<void(VPLObjCreationChar&)> magnet[] = {
      [&](VPLObjCreationChar& c) { c.BeginMagnetPull(start, end, kWideReach); },
      [&](VPLObjCreationChar& c) { c.DragMagnetPull(start, end, kWideReach); },
      [&](VPLObjCreationChar& c) { c.EndMagnetPull(start, end, kWideReach); },
      [&](VPLObjCreationChar& c) { c.BeginMagnetPush(start, end, kWideReach); },
      [&](VPLObjCreationChar& c) { c.DragMagnetPush(start, end, kWideReach); },
      [&](VPLObjCreationChar& c) { c.EndMagnetPush(start, end, kWideReach); },
  };
  for (const auto& step : magnet) step(*character);
  const std::vector<MM3DVector> after = MeshPositions(*character);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(after[i].Equals(before[i])) << i;
}

// Reset must undo place, turn, pose and parts: origin, identity rotation, ghost at identity, no
// pulse, every part off with pose 0, and every ghost part node hidden. RefreshPartHighlight then
// shows every ghost part node, though all parts are off.
TEST_F(VPLObjCreationCharTest, ResetStandsItAtTheOriginWithEveryPartOffAndTheGhostHidden) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeWithGhost();
  VPLPombleVisual& visual = *character->GetPoseVisual();
  visual.AllPartsOn();
  visual.SetPartPose(kVPLLeftArm, 0.75f, false);
  character->SetLocation(kSpot);
  character->SetRotation(0.0f, 1.2f, 0.0f);
  character->SetColors(kCharBlue, kYellow);
  character->Reset();
  EXPECT_TRUE(character->GetWorldPosition().Equals(MM3DVector(0.0f, 0.0f, 0.0f, 1.0f)));
  EXPECT_EQ(character->GetRotationNode()->GetMatrix(), Identity());
  EXPECT_EQ(GhostTranslation(*character), Identity());
  EXPECT_FALSE(character->IsPulsing());
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    EXPECT_FALSE(visual.IsPartOn(part)) << part;
    EXPECT_EQ(visual.GetPartPose(part), 0.0f) << part;
    EXPECT_FALSE(character->GetHighlightVisual()->GetPartNode(part)->IsVisible()) << part;
  }
  character->RefreshPartHighlight();
  for (int32_t part = 0; part < kVPLBodyPartCount; ++part) {
    EXPECT_TRUE(character->GetHighlightVisual()->GetPartNode(part)->IsVisible()) << part;
  }
}

// A fresh character without a ghost reads the record, writes identical bytes and is given a ghost
// standing where it stands. The repeat byte and the byte at kPoseOffset each read 1 with this
// setup.
TEST_F(VPLObjCreationCharTest, ARecordReadBackWritesTheSameBytesAndKeepsItsColours) {
  const std::unique_ptr<VPLObjCreationChar> character = MakeWithGhost();
  VPLPombleVisual& visual = *character->GetPoseVisual();
  visual.SetHeadOn(true);
  visual.SetRightArmOn(true);
  visual.SetPartPose(kVPLRightArm, 0.375f, false);
  character->SetAnimationChoice(2);
  character->SetRepeat(true);
  character->SetLocation(kSpot);
  character->SetRotation(0.0f, 0.7f, 0.0f);
  character->SetColors(kCharBlue, kYellow);
  const std::vector<uint8_t> record = Record(*character);
  EXPECT_EQ(record[VPLObjCreationChar::kRepeatFlagOffset], 1);
  EXPECT_EQ(record[kPoseOffset], 1);

  const std::unique_ptr<VPLObjCreationChar> copy = Make();
  ByteReader reader(record);
  ASSERT_TRUE(copy->ReadRecord(reader, nullptr));
  EXPECT_EQ(Record(*copy), record);
  EXPECT_TRUE(copy->IsPulsing());
  EXPECT_TRUE(copy->GetBaseColor() == kCharBlue);
  EXPECT_TRUE(copy->GetSecondColor() == kYellow);
  EXPECT_EQ(copy->GetAnimationChoice(), 2);
  EXPECT_TRUE(copy->GetRepeat());
  // The ghost it was given stands where the character stands.
  ASSERT_NE(copy->GetHighlightVisual(), nullptr);
  EXPECT_EQ(GhostTranslation(*copy), copy->GetTranslationNode()->GetMatrix());
  EXPECT_EQ(GhostNode(*copy, 1)->GetMatrix(), copy->GetRotationNode()->GetMatrix());
  EXPECT_TRUE(copy->GetWorldPosition().Equals(kSpot));
}

// The record starts with the place and the turn, sixteen floats each.
TEST_F(VPLObjCreationCharTest, APlaceOrTurnThatIsNoNumberFailsTheRead) {
  // Each of the two offsets, float 12 of the first matrix and float 5 of the second, is
  // overwritten with NaN and then with infinity. Each of the four damaged records must fail to
  // read.
  const std::unique_ptr<VPLObjCreationChar> character = Make();
  const std::vector<uint8_t> record = Record(*character);
  constexpr size_t kMatrixBytes = 16 * sizeof(float);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinite = std::numeric_limits<float>::infinity();
  for (size_t offset : {size_t{12} * sizeof(float), kMatrixBytes + 5 * sizeof(float)}) {
    for (float bad : {nan, infinite}) {
      std::vector<uint8_t> damaged = record;
      std::memcpy(damaged.data() + offset, &bad, sizeof bad);
      ByteReader reader(damaged);
      EXPECT_FALSE(Make()->ReadRecord(reader, nullptr)) << offset << " " << bad;
    }
  }
}

// The first mesh's part count lies after the pose record and the base VPLObjCreation record, so
// its offset is 131 plus both of their sizes. It is read there as an int16.
class VPLObjCreationCharMaterialsTest : public VPLObjCreationCharTest {
 protected:
  // The record and where its first mesh's part count lies.
  void SetUp() override {
    VPLObjCreationCharTest::SetUp();
    mCharacter = Make();
    mRecord = Record(*mCharacter);
    ByteWriter objectRecord;
    ASSERT_TRUE(mCharacter->VPLObjCreation::WriteRecord(objectRecord, nullptr));
    mCountOffset = kPoseOffset + VPLPombleVisual::kPoseRecordSize + objectRecord.mBytes.size();
    std::memcpy(&mCount, mRecord.data() + mCountOffset, sizeof mCount);
  }
  // Overwrites the part count in place, leaving the material records that follow it as they were.
  void SetCount(int16_t count) { std::memcpy(mRecord.data() + mCountOffset, &count, sizeof count); }

  std::unique_ptr<VPLObjCreationChar> mCharacter;
  std::vector<uint8_t> mRecord;
  size_t mCountOffset = 0;
  int16_t mCount = 0;
};

// A count of -1 must fail the read rather than be taken as a number of parts.
TEST_F(VPLObjCreationCharMaterialsTest, APartCountBelowZeroFailsTheRead) {
  SetCount(-1);
  const std::unique_ptr<VPLObjCreationChar> copy = Make();
  ByteReader reader(mRecord);
  EXPECT_FALSE(copy->ReadRecord(reader, nullptr));
}

// Rebuilds the first mesh's material records with a materializer loaded from the body preset and
// checks that they sit just after the count. It then adds one more record and raises the count by
// one. The read must succeed and write the original bytes, so the extra record is read past and
// not applied.
TEST_F(VPLObjCreationCharMaterialsTest, MaterialsBeyondAMeshsPartsAreReadAndLeftUnapplied) {
  const std::vector<uint8_t> original = mRecord;
  // The first mesh's records again, as the record writes them, then one
  // more after them: for a part the mesh does not have.
  auto* mesh = static_cast<MM3DDisplayTreeNodeIndexedMesh*>(
      VPLFindMeshes(mCharacter->GetDisplayTreeRoot())[0]);
  VPLMaterializer materializer(nullptr);
  materializer.LoadPreset(VPLObjCreationChar::kBodyPreset);
  ByteWriter written;
  VPLVertexHolder holder;
  holder.mNode = mesh;
  for (holder.mPart = 0; holder.mPart < mCount; ++holder.mPart) {
    materializer.TakeTextureFrom(*mCharacter, &holder, true, true);
    ASSERT_TRUE(materializer.Write(written));
  }
  // Just past the first mesh's material records; the extra record goes here, before any later
  // mesh's bytes.
  const auto end = static_cast<ptrdiff_t>(mCountOffset + sizeof mCount + written.mBytes.size());
  ASSERT_TRUE(std::equal(written.mBytes.begin(), written.mBytes.end(),
                         mRecord.begin() + end - static_cast<ptrdiff_t>(written.mBytes.size())));
  ByteWriter extra;
  ASSERT_TRUE(materializer.Write(extra));
  SetCount(static_cast<int16_t>(mCount + 1));
  mRecord.insert(mRecord.begin() + end, extra.mBytes.begin(), extra.mBytes.end());

  const std::unique_ptr<VPLObjCreationChar> copy = Make();
  ByteReader reader(mRecord);
  ASSERT_TRUE(copy->ReadRecord(reader, nullptr));
  EXPECT_EQ(Record(*copy), original);
}

// A creation record holding the character makes it again on reading.
TEST_F(VPLObjCreationCharTest, ACreationRecordMakesTheCharacterAgain) {
  // Both creations get a camera built the same way, one for writing and one for reading.
  const auto camera = [] {
    return UURefCount<MM3DCamera>(
        new MM3DCamera(MM3DVector(0.0f, 36.0f, -70.0f, 1.0f),
                       UUOwned<MM3DVector>(new MM3DVector(0.0f, 4.0f, 0.0f, 1.0f)), 0.0f));
  };
  VPLCreation creation(&mStage.Scene(), camera());
  auto* character = new VPLObjCreationChar(
      &mStage.Scene(), MM3DGetModel(kPombleModel, mStage.Stage()->GetTextureMap()), &creation);
  creation.AddObject(character);
  character->GetPoseVisual()->SetPartPose(kVPLTorso, 1.0f, false);
  // A 1 MiB block to write into; Tell gives how many bytes the write used, and only those are read
  // back.
  std::vector<uint8_t> block(1 << 20);
  UUMemory stream(block.data(), static_cast<int32_t>(block.size()));
  ASSERT_TRUE(creation.Write(stream));
  int32_t length = 0;
  stream.Tell(&length);

  VPLCreation copy(&mStage.Scene(), camera());
  ByteReader reader(std::vector<uint8_t>(block.begin(), block.begin() + length));
  ASSERT_TRUE(copy.Read(reader));
  // The cast checks that the object read back is a character, not just some creation object.
  auto* read = dynamic_cast<VPLObjCreationChar*>(copy.FindCharacter());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetPoseVisual()->GetPartPose(kVPLTorso), 1.0f);
}

}  // namespace

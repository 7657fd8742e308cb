/*
 * Checks that VPLToolFactory::Make turns each number from 0 to kVPLToolCount-1 into a tool with
 * the expected type, normal and alternate cursors and sound class, starting disengaged. It also
 * checks that -1 and kVPLToolCount give null. MakeColorSucker is checked on its own against
 * kColorSuckerCursor. Before the table runs, one MakerInFactory per tool number is built from
 * recording makers and held in a vector for the whole test. Numbers 0, 6, 10, 11 and 16 all expect
 * a move tool with the move sound.
 */
#include "app/creation/VPLToolFactory.h"

#include "app/creation/VPLToolSoundArcade.h"
#include "app/creation/VPLToolSoundGeneric.h"
#include "tests/app/creation/AreaSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

using namespace area_support;

enum SoundClass {
  kGenericSound,
  kMoveSound,
  kScaleSound,
  kRotateSound,
  kDrawSound,
  kPrimitiveSound
};

// Tries the five specific sound classes by dynamic_cast in turn; a sound that is none of them, or
// a null pointer (where every cast gives null), counts as generic.
SoundClass ClassOf(VPLToolSound* sound) {
  if (dynamic_cast<VPLToolSoundMove*>(sound) != nullptr) return kMoveSound;
  if (dynamic_cast<VPLToolSoundScale*>(sound) != nullptr) return kScaleSound;
  if (dynamic_cast<VPLToolSoundRotate*>(sound) != nullptr) return kRotateSound;
  if (dynamic_cast<VPLToolSoundDraw*>(sound) != nullptr) return kDrawSound;
  if (dynamic_cast<VPLToolSoundPrimativeShape*>(sound) != nullptr) return kPrimitiveSound;
  return kGenericSound;
}

// Expands the index pack into an array of function pointers, one MakeRecordingTool instantiation
// per VPLToolEnums value; for a pack 0,1,2 it yields {&MakeRecordingTool<VPLToolEnums(0)>, …(1),
// …(2)}.
template <size_t... I>
std::array<VPLToolMaker, sizeof...(I)> RecordingMakers(std::index_sequence<I...>) {
  return {&MakeRecordingTool<static_cast<VPLToolEnums>(I)>...};
}

TEST(VPLToolFactoryTest, EachNumberBuildsItsToolWithItsCursorsAndSound) {
  AreaWorld world;
  std::vector<std::unique_ptr<MakerInFactory>> makers;
  const auto all = RecordingMakers(std::make_index_sequence<kVPLToolCount>());
  for (int32_t k = 0; k < kVPLToolCount; ++k) {
    // k is signed while the array is indexed by size_t; k runs 0 to kVPLToolCount-1, exactly the
    // array's size, so the index stays in range.
    makers.push_back(std::make_unique<MakerInFactory>(k, all[static_cast<size_t>(k)]));
  }
  struct Case {
    int32_t value;
    VPLToolEnums type;
    int32_t cursor;
    int32_t alternateCursor;
    SoundClass sound;
  };
  for (const Case& c :
       {Case{0, kVPLToolMove, 3, 4, kMoveSound}, Case{1, kVPLToolScale, 7, 8, kScaleSound},
        Case{2, kVPLToolDelete, 12, 12, kGenericSound},
        Case{3, kVPLToolMirror, 10, 11, kGenericSound}, Case{4, kVPLToolRotate, 5, 6, kRotateSound},
        Case{5, kVPLToolFloodColor, 19, 19, kGenericSound}, Case{6, kVPLToolMove, 3, 4, kMoveSound},
        Case{7, kVPLToolTubeDraw, 16, 16, kDrawSound},
        Case{8, kVPLToolShapeFreehand, 17, 17, kGenericSound},
        Case{9, kVPLToolShapePrimitive, 18, 18, kPrimitiveSound},
        Case{10, kVPLToolMove, 3, 4, kMoveSound}, Case{11, kVPLToolMove, 3, 4, kMoveSound},
        Case{12, kVPLToolMagnetPush, 21, 21, kGenericSound},
        Case{13, kVPLToolAlign, 14, 14, kGenericSound},
        Case{14, kVPLToolGroup, 15, 15, kGenericSound}, Case{15, kVPLToolPath, 9, 9, kGenericSound},
        Case{16, kVPLToolMove, 3, 4, kMoveSound},
        Case{17, kVPLToolMagnetPull, 20, 20, kGenericSound}}) {
    const std::unique_ptr<VPLTool> tool = VPLToolFactory::Make(c.value, world.Area());
    ASSERT_NE(tool, nullptr) << c.value;
    EXPECT_EQ(tool->GetToolType(), c.type) << c.value;
    EXPECT_EQ(tool->GetNormalCursor(), c.cursor) << c.value;
    EXPECT_EQ(tool->GetAlternateCursor(), c.alternateCursor) << c.value;
    EXPECT_EQ(ClassOf(tool->GetSound()), c.sound) << c.value;
    EXPECT_FALSE(tool->IsEngaged()) << c.value;
  }
  // Both values just outside the range must give null: -1 below it and kVPLToolCount one past the
  // last number.
  for (int32_t value : {-1, int32_t{kVPLToolCount}}) {
    EXPECT_EQ(VPLToolFactory::Make(value, world.Area()), nullptr) << value;
  }
  const std::unique_ptr<VPLTool> sucker = VPLToolFactory::MakeColorSucker(world.Area());
  ASSERT_NE(sucker, nullptr);
  EXPECT_EQ(sucker->GetToolType(), kVPLToolColorSucker);
  EXPECT_EQ(sucker->GetNormalCursor(), VPLToolFactory::kColorSuckerCursor);
  EXPECT_EQ(sucker->GetAlternateCursor(), VPLToolFactory::kColorSuckerCursor);
}

}  // namespace

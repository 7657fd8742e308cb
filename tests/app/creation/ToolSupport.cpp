/*
 * Prepares the tool tests' stage. ToolTables takes the area tables, moves the initial path row out
 * of reach, and adds the magnet's size tables and a model library row naming kMissingModel.
 * ToolStage sets the camera's home, places cube blocks, makes tools through the factory and
 * installs recording sounds. It also turns world points into pick events for a tool, and Drag
 * sends a press, the held moves and then a release.
 */
#include "tests/app/creation/ToolSupport.h"

#include "app/creation/VPLCreationCamera.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLToolFactory.h"
#include "app/creation/VPLToolMagnet.h"

namespace creation_support {

using namespace app_fixtures;

namespace {

// The magnet sizes' own tables, after the area's sound lists.
constexpr MMResourceId kReachTable = kFirstFreeEntry + 5;
// These tables take the entries just after kReachTable.
constexpr MMResourceId kZeroDenominatorTable = kReachTable + 1;
constexpr MMResourceId kNoDenominatorTable = kReachTable + 2;
constexpr MMResourceId kMissingModel = MMMakeResourceId(kModelCollection, 40);
// Any row past the end of the path list serves here.
constexpr uint32_t kNoInitialPathRow = 99;

// A reference to an entry: n > 0 names entry n - 1.
int16_t Reference(MMResourceId entry) { return static_cast<int16_t>(entry + 1); }

}  // namespace

ExtraTables ToolTables() {
  ExtraTables tables = area_support::AreaTables();
  // No path at the start: the initial path row lies beyond the list.
  for (TaggedRow& row : tables[VPLSceneCreationArea::kSettingsScript]) {
    // Only the row tagged with the initial path tag changes.
    if (row.mTag == VPLSceneCreationArea::kInitialPathTag) row.mValue = kNoInitialPathRow;
  }
  // Each size row points at a table through Reference, which stores the entry plus one: entry 12
  // becomes 13. The last row's reference 0 names no entry.
  tables[VPLToolMagnet::kSizeTable] = {{Reference(kReachTable), 0},
                                       {Reference(kZeroDenominatorTable), 0},
                                       {Reference(kNoDenominatorTable), 0},
                                       {0, 0}};
  // The tables differ only in their tag 1 row: 2 here, 0 in the next table, and no such row in the
  // last.
  tables[kReachTable] = {{0, 3}, {1, 2}};
  tables[kZeroDenominatorTable] = {{0, 3}, {1, 0}};
  tables[kNoDenominatorTable] = {{0, 3}};
  tables[kMissingModelLibrary] = {{0, static_cast<uint32_t>(kMissingModel)}};
  return tables;
}

// Level with the origin, below the heights the camera's moves keep: its
// home, so that an undo reads it back where it is.
ToolStage::ToolStage() {
  // The home eye is set before ResetEye, so the reset moves the eye to it.
  VPLCreationCamera& camera = Creation().GetCamera();
  camera.SetInterest(kToolInterest);
  camera.SetHomeEye(kToolEye.mX, kToolEye.mY, kToolEye.mZ, kToolEye.mW);
  camera.ResetEye();
}

UURefCount<MM3DModel> MakeBlock() {
  const float h = kBlockHalfSide;
  // Cube corners at ±h: the first four lie on z = -h and the last four on z = +h.
  const MM3DVector c[8] = {{-h, -h, -h, 1}, {h, -h, -h, 1}, {h, h, -h, 1}, {-h, h, -h, 1},
                           {-h, -h, h, 1},  {h, -h, h, 1},  {h, h, h, 1},  {-h, h, h, 1}};
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                           {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  std::vector<MM3DVector> triangles;
  for (const auto& f : faces) {
    // Each face's quad splits into f0, f1, f2 and f0, f2, f3. Six faces give twelve triangles, or
    // 36 positions.
    for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(c[i]);
  }
  return MakeMeshesModel({triangles});
}

VPLObjCreation* ToolStage::AddBlock(const MM3DVector& at) {
  // The block is built on the area and the creation, then placed at the given point.
  auto* object = new VPLObjCreationUser(&Area(), MakeBlock(), &Creation());
  Creation().AddObjectAt(object, at);
  return object;
}

std::unique_ptr<VPLTool> ToolStage::Make(int32_t value) {
  return VPLToolFactory::Make(value, Area());
}

RecordingSound& ToolStage::Record(VPLTool& tool) {
  auto sound = std::make_unique<RecordingSound>(&Area());
  RecordingSound& recording = *sound;
  tool.SetSound(std::move(sound));
  return recording;
}

VPLPickEvent ToolStage::EventAt(const MM3DVector& at, int32_t flags) {
  // The world point is projected to a pixel, and the event always carries 0 as its first argument.
  const UUPoint pixel = PixelOf(at);
  return VPLPickEvent(0, pixel.mX, pixel.mY, flags);
}

bool ToolStage::Send(VPLTool& tool, const MM3DVector& at, int32_t flags) {
  return tool.OnMouse(EventAt(at, flags));
}

void ToolStage::Drag(VPLTool& tool, const std::vector<MM3DVector>& path, int32_t flags) {
  // The path must not be empty. The first point is pressed and held, the middle points are held,
  // and the last is released. A two-point path has no middle sends, and a one-point path presses
  // and releases at the same place.
  Send(tool, path.front(), kVPLPress | kVPLHeld | flags);
  for (size_t i = 1; i + 1 < path.size(); ++i) Send(tool, path[i], kVPLHeld | flags);
  Send(tool, path.back(), kVPLRelease | flags);
}

}  // namespace creation_support

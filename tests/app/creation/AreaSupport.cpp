/*
 * Builds the fixtures for the creation area's tests: the tables and raw tables the area reads, an
 * in-memory sketch store, recording tools, the test creation screen and the world that wires them
 * together. AreaWorld makes the files, then the memory sketches, then points the global creation
 * services at a sketch target and sets a render hook, and only then builds the stage, whose scene
 * maker creates a TestCreationScreen that owns a TestArea and hands itself to it as UI hooks. The
 * destructor undoes this in reverse, so the global services are shared state each world must
 * restore. Every sketch write passes through WriteRecord, which serializes with RecordOf.
 */
#include "tests/app/creation/AreaSupport.h"

#include "app/creation/VPLObjCreationUser.h"
#include "app/creation/VPLToolTubeDraw.h"
#include "app/objects/VPLServices.h"
#include "app/objects/VPLStringList.h"
#include "foundation/uu/UUMemory.h"
#include "mm/drawing/MMBitmap.h"
#include "mm/drawing/MMSurface.h"

#include <memory>

namespace area_support {

namespace {

using app_fixtures::ModelId;
using app_fixtures::TaggedRow;

// 16 << 20 is 16,777,216 bytes, the size of the scratch block RecordOf writes into, so no record
// is longer than this.
constexpr int32_t kRecordLimit = 16 << 20;
constexpr int16_t kSaveFailedTag = VPLSceneCreationArea::kSaveFailedText;

// Table rows hold uint32_t values; these three helpers only cast a model, a resource id or a plain
// number to that form.
uint32_t Model(int16_t item) { return static_cast<uint32_t>(ModelId(item)); }
uint32_t Id(MMResourceId id) { return static_cast<uint32_t>(id); }
uint32_t Value(int32_t value) { return static_cast<uint32_t>(value); }

}  // namespace

app_fixtures::ExtraTables AreaTables() {
  using namespace app_fixtures;
  ExtraTables tables = creation_support::CreationTables();
  // Each row is a tag and its value; the drop position is stored as kPlacementVector + 1 because
  // references in these tables are 1-based.
  tables[VPLSceneCreationArea::kSettingsScript] = {
      {VPLSceneCreationArea::kDropPositionTag, Value(kPlacementVector + 1)},
      {VPLSceneCreationArea::kSelectedModelTag, Value(kStartSelectedModel)},
      {VPLSceneCreationArea::kToolOptionTag, Value(kStartToolOption)},
      {VPLSceneCreationArea::kDrawSizeTag, Value(kStartDrawSize)},
      {VPLSceneCreationArea::kFreehandModeTag, kStartFreehandMode},
      {VPLSceneCreationArea::kInitialPathTag, Value(kInitialPathRow)},
      {VPLSceneCreationArea::kMagnetSizeTag, Value(kStartMagnetSize)},
      {VPLCreation::kGroundTag, 1},
      {VPLCreation::kBackgroundTag, Value(kStartBackground)}};
  // Three rows to match kBackgroundCount; the same rows serve as both the ground list and the
  // backdrop list.
  const std::vector<TaggedRow> backgrounds{
      {0, Model(kQuadItem)}, {0, Model(kTwoMeshItem)}, {0, Model(kQuadItem)}};
  tables[VPLSceneCreationArea::kGroundList] = backgrounds;
  tables[VPLSceneCreationArea::kBackdropList] = backgrounds;
  // Rows alternate a tag 0 id and a tag 1 value: path A, 700, path B, 900.
  tables[VPLSceneCreationArea::kPathList] = {
      {0, Id(kPathA)}, {1, Value(kPathValueA)}, {0, Id(kPathB)}, {1, Value(kPathValueB)}};
  tables[VPLSceneCreationArea::kAlternatePathList] = {{0, Id(kAlternatePathA)},
                                                      {0, Id(kAlternatePathB)}};
  // Three tips in every size: the start tip is the last.
  std::vector<TaggedRow>& profiles = tables[VPLToolTubeDraw::kProfileScript];
  // With kStartToolOption at 2 this makes 3 * kSizesPerOption rows, so options 0, 1 and 2 each
  // have a quad tip in every size.
  for (int32_t row = 0; row < (kStartToolOption + 1) * VPLToolTubeDraw::kSizesPerOption; ++row) {
    profiles.push_back({VPLToolTubeDraw::kModelTag, Model(kQuadItem)});
  }
  tables[VPLSceneCreationArea::kCharacterList] = {{0, Model(kQuadItem)}};
  tables[VPLSceneCreationArea::kModelLibrary] = {{0, Model(kQuadItem)}, {0, Model(kTwoMeshItem)}};
  tables[kSecondLibrary] = {{0, Model(kTwoMeshItem)}};
  // References are 1-based.
  tables[kMoveSoundScript] = {{0, Value(kPressList + 1)},
                              {1, Value(kAlternatePressList + 1)},
                              {2, Value(kPressList + 1)},
                              {3, Value(kAlternatePressList + 1)}};
  tables[kRotateSoundScript] = {{0, Value(kPressList + 1)}};
  return tables;
}

app_fixtures::RawTables AreaRawTables() {
  // Row 0 holds the sound id at byte 0.
  const auto soundList = [](MMResourceId sound) {
    const auto id = static_cast<uint32_t>(sound);
    app_fixtures::RawTable table;
    // The id is packed lowest byte first, four bytes in one row.
    table.mRows.push_back({static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                           static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)});
    return table;
  };
  return {
      {VPLStringList::kScript, app_fixtures::TaggedTexts({{kSaveFailedTag, kSaveFailedMessage}})},
      {kPressList, soundList(kPressSound)},
      {kAlternatePressList, soundList(kAlternatePressSound)}};
}

MemorySketches::MemorySketches(int32_t count) {
  for (int32_t k = 0; k < count; ++k) NewSketch();
}

bool MemorySketches::ReadCurrentSketch(VPLCreation& creation) {
  // False when there are no sketches or the current one was never written, leaving the creation
  // untouched.
  if (mSketches.empty() || Current().mRecord.empty()) return false;
  // The stream reads from a local copy, so reading cannot alter the stored record.
  std::vector<uint8_t> record = Current().mRecord;
  UUMemory stream(record.data(), static_cast<int32_t>(record.size()));
  return creation.Read(stream);
}

bool MemorySketches::WriteCurrentSketch(VPLCreation& creation, const MMBitmap& thumbnail) {
  Sketch* sketch = WriteRecord(creation);
  if (sketch == nullptr) return false;
  // Only the thumbnail's sizes and bytes per pixel are kept, not its pixels.
  sketch->mBytesPerPixel = thumbnail.mBytesPerPixel;
  sketch->mThumbnailWidth = thumbnail.GetWidth();
  sketch->mThumbnailHeight = thumbnail.GetHeight();
  return true;
}

bool MemorySketches::WriteCurrentSketchKeepingThumbnail(VPLCreation& creation) {
  Sketch* sketch = WriteRecord(creation);
  if (sketch == nullptr) return false;
  // WriteRecord has already counted this write in mWrites, so mThumbnailKeepingWrites never
  // exceeds mWrites.
  ++sketch->mThumbnailKeepingWrites;
  return true;
}

MemorySketches::Sketch* MemorySketches::WriteRecord(VPLCreation& creation) {
  // The hook runs even when the write then fails, so a test can change the store, such as setting
  // mFailWrites, at the moment of a write.
  if (mOnWrite) mOnWrite();
  if (mFailWrites || mSketches.empty()) return nullptr;
  Sketch& sketch = Current();
  sketch.mRecord = RecordOf(creation);
  // RecordOf restores the modified flag, so a successful write is the only place it is cleared.
  creation.SetModified(false);
  ++sketch.mWrites;
  return &sketch;
}

std::string MemorySketches::GetCurrentSketchName() const {
  return mSketches.empty() ? std::string() : mSketches[static_cast<size_t>(mCurrent)].mName;
}

int32_t MemorySketches::NewSketch() {
  if (mFailNewSketch) return -1;
  // The name uses the size before the push, so the first sketch is "Sketch 0"; the current index
  // does not move.
  mSketches.push_back(Sketch{.mName = "Sketch " + std::to_string(mSketches.size())});
  return static_cast<int32_t>(mSketches.size()) - 1;
}

bool MemorySketches::SelectSketch(int32_t index) {
  // An index outside the list leaves the current sketch as it was.
  if (index < 0 || index >= GetSketchCount()) return false;
  mCurrent = index;
  return true;
}

// The block is left as it comes: zeroing 16 MB for a record of some
// kilobytes cost the creation's tests a tenth of their time.
std::vector<uint8_t> RecordOf(VPLCreation& creation) {
  const auto block = std::make_unique_for_overwrite<uint8_t[]>(kRecordLimit);
  UUMemory stream(block.get(), kRecordLimit);
  // Write may change the modified flag; it is saved here and restored after, whatever Write did.
  const bool modified = creation.IsModified();
  int32_t size = 0;
  // A failed write or position query yields size 0, an empty record, which ReadCurrentSketch
  // treats as no record.
  if (!creation.Write(stream) || !stream.Tell(&size)) size = 0;
  creation.SetModified(modified);
  return {block.get(), block.get() + size};
}

UURefCount<MM3DModel> MakeBox() {
  std::vector<MM3DVector> positions;
  // Each z gives one square of two triangles, six positions, so the box has twelve.
  for (float z : {-0.5f, 0.5f}) {
    for (const auto& [x, y] :
         {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f},
          std::pair{-1.0f, -1.0f}, std::pair{1.0f, 1.0f}, std::pair{-1.0f, 1.0f}}) {
      positions.emplace_back(x, y, z, 1.0f);
    }
  }
  return app_fixtures::MakeMeshesModel({positions});
}

UURefCount<MM3DModel> MakeLargeModel(int32_t vertices) {
  std::vector<MM3DVector> positions;
  for (int32_t i = 0; i < vertices; ++i) {
    // The coordinates cycle with periods 97, 7 and 11, giving x from 0 to 0.96 and y and z from 0
    // to 0.6 and 1.0.
    positions.emplace_back(static_cast<float>(i % 97) * 0.01f, static_cast<float>(i % 7) * 0.1f,
                           static_cast<float>(i % 11) * 0.1f, 1.0f);
  }
  return app_fixtures::MakeMeshesModel({positions});
}

bool RecordingTool::OnMouse(const VPLPickEvent& event) {
  ++mEvents;
  // Engagement lasts across moves until a release; an event that is both a press and a release
  // leaves the tool disengaged.
  if (event.Has(kVPLPress) && mEngageAtPress) mEngaged = true;
  if (event.Has(kVPLRelease)) mEngaged = false;
  return mEngaged;
}

std::map<int32_t, RecordingTool*>& RecordingTool::Last() {
  // One map for the whole process, shared by every test; MakeRecordingTool overwrites the entry
  // for its type.
  static std::map<int32_t, RecordingTool*> last;
  return last;
}

TestCreationScreen::TestCreationScreen(MMSceneServices* host, MMEnclosure* enclosure, MMView* view)
    : VPLSceneUIBase(host, enclosure, view, app_fixtures::kInterfaceCameraRow),
      mArea(std::make_unique<TestArea>(host, enclosure, view, app_fixtures::kInterfaceCameraRow)) {
  // With the screen as hooks, the area's questions and undo refreshes land in its counters.
  mArea->SetUIHooks(this);
}

TestCreationScreen::~TestCreationScreen() = default;

void TestCreationScreen::Activate() {
  // Activation runs base then area, deactivation area then base, mirroring each other.
  VPLSceneUIBase::Activate();
  mArea->Activate();
}

void TestCreationScreen::Deactivate() {
  mArea->Deactivate();
  VPLSceneUIBase::Deactivate();
}

AreaWorld::AreaWorld(const app_fixtures::ExtraTables& tables, int32_t sketchCount,
                     VPLSketchTarget* sketches)
    : mFiles(tables, AreaRawTables()), mSketches(sketchCount) {
  // Without given sketches the area uses this world's memory store.
  VPLGetCreationServices().mSketches = sketches != nullptr ? sketches : &mSketches;
  // The hook fills the whole surface with a default color and reports the requested time as
  // rendered.
  VPLGetServices().mRenderToSurface = [](MMSurface& surface, int32_t time, bool) {
    surface.FillRect(surface.GetRect(), AFColor());
    return VPLSurfaceRendering{time, true};
  };
  mStage = std::make_unique<InterfaceStage>(
      [](MMSceneServices* host, MMEnclosure* enclosure, MMView* view) -> VPLSceneUIBase* {
        return new TestCreationScreen(host, enclosure, view);
      });
}

AreaWorld::~AreaWorld() {
  // The stage and its screen and area go first, while the services still point at live sketches.
  mStage.reset();
  VPLGetCreationServices() = VPLCreationServices();
  VPLGetServices().mRenderToSurface = nullptr;
}

VPLObjCreation* AreaWorld::AddQuad(const MM3DVector& place) {
  auto* object = new VPLObjCreationUser(&Area(), app_fixtures::MakeQuad(), &Creation());
  Creation().AddObjectAt(object, place);
  return object;
}

VPLObjCreation* AreaWorld::AddBox(const MM3DVector& place) {
  auto* object = new VPLObjCreationUser(&Area(), MakeBox(), &Creation());
  Creation().AddObjectAt(object, place);
  return object;
}

}  // namespace area_support

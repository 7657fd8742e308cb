/*
 * Holds a model: an optional display-tree root, an optional animation clip, shared lights and
 * cameras, and names that point at tree nodes. It reads and writes all of these through a mod
 * database. A write builds the model record and the database sections in a memory stream first,
 * then sends the file header, texture table, sections, model record and delayed-reference table in
 * that order. A read takes the same path back and resolves delayed references last. MM3DDatabase's
 * reference tables are emptied before and after each read or write, so those calls must not
 * overlap.
 */
#include "mm3d/MM3DModel.h"

#include "foundation/uu/UUFile.h"
#include "foundation/uu/UUMemory.h"
#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUString.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DModDatabase.h"
#include "mm3d/MM3DNodeOrdinalVisitors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The buffer through which the parts written aside reach the file.
constexpr int32_t kCopyChunk = 4096;

// Flags here are single booleans, unlike the 32-bit words in material records.
bool WriteFlag(UUWriter& writer, bool flag) { return writer.WriteBooleans(&flag, 1); }

// The count, then each object's index in the section, found by identity
// or appended. Empty handles are left out, since the reader refuses them.
template <typename T>
bool WriteSharedList(UUWriter& writer, UUGrowableArray<UURefCount<T>>& section,
                     const UUList<UURefCount<T>>& list) {
  // Empty handles are counted out first so that the stored count matches the indices that follow.
  int32_t count = 0;
  for (const UURefCount<T>& object : list) count += object.IsEmpty() ? 0 : 1;
  if (!writer.WriteInt32s(&count, 1)) return false;
  for (const UURefCount<T>& object : list) {
    if (!object.IsEmpty() && !MM3DModDatabase::WriteShared(writer, section, object)) return false;
  }
  return true;
}

// Empties the list and reads a count and that many indices, each naming
// an object of the section.
template <typename T>
bool ReadSharedList(UUReader& reader, UUGrowableArray<UURefCount<T>>& section,
                    UUList<UURefCount<T>>& list) {
  // Clearing first means a failure partway leaves only the entries read so far.
  list.Clear();
  int32_t count = 0;
  // The count is checked by MM3DCheckCount before the loop, so a bad count stops the read before
  // any entry is taken.
  if (!MM3DDatabase::ReadInt32(reader, count) || !MM3DCheckCount(reader, count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    UURefCount<T> object;
    if (!MM3DModDatabase::ReadShared(reader, section, object)) return false;
    if (object.IsEmpty()) return MM3DDatabase::RejectRecord(reader);
    list.PushBack(object);
  }
  return true;
}

int32_t Position(UUSeeker& stream) {
  // Stays −1 if Tell does not set it.
  int32_t position = -1;
  stream.Tell(&position);
  return position;
}

// Copies the bytes [from, to) of the memory stream to the writer: from a
// memory block at once, else through a buffer.
bool CopyRange(UURandomAccessStream& memory, int32_t from, int32_t to, UUWriter& writer) {
  // A UUMemory block copies the range directly, without the buffer.
  if (const auto* block = dynamic_cast<const UUMemory*>(&memory)) {
    return block->WriteRange(from, to, writer);
  }
  if (!memory.Seek(from, kUUSeekFromStart, nullptr)) return false;
  char buffer[kCopyChunk];
  // Example: a range of 10000 bytes is copied as 4096, 4096 and 1808.
  for (int32_t left = to - from; left > 0;) {
    const int32_t chunk = std::min(left, kCopyChunk);
    if (!memory.Read(buffer, static_cast<uint32_t>(chunk)) ||
        !writer.Write(buffer, static_cast<uint32_t>(chunk))) {
      return false;
    }
    left -= chunk;
  }
  return true;
}

// The model record and the sections go to memory first, since writing the
// model fills the sections the file carries in front of it.
bool WriteModelFile(UUWriter& writer, MM3DModel& model, MM3DModDatabase& database,
                    UURandomAccessStream& memory) {
  // The header goes straight to the file, and memory is rewound so the offsets below start from 0.
  if (!database.WriteHeader(writer) || !memory.Seek(0, kUUSeekFromStart, nullptr)) return false;
  const int32_t modelStart = Position(memory);
  // Writing the model fills the database sections, so the sections can only be written after it.
  if (!model.Write(memory, database)) return false;
  const int32_t sectionsStart = Position(memory);
  if (!database.WriteSections(memory)) return false;
  const int32_t sectionsEnd = Position(memory);
  // The texture table is produced only after the sections are filled, yet it lands in the file
  // ahead of them, and the model record lands last.
  return database.WriteTextureTable(writer) &&
         CopyRange(memory, sectionsStart, sectionsEnd, writer) &&
         CopyRange(memory, modelStart, sectionsStart, writer) &&
         MM3DDatabase::WriteDelayedReferenceTable(writer);
}

UURefCount<MM3DModel> ReadModelFile(UUReader& reader, MM3DModDatabase& database,
                                    MM3DDriverTextureMap* map) {
  if (!database.ReadHeader(reader)) return {};
  // The map is set before the texture table and records are read, since material records look
  // their textures up through it.
  database.SetTextureMap(map);
  if (!database.ReadTextureTable(reader) || !database.ReadRecords(reader)) return {};
  UURefCount<MM3DModel> model(new MM3DModel);
  // Delayed references resolve only after the whole model is read. Any failure returns an empty
  // handle.
  if (!model->Read(reader, database) || !MM3DDatabase::ResolveDelayedReferences(reader)) return {};
  return model;
}

}  // namespace

MM3DModel::MM3DModel(UUOwned<MM3DDisplayTreeNode> root, UUOwned<MM3DAnimationClip> clip)
    : mRoot(std::move(root)), mClip(std::move(clip)) {}

MM3DModel::~MM3DModel() = default;

// The name is copied with its terminator, while the node is stored only as a pointer.
void MM3DModel::AddNamedNode(const char* name, MM3DDisplayTreeNode* node) {
  const size_t length = std::strlen(name);
  MM3DNamedNode entry{std::make_unique<char[]>(length + 1), node};
  std::memcpy(entry.mName.get(), name, length + 1);
  mNamedNodes.Append(std::move(entry));
}

// A linear search: with duplicate names, the first entry added wins.
MM3DDisplayTreeNode* MM3DModel::FindNamedNode(const char* name) const {
  for (const MM3DNamedNode& entry : mNamedNodes) {
    if (UUCompareText(entry.mName.get(), name) == 0) return entry.mNode;
  }
  return nullptr;
}

// Layout: tree flag and tree, clip flag and clip, lights, cameras, named nodes. Read takes them in
// the same order.
bool MM3DModel::Write(UUWriter& writer, MM3DModDatabase& database) {
  if (!WriteFlag(writer, HasDisplayTree())) return false;
  if (HasDisplayTree() && !mRoot->WriteNode(writer, database)) return false;
  if (!WriteFlag(writer, HasAnimationClip())) return false;
  if (HasAnimationClip() && !mClip->Write(writer, database)) return false;
  return WriteSharedList(writer, database.GetLights(), mLights) &&
         WriteSharedList(writer, database.GetCameras(), mCameras) && WriteNamedNodes(writer);
}

bool MM3DModel::WriteNamedNodes(UUWriter& writer) {
  const int32_t count = mNamedNodes.Count();
  if (!writer.WriteInt32s(&count, 1)) return false;
  for (const MM3DNamedNode& entry : mNamedNodes) {
    const auto length = static_cast<int32_t>(std::strlen(entry.mName.get()));
    // Named nodes are saved by their ordinal in the tree, and ReadNamedNodes maps that back with
    // MM3DFindNodeByOrdinal.
    const int32_t ordinal = MM3DGetNodeOrdinal(mRoot.Get(), entry.mNode);
    // Each entry is its length, the name bytes without a terminator, then the ordinal.
    if (!writer.WriteInt32s(&length, 1) ||
        !writer.Write(entry.mName.get(), static_cast<uint32_t>(length)) ||
        !writer.WriteInt32s(&ordinal, 1)) {
      return false;
    }
  }
  return true;
}

bool MM3DModel::Read(UUReader& reader, MM3DModDatabase& database) {
  // Earlier contents are dropped before anything is read.
  Clear();
  bool hasClip = false;
  if (!ReadRoot(reader, database) || !reader.ReadBooleans(&hasClip, 1)) return false;
  if (hasClip && !MM3DReadAnimationClip(reader, database, mClip)) return false;
  return ReadSharedList(reader, database.GetLights(), mLights) &&
         ReadSharedList(reader, database.GetCameras(), mCameras) && ReadNamedNodes(reader);
}

// Everything that points into the tree goes with it, the clip first, so
// that a record failing half-way leaves nothing pointing at freed nodes.
void MM3DModel::Clear() {
  ClearNamedNodes();
  mClip.Reset();
  mLights.Clear();
  mCameras.Clear();
  mRoot.Reset();
}

bool MM3DModel::ReadRoot(UUReader& reader, MM3DModDatabase& database) {
  bool hasRoot = false;
  if (!reader.ReadBooleans(&hasRoot, 1)) return false;
  if (!hasRoot) return true;
  UUOwned<MM3DDisplayTreeNode> node;
  if (!MM3DReadDisplayTreeNode(reader, database, node)) return false;
  // A node that is not of root kind is freed when `node` leaves scope. The model then has no tree,
  // but the read still succeeds.
  if (node->GetKind() == kMM3DNodeRoot) mRoot = std::move(node);
  return true;
}

bool MM3DModel::ReadNamedNodes(UUReader& reader) {
  ClearNamedNodes();
  int32_t count = 0;
  if (!MM3DDatabase::ReadInt32(reader, count) || !MM3DCheckCount(reader, count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    if (!MM3DDatabase::ReadInt32(reader, length)) return false;
    // The length must lie between 0 and kMaxNameLength, which also caps the allocation.
    if (length < 0 || length > kMaxNameLength) return MM3DDatabase::RejectRecord(reader);
    MM3DNamedNode entry{std::make_unique<char[]>(static_cast<size_t>(length) + 1), nullptr};
    int32_t ordinal = 0;
    if (!reader.Read(entry.mName.get(), static_cast<uint32_t>(length)) ||
        !MM3DDatabase::ReadInt32(reader, ordinal)) {
      return false;
    }
    // The terminator is added here because the file stores the name without one.
    entry.mName[static_cast<size_t>(length)] = '\0';
    entry.mNode = MM3DFindNodeByOrdinal(mRoot.Get(), ordinal);
    mNamedNodes.Append(std::move(entry));
  }
  return true;
}

// Erases every entry.
void MM3DModel::ClearNamedNodes() { mNamedNodes.EraseRange(0, mNamedNodes.Count()); }

UURefCount<MM3DModel> MM3DReadModel(UUReader& reader, MM3DModDatabase& database,
                                    MM3DDriverTextureMap* map) {
  // The byte order is restored afterwards, so the caller's reader keeps its own whatever the file
  // sets.
  const UUByteOrder order = reader.GetByteOrder();
  // The static reference tables are emptied before the read so no earlier entries mix in, and
  // again after so none are kept.
  MM3DDatabase::EmptyReferenceTables();
  UURefCount<MM3DModel> model = ReadModelFile(reader, database, map);
  MM3DDatabase::EmptyReferenceTables();
  reader.SetByteOrder(order);
  return model;
}

bool MM3DWriteModel(UUWriter& writer, const UURefCount<MM3DModel>& model, MM3DModDatabase& database,
                    UURandomAccessStream& memory) {
  // An empty handle fails at once, touching neither stream.
  if (model.IsEmpty()) return false;
  const UUByteOrder memoryOrder = memory.GetByteOrder();
  // The parts written aside are copied byte for byte, so they take the
  // file's order.
  memory.SetByteOrder(writer.GetWriteByteOrder());
  MM3DDatabase::EmptyReferenceTables();
  const bool written = WriteModelFile(writer, *model, database, memory);
  MM3DDatabase::EmptyReferenceTables();
  memory.SetByteOrder(memoryOrder);
  return written;
}

UURefCount<MM3DModel> MM3DReadModelBlock(UUReader& source, int32_t length,
                                         MM3DModDatabase& database, MM3DDriverTextureMap* map) {
  // A length of zero or less yields an empty model.
  if (length <= 0) return {};
  // nothrow makes a failed allocation return an empty model rather than throw.
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
  if (!bytes || !source.Read(bytes.get(), static_cast<uint32_t>(length))) return {};
  UUMemory memory(bytes.get(), length);
  // The block is parsed with the source's byte order.
  memory.SetByteOrder(source.GetByteOrder());
  return MM3DReadModel(memory, database, map);
}

UURefCount<MM3DModel> MM3DReadModelFile(const UUDirectory& directory, const char* name,
                                        MM3DModDatabase& database, MM3DDriverTextureMap* map) {
  UUFile file(directory, name, kUUFileRead, UUFileOptions());
  int64_t length = 0;
  // Files longer than INT32_MAX are refused, because the block length is a 32-bit int.
  if (!file.IsOpen() || !file.GetLength(&length) || length > INT32_MAX) return {};
  UURefCount<MM3DModel> model =
      MM3DReadModelBlock(file, static_cast<int32_t>(length), database, map);
  file.Close();
  return model;
}

bool MM3DWriteModelFile(const UUDirectory& directory, const char* name,
                        const UURefCount<MM3DModel>& model, MM3DModDatabase& database,
                        UURandomAccessStream& memory) {
  UUFile file(directory, name, kUUFileCreate, UUFileOptions());
  if (!file.IsOpen()) return false;
  const bool written = MM3DWriteModel(file, model, database, memory);
  // Close is always attempted, and the result is true only if both the write and the close
  // succeed.
  return file.Close() && written;
}

/*
 * Writes and reads a file's header and its tagged records, and keeps the three process-wide
 * reference tables. On writing, SaveReference numbers objects in the order they are written,
 * WriteDelayedReference records targets, and WriteDelayedReferenceTable turns those targets into
 * object positions at the end of the file. On reading, LoadReference places objects at the
 * positions written, ReadDelayedReference queues references, and ResolveDelayedReferences sets
 * them from the table that was read. The tables are created on first use, emptied after each file
 * and freed at process exit.
 */
#include "mm3d/MM3DDatabase.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUString.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDelayedReference.h"
#include "mm3d/MM3DRefusedValues.h"

#include <cmath>
#include <cstring>

// Null until a first use calls ResetReferenceTables.
UUGrowableArray<MM3DReferencedObject>* MM3DDatabase::sObjects = nullptr;
UUGrowableArray<const void*>* MM3DDatabase::sDelayedTargets = nullptr;
UUGrowableArray<MM3DDatabase::PendingReference>* MM3DDatabase::sPending = nullptr;

namespace {

// A slot or position that names nothing.
constexpr int32_t kNoReference = -1;

// Tables that still exist when the process ends.
struct ReferenceTablesCleanUp {
  // A static object whose destructor frees the tables when the process ends.
  ~ReferenceTablesCleanUp() { MM3DDatabase::FreeReferenceTables(); }
} sCleanUp;

// Entries an emptied table keeps room for: writing model after model then
// takes no new blocks, and only a very large model's table is given back.
constexpr int32_t kKeptEntries = 4096;

template <typename T>
void Empty(UUGrowableArray<T>* table) {
  // A table that does not exist yet is left alone; otherwise every entry is erased, and the
  // storage is compacted only above kKeptEntries.
  if (table == nullptr) return;
  table->EraseRange(0, table->Count());
  if (table->Capacity() > kKeptEntries) table->Compact();
}

}  // namespace

MM3DDatabase::MM3DDatabase(const char* signature, int16_t formatCode, int16_t version,
                           int32_t endTag)
    : mFormatCode(formatCode), mVersion(version), mEndTag(endTag) {
  UUCopyString(signature, mSignature, kSignatureSize);
}

bool MM3DDatabase::WriteHeader(UUWriter& writer) const {
  // Only the signature's characters are written, with no length or terminator; ReadHeader relies
  // on the expected signature to know how many bytes to read.
  writer.Write(mSignature, static_cast<uint32_t>(std::strlen(mSignature)));
  writer.WriteByteOrderMark();
  writer.WriteInt16s(&mFormatCode, 1);
  return writer.WriteInt16s(&mVersion, 1);
}

bool MM3DDatabase::ReadHeader(UUReader& reader) const {
  char signature[kSignatureSize] = {};
  const size_t length = std::strlen(mSignature);
  int16_t formatCode = 0;
  int16_t version = 0;
  // Byte for byte: the signature is this one exactly.
  if (!reader.Read(signature, static_cast<uint32_t>(length)) ||
      std::memcmp(signature, mSignature, length) != 0 || !reader.ReadByteOrderMark() ||
      !reader.ReadInt16s(&formatCode, 1) || !reader.ReadInt16s(&version, 1)) {
    return false;
  }
  // Older file versions are accepted and newer ones refused. Example: a database at version 3
  // reads versions 1 to 3 and rejects 4.
  return formatCode == mFormatCode && version <= mVersion;
}

bool MM3DDatabase::WriteEndTag(UUWriter& writer) const { return writer.WriteInt32s(&mEndTag, 1); }

bool MM3DDatabase::ReadRecords(UUReader& reader) {
  for (;;) {
    int32_t tag = 0;
    if (!ReadInt32(reader, tag)) return false;
    // A tag other than the end tag goes to the subclass's ReadRecord.
    if (tag == mEndTag) return true;
    if (!ReadRecord(reader, tag)) return false;
  }
}

bool MM3DDatabase::ReadInt32(UUReader& reader, int32_t& out) { return reader.ReadInt32s(&out, 1); }

void MM3DDatabase::ResetReferenceTables() {
  // Any tables left from an earlier file are freed first.
  FreeReferenceTables();
  sObjects = new UUGrowableArray<MM3DReferencedObject>;
  sDelayedTargets = new UUGrowableArray<const void*>;
  sPending = new UUGrowableArray<PendingReference>;
}

void MM3DDatabase::FreeReferenceTables() {
  delete sObjects;
  sObjects = nullptr;
  delete sDelayedTargets;
  sDelayedTargets = nullptr;
  delete sPending;
  sPending = nullptr;
}

bool MM3DDatabase::SaveReference(UUWriter& writer, const void* object) {
  if (sObjects == nullptr) ResetReferenceTables();
  // Positions follow the write order. An object saved twice gets two entries, and
  // FindSavedReference finds the first one.
  const int32_t index = sObjects->Count();
  sObjects->Append({const_cast<void*>(object), nullptr});
  return writer.WriteInt32s(&index, 1);
}

bool MM3DDatabase::LoadReferenceAs(UUReader& reader, void* object, const std::type_info& type,
                                   int32_t* index) {
  int32_t position = 0;
  if (!reader.ReadInt32s(&position, 1)) return false;
  // The bound is checked before the table grows, so a bad position cannot make it larger than
  // kMaxReferenceIndex + 1 entries.
  if (position < 0 || position > kMaxReferenceIndex) return RejectRecord(reader);
  if (sObjects == nullptr) ResetReferenceTables();
  if (position >= sObjects->Count()) {
    // Fills the gap with null entries. Example: with a count of 2 and position 5, 5 + 1 - 2 = 4
    // entries are inserted, which makes the count 6.
    sObjects->Insert(sObjects->Count(), position + 1 - sObjects->Count(), {nullptr, nullptr});
  }
  (*sObjects)[position] = {object, &type};
  if (index != nullptr) *index = position;
  return true;
}

int32_t MM3DDatabase::FindSavedReference(const void* object) {
  // With no table, 0 is returned. Otherwise an object not found returns the count, one past the
  // last entry.
  if (sObjects == nullptr) return 0;
  for (int32_t i = 0; i < sObjects->Count(); ++i) {
    if ((*sObjects)[i].mObject == object) return i;
  }
  return sObjects->Count();
}

void* MM3DDatabase::GetReferencedObject(int32_t index) {
  if (sObjects == nullptr || index < 0 || index >= sObjects->Count()) return nullptr;
  return (*sObjects)[index].mObject;
}

void MM3DDatabase::ForgetReference(const void* object, int32_t index) {
  if (sObjects == nullptr || index < 0 || index >= sObjects->Count()) return;
  // The entry is cleared only if it still holds this object, so an entry that has since been taken
  // over is kept.
  if ((*sObjects)[index].mObject == object) (*sObjects)[index] = {nullptr, nullptr};
}

bool MM3DDatabase::WriteDelayedReference(UUWriter& writer, const void* target) {
  int32_t slot = kNoReference;
  // A null target writes -1 and takes no slot.
  if (target != nullptr) {
    if (sDelayedTargets == nullptr) ResetReferenceTables();
    slot = sDelayedTargets->Count();
    sDelayedTargets->Append(target);
  }
  return writer.WriteInt32s(&slot, 1);
}

bool MM3DDatabase::ReadDelayedReference(UUReader& reader, MM3DDelayedReferenceBase& reference) {
  int32_t slot = kNoReference;
  if (!reader.ReadInt32s(&slot, 1)) return false;
  // A negative slot queues nothing and leaves the reference as it is.
  if (slot < 0) return true;
  if (slot > kMaxReferenceIndex) return RejectRecord(reader);
  if (sPending == nullptr) ResetReferenceTables();
  // A reference that is read again drops its earlier pending entry, so it is set only once.
  ForgetDelayedReference(reference);
  // Records where the entry sits, so ForgetDelayedReference finds it without a search.
  reference.mPendingPosition = sPending->Count();
  sPending->Append({&reference, slot});
  return true;
}

void MM3DDatabase::ForgetDelayedReference(MM3DDelayedReferenceBase& reference) {
  const int32_t position = reference.mPendingPosition;
  // The entry is set to null rather than removed, so the recorded positions of the other pending
  // references stay valid.
  reference.mPendingPosition = kNoReference;
  if (sPending == nullptr || position < 0 || position >= sPending->Count()) return;
  if ((*sPending)[position].mReference == &reference) (*sPending)[position].mReference = nullptr;
}

bool MM3DDatabase::WriteDelayedReferenceTable(UUWriter& writer) {
  // Creates the tables when none exist, so a file with no delayed references writes a count of 0.
  if (sObjects == nullptr) ResetReferenceTables();
  const int32_t count = sDelayedTargets->Count();
  writer.WriteInt32s(&count, 1);
  for (const void* target : *sDelayedTargets) {
    const int32_t position = FindSavedReference(target);
    if (!writer.WriteInt32s(&position, 1)) break;
  }
  Empty(sDelayedTargets);
  Empty(sObjects);
  // The tables are emptied even after a failed write, and the result comes from the writer's error
  // state.
  return writer.GetError() == kUUNoError;
}

bool MM3DDatabase::ResolveDelayedReferences(UUReader& reader) {
  UUGrowableArray<int32_t> positions;
  bool good = ReadSlotPositions(reader, positions);
  // Every live slot is checked before any reference is set, so a bad table never leaves some
  // references set and others not.
  if (good && sPending != nullptr) {
    for (const PendingReference& pending : *sPending) {
      if (pending.mReference != nullptr && pending.mSlot >= positions.Count()) {
        good = RejectRecord(reader);
        break;
      }
    }
  }
  if (good) SetPendingReferences(positions);
  // Runs whether or not the read succeeded.
  EmptyLoadTables();
  return good;
}

void MM3DDatabase::EmptyReferenceTables() {
  EmptyLoadTables();
  // Also clears the write-side delayed targets that EmptyLoadTables keeps.
  Empty(sDelayedTargets);
}

bool MM3DDatabase::RejectRecord(UUReader& reader) {
  reader.SetError(kUUErrorShortRead);
  return false;
}

bool MM3DDatabase::ReadFiniteFloats(UUReader& reader, float* values, uint32_t count) {
  if (!reader.ReadFloats(values, count)) return false;
  for (float* value = values; value < values + count; ++value) {
    if (std::isfinite(*value)) continue;
    // A value that is not finite goes to MM3DRefusedValues::Refuse. If that returns true, the
    // value reads as 0 and the read goes on.
    if (!MM3DRefusedValues::Refuse(reader)) return false;
    *value = 0.0f;
  }
  return true;
}

bool MM3DDatabase::ReadSlotPositions(UUReader& reader, UUGrowableArray<int32_t>& positions) {
  int32_t count = 0;
  if (!ReadInt32(reader, count)) return false;
  // A count outside 0 to kMaxReferenceIndex + 1 is rejected.
  if (count < 0 || count > kMaxReferenceIndex + 1) return RejectRecord(reader);
  // The table grows with what was read, never ahead of it from the count.
  for (int32_t i = 0; i < count; ++i) {
    int32_t position = kNoReference;
    if (!ReadInt32(reader, position)) return false;
    positions.Append(position);
  }
  return true;
}

void MM3DDatabase::SetPendingReferences(const UUGrowableArray<int32_t>& positions) {
  if (sPending == nullptr) return;
  for (const PendingReference& pending : *sPending) {
    if (pending.mReference == nullptr) continue;
    // Slots were checked against positions.Count() in ResolveDelayedReferences.
    const int32_t position = positions[pending.mSlot];
    // A target that was never written has a position past the table.
    const bool known = sObjects != nullptr && position >= 0 && position < sObjects->Count();
    // Hands over the whole entry, type included, or an empty entry when the position names
    // nothing.
    pending.mReference->Set(known ? (*sObjects)[position] : MM3DReferencedObject{nullptr, nullptr});
  }
}

void MM3DDatabase::EmptyLoadTables() {
  if (sPending != nullptr) {
    for (const PendingReference& pending : *sPending) {
      // Clears each live reference's recorded position before the table is emptied, so a later
      // ForgetDelayedReference does not act on a stale position.
      if (pending.mReference != nullptr) pending.mReference->mPendingPosition = kNoReference;
    }
  }
  Empty(sPending);
  Empty(sObjects);
}

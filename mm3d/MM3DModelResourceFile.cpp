/*
 * Adds a table of entries to the named-subfile resource file, stored after the base header behind
 * a version and an entry count. Each entry has a 16-bit value, a 32-bit value, a name, and one
 * membership bit per subfile. ReadHeader either loads these tables or, when names are not kept,
 * seeks past them. The setters change only the in-memory tables, while SetEntryCount and
 * WriteHeader write them out. WriteModel appends a model at the end of the file and records its
 * offset and name as a subfile.
 */
#include "mm3d/MM3DModelResourceFile.h"

#include "foundation/uu/UUString.h"
#include "mm3d/MM3DModel.h"

namespace {

// The version and the entry count, two int16 values, as WriteHeader writes them.
constexpr int32_t kExtensionHeaderSize = 4;
// Bytes each entry takes on disk: a 16-bit value, a 32-bit value and a name record.
constexpr int32_t kEntryTableBytes = 2 + 4 + MMResourceFileWithNamedSubfiles::kNameSize;

template <typename T>
void EmptyTable(UUGrowableArray<T>& table) {
  table.EraseRange(0, table.Count());
  table.Compact();
}

}  // namespace

MM3DModelResourceFile::~MM3DModelResourceFile() = default;

int32_t MM3DModelResourceFile::GetMembershipSize() const {
  // One bit per (subfile, entry) pair, rounded up to whole bytes; 3 entries and 5 subfiles give 15
  // bits, so (15 + 7) / 8 = 2 bytes.
  return (mEntryCount * GetSubfileCount() + 7) / 8;
}

int16_t MM3DModelResourceFile::GetEntryValue16(int32_t e) const {
  return HasEntry(e) ? mValues16[e] : 0;
}

int32_t MM3DModelResourceFile::GetEntryValue32(int32_t e) const {
  return HasEntry(e) ? mValues32[e] : 0;
}

const char* MM3DModelResourceFile::GetEntryName(int32_t e) const {
  return HasEntry(e) ? mEntryNames[e].mText : nullptr;
}

bool MM3DModelResourceFile::IsSubfileInEntry(int32_t s, int32_t e) const {
  if (!HasEntry(e) || s < 0 || s >= GetSubfileCount()) return false;
  // Bits are laid out subfile by subfile, with the entries of one subfile consecutive. With 3
  // entries, subfile 2 entry 1 is bit 7, the top bit of byte 0.
  const int32_t bit = s * mEntryCount + e;
  return (mMembership[bit / 8] >> (bit % 8) & 1) != 0;
}

void MM3DModelResourceFile::MakeTables() {
  const int32_t m = mEntryCount;
  // The tables are sized from mEntryCount, so a count of zero leaves them empty.
  if (m <= 0) return;
  mValues16.Insert(0, m, 0);
  mValues32.Insert(0, m, 0);
  mEntryNames.Insert(0, m, MMSubfileName{});
  mMembership.Insert(0, GetMembershipSize(), 0);
}

void MM3DModelResourceFile::EmptyTables() {
  EmptyTable(mValues16);
  EmptyTable(mValues32);
  EmptyTable(mEntryNames);
  EmptyTable(mMembership);
}

void MM3DModelResourceFile::PrepareTables() {
  MMResourceFileWithNamedSubfiles::PrepareTables();
  // Drops the entry tables of any earlier read and clears the count before the header is read
  // again.
  EmptyTables();
  mEntryCount = 0;
}

bool MM3DModelResourceFile::Reset(bool deleteFile, bool markBad) {
  EmptyTables();
  return MMResourceFileWithNamedSubfiles::Reset(deleteFile, markBad);
}

bool MM3DModelResourceFile::ReadHeader() {
  if (!MMResourceFileWithNamedSubfiles::ReadHeader()) return AFSetFailureWithoutError();
  UURecoverableCDFile& file = GetFile();
  if (!ReadVersion(kExtensionVersion)) return false;
  if (!file.ReadInt16s(&mEntryCount, 1)) return ReportError(AFO_BAD_READ);
  // Computed in 64 bits so that the product cannot overflow before CanRead checks it against the
  // file.
  const int64_t tableBytes = int64_t{mEntryCount} * kEntryTableBytes + GetMembershipSize();
  if (mEntryCount < 0 || !CanRead(tableBytes, 1)) return ReportError(AFO_BAD_HEADER);
  // When names are not kept, the read position is moved to the end of the tables as if they had
  // been read, so what follows the header lines up.
  if (KeepsNames()) return ReadTables();
  // The tables begin after the base header's end and the 4-byte version-and-count header.
  const int64_t end = GetNamedHeaderEnd() + kExtensionHeaderSize + tableBytes;
  return SeekTo(static_cast<int32_t>(end), AFO_BAD_READ);
}

bool MM3DModelResourceFile::ReadTables() {
  MakeTables();
  UURecoverableCDFile& file = GetFile();
  // The individual reads are not checked; the file's error state is examined once, after the names
  // are terminated.
  file.ReadInt16s(mValues16.Begin(), static_cast<uint32_t>(mValues16.Count()));
  file.ReadInt32s(mValues32.Begin(), static_cast<uint32_t>(mValues32.Count()));
  MMReadNameRecords(file, mEntryNames.Begin(), mEntryNames.Count());
  file.Read(mMembership.Begin(), static_cast<uint32_t>(mMembership.Count()));
  // A damaged file may leave a name unterminated; callers take them as
  // texts.
  for (MMSubfileName& name : mEntryNames) name.mText[kNameSize - 1] = '\0';
  // Through ||, ReportError becomes the result only when the file recorded an error.
  return file.GetError() == kUUNoError || ReportError(AFO_BAD_READ);
}

bool MM3DModelResourceFile::WriteHeader() {
  if (!MMResourceFileWithNamedSubfiles::WriteHeader()) return false;
  UURecoverableCDFile& file = GetFile();
  const int16_t header[2] = {kExtensionVersion, mEntryCount};
  // The layout matches what ReadHeader and ReadTables read: version, count, 16-bit values, 32-bit
  // values, names, then membership bytes.
  file.WriteInt16s(header, 2);
  file.WriteInt16s(mValues16.Begin(), static_cast<uint32_t>(mValues16.Count()));
  file.WriteInt32s(mValues32.Begin(), static_cast<uint32_t>(mValues32.Count()));
  MMWriteNameRecords(file, mEntryNames.Begin(), mEntryNames.Count());
  file.Write(mMembership.Begin(), static_cast<uint32_t>(mMembership.Count()));
  return file.GetError() == kUUNoError || ReportError(AFO_BAD_WRITE);
}

bool MM3DModelResourceFile::SetEntryCount(int16_t count) {
  if (!IsGood()) return false;
  if (count < 0) return AFSetFailureWithoutError();
  // Changing the count discards every value, name and membership bit: the tables are rebuilt
  // zeroed and written out at once.
  EmptyTables();
  mEntryCount = count;
  MakeTables();
  if (!WriteHeader()) return false;
  // Flushed so that the rewritten header reaches the file now rather than at a later write.
  return GetFile().Flush() || ReportError(AFO_BAD_WRITE);
}

bool MM3DModelResourceFile::SetEntryValue16(int32_t e, int16_t value) {
  if (!IsGood()) return false;
  if (!HasEntry(e)) return AFSetFailureWithoutError();
  mValues16[e] = value;
  return true;
}

bool MM3DModelResourceFile::SetEntryValue32(int32_t e, int32_t value) {
  if (!IsGood()) return false;
  if (!HasEntry(e)) return AFSetFailureWithoutError();
  mValues32[e] = value;
  return true;
}

bool MM3DModelResourceFile::SetEntryName(int32_t e, const char* name) {
  if (!IsGood()) return false;
  if (!HasEntry(e)) return AFSetFailureWithoutError();
  UUCopyString(name, mEntryNames[e].mText, kNameSize);
  return true;
}

bool MM3DModelResourceFile::SetSubfileInEntry(int32_t s, int32_t e, bool member) {
  if (!IsGood()) return false;
  if (!HasEntry(e) || s < 0 || s >= GetSubfileCount()) return AFSetFailureWithoutError();
  // Uses the same subfile-by-subfile bit layout as IsSubfileInEntry.
  const int32_t bit = s * mEntryCount + e;
  const auto mask = static_cast<uint8_t>(1u << (bit % 8));
  uint8_t& byte = mMembership[bit / 8];
  byte = static_cast<uint8_t>(member ? byte | mask : byte & ~mask);
  return true;
}

bool MM3DModelResourceFile::WriteModel(int16_t i, const char* name,
                                       const UURefCount<MM3DModel>& model,
                                       MM3DModDatabase& database, UURandomAccessStream& memory) {
  if (!IsGood()) return false;
  if (i < 0 || i >= GetSubfileCount()) return AFSetFailureWithoutError();
  UURecoverableCDFile& file = GetFile();
  int32_t position = 0;
  // The model goes at the end of the file, and position receives the offset where it starts.
  if (!file.Seek(0, kUUSeekFromEnd, &position)) return ReportError(AFO_BAD_SEEK);
  if (!MM3DWriteModel(file, model, database, memory)) return ReportError(AFO_BAD_WRITE);
  // The offset and name are recorded only after the model was written in full.
  return SetSubfileOffset(i, position) && SetSubfileName(i, name);
}

/*
 * Open reads a header through the virtual ReadHeader chain, in which each kind reads the base part
 * first and then its own tables, which PrepareTables has sized from the subfile count. Create
 * writes a header of -1 offsets at once. Callers then write data and fill offsets and stamps
 * through the setters, and Close(true) writes the header again and patches in a CRC of every byte
 * from 24 on. A file whose header was read has mSubfilesWritten set to -1 and is not written back.
 * Reset clears tables, handle and name, and deletes the file or marks the object bad when asked.
 */
#include "mm/resources/MMGenericResourceFile.h"

#include "foundation/uu/UUCrc32.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUString.h"

#include <cstdint>
#include <cstring>

namespace {

// Compacting after the erase releases the storage, not just the elements.
template <typename T>
void Empty(UUGrowableArray<T>& array) {
  array.EraseRange(0, array.Count());
  array.Compact();
}

}  // namespace

MMGenericResourceFile::MMGenericResourceFile(AFErrorCode kindNotFound)
    : mKindNotFound(kindNotFound) {}

MMGenericResourceFile::~MMGenericResourceFile() {
  if (mFile.IsOpen()) mFile.Close();
}

bool MMGenericResourceFile::CloseIfOpen() { return mOpen ? Close(false) : true; }

bool MMGenericResourceFile::ReportError(AFFileErrorOffset offset) {
  return AFSetError(AFFileError(mKindNotFound, offset), mDirectory, mName,
                    static_cast<DWORD>(mFile.GetError()));
}

bool MMGenericResourceFile::FailAndReset(AFFileErrorOffset offset, bool deleteFile) {
  // The report comes first because Reset clears the directory and name that the report carries.
  ReportError(offset);
  Reset(deleteFile, true);
  return false;
}

bool MMGenericResourceFile::IsGood() {
  if (mGood && mFile.GetError() == kUUNoError) return true;
  return AFSetFailureWithoutError();
}

bool MMGenericResourceFile::Open(const UUDirectory& directory, const char* name, bool keepNames,
                                 bool verifyChecksum) {
  // Directory and name are stored before opening so a failed open is reported against this file.
  // The stream error is cleared so an earlier failure does not fail IsGood. Both flags must be set
  // before ReadHeader uses them.
  mGood = true;
  mDirectory.Assign(directory);
  UUCopyString(name, mName, kUUPathCapacity);
  mFile.SetError(kUUNoError);
  mKeepNames = keepNames;
  mVerifyChecksum = verifyChecksum;
  if (!mFile.Open(directory, name, kUUFileRead, UUFileOptions())) {
    return FailAndReset(AFO_BAD_OPEN_FOR_READ, false);
  }
  mOpen = true;
  // ReadHeader has already reported its error; the handle is closed and the object marked bad, but
  // the file is kept.
  if (!ReadHeader()) {
    Reset(false, true);
    return false;
  }
  return true;
}

bool MMGenericResourceFile::ReadTag() {
  // All 16 bytes are read even when any tag is accepted, so the stream lands on the byte-order
  // mark. A match needs the expected text followed by a zero byte: "ABC" needs tag[3] to be zero,
  // and a text of 16 characters or more never matches.
  char tag[kTagSize] = {};
  if (!mFile.Read(tag, kTagSize)) return false;
  const char* expected = GetTag();
  if (expected == nullptr) return true;
  const size_t length = std::strlen(expected);
  return length < kTagSize && std::memcmp(tag, expected, length) == 0 && tag[length] == '\0';
}

// The CRC covers length - 24 bytes from offset 24. Seeking back to 24 afterwards lets the header
// read go on at the collection number.
bool MMGenericResourceFile::VerifyChecksum() {
  if (!SeekTo(kChecksummedStart, AFO_BAD_SEEK)) return false;
  UUCrc32 crc;
  crc.UpdateFromReader(mFile, static_cast<uint32_t>(mFileLength - kChecksummedStart));
  if (mFile.GetError() != kUUNoError) return ReportError(AFO_BAD_READ);
  if (crc.GetValue() != mChecksum) return ReportError(AFO_BAD_CHECKSUM);
  return SeekTo(kChecksummedStart, AFO_BAD_SEEK);
}

bool MMGenericResourceFile::ReadHeader() {
  int16_t version = 0;
  if (!ReadTag() || !mFile.ReadByteOrderMark() || !mFile.ReadInt16s(&version, 1) ||
      version != kContainerVersion) {
    return ReportError(AFO_BAD_HEADER);
  }
  if (!mFile.ReadInt32s(&mChecksum, 1)) return ReportError(AFO_BAD_READ);
  // The offsets inside are signed 32-bit: a longer file lies beyond them.
  int64_t length = 0;
  if (!mFile.GetLength(&length) || length > INT32_MAX) return ReportError(AFO_BAD_SEEK);
  mFileLength = static_cast<int32_t>(length);
  if (mVerifyChecksum && !VerifyChecksum()) return false;
  // These four reads are checked together through the stream's error below.
  mFile.ReadInt16s(&mCollectionNumber, 1);
  mFile.ReadInt32s(&mStamp1, 1);
  mFile.ReadInt32s(&mStamp2, 1);
  mFile.ReadInt16s(&mSubfileCount, 1);
  // -1 marks a file whose header was read, so Close never writes it back.
  mSubfilesWritten = -1;
  if (mFile.GetError() != kUUNoError) return ReportError(AFO_BAD_READ);
  if (mSubfileCount < 0) return ReportError(AFO_BAD_HEADER);
  // The virtual PrepareTables sizes every kind's tables, and sizes the offset table to N + 1
  // entries, before the offsets are read into it.
  PrepareTables();
  if (!mFile.ReadInt32s(mOffsets.Begin(), static_cast<uint32_t>(mOffsets.Count()))) {
    return ReportError(AFO_BAD_READ);
  }
  return true;
}

bool MMGenericResourceFile::WriteHeader() {
  char tag[kTagSize] = {};
  // strncpy copies at most 15 characters, so a zero byte always follows the text; a null tag
  // writes 16 zero bytes.
  if (const char* text = GetTag()) std::strncpy(tag, text, kTagSize - 1);
  const int16_t version = kContainerVersion;
  if (!SeekTo(0, AFO_BAD_WRITE)) return false;
  mFile.Write(tag, kTagSize);
  mFile.WriteByteOrderMark();
  mFile.WriteInt16s(&version, 1);
  // For a created file this is 0 until WriteChecksum patches offset 20.
  mFile.WriteInt32s(&mChecksum, 1);
  mFile.WriteInt16s(&mCollectionNumber, 1);
  mFile.WriteInt32s(&mStamp1, 1);
  mFile.WriteInt32s(&mStamp2, 1);
  mFile.WriteInt16s(&mSubfileCount, 1);
  mFile.WriteInt32s(mOffsets.Begin(), static_cast<uint32_t>(mOffsets.Count()));
  return mFile.GetError() == kUUNoError || ReportError(AFO_BAD_WRITE);
}

void MMGenericResourceFile::PrepareTables() {
  Empty(mOffsets);
  // Every entry starts at -1. N = 3 gives four entries, and the last one is the end of data that
  // RecordEndOffset fills in. A negative count leaves the table empty.
  if (mSubfileCount >= 0) mOffsets.Insert(0, mSubfileCount + 1, int32_t{-1});
}

bool MMGenericResourceFile::Reset(bool deleteFile, bool markBad) {
  Empty(mOffsets);
  if (mFile.IsOpen()) mFile.Close();
  if (deleteFile) UUDeleteFile(mDirectory, mName);
  mDirectory.Clear();
  mName[0] = '\0';
  if (markBad) mGood = false;
  mOpen = false;
  // After markBad this answers false. Because the name is cleared, a later ReportError names no
  // file.
  return mGood && mFile.GetError() == kUUNoError;
}

bool MMGenericResourceFile::WriteChecksum() {
  int32_t length = 0;
  // The length comes from seeking to the end. The checksum field at 20..23 lies before the summed
  // range, so patching it leaves the CRC unchanged.
  mFile.Seek(0, kUUSeekFromEnd, &length);
  mFile.Seek(kChecksummedStart, kUUSeekFromStart, nullptr);
  if (mFile.GetError() != kUUNoError) return false;
  UUCrc32 crc;
  mChecksum = crc.UpdateFromReader(mFile, static_cast<uint32_t>(length - kChecksummedStart));
  mFile.Seek(kChecksumOffset, kUUSeekFromStart, nullptr);
  mFile.WriteInt32s(&mChecksum, 1);
  return mFile.GetError() == kUUNoError;
}

bool MMGenericResourceFile::Close(bool commit) {
  if (!mOpen) return true;
  if (mSubfilesWritten == -1 || !commit) return Reset(false, false);
  // The header goes first because the checksum covers its bytes from 24 on, offsets and stamps
  // included. Any failure from here on deletes the half-written file.
  if (!WriteHeader()) {
    AFSetFailureWithoutError();
    Reset(true, true);
    return false;
  }
  if (!WriteChecksum()) return FailAndReset(AFO_BAD_WRITE, true);
  if (!mFile.Close()) return FailAndReset(AFO_BAD_CLOSE, true);
  return Reset(false, false);
}

bool MMGenericResourceFile::Create(const UUDirectory& directory, const char* name,
                                   const UUFileOptions& options, int16_t subfileCount,
                                   int16_t collectionNumber, UUByteOrder order) {
  mGood = true;
  mFile.SetError(kUUNoError);
  mDirectory.Assign(directory);
  UUCopyString(name, mName, kUUPathCapacity);
  mOptions = options;
  if (subfileCount < 0) return AFSetFailureWithoutError();
  if (!mFile.Open(directory, name, kUUFileCreate, options)) {
    return FailAndReset(AFO_BAD_OPEN_FOR_WRITE, true);
  }
  // The order is set before the first write, so the header and everything after it use that order.
  mFile.SetByteOrder(order);
  mChecksum = 0;
  mCollectionNumber = collectionNumber;
  mStamp1 = 0;
  mStamp2 = 0;
  // 0 rather than -1 marks a file that Close may write.
  mSubfilesWritten = 0;
  mOpen = true;
  mSubfileCount = subfileCount;
  mKeepNames = true;
  mFileLength = 0;
  PrepareTables();
  if (!WriteHeader()) {
    Reset(true, true);
    return false;
  }
  return true;
}

bool MMGenericResourceFile::ReopenForAppend() {
  if (!mFile.Open(mDirectory, mName, kUUFileOpenOrCreate, mOptions) ||
      !mFile.Seek(0, kUUSeekFromEnd, nullptr)) {
    return ReportError(AFO_BAD_OPEN_FOR_WRITE);
  }
  return true;
}

bool MMGenericResourceFile::RewriteHeader() {
  if (!WriteHeader()) return false;
  return mFile.Truncate() || ReportError(AFO_BAD_WRITE);
}

bool MMGenericResourceFile::CloseFile() { return mFile.Close() || ReportError(AFO_BAD_CLOSE); }

int32_t MMGenericResourceFile::GetSubfileOffset(int32_t i) const {
  return i >= 0 && i < mOffsets.Count() ? mOffsets[i] : 0;
}

// A damaged offset table gives no size at all rather than one that wraps.
int32_t MMGenericResourceFile::GetSubfileSize(int32_t i) const {
  int32_t offset = 0;
  int32_t size = 0;
  return GetSubfileRange(i, &offset, &size) ? size : 0;
}

bool MMGenericResourceFile::GetSubfileRange(int32_t i, int32_t* offset, int32_t* size) const {
  // Both bounding entries must exist, so the last subfile ends at entry N. Offsets 100 and 250 in
  // a 300-byte file give offset 100 and size 150. A -1 start, an end before the start, or an end
  // past the length read at open all fail.
  if (i < 0 || i + 1 >= mOffsets.Count()) return false;
  const int32_t first = mOffsets[i];
  const int32_t end = mOffsets[i + 1];
  if (first < 0 || end < first || end > mFileLength) return false;
  *offset = first;
  *size = end - first;
  return true;
}

bool MMGenericResourceFile::SetStamp1(uint32_t value) {
  if (!IsGood()) return false;
  mStamp1 = value;
  return true;
}

bool MMGenericResourceFile::SetStamp2(uint32_t value) {
  if (!IsGood()) return false;
  mStamp2 = value;
  return true;
}

bool MMGenericResourceFile::SetSubfileOffset(int32_t i, int32_t offset) {
  if (!IsGood()) return false;
  // Index N, the end-of-data entry, is accepted too; each store counts as one subfile written.
  if (i < 0 || i >= mOffsets.Count()) return AFSetFailureWithoutError();
  mOffsets[i] = offset;
  ++mSubfilesWritten;
  return true;
}

bool MMGenericResourceFile::RecordEndOffset() {
  if (!IsGood()) return false;
  int32_t position = 0;
  int32_t length = 0;
  // The position is saved and restored around the seek to the end, so writing resumes where it
  // was.
  mFile.Tell(&position);
  mFile.Seek(0, kUUSeekFromEnd, &length);
  mFile.Seek(position, kUUSeekFromStart, nullptr);
  if (mFile.GetError() != kUUNoError) return ReportError(AFO_BAD_SEEK);
  mOffsets[mSubfileCount] = length;
  return true;
}

bool MMGenericResourceFile::CanRead(int64_t n, int64_t recordSize) {
  int32_t position = 0;
  if (!mFile.Tell(&position)) return false;
  // The product is taken in 64 bits, so it cannot overflow: 32767 records of 1024 bytes need
  // 33,553,408 bytes left. Negative counts and a failed Tell fail.
  return n >= 0 && n * recordSize <= static_cast<int64_t>(mFileLength) - position;
}

bool MMGenericResourceFile::SeekTo(int32_t position, AFFileErrorOffset failure) {
  return mFile.Seek(position, kUUSeekFromStart, nullptr) || ReportError(failure);
}

bool MMGenericResourceFile::ReadVersion(int16_t expected) {
  int16_t version = 0;
  if (!mFile.ReadInt16s(&version, 1)) return ReportError(AFO_BAD_READ);
  return version == expected || ReportError(AFO_BAD_VERSION_NUMBER);
}

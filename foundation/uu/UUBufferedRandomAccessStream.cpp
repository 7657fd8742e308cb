/*
 * Puts one caller buffer in front of a random-access target, used either for reading ahead or for
 * gathering writes, never both at once. A mode field records which; Read and Write pass through
 * Flush when the direction changes, and Flush writes pending data, steps the target back over
 * bytes read ahead but not taken, and returns to idle. The destructor flushes, so pending writes
 * reach the target.
 */
#include "foundation/uu/UUBufferedRandomAccessStream.h"

#include <algorithm>
#include <cstdint>

UUBufferedRandomAccessStream::UUBufferedRandomAccessStream(UURandomAccessStream& target,
                                                           void* buffer, uint32_t size)
    : mTarget(target), mReadBuffer(buffer, size, 0), mWriteBuffer(buffer, size) {}

UUBufferedRandomAccessStream::~UUBufferedRandomAccessStream() { Flush(); }

// The region read ahead is the rest of the target that a position reaches.
bool UUBufferedRandomAccessStream::BeginReading() {
  int32_t position = -1;
  int64_t length = -1;
  // If either the position or the length cannot be learned, the mode stays idle and the read
  // fails.
  if (!mTarget.Tell(&position) || !mTarget.GetLength(&length)) return false;
  // Positions are 32-bit, so the length is capped at INT32_MAX; with length 1000 and position 400
  // at most 600 bytes are read ahead, and none when the position is at or past the end.
  const int64_t reached = std::min<int64_t>(length, INT32_MAX);
  mReadBuffer.Reset(reached > position ? static_cast<uint32_t>(reached - position) : 0);
  mMode = kReading;
  return true;
}

// Switching between reading and writing passes through Flush, so the
// target always stands where the other direction expects it.
bool UUBufferedRandomAccessStream::Read(void* buffer, uint32_t n) {
  if (GetError() != kUUNoError) return false;
  if (mMode == kWriting && !Flush()) return false;
  if (mMode == kIdle && !BeginReading()) return false;
  return mReadBuffer.Read(mTarget, buffer, n);
}

bool UUBufferedRandomAccessStream::Write(const void* buffer, uint32_t n) {
  if (GetError() != kUUNoError) return false;
  if (mMode == kReading && !Flush()) return false;
  mMode = kWriting;
  return mWriteBuffer.Write(mTarget, buffer, n);
}

bool UUBufferedRandomAccessStream::Flush() {
  if (GetError() != kUUNoError) return false;
  if (mMode == kWriting) mWriteBuffer.Flush(mTarget);
  const uint32_t unread = mMode == kReading ? mReadBuffer.Buffered() : 0;
  // With 600 bytes read ahead and 100 taken, 500 are unread, so the target moves back 500 to the
  // logical position.
  if (unread > 0) mTarget.Seek(-static_cast<int32_t>(unread), kUUSeekFromCurrent, nullptr);
  mReadBuffer.Reset(0);
  mMode = kIdle;
  mTarget.Flush();
  // Success is judged from the target's error state after all the steps, not from the individual
  // calls.
  return GetError() == kUUNoError;
}

bool UUBufferedRandomAccessStream::Seek(int32_t offset, int32_t origin, int32_t* newPosition) {
  // Set first, so a caller sees -1 when the flush fails.
  if (newPosition) *newPosition = -1;
  if (!Flush()) return false;
  return mTarget.Seek(offset, origin, newPosition);
}

/*
 * Tell finds the position with a seek of zero from the current place and fails once an error is
 * set. GetLength saves that position, seeks to the end and seeks back, failing if any step does.
 */
#include "foundation/uu/UUSeeker.h"

bool UUSeeker::Tell(int32_t* position) {
  *position = -1;
  if (GetError() != kUUNoError) return false;
  if (!Seek(0, kUUSeekFromCurrent, position)) *position = -1;
  return GetError() == kUUNoError;
}

bool UUSeeker::GetLength(int64_t* length) {
  *length = -1;
  int32_t saved = -1;
  int32_t end = -1;
  if (!Tell(&saved) || !Seek(0, kUUSeekFromEnd, &end) || !Seek(saved, kUUSeekFromStart, nullptr)) {
    return false;
  }
  *length = end;
  return true;
}

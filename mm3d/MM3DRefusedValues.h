#pragma once
// A tally of the values a record refused. While one stands on a thread, a
// value that cannot be right but leaves the record's shape whole (a float
// that is not a finite number, a scale or turn past any the program makes)
// no longer fails the read: the innermost tally counts it, the reader puts
// a harmless value in its place and reads on to the record's end. The one
// who opened the tally then drops what the record held, and whatever comes
// after it still reads. Without a tally every refusal fails the reader.

#include <cstdint>

class UUReader;

class MM3DRefusedValues {
 public:
  MM3DRefusedValues();
  ~MM3DRefusedValues();
  MM3DRefusedValues(const MM3DRefusedValues&) = delete;
  MM3DRefusedValues& operator=(const MM3DRefusedValues&) = delete;

  int32_t Count() const { return mCount; }
  bool Any() const { return mCount > 0; }

  // Refuses a value: true, counted, when a tally stands, so that the read
  // goes on; else the reader's error of data that cannot be right, false.
  static bool Refuse(UUReader& reader);

 private:
  int32_t mCount = 0;
  MM3DRefusedValues* mOuter;
};

// Closes every standing tally for its life. The program's own data read in
// the middle of a record (a model, a path) is no part of that record: a
// value it refuses fails its own read, as anywhere else, and never counts
// as damage of the record around it.
class MM3DRefusedValuesClosed {
 public:
  MM3DRefusedValuesClosed();
  ~MM3DRefusedValuesClosed();
  MM3DRefusedValuesClosed(const MM3DRefusedValuesClosed&) = delete;
  MM3DRefusedValuesClosed& operator=(const MM3DRefusedValuesClosed&) = delete;

 private:
  MM3DRefusedValues* mStanding;
};

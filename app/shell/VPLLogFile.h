#pragma once
// The program's log, made anew at every start in the user's folders base:
// its heading, then what the start found, each line ended by CR LF. A log
// that cannot be made is no reason to stop: its lines are dropped.

#include "foundation/uu/UUDirectory.h"
#include "foundation/uu/UUFile.h"

#include <cstdint>

class VPLLogFile {
 public:
  // Makes the log anew in the folder and writes its heading.
  bool Open(const UUDirectory& folder);
  // Opens the log in the folder to add to what it holds; one not made yet,
  // or grown past 2^31 - 1 bytes, is made anew with its heading.
  bool OpenToAdd(const UUDirectory& folder);
  // Writes the text and CR LF; each part only after the one before it was
  // written.
  bool WriteLine(const char* text);
  void Close() { mFile.Close(); }

 private:
  bool WriteHeading();
  bool WriteBytes(const char* bytes, uint32_t count);

  UUFile mFile;
};

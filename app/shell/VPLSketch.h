#pragma once
// One sketch file: its creation time, a thumbnail and, once the child has
// worked on it, the creation's own record.
//
//   0  int32  creation time, seconds since 1970 UTC
//   4  10     "VPL3Dv1.0" and a NUL
//  14  byte   1 when the creation record follows the thumbnail
//  15  int16  thumbnail width W, height H, bytes per pixel B
//  21  W*H*B  thumbnail rows, top row first, no padding
//      rest   the creation record
//
// All values little-endian. A rewrite builds the whole file anew under a
// temporary name and renames it into place, so a sketch is always its old
// or its new self.

#include "foundation/uu/UUDirectory.h"
#include "foundation/uu/UURandomAccessStream.h"
#include "foundation/uu/UUWriter.h"
#include "mm/drawing/MMBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

// The creation as the sketch sees it: it writes and reads its own record
// in the sketch's stream, reading exactly that record and nothing after.
class VPLSketchCreation {
 public:
  virtual ~VPLSketchCreation() = default;
  virtual bool Write(UURandomAccessStream& stream) = 0;
  virtual bool Read(UURandomAccessStream& stream) = 0;
};

// The header of a sketch file as read from its first 21 bytes.
struct VPLSketchHeader {
  int32_t mCreationTime = 0;
  bool mHasCreation = false;
  int16_t mWidth = 0;
  int16_t mHeight = 0;
  int16_t mBytesPerPixel = 0;
};

// The thumbnail every sketch the program writes holds.
constexpr int32_t kVPLSketchThumbnailSize = 256;
constexpr int32_t kVPLSketchThumbnailBytesPerPixel = 4;
constexpr int32_t kVPLSketchHeaderSize = 21;
constexpr char kVPLSketchSignature[] = "VPL3Dv1.0";
constexpr uint32_t kVPLSketchSignatureSize = sizeof kVPLSketchSignature;

// How far a sketch file's header can be trusted.
enum class VPLSketchHeaderState {
  // Not a sketch, or one whose thumbnail does not fit in the file.
  kRefused,
  // A sketch whose signature or thumbnail sizes were damaged: its
  // thumbnail and record stand where the header read places them, but a
  // read of it is never whole.
  kDamaged,
  kSound,
};

// Reads and checks the header: W and H at least 1, B from 1 to 4 and the
// thumbnail inside the file. It is sound with the signature exactly (case
// and NUL), and damaged when the signature differs in a few bytes or
// stands beside the flag and thumbnail sizes the program writes; foreign
// files match neither. Sizes other than the program's in a file that can
// hold its thumbnail were damaged too: the header then holds the program's
// sizes. The stream is left at the first thumbnail row.
VPLSketchHeaderState VPLReadSketchHeader(UURandomAccessStream& stream, VPLSketchHeader& header);
// Whether the file is listed as a sketch: the 10 bytes at offset 4 are the
// signature, or its header reads as a damaged sketch's; the creation time,
// when asked for, in the same read.
bool VPLIsSketchFile(const UUDirectory& directory, const char* name,
                     int32_t* creationTime = nullptr);
// Whether a name found in a folder is a kept copy of a sketch: "<sketch's
// name>.kept n". The file screen lists none of them and leaves them be.
bool VPLIsKeptSketchName(const char* name);

// The readers of a sketch take its file for one, whatever its header: a
// book lists every file named as its sketches are. Where the header cannot
// be read at all, the thumbnail and the record are read where the program
// writes them, in a file long enough to hold the thumbnail; such a read is
// never whole.
class VPLSketch {
 public:
  // Copies the folder and the name (at most 259 characters) and reads the
  // creation time from the file's first 4 bytes (0 when it cannot).
  VPLSketch(const UUDirectory& directory, const char* fileName);
  // A record for a file whose creation time was just read.
  VPLSketch(const UUDirectory& directory, const char* fileName, int32_t creationTime);

  // Writes the file whole: the creation time, the bitmap as thumbnail and,
  // when given, the creation's record.
  bool Write(VPLSketchCreation* creation, const MMBitmap& thumbnail);
  // Reads the record that follows the thumbnail, also when the flag says
  // there is none; false without touching the creation when no byte
  // follows or the header is damaged. True only when every byte of the
  // file was read: the flag set and the record ending at the file's end.
  bool ReadCreation(VPLSketchCreation& creation) const;
  // Writes the file whole with the creation's record and the thumbnail
  // the file holds (a black one when it holds none that can be read): the
  // save of a program that can draw no picture.
  bool WriteKeepingThumbnail(VPLSketchCreation& creation);
  // The thumbnail that save keeps, over the pixels given: the one the
  // file holds, or a black one of the program's size.
  MMBitmap ThumbnailToKeep(std::vector<uint8_t>& pixels) const;
  // Whether the file is a sound sketch that holds no creation yet: the
  // flag says so and no byte follows the thumbnail.
  bool IsBlank() const;
  // Copies the file's bytes as they are beside it, under the first free
  // kept name: what a damaged file held beyond what could be read stays
  // when the part read is written over it. A file of more than 64 MiB, or
  // one that cannot be opened for reading, is given that name as a second
  // one instead, without a byte read (moved there where no second name can
  // be given). True when there is no file.
  bool Keep() const;
  // Deletes the kept copies of the file: they go with the sketch they
  // stood for, when the family throws it away.
  void RemoveKeptCopies() const;
  // Moves the kept copies, oldest first, beside the file now named name in
  // folder, each under the first free "<name>.kept n"; false when one
  // stayed.
  bool MoveKeptCopies(const UUDirectory& folder, const char* name) const;
  // Writes the file's bytes, whole, to the writer a piece at a time, so
  // that a sketch costs the same memory whatever its size; false when it
  // cannot be read or written, or is longer than a stream reaches
  // (2^31 - 1 bytes), before a byte is read.
  bool CopyTo(UUWriter& writer) const;
  // The thumbnail into a bitmap of the file's width, height and bytes per
  // pixel; false without reading a row when they differ.
  bool ReadThumbnail(MMBitmap& thumbnail) const;

  const UUDirectory& GetDirectory() const { return mDirectory; }
  const char* GetFileName() const { return mFileName; }
  int32_t GetCreationTime() const { return mCreationTime; }
  void SetCreationTime(int32_t time) { mCreationTime = time; }
  // The record now stands for the same file under another folder or name.
  void Rename(const UUDirectory& directory, const char* fileName);

 private:
  // The names of the file's kept copies in its folder.
  std::vector<std::string> KeptCopyNames() const;

  UUDirectory mDirectory;
  char mFileName[kUUPathCapacity] = {};
  int32_t mCreationTime = 0;
};

// Writes a whole sketch file into a stream: time, header, thumbnail rows
// and the creation when given.
bool VPLWriteSketch(UURandomAccessStream& stream, int32_t creationTime, VPLSketchCreation* creation,
                    const MMBitmap& thumbnail);

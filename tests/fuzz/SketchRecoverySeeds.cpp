// Writes the recovery fuzzer's seed corpus: inputs that describe the
// program's own sketch around its whole thumbnail (a blank one and one with
// a record), the same with its header zeroed, scrambled, its signature or
// sizes damaged, and with the thumbnail a byte short.

#include "app/shell/VPLSketch.h"
#include "tests/fuzz/SeedFiles.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void PutLittleEndian(Bytes& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// What the program writes before the thumbnail.
Bytes ProgramHeader(uint8_t flag) {
  Bytes header;
  PutLittleEndian(header, 0x5F000000, 4);
  header.insert(header.end(), kVPLSketchSignature, kVPLSketchSignature + kVPLSketchSignatureSize);
  header.push_back(flag);
  PutLittleEndian(header, kVPLSketchThumbnailSize, 2);
  PutLittleEndian(header, kVPLSketchThumbnailSize, 2);
  PutLittleEndian(header, kVPLSketchThumbnailBytesPerPixel, 2);
  return header;
}

// The input: the bytes the thumbnail lacks, the header and the rest.
Bytes Input(uint8_t lacking, const Bytes& header, const Bytes& rest) {
  Bytes input{lacking};
  input.insert(input.end(), header.begin(), header.end());
  input.insert(input.end(), rest.begin(), rest.end());
  return input;
}

Bytes Changed(Bytes bytes, size_t at, const Bytes& change) {
  for (size_t i = 0; i < change.size() && at + i < bytes.size(); ++i) bytes[at + i] = change[i];
  return bytes;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", arguments[0]);
    return 2;
  }
  const std::string corpus = arguments[1];
  const Bytes record = {3, 0, 0, 0, 1, 2, 3};
  const Bytes header = ProgramHeader(1);
  // A letter of the signature, and the thumbnail's height.
  constexpr size_t kSignatureLetter = 6;
  constexpr size_t kHeightHighByte = 18;
  const Bytes scrambled = {0x91, 0x0E, 0xC4, 0x37, 0x5B, 0xE2, 0x08, 0x7D, 0xA6, 0x13, 0xF0,
                           0x4C, 0x29, 0xB8, 0x66, 0xD1, 0x3A, 0x85, 0x1F, 0xCB, 0x72};
  const bool written =
      WriteSeedFile(corpus, "blank", Input(0, ProgramHeader(0), {})) &&
      WriteSeedFile(corpus, "creation", Input(0, header, record)) &&
      WriteSeedFile(corpus, "zeroed", Input(0, Bytes(header.size(), 0), record)) &&
      WriteSeedFile(corpus, "scrambled", Input(0, scrambled, record)) &&
      WriteSeedFile(corpus, "signature",
                    Input(0, Changed(header, kSignatureLetter, {'X'}), record)) &&
      WriteSeedFile(corpus, "sizes", Input(0, Changed(header, kHeightHighByte, {0x7F}), record)) &&
      WriteSeedFile(corpus, "flag", Input(0, ProgramHeader(0), record)) &&
      WriteSeedFile(corpus, "short", Input(1, header, record));
  return written ? 0 : 1;
}

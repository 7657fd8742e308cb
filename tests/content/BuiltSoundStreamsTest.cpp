// The built sounds that play streamed behind a head reach their sources
// whole: read to the end through the program's loader, with the streaming
// pulse thread filling their rings, each gives the very bytes its subfile
// holds after its envelope.

#include "foundation/af/AFPulseTask.h"
#include "media/sound/MMSoundLoader.h"
#include "media/sound/MMSoundResourceFile.h"
#include "mm/resources/MMGlobalPulseTaskManagers.h"
#include "platform/win32/PathMapping.h"
#include "tests/content/ContentTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace {

using content_fixtures::DataDirectory;

constexpr char kSoundFile[] = "vpl3d.MMA";
// Pieces of the size the mixer asks for, so that the ring wraps many times.
constexpr uint32_t kPiece = 4096;

std::vector<uint8_t> StoredBytes(MMSoundResourceFile& sounds, int16_t item) {
  int32_t offset = 0, size = 0;
  if (!sounds.GetSubfileRange(item, &offset, &size)) return {};
  const int32_t envelope = sounds.GetEnvelopeSize(item);
  std::vector<uint8_t> bytes(static_cast<size_t>(size - envelope));
  std::ifstream in(DataDirectory() / kSoundFile, std::ios::binary);
  in.seekg(offset + envelope);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return in ? bytes : std::vector<uint8_t>();
}

std::vector<uint8_t> StreamedBytes(MMSoundLoader& loader, int16_t item) {
  std::unique_ptr<MMSoundSource> source(loader.CreateSoundSource(item));
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> piece(kPiece);
  while (source != nullptr && !source->AtEnd()) {
    const uint32_t got = source->Read(piece.data(), kPiece, true);
    if (got == 0) break;
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
  }
  return bytes;
}

TEST(BuiltSoundStreamsTest, EveryStreamedSoundReadsToItsEndAsStored) {
  const UUDirectory directory(
      vpl::platform::ToWindowsPath(std::filesystem::absolute(DataDirectory())).c_str());
  AFPulseTaskManager manager;
  manager.Start();
  MMStreamingPulseTaskManager = &manager;
  {
    std::unique_ptr<MMSoundLoader> loader(MMOpenSoundResourceFile(directory, kSoundFile, false));
    MMSoundResourceFile sounds;
    ASSERT_TRUE(loader != nullptr && sounds.Open(directory, kSoundFile, true, true));
    int32_t streamed = 0;
    for (int16_t item = 0; item < sounds.GetSubfileCount(); ++item) {
      if (sounds.GetStreamMode(item) == 0) continue;
      SCOPED_TRACE(item);
      ++streamed;
      const std::vector<uint8_t> stored = StoredBytes(sounds, item);
      ASSERT_FALSE(stored.empty());
      EXPECT_TRUE(StreamedBytes(*loader, item) == stored);
    }
    EXPECT_GT(streamed, 0);
  }
  MMStreamingPulseTaskManager = nullptr;
  manager.Stop();
}

}  // namespace

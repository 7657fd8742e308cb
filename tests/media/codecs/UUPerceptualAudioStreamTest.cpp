/*
 * Checks a stream that decompresses perceptual-audio frames through a small ring over in-memory
 * bytes against a reference decode. SetUp encodes four mono frames twice: once as one stream with
 * per-frame byte sizes, and once frame by frame. The frame-by-frame copy is decoded with
 * concealment off into little-endian PCM bytes. Open builds the ring and stream fresh, and Read
 * and Expected compare the stream's output with slices of that PCM.
 */
#include "media/codecs/UUPerceptualAudioStream.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/uu/UUBufferedInputFromReader.h"
#include "foundation/uu/UUMemory.h"
#include "tests/media/codecs/PerceptualAudioTestSupport.h"

// A namespace of its own: what the codec's namespace brings in stays here.
namespace perceptual_audio_stream_test {

using namespace PerceptualAudioTest;
using namespace UUPerceptualAudio;
using Bytes = std::vector<uint8_t>;

constexpr int kRateCode44100 = 2;
// PCM bytes per frame, so the four frames give 4 * 2048 = 8192 bytes. That is the length Open
// hands the stream and the point Seek clamps to.
constexpr int32_t kMonoFrame = 2048;
constexpr int kFrames = 4;

class UUPerceptualAudioStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Encoder encoder(kCdSampleRate, 1, 0);
    std::vector<FrameData> frames(kFrames);
    // The first frame is silent, so a stream that starts after it decodes
    // the rest as a stream from the start does.
    for (int f = 1; f < kFrames; ++f) {
      // Each later frame gets its own two values, e.g. frame 2 sets q[40] = 5 and q[698] = -30, so
      // a frame decoded in the wrong place would show.
      frames[static_cast<size_t>(f)].channels[0].q[static_cast<size_t>(20 * f)] = 5;
      frames[static_cast<size_t>(f)].channels[0].q[static_cast<size_t>(700 - f)] = -30;
      encoder.ChooseBooks(frames[static_cast<size_t>(f)], 0, 45);
    }
    // mSizes receives each frame's coded byte count, which Open passes on and the tests compare
    // with GetPosition.
    mStream = encoder.EncodeStream(frames, &mSizes);
    std::vector<Bytes> calls;
    for (const FrameData& frame : frames) calls.push_back(encoder.EncodeFrame(frame));
    const Decoded decoded = DecodeCalls(kCdSampleRate, 1, 0, calls, {.frameFlags = kNoConcealment});
    // Low byte first, e.g. the sample -2 (0xFFFE) becomes FE then FF.
    for (int16_t sample : decoded.channels[0]) {
      mPcm.push_back(static_cast<uint8_t>(sample & 0xFF));
      mPcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
    }
  }

  // Replaces mMemory and mRing, which the returned stream reads through, so they stay owned by the
  // fixture rather than the stream.
  std::unique_ptr<DecompressFromBufferedInput> Open(int32_t ringSize) {
    mMemory = std::make_unique<UUMemory>(mStream.data(), static_cast<int32_t>(mStream.size()));
    mRing.assign(static_cast<size_t>(ringSize), 0);
    auto* input = new UUBufferedInputFromRandomAccessStream(*mMemory, mRing.data(), ringSize, 0,
                                                            static_cast<int32_t>(mStream.size()));
    auto stream = std::make_unique<DecompressFromBufferedInput>(
        input, kRateCode44100, false, kFrames * kMonoFrame, mSizes.data());
    EXPECT_TRUE(stream->IsGood());
    return stream;
  }

  // Trims out to the count the stream reports, so a read at the end comes back short or empty.
  Bytes Read(DecompressFromBufferedInput& stream, uint32_t n) {
    Bytes out(n);
    out.resize(stream.Read(out.data(), n, true));
    return out;
  }

  Bytes Expected(size_t from, size_t n) const {
    return Bytes(mPcm.begin() + static_cast<ptrdiff_t>(from),
                 mPcm.begin() + static_cast<ptrdiff_t>(from + n));
  }

  Bytes mStream;
  std::vector<uint16_t> mSizes;
  Bytes mPcm;
  std::unique_ptr<UUMemory> mMemory;
  Bytes mRing;
};

TEST_F(UUPerceptualAudioStreamTest, SmallReadsTakeFromTheFrameBuffer) {
  auto stream = Open(4096);
  EXPECT_EQ(Read(*stream, 100), Expected(0, 100));
  EXPECT_EQ(stream->GetPosition(), mSizes[0]);  // the input is past the first frame
  EXPECT_EQ(Read(*stream, 4096), Expected(100, 4096));
  // Only 8192 - 4196 = 3996 bytes remain, so the 10000-byte request returns just those.
  EXPECT_EQ(Read(*stream, 10000), Expected(4196, mPcm.size() - 4196));
  EXPECT_TRUE(stream->AtEnd());
  EXPECT_EQ(Read(*stream, 10).size(), 0u);
}

TEST_F(UUPerceptualAudioStreamTest, WholeFramesGoStraightToTheReader) {
  auto stream = Open(4096);
  EXPECT_EQ(Read(*stream, 4096), Expected(0, 4096));
  EXPECT_EQ(stream->GetPosition(), mSizes[0] + mSizes[1]);
}

TEST_F(UUPerceptualAudioStreamTest, SeekStartsAtTheFrameAndSkipsIntoIt) {
  auto stream = Open(4096);
  // 3000 falls 952 bytes into the second frame (bytes 2048 to 4095), whose input starts after
  // mSizes[0].
  EXPECT_EQ(stream->Seek(3000), 3000);
  EXPECT_EQ(stream->GetPosition(), mSizes[0]);
  EXPECT_FALSE(stream->AtEnd());
  EXPECT_EQ(Read(*stream, 1000), Expected(3000, 1000));
  EXPECT_EQ(stream->Seek(3000 + 1000), 4000);  // where the stream stands: nothing to do
  EXPECT_EQ(Read(*stream, 200), Expected(4000, 200));
  EXPECT_EQ(stream->Seek(1 << 30), kFrames * kMonoFrame);  // clamped to the end
  EXPECT_TRUE(stream->AtEnd());
}

// A ring smaller than a frame makes the stream gather each frame's bytes.
TEST_F(UUPerceptualAudioStreamTest, FramesSplitAcrossTheInputAreGathered) {
  // A 7-byte ring and 333-byte reads cross both frame and ring boundaries; an empty piece before
  // AtEnd would otherwise loop forever.
  auto stream = Open(7);
  Bytes all;
  while (!stream->AtEnd()) {
    const Bytes piece = Read(*stream, 333);
    ASSERT_FALSE(piece.empty());
    all.insert(all.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(all, mPcm);
}

}  // namespace perceptual_audio_stream_test

/*
 * Tests that VPLMovieWriter turns frames drawn on a surface into a movie file. QuickTime is
 * brought up once for the whole suite, and Export runs Begin, AddTrack, one AddFrame per frame,
 * FinishTrack and Finish in that order, drawing each frame of the pattern just before it is added.
 * The finished movie is checked from outside with ffprobe and ffmpeg for its codec, rate, length,
 * header placement and exact pixels. A missing folder, or a surface that loses its pixels midway,
 * must leave neither the movie nor the working file behind.
 */
#include "app/shell/VPLMovieWriter.h"

#include "platform/quicktime/quicktime.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using shell_test::PatternPixel;
using shell_test::RunCommand;

constexpr int32_t kMovieWidth = 320;
constexpr int32_t kMovieHeight = 240;
constexpr int32_t kMovieFrames = 100;
// 100 frames at 10 a second give the duration=10.000000 that the probe expects.
constexpr int32_t kFrameRate = 10;
constexpr char kMovie[] = "movie.mov";
// A working file in the folder: every test that looks for it expects it gone once Finish has
// returned.
constexpr char kTemporary[] = "tempMovie";

// Draws frame n of the pattern into the surface.
void DrawFrame(MMSurface& surface, int32_t n) {
  surface.BeginDraw();
  MMBitmap image;
  ASSERT_TRUE(surface.GetImageDescription(image));
  for (int32_t y = 0; y < kMovieHeight; ++y) {
    // Each row is reached through GetPixelAddress, so the bitmap's own pitch is kept rather than
    // assuming width times 4.
    auto* row = reinterpret_cast<uint32_t*>(image.GetPixelAddress(0, y));
    // A fourth byte that means nothing: the movie must be opaque anyway.
    for (int32_t x = 0; x < kMovieWidth; ++x) row[x] = PatternPixel(x, y, n) | 0x17000000u;
  }
  surface.EndDraw();
}

// A surface whose pixels can be taken away, as a window's are.
class VanishingSurface : public MMSurface {
 public:
  explicit VanishingSurface(MMSurface& inner) : mInner(inner) {}
  UURect GetRect() const override { return mInner.GetRect(); }
  int32_t GetPixelFormat() const override { return mInner.GetPixelFormat(); }
  // Once mHasPixels is false, this fails whatever the inner surface holds, so AddFrame has nothing
  // to read.
  bool GetImageDescription(MMBitmap& bitmap) const override {
    return mHasPixels && mInner.GetImageDescription(bitmap);
  }
  // Public, so a test can take the pixels away between two frames.
  bool mHasPixels = true;

 private:
  MMSurface& mInner;
};

class VPLMovieWriterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(InitializeQTML(0), noErr); }
  static void TearDownTestSuite() { TerminateQTML(); }

  bool Exists(const char* name) const { return std::filesystem::exists(mScratch.HostPath(name)); }
  // Begin, the track, the frames (stopping at the first failure), the
  // track's end and Finish, as the export runs them.
  bool Export(MMSurface* surface, const UUDirectory& directory, int32_t frames) {
    VPLMovieWriter writer;
    if (writer.Begin(surface, kFrameRate, directory, kMovie) && writer.AddTrack()) {
      for (int32_t n = 0; n < frames; ++n) {
        // Only the fixture's own surface is drawn, so a wrapping surface such as VanishingSurface
        // keeps whatever pixels it already has.
        if (surface == mSurface.Get()) DrawFrame(*surface, n);
        // The first failed frame ends the loop, but FinishTrack and Finish still run, so Finish
        // decides the result.
        if (!writer.AddFrame()) break;
      }
      writer.FinishTrack();
    }
    // Finish is reached even when Begin or AddTrack failed, and its answer is the export's.
    return writer.Finish();
  }

  ScratchDirectory mScratch;
  UUOwned<MMSurface> mSurface = shell_test::PatternSurface(kMovieWidth, kMovieHeight, 0);
};

TEST_F(VPLMovieWriterTest, HundredFramesMakeTenSecondsOfAnimationAtTenFramesASecond) {
  ASSERT_TRUE(Export(mSurface.Get(), mScratch.Directory(), kMovieFrames));
  EXPECT_FALSE(Exists(kTemporary));
  const std::string probe = RunCommand(
      "ffprobe -v error -count_frames -show_entries "
      "stream=codec_name,width,height,nb_read_frames,r_frame_rate,time_base,duration -of "
      "default=noprint_wrappers=1 '" +
      mScratch.HostPath(kMovie) + "'");
  // With time_base 1/600 and 10 frames a second, each frame lasts 60 units, so 100 frames come to
  // 6000 units, or 10 seconds.
  for (const char* line : {"codec_name=qtrle", "width=320", "height=240", "r_frame_rate=10/1",
                           "time_base=1/600", "duration=10.000000", "nb_read_frames=100"}) {
    EXPECT_NE(probe.find(line), std::string::npos) << line << " in\n" << probe;
  }
  // The header comes first, so that players can start before the end.
  std::ifstream file(mScratch.HostPath(kMovie), std::ios::binary);
  // The moov atom must lie within the file's first 64 bytes, ahead of the frame data.
  std::string start(64, '\0');
  file.read(start.data(), 64);
  EXPECT_NE(start.find("moov"), std::string::npos);
}

TEST_F(VPLMovieWriterTest, EveryFrameDecodesToItsSourceExactly) {
  ASSERT_TRUE(Export(mSurface.Get(), mScratch.Directory(), kMovieFrames));
  const std::string decoded = RunCommand("ffmpeg -v error -i '" + mScratch.HostPath(kMovie) +
                                         "' -f rawvideo -pix_fmt bgra - 2>/dev/null");
  // 320 × 240 pixels × 4 bytes × 100 frames give 30,720,000 bytes of BGRA.
  ASSERT_EQ(decoded.size(), size_t{kMovieWidth} * kMovieHeight * 4 * kMovieFrames);
  int mismatches = 0;
  for (int32_t n = 0; n < kMovieFrames; ++n) {
    for (int32_t y = 0; y < kMovieHeight; ++y) {
      for (int32_t x = 0; x < kMovieWidth; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(
            &decoded[((static_cast<size_t>(n) * kMovieHeight + static_cast<size_t>(y)) *
                          kMovieWidth +
                      static_cast<size_t>(x)) *
                     4]);
        // The bytes B, G, R, A are packed low to high, giving the same 0xAARRGGBB layout that
        // PatternPixel uses.
        const uint32_t pixel = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24);
        // The decoded alpha must be 0xFF even though DrawFrame wrote 0x17, so this also checks
        // that the movie is opaque.
        mismatches += pixel != (PatternPixel(x, y, n) | 0xFF000000u) ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(VPLMovieWriterTest, MissingFolderFailsAtBeginAndFinishTouchesNoFile) {
  UUDirectory missing;
  // The path ends in a backslash, as a folder's Windows path does.
  missing.Set((std::string(mScratch.Directory().Text()) + "missing\\").c_str());
  VPLMovieWriter writer;
  EXPECT_FALSE(writer.Begin(mSurface.Get(), kFrameRate, missing, kMovie));
  EXPECT_FALSE(writer.Finish());
  // HostPath("") is the scratch folder itself: it stays empty only if the failed Begin made
  // neither the movie nor the working file.
  EXPECT_TRUE(std::filesystem::is_empty(mScratch.HostPath("")));
}

TEST_F(VPLMovieWriterTest, AnEarlierTemporaryMovieIsReplacedAndThenGone) {
  // A stale file is left under the working name for the export to meet.
  std::ofstream(mScratch.HostPath(kTemporary)) << "an old temporary movie";
  ASSERT_TRUE(Export(mSurface.Get(), mScratch.Directory(), 3));
  EXPECT_FALSE(Exists(kTemporary));
  EXPECT_TRUE(Exists(kMovie));
}

TEST_F(VPLMovieWriterTest, AFrameWithoutPixelsFailsAndLeavesNoFile) {
  VanishingSurface surface(*mSurface);
  VPLMovieWriter writer;
  ASSERT_TRUE(writer.Begin(&surface, kFrameRate, mScratch.Directory(), kMovie));
  ASSERT_TRUE(writer.AddTrack());
  EXPECT_TRUE(writer.AddFrame());
  surface.mHasPixels = false;
  // The first frame was read; with the pixels gone, the second must fail.
  EXPECT_FALSE(writer.AddFrame());
  writer.FinishTrack();
  EXPECT_FALSE(writer.Finish());
  EXPECT_FALSE(Exists(kMovie));
  EXPECT_FALSE(Exists(kTemporary));
}

}  // namespace

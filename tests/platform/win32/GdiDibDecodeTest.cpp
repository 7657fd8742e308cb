// Every kind of BMP the platform decodes, drawn with StretchDIBits, equals
// what an independent decoder (ffmpeg) makes of the same file.
#include "platform/win32/gdi.h"
#include "tests/platform/win32/GdiTestPixels.h"
#include "tests/support/BmpFixtures.h"
#include "tests/support/HostFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bmp_fixtures::BmpFixture;

// Reads an unsigned little-endian value of `bytes` bytes (1 to 4) starting at `at`, taking the
// highest byte first and shifting it up. For example, the bytes 0x36 0x00 0x00 0x00 at offset 10
// give 54. The caller must keep at + bytes within b.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<size_t>(i)];
  return value;
}

// The check passes when the shell command exits with status 0. Its output is thrown away.
bool HaveFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

class GdiDibDecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test skips before any directory is made, so TearDown finds mDirectory empty and removes
    // nothing.
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    std::string pattern = (std::filesystem::temp_directory_path() / "vpldibXXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so after the call `pattern` holds the name of the
    // directory it made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDirectory = pattern;
  }
  void TearDown() override {
    if (!mDirectory.empty()) fs::remove_all(mDirectory);
  }

  // Every picture as ffmpeg decodes it, in one run: red, green, blue per
  // pixel, top row first; empty for a picture it could not decode.
  std::vector<std::vector<uint8_t>> References(const std::vector<BmpFixture>& fixtures) {
    std::string command = "ffmpeg -v error -y";
    for (const BmpFixture& fixture : fixtures) {
      const fs::path in = mDirectory / fixture.mName;
      // Each fixture is written under its own name, so the names must differ or a later fixture
      // overwrites an earlier one.
      std::ofstream(in, std::ios::binary)
          .write(reinterpret_cast<const char*>(fixture.mBytes.data()),
                 static_cast<std::streamsize>(fixture.mBytes.size()));
      command += " -i '" + in.string() + "'";
    }
    // Output i takes input i through -map i, which keeps the references in the same order as the
    // fixtures.
    for (size_t i = 0; i < fixtures.size(); ++i) {
      command += " -map " + std::to_string(i) + " -f rawvideo -pix_fmt rgb24 '" +
                 (mDirectory / (fixtures[i].mName + ".rgb")).string() + "'";
    }
    std::vector<std::vector<uint8_t>> references(fixtures.size());
    // A single undecodable input fails the whole run. Every reference is then left empty, and the
    // size assertion stops the test at the first fixture.
    if (std::system(command.c_str()) != 0) return references;
    for (size_t i = 0; i < fixtures.size(); ++i) {
      references[i] = vpl::test::ReadHostBytes(mDirectory / (fixtures[i].mName + ".rgb"));
    }
    return references;
  }

  fs::path mDirectory;
};

// The picture as StretchDIBits draws it into a 32-bit top-down section.
std::vector<uint8_t> Decoded(const BmpFixture& fixture, int32_t width, int32_t height) {
  const std::vector<uint8_t>& b = fixture.mBytes;
  // The negative height makes the section top-down, so y = 0 is the top row, matching ffmpeg's
  // top-first output.
  vpl::test::DibCanvas canvas(width, -height, 32);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(b.data() + 14);
  // StretchDIBits returns the number of lines drawn. Any other count returns an empty vector,
  // which cannot equal a non-empty reference.
  if (StretchDIBits(canvas.dc(), 0, 0, width, height, 0, 0, width, height, b.data() + Le(b, 10, 4),
                    info, DIB_RGB_COLORS, SRCCOPY) != height) {
    return {};
  }
  std::vector<uint8_t> rgb;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const COLORREF c = canvas.At(x, y);
      rgb.insert(rgb.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  return rgb;
}

TEST_F(GdiDibDecodeTest, EveryKindDecodesAsAnIndependentDecoderDoes) {
  const std::vector<BmpFixture> fixtures = bmp_fixtures::AllBmpFixtures();
  const std::vector<std::vector<uint8_t>> references = References(fixtures);
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const std::vector<uint8_t>& b = fixtures[i].mBytes;
    // A header size of 12 marks the core header, which holds 16-bit width and height at bytes 18
    // and 20. Larger headers hold a 32-bit width at 18 and a 32-bit height at 22.
    const bool core = Le(b, 14, 4) == 12;
    const auto width = static_cast<int32_t>(core ? Le(b, 18, 2) : Le(b, 18, 4));
    const auto signedHeight = static_cast<int32_t>(core ? Le(b, 20, 2) : Le(b, 22, 4));
    // A negative height marks a top-down file, so only its magnitude counts rows; -6 gives 6.
    const int32_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    // For a 13×5 picture the reference must hold 13 × 5 × 3 = 195 bytes.
    ASSERT_EQ(references[i].size(), static_cast<size_t>(width * height * 3)) << fixtures[i].mName;
    EXPECT_EQ(Decoded(fixtures[i], width, height), references[i]) << fixtures[i].mName;
  }
}

}  // namespace

#pragma once
// BMP files of every form the picture reader takes, at any size: 1-, 4- and
// 8-bit indexes, 8- and 4-bit run-length streams of runs, of literal
// strings, and of both with deltas along and across lines, 16-bit 5-5-5,
// 5-6-5 and 4-4-4 (after a 56-byte header), 24 and 32 bits, 32 bits with
// masks of 8 and of 10 bits, after a 40- and a 124-byte header,
// the 12-byte core header, the 108- and 124-byte headers, top-down rows;
// and run-length streams that a damaged file holds: codes past the line's
// end, the end mark long before the top line, an image size that ends the
// stream halfway. Run-length streams are drawn from a seed, so that a file
// of any size is the same at every run.

#include "tests/support/BmpFixtures.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace bmp_fixtures {

struct RleRecipe {
  int mBits = 8;
  bool mRuns = true;
  bool mLiterals = true;
  bool mDeltas = false;
  // Damage.
  bool mPastTheEdge = false;
  bool mEarlyEndMark = false;
  bool mCutShort = false;
};

// Writes the codes of a stream, each drawn from the seed.
class RleWriter {
 public:
  RleWriter(const RleRecipe& recipe, int width, int height)
      : mRecipe(recipe), mWidth(width), mHeight(height) {}

  std::vector<uint8_t> Stream() {
    // The end mark of a damaged stream comes after a third of its lines.
    const int lines = mRecipe.mEarlyEndMark ? mHeight / 3 : mHeight;
    // Codes past the edge go a quarter of the width past it.
    const int end = mRecipe.mPastTheEdge ? mWidth + mWidth / 4 + 1 : mWidth;
    while (mY < lines) {
      Line(end);
      Put({0, 0});
      mX = 0;
      ++mY;
    }
    Put({0, 1});
    return mStream;
  }

 private:
  uint32_t Next(uint32_t bound) {
    mSeed = mSeed * 1664525u + 1013904223u;
    return (mSeed >> 8) % bound;
  }
  void Put(std::initializer_list<uint8_t> bytes) {
    mStream.insert(mStream.end(), bytes.begin(), bytes.end());
  }

  void Line(int end) {
    while (mX < end && mY < mHeight) {
      const int left = std::min(255, end - mX);
      const uint32_t kind = Next(3);
      if (kind == 0 && mRecipe.mDeltas) {
        Delta(left);
      } else if ((kind == 1 || !mRecipe.mRuns) && mRecipe.mLiterals && left >= 3) {
        Literal(3 + static_cast<int>(Next(static_cast<uint32_t>(left - 2))));
      } else {
        // Runs are short, as a drawing's are.
        const int count = 1 + static_cast<int>(Next(static_cast<uint32_t>(std::min(left, 32))));
        Put({static_cast<uint8_t>(count), static_cast<uint8_t>(Next(256))});
        mX += count;
      }
    }
  }

  // Along the line, and now and then across up to 20 lines.
  void Delta(int left) {
    const int dx = static_cast<int>(Next(static_cast<uint32_t>(std::min(left, 32))));
    int dy = Next(4) == 0 ? 1 + static_cast<int>(Next(20)) : 0;
    if (mY + dy >= mHeight) dy = 0;
    Put({0, 2, static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)});
    mX += dx;
    mY += dy;
  }

  void Literal(int count) {
    Put({0, static_cast<uint8_t>(count)});
    const int bytes = mRecipe.mBits == 8 ? count : (count + 1) / 2;
    for (int i = 0; i < bytes; ++i) mStream.push_back(static_cast<uint8_t>(Next(256)));
    if (bytes % 2 == 1) mStream.push_back(0);
    mX += count;
  }

  RleRecipe mRecipe;
  int mWidth;
  int mHeight;
  int mX = 0;
  int mY = 0;
  uint32_t mSeed = 1;
  std::vector<uint8_t> mStream;
};

inline BmpFixture RleFileOf(const std::string& name, const RleRecipe& recipe, int width,
                            int height) {
  const std::vector<uint8_t> stream = RleWriter(recipe, width, height).Stream();
  const auto size = static_cast<uint32_t>(stream.size());
  InfoFields f{.mWidth = width,
               .mHeight = height,
               .mBits = static_cast<uint16_t>(recipe.mBits),
               .mCompression = recipe.mBits == 8 ? 1u : 2u,
               .mImageSize = recipe.mCutShort ? size / 2 : size};
  return {name, BmpFile(InfoHeader(f), ColorTable(1 << recipe.mBits, 4), stream)};
}

inline BmpFixture TopDownIndexedFile(const std::string& name, int bits, int width, int height) {
  InfoFields f{.mWidth = width, .mHeight = -height, .mBits = static_cast<uint16_t>(bits)};
  return {name, BmpFile(InfoHeader(f), ColorTable(1 << bits, 4),
                        IndexRows(PatternGrid(width, height, 1 << bits), bits, true))};
}

struct BmpForm {
  std::string mName;
  // The file of the form at a size.
  std::function<BmpFixture(int width, int height)> mMake;
};

inline std::vector<BmpForm> EveryBmpForm() {
  constexpr uint32_t kV3 = 56, kV4 = 108, kV5 = 124, kCore = 12, kBitFields = 3;
  const auto indexed = [](int bits, uint32_t header = 40) {
    return [=](int w, int h) { return IndexedFile("indexed.bmp", bits, w, h, header); };
  };
  const auto direct = [](int bits, uint32_t header = 40, uint32_t compression = 0,
                         std::vector<uint32_t> masks = {}) {
    return [=](int w, int h) {
      return DirectFile("direct.bmp", bits, w, h, header, compression, masks);
    };
  };
  const auto topDown = [](int bits) {
    return [=](int w, int h) { return DirectFile("topdown.bmp", bits, w, -h); };
  };
  const auto rle = [](RleRecipe recipe) {
    return [=](int w, int h) { return RleFileOf("rle.bmp", recipe, w, h); };
  };
  return {
      {"indexed1", indexed(1)},
      {"indexed4", indexed(4)},
      {"indexed8", indexed(8)},
      {"core1", indexed(1, kCore)},
      {"core4", indexed(4, kCore)},
      {"core8", indexed(8, kCore)},
      {"v5indexed8", indexed(8, kV5)},
      {"topdown1", [](int w, int h) { return TopDownIndexedFile("topdown.bmp", 1, w, h); }},
      {"topdown4", [](int w, int h) { return TopDownIndexedFile("topdown.bmp", 4, w, h); }},
      {"topdown8", [](int w, int h) { return TopDownIndexedFile("topdown.bmp", 8, w, h); }},
      {"rle8_runs", rle({.mBits = 8, .mLiterals = false})},
      {"rle8_literals", rle({.mBits = 8, .mRuns = false})},
      {"rle8_deltas", rle({.mBits = 8, .mDeltas = true})},
      {"rle4_runs", rle({.mBits = 4, .mLiterals = false})},
      {"rle4_literals", rle({.mBits = 4, .mRuns = false})},
      {"rle4_deltas", rle({.mBits = 4, .mDeltas = true})},
      {"rle8_past_the_edge", rle({.mBits = 8, .mDeltas = true, .mPastTheEdge = true})},
      {"rle4_past_the_edge", rle({.mBits = 4, .mDeltas = true, .mPastTheEdge = true})},
      {"rle8_early_end_mark", rle({.mBits = 8, .mDeltas = true, .mEarlyEndMark = true})},
      {"rle4_early_end_mark", rle({.mBits = 4, .mDeltas = true, .mEarlyEndMark = true})},
      {"rle8_cut_short", rle({.mBits = 8, .mDeltas = true, .mCutShort = true})},
      {"rle4_cut_short", rle({.mBits = 4, .mDeltas = true, .mCutShort = true})},
      {"rgb555", direct(16)},
      {"rgb565", direct(16, 40, kBitFields, {0xF800, 0x07E0, 0x001F})},
      {"v4rgb565", direct(16, kV4, kBitFields, {0xF800, 0x07E0, 0x001F})},
      {"rgb24", direct(24)},
      {"core24", direct(24, kCore)},
      {"rgb32", direct(32)},
      {"rgb32_masks", direct(32, 40, kBitFields, {0xFF0000, 0xFF00, 0xFF})},
      {"v5rgb32_masks", direct(32, kV5, kBitFields, {0xFF0000, 0xFF00, 0xFF})},
      {"rgb32_ten_bit_masks", direct(32, 40, kBitFields, {0x3FF00000, 0xFFC00, 0x3FF})},
      {"v3rgb444", direct(16, kV3, kBitFields, {0xF00, 0xF0, 0xF})},
      {"topdown16", topDown(16)},
      {"topdown24", topDown(24)},
      {"topdown32", topDown(32)},
  };
}

}  // namespace bmp_fixtures

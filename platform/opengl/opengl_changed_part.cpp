/*
 * Finds the smallest rectangle of a part whose pixels differ from those given last time for the
 * same part, and keeps each call's pixels for the next comparison; Forget makes the next call
 * answer the whole part.
 */
#include "platform/opengl/OpenGLChangedPart.h"

#include <algorithm>
#include <cstddef>

namespace vpl::platform {
namespace {

struct Span {
  int first = 0;
  int end = 0;
};

// The columns of a row that differ, empty when none do.
Span DifferingColumns(const uint32_t* was, const uint32_t* now, int width) {
  int first = 0;
  while (first < width && was[first] == now[first]) ++first;
  int end = width;
  while (end > first && was[end - 1] == now[end - 1]) --end;
  return Span{first, end};
}

}  // namespace

PixelRect ChangedPart::Of(const PixelRect& part, std::vector<uint32_t>& pixels) {
  const bool kept = part == mPart && mPixels.size() == pixels.size();
  mPart = part;
  // After the swap, the caller's vector holds the previous pixels, which the loop compares with.
  mPixels.swap(pixels);
  if (!kept) return part;
  // Both spans start inverted so the first differing row sets them; if no row differs, rows stays
  // empty.
  Span columns{part.w, 0};
  Span rows{part.h, 0};
  for (int y = 0; y < part.h; ++y) {
    const ptrdiff_t row = ptrdiff_t{y} * part.w;
    const Span differing = DifferingColumns(pixels.data() + row, mPixels.data() + row, part.w);
    if (differing.first == differing.end) continue;
    columns = Span{std::min(columns.first, differing.first), std::max(columns.end, differing.end)};
    rows = Span{std::min(rows.first, y), y + 1};
  }
  if (rows.first >= rows.end) return PixelRect{part.x, part.y, 0, 0};
  return PixelRect{part.x + columns.first, part.y + rows.first, columns.end - columns.first,
                   rows.end - rows.first};
}

void ChangedPart::Forget() {
  mPart = PixelRect{};
  mPixels.clear();
}

}  // namespace vpl::platform

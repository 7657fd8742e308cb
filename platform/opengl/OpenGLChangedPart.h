#pragma once
// Internal to the platform layer: what a new picture of a part of a
// window's framebuffer changed since the part was last shown, so that a
// step that turns a small shape in a larger part scales and sends only
// the shape's pixels: scaling is what grows with the screen in a step's
// cost when a machine draws in software.

#include <cstdint>
#include <vector>

namespace vpl::platform {

// A rectangle of a framebuffer's pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

class ChangedPart {
 public:
  // The smallest rectangle of the part whose pixels (rows of the part's
  // width) differ from those kept for the same part; the whole part when
  // none are kept for it, and an empty rectangle when nothing changed. The
  // pixels are kept for the next picture of the part, and the vector takes
  // those kept before, to be filled again without a new allocation.
  PixelRect Of(const PixelRect& part, std::vector<uint32_t>& pixels);
  // After anything but this part was shown: the next picture shows whole.
  void Forget();

 private:
  PixelRect mPart{};
  std::vector<uint32_t> mPixels;
};

}  // namespace vpl::platform

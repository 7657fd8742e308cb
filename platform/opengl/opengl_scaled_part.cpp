#include "platform/opengl/OpenGLScaledPart.h"

#include <algorithm>
#include <cstdint>

namespace vpl::platform {

// A filtered sample mixes the two framebuffer pixels nearest to it, so a
// shown pixel just beyond the part's scaled edge still takes some of the
// part's edge pixel: the part is widened by a framebuffer pixel each way
// before scaling.
PixelRun ShownRun(PixelRun part, int length, PixelRun area) {
  const int64_t first = int64_t{std::max(part.first - 1, 0)} * area.count / length;
  const int64_t last =
      (std::min<int64_t>(int64_t{part.first} + part.count + 1, length) * area.count + length - 1) /
      length;
  return PixelRun{area.first + static_cast<int>(first), static_cast<int>(last - first)};
}

}  // namespace vpl::platform

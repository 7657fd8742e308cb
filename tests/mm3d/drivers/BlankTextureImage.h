#pragma once
// A texture image of the size asked, its pixels zero: for the tests that
// count and place textures rather than look at them.

#include "mm3d/drivers/MM3DDriverTextureImage.h"

#include <cstdint>
#include <memory>

namespace vpl::test {

inline MM3DDriverTextureImage BlankTextureImage(int32_t width, int32_t height) {
  return MM3DDriverTextureImage(
      width, height,
      std::make_unique<uint8_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4), 1);
}

}  // namespace vpl::test

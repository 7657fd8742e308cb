#pragma once
// The pixel format the tests ask of a window they draw into with GL.

#include "platform/opengl/opengl.h"

namespace vpl::test {

inline constexpr DWORD kGLPixelFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;

}  // namespace vpl::test

#pragma once
// Internal to the platform layer: where a part of a window's framebuffer
// shows once the framebuffer's picture is scaled into an area of the
// window, so that a frame that changed only that part shows only those
// pixels. Each axis is scaled alike, and on its own.

namespace vpl::platform {

// A run of pixels along one axis: the first, and how many.
struct PixelRun {
  int first = 0;
  int count = 0;
};

// The pixels of the area that show the part of a framebuffer `length`
// pixels long, scaled into the area with linear filtering: every shown
// pixel whose filtered sample reaches into the part.
PixelRun ShownRun(PixelRun part, int length, PixelRun area);

}  // namespace vpl::platform

#pragma once
// The one EXIF tag the picture reader honours: how the camera was held, so
// that a phone's portrait photo is shown upright.

#include <cstddef>
#include <cstdint>

// The orientation (1 to 8, as the tag numbers them) that an APP1 segment's
// payload names; 1 for a payload that is not EXIF, names none, or names
// one outside 1 to 8 or outside its bytes.
int VPLReadExifOrientation(const uint8_t* payload, size_t length);

/*
 * Stores a colour as four floats in R, G, B, A order. Reading refuses values that are not finite
 * numbers through ReadFiniteFloats. MM3DPackedColor turns each float into a byte by scaling it by
 * 255 and truncating.
 */
#include "mm3d/MM3DColor.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DMathFunctions.h"

#include <initializer_list>

bool MM3DColor::Write(UUWriter& writer) const {
  for (const float* component : {&mR, &mG, &mB, &mA}) {
    if (!writer.WriteFloats(component, 1)) return false;
  }
  return true;
}

bool MM3DColor::Read(UUReader& reader) {
  for (float* component : {&mR, &mG, &mB, &mA}) {
    float value = 0.0f;
    // Each component is stored only once its own read succeeds, so a failure partway keeps the
    // earlier components updated and the later ones as they were.
    if (!MM3DDatabase::ReadFiniteFloats(reader, &value, 1)) return false;
    *component = value;
  }
  return true;
}

namespace {

uint8_t PackComponent(float component) {
  // Truncates rather than rounds: 1.0 gives 255, and 0.5 gives 127.5, which becomes 127.
  return static_cast<uint8_t>(MM3DTruncate(component * 255.0f));
}

}  // namespace

void MM3DPackedColor::SetFromColor(const MM3DColor& color) {
  mR = PackComponent(color.mR);
  mG = PackComponent(color.mG);
  mB = PackComponent(color.mB);
  mA = PackComponent(color.mA);
}

/*
 * Applies a texture placement (repeat, offset and rotation) to the first texture-coordinate set of
 * vertex arrays. The result goes into one process-wide scratch array, and the arrays are pointed
 * at it. Write and Read store the reference through MM3DDatabase and then the five values, both in
 * the same fixed order. The generated coordinates stay valid only until the next Generate call
 * grows or rewrites the scratch.
 */
#include "mm3d/MM3DTexturePlacement.h"

#include "foundation/uu/UUGrowableArray.h"
#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DIndexedMeshVertexData.h"

#include <cmath>
#include <memory>

namespace {

// One coordinate pair per vertex; freed at process exit, after every
// application's pool is gone.
UUGrowableArray<MM3DTextureCoordinate>& CoordinateScratch() {
  static UUGrowableArray<MM3DTextureCoordinate> scratch(ALBlockSource::ProcessWide());
  return scratch;
}

}  // namespace

MM3DTexturePlacement::~MM3DTexturePlacement() {
  MM3DDatabase::ForgetReference(this, mReferenceIndex);
}

bool MM3DTexturePlacement::Write(UUWriter& writer) const {
  const float values[kValueCount] = {mRepeatU, mRepeatV, mOffsetU, mOffsetV, mRotation};
  return MM3DDatabase::SaveReference(writer, this) && writer.WriteFloats(values, kValueCount);
}

bool MM3DTexturePlacement::Read(UUReader& reader) {
  float values[kValueCount] = {};
  // The fields change only after both reads succeed, so a failing read leaves the placement values
  // as they were.
  if (!MM3DDatabase::LoadReference(reader, this, &mReferenceIndex) ||
      !MM3DDatabase::ReadFiniteFloats(reader, values, kValueCount)) {
    return false;
  }
  mRepeatU = values[0];
  mRepeatV = values[1];
  mOffsetU = values[2];
  mOffsetV = values[3];
  mRotation = values[4];
  return true;
}

void MM3DTexturePlacement::Generate(MM3DVertexArrays& arrays) const {
  if (arrays.mTextureCoordinates0 == nullptr) return;
  // Worked example: rotation π/2 gives c 0 and s -1. With turnFirst and repeat 1, the coordinate
  // (1, 0.5) becomes (0.5, 1).
  const float c = std::cos(-mRotation);
  const float s = std::sin(-mRotation);
  UUGrowableArray<MM3DTextureCoordinate>& scratch = CoordinateScratch();
  const int32_t count = arrays.mVertexCount;
  // The scratch only grows, so a later call with fewer vertices reuses it. Each element is read
  // into u and v before out[i] is written, so the pass also works when the input already is this
  // scratch.
  if (scratch.Count() < count) {
    scratch.Insert(scratch.Count(), count - scratch.Count(), MM3DTextureCoordinate{0.0f, 0.0f});
  }
  const MM3DTextureCoordinate* in = arrays.mTextureCoordinates0;
  MM3DTextureCoordinate* out = scratch.Begin();
  // Without offset and with an even repeat the texture turns about its
  // centre before it is scaled; otherwise scaling and offset come first.
  const bool turnFirst = mOffsetU == 0.0f && mOffsetV == 0.0f && mRepeatU == mRepeatV;
  for (int32_t i = 0; i < arrays.mVertexCount; ++i) {
    const float u = in[i].mU;
    const float v = in[i].mV;
    if (turnFirst) {
      const float a = u - 0.5f;
      const float b = v - 0.5f;
      out[i].mU = mRepeatU * (a * c + b * s + 0.5f);
      out[i].mV = mRepeatV * (b * c - a * s + 0.5f);
    } else {
      const float a = mRepeatU * u + mOffsetU - 0.5f;
      const float b = mRepeatV * v + mOffsetV - 0.5f;
      out[i].mU = a * c + b * s + 0.5f;
      out[i].mV = b * c - a * s + 0.5f;
    }
  }
  arrays.mTextureCoordinates0 = scratch.Count() == 0 ? nullptr : scratch.Begin();
}

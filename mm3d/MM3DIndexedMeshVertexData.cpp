/*
 * Stores an indexed mesh's vertices: 16-bit indices, positions, optional per-vertex normals and
 * colors, and up to kTextureCoordinateSetCount sets of texture coordinates. Write emits each array
 * as a count followed by its elements. Read checks each count against the position count before
 * reading: indices must come in multiples of three and be in range, and each optional array must
 * be empty or hold one element per vertex. FindVertex scans for an exact match, and AddVertex
 * appends a vertex along with an index to it. MM3DVertexArrays exposes raw pointers into the
 * arrays, null for empty ones.
 */
#include "mm3d/MM3DIndexedMeshVertexData.h"

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DReadArray.h"

#include <algorithm>
#include <cstdint>

#include <emmintrin.h>

namespace {

template <typename T>
const T* DataOrNull(const UUGrowableArray<T>& array) {
  // An empty array gives null rather than its Begin pointer.
  return array.Count() == 0 ? nullptr : array.Begin();
}

template <typename T>
void Clear(UUGrowableArray<T>& array) {
  // Compact is called separately where the storage should be freed too.
  array.EraseRange(0, array.Count());
}

bool ReadCount(UUReader& reader, int32_t& count) { return reader.ReadInt32s(&count, 1); }

// The largest of the indices (there is at least one), eight at a time:
// biased by 0x8000, the signed 16-bit maximum orders them as unsigned.
int32_t LargestIndex(const UUGrowableArray<uint16_t>& indices) {
  const uint16_t* index = indices.Begin();
  const uint16_t* const end = indices.End();
  const __m128i bias = _mm_set1_epi16(INT16_MIN);
  // Starting at the bias means every lane begins at index 0 once the bias is removed.
  __m128i largest = bias;
  for (; end - index >= 8; index += 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index));
    largest = _mm_max_epi16(largest, _mm_xor_si128(eight, bias));
  }
  uint16_t lanes[8];
  // XOR with the bias again undoes it, leaving each lane the largest index seen in its column.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(largest, bias));
  // With fewer than eight indices, the loop never ran and every lane is 0, so the tail decides.
  // For {4, 9, 2}, the result is 9.
  uint16_t result = *std::max_element(lanes, lanes + 8);
  for (; index != end; ++index) result = std::max(result, *index);
  return result;
}

// A per-vertex array is empty or has one element per vertex.
bool IsPerVertexCount(int32_t count, int32_t vertexCount) {
  // For example, with 10 vertices, counts 0 and 10 pass and 5 fails.
  return count == 0 || count == vertexCount;
}

// The count, then the elements' floats in one call, as the reader takes
// them: each element is packed floats, the first one named.
template <typename T>
bool WriteFloatArray(UUWriter& writer, const UUGrowableArray<T>& array, float T::*first) {
  static_assert(sizeof(T) % sizeof(float) == 0);
  // For example, an element of four floats with 10 elements writes 40 floats in one call.
  constexpr auto kFloatsEach = static_cast<uint32_t>(sizeof(T) / sizeof(float));
  const int32_t count = array.Count();
  if (!writer.WriteInt32s(&count, 1)) return false;
  // An empty array writes only its count.
  return count == 0 ||
         writer.WriteFloats(&(array.Begin()->*first), kFloatsEach * static_cast<uint32_t>(count));
}

}  // namespace

bool MM3DIndexedMeshVertexData::Write(UUWriter& writer) const {
  int32_t indexCount = mIndices.Count();
  if (!writer.WriteInt32s(&indexCount, 1)) return false;
  if (indexCount > 0 && !writer.WriteInt16s(mIndices.Begin(), static_cast<uint32_t>(indexCount))) {
    return false;
  }

  if (!WriteFloatArray(writer, mPositions, &MM3DVector::mX) ||
      !WriteFloatArray(writer, mNormals, &MM3DVector::mX)) {
    return false;
  }
  int32_t colorCount = mColors.Count();
  if (!writer.WriteInt32s(&colorCount, 1)) return false;
  // Each color is written as four bytes.
  if (colorCount > 0 && !writer.Write(mColors.Begin(), 4 * static_cast<uint32_t>(colorCount))) {
    return false;
  }
  int32_t setCount = 0;
  // Counts the leading non-empty sets. With sets 0 and 1 filled, the count is 2, and no set after
  // the first empty one is written.
  while (setCount < kTextureCoordinateSetCount && mTextureCoordinates[setCount].Count() > 0) {
    ++setCount;
  }
  if (!writer.WriteInt32s(&setCount, 1)) return false;
  for (int32_t set = 0; set < setCount; ++set) {
    if (!WriteFloatArray(writer, mTextureCoordinates[set], &MM3DTextureCoordinate::mU)) {
      return false;
    }
  }
  return true;
}

bool MM3DIndexedMeshVertexData::Read(UUReader& reader) {
  int32_t indexCount = 0;
  // For example, a count of 6 passes and 7 fails, since indices describe whole triangles.
  if (!ReadCount(reader, indexCount) || indexCount < 0 || indexCount % 3 != 0) return false;
  // The indices go into a local array first, so mIndices is unchanged if the count or range check
  // fails.
  UUGrowableArray<uint16_t> indices;
  if (!MM3DReadArray(indices, indexCount, [&reader](uint16_t* first, int32_t n) {
        return reader.ReadInt16s(first, static_cast<uint32_t>(n));
      })) {
    return false;
  }
  int32_t positionCount = 0;
  if (!ReadCount(reader, positionCount) || positionCount < 0 || positionCount > kMaxVertexCount) {
    return false;
  }
  // The indices are checked before the positions are read. With 4 positions, an index of 4 fails.
  if (indices.Count() > 0 && LargestIndex(indices) >= positionCount) return false;
  mIndices.Swap(indices);
  if (!MM3DReadVectors(reader, mPositions, positionCount)) return false;
  int32_t normalCount = 0;
  if (!ReadCount(reader, normalCount) || !IsPerVertexCount(normalCount, positionCount) ||
      !MM3DReadVectors(reader, mNormals, normalCount)) {
    return false;
  }
  int32_t colorCount = 0;
  if (!ReadCount(reader, colorCount) || !IsPerVertexCount(colorCount, positionCount) ||
      !MM3DReadArray(mColors, colorCount, [&reader](MM3DPackedColor* first, int32_t n) {
        return reader.Read(first, 4 * static_cast<uint32_t>(n));
      })) {
    return false;
  }
  int32_t setCount = 0;
  // Only 0 to kTextureCoordinateSetCount sets are accepted.
  if (!ReadCount(reader, setCount) || setCount < 0 || setCount > kTextureCoordinateSetCount) {
    return false;
  }
  // Every set is emptied and its storage freed, so any set beyond the count read ends up empty.
  for (UUGrowableArray<MM3DTextureCoordinate>& coordinates : mTextureCoordinates) {
    Clear(coordinates);
    coordinates.Compact();
  }
  for (int32_t set = 0; set < setCount; ++set) {
    int32_t count = 0;
    if (!ReadCount(reader, count) || !IsPerVertexCount(count, positionCount) ||
        !MM3DReadArray(mTextureCoordinates[set], count,
                       [&reader](MM3DTextureCoordinate* first, int32_t n) {
                         // Each coordinate is read as two floats starting at mU, and all of them
                         // must be finite.
                         return MM3DDatabase::ReadFiniteFloats(reader, &first->mU,
                                                               2 * static_cast<uint32_t>(n));
                       })) {
      return false;
    }
  }
  return true;
}

int32_t MM3DIndexedMeshVertexData::FindVertex(const MM3DVector& position, bool compareNormal,
                                              const MM3DVector& normal, bool compareColor,
                                              const MM3DPackedColor& color, int32_t setCount,
                                              const MM3DTextureCoordinate* coordinates) const {
  // The comparison is exact on all four components, w included.
  auto sameVector = [](const MM3DVector& a, const MM3DVector& b) {
    return a.mX == b.mX && a.mY == b.mY && a.mZ == b.mZ && a.mW == b.mW;
  };
  auto matches = [&](int32_t i) {
    if (!sameVector(mPositions[i], position)) return false;
    // Asking to compare the normal of a vertex that has no stored normal gives no match. Colors
    // work the same way.
    if (compareNormal && (i >= mNormals.Count() || !sameVector(mNormals[i], normal))) return false;
    if (compareColor) {
      if (i >= mColors.Count()) return false;
      const MM3DPackedColor& c = mColors[i];
      if (c.mR != color.mR || c.mG != color.mG || c.mB != color.mB || c.mA != color.mA) {
        return false;
      }
    }
    // setCount is capped at kTextureCoordinateSetCount, and coordinates must hold that many
    // entries.
    for (int32_t set = 0; set < std::min(setCount, kTextureCoordinateSetCount); ++set) {
      const UUGrowableArray<MM3DTextureCoordinate>& stored = mTextureCoordinates[set];
      if (i >= stored.Count() || stored[i].mU != coordinates[set].mU ||
          stored[i].mV != coordinates[set].mV) {
        return false;
      }
    }
    return true;
  };
  // The scan is linear and the first match wins. -1 means no vertex matched.
  for (int32_t i = 0; i < GetVertexCount(); ++i) {
    if (matches(i)) return i;
  }
  return -1;
}

bool MM3DIndexedMeshVertexData::AddVertex(const MM3DVector& position, bool hasNormal,
                                          const MM3DVector& normal, bool hasColor,
                                          const MM3DPackedColor& color, int32_t setCount,
                                          const MM3DTextureCoordinate* coordinates) {
  // At the limit, the vertex is refused and nothing is appended.
  if (GetVertexCount() >= kMaxVertexCount) return false;
  // Each new vertex gets its own index equal to its number: with 3 vertices, index 3 is appended.
  mIndices.Append(static_cast<uint16_t>(GetVertexCount()));
  mPositions.Append(position);
  // Normals and colors are appended only when given. Keeping the one-per-vertex rule that Read
  // checks needs the same choice on every call.
  if (hasColor) mColors.Append(color);
  if (hasNormal) mNormals.Append(normal);
  for (int32_t set = 0; set < std::min(setCount, kTextureCoordinateSetCount); ++set) {
    mTextureCoordinates[set].Append(coordinates[set]);
  }
  return true;
}

// The pointers point into data's own arrays. An append that grows one of those arrays may move it
// and leave the pointer stale.
MM3DVertexArrays::MM3DVertexArrays(const MM3DIndexedMeshVertexData& data)
    : mVertexCount(data.mPositions.Count()),
      mPositions(DataOrNull(data.mPositions)),
      mNormals(DataOrNull(data.mNormals)),
      mColors(DataOrNull(data.mColors)),
      mTextureCoordinates0(DataOrNull(data.mTextureCoordinates[0])),
      mTextureCoordinates1(DataOrNull(data.mTextureCoordinates[1])),
      mIndexCount(data.mIndices.Count()),
      mIndices(DataOrNull(data.mIndices)) {}

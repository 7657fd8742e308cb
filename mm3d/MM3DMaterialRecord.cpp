// The material record of every kind, as the material section of a mod
// database holds it.

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm/resources/MMCollectionRegistry.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DDriverTextureMap.h"
#include "mm3d/MM3DMaterial.h"
#include "mm3d/MM3DMaterialLambert.h"
#include "mm3d/MM3DModDatabase.h"
#include "mm3d/MM3DTexturePlacement.h"

#include <memory>

namespace {

// Builds a new material of the subclass the stored kind names, or returns null for any other
// value. The caller takes ownership.
MM3DMaterial* MakeMaterial(int32_t kind) {
  switch (kind) {
    case kMM3DMaterialVertexColor:
      return new MM3DMaterialVertexColor;
    case kMM3DMaterialConstant:
      return new MM3DMaterialConstant;
    case kMM3DMaterialLambert:
      return new MM3DMaterialLambert;
    case kMM3DMaterialPhong:
      return new MM3DMaterialPhong;
    default:
      return nullptr;
  }
}

// Material flags are stored as a 32-bit word of 1 or 0, and the readers test them against zero.
bool WriteFlag(UUWriter& writer, bool flag) {
  const int32_t word = flag ? 1 : 0;
  return writer.WriteInt32s(&word, 1);
}

// Texture layout: a presence flag, then four words: the database's reference for the texture id,
// clamp, linear and mipmaps. ReadTexture reads them in the same order.
bool WriteTexture(UUWriter& writer, MM3DModDatabase& database, const MM3DTextureHandle& texture) {
  if (!WriteFlag(writer, !texture.IsEmpty())) return false;
  if (texture.IsEmpty()) return true;
  const MM3DTextureKey& key = texture.GetKey();
  const int32_t words[4] = {database.GetTextureReference(texture.GetTextureId()), key.mClamp,
                            key.mLinear, key.mMipmaps};
  return writer.WriteInt32s(words, 4);
}

// Placement layout: a presence flag, then the placement's own data.
bool WritePlacement(UUWriter& writer, const MM3DTexturePlacement* placement) {
  if (!WriteFlag(writer, placement != nullptr)) return false;
  return placement == nullptr || placement->Write(writer);
}

// Layer layout: blend source, blend destination, texture, placement.
bool WriteLayer(UUWriter& writer, MM3DModDatabase& database,
                const MM3DMaterialTextureLayer& layer) {
  const int32_t blend[2] = {layer.GetBlend().mSource, layer.GetBlend().mDestination};
  return writer.WriteInt32s(blend, 2) && WriteTexture(writer, database, layer.GetTexture()) &&
         WritePlacement(writer, layer.GetPlacement());
}

// A texture reference and its key; the handle comes from the database's
// texture map, and is empty without one.
bool ReadTexture(UUReader& reader, MM3DModDatabase& database, MM3DTextureHandle& texture) {
  int32_t hasTexture = 0;
  if (!reader.ReadInt32s(&hasTexture, 1)) return false;
  if (hasTexture == 0) return true;
  int32_t words[4] = {};
  if (!reader.ReadInt32s(words, 4)) return false;
  MM3DDriverTextureMap* map = database.GetTextureMap();
  // All four words are already read, so the stream stays in step even without a texture map. The
  // handle is simply left empty.
  if (map == nullptr) return true;
  const MM3DTextureKey key{.mClamp = words[1], .mLinear = words[2], .mMipmaps = words[3]};
  // The stored reference is turned back into a texture id by the database before the map is asked
  // for a handle.
  texture = map->GetHandle(database.GetTextureId(words[0]), key);
  return true;
}

bool ReadPlacement(UUReader& reader, MM3DMaterialTextureLayer& layer) {
  int32_t hasPlacement = 0;
  if (!reader.ReadInt32s(&hasPlacement, 1)) return false;
  if (hasPlacement == 0) return true;
  // The placement is attached to the layer only after it has been read in full.
  auto placement = std::make_unique<MM3DTexturePlacement>();
  if (!placement->Read(reader)) return false;
  layer.SetPlacement(std::move(placement));
  return true;
}

bool ReadLayer(UUReader& reader, MM3DModDatabase& database, MM3DMaterialTextureLayer& layer) {
  int32_t blend[2] = {};
  MM3DTextureHandle texture;
  if (!reader.ReadInt32s(blend, 2) || !ReadTexture(reader, database, texture)) return false;
  // The layer is rebuilt from blend and texture first, because ReadPlacement attaches its
  // placement to this layer.
  layer = MM3DMaterialTextureLayer(MM3DBlendFactors{blend[0], blend[1]}, texture);
  return ReadPlacement(reader, layer);
}

}  // namespace

// Record layout: kind, transparency, layer count, each layer, then the kind's own data. ReadRecord
// depends on this order.
bool MM3DMaterial::WriteRecord(UUWriter& writer, MM3DModDatabase& database) const {
  const int32_t kind = GetKind();
  const int32_t layerCount = mLayers.Count();
  if (!writer.WriteInt32s(&kind, 1) || !writer.WriteFloats(&mTransparency, 1) ||
      !writer.WriteInt32s(&layerCount, 1)) {
    return false;
  }
  for (const MM3DMaterialTextureLayer& layer : mLayers) {
    if (!WriteLayer(writer, database, layer)) return false;
  }
  return WriteData(writer);
}

bool MM3DMaterial::ReadRecord(UUReader& reader, MM3DModDatabase& database,
                              UURefCount<MM3DMaterial>& out) {
  int32_t kind = 0;
  float transparency = 0.0f;
  int32_t layerCount = 0;
  if (!reader.ReadInt32s(&kind, 1) || !MM3DDatabase::ReadFiniteFloats(reader, &transparency, 1) ||
      !reader.ReadInt32s(&layerCount, 1)) {
    return false;
  }
  // An unknown kind, a negative layer count or one above kMaxLayers rejects the record before any
  // layer is allocated.
  if (kind < kMM3DMaterialVertexColor || kind > kMM3DMaterialPhong || layerCount < 0 ||
      layerCount > kMaxLayers) {
    return MM3DDatabase::RejectRecord(reader);
  }
  // Layers are read into a local array and the material is built only after every layer succeeds,
  // so a failure returns with `out` unchanged.
  UUGrowableArray<MM3DMaterialTextureLayer> layers;
  for (int32_t i = 0; i < layerCount; ++i) {
    layers.Append(MM3DMaterialTextureLayer());
    if (!ReadLayer(reader, database, layers[i])) return false;
  }
  out = UURefCount<MM3DMaterial>(MakeMaterial(kind));
  // Swap moves the read layers into the new material without copying them.
  out->mLayers.Swap(layers);
  out->SetTransparency(transparency);
  return out->ReadData(reader);
}

bool MM3DMaterial::WriteData(UUWriter& writer) const { return writer.GetError() == kUUNoError; }

bool MM3DMaterial::ReadData(UUReader& reader) { return reader.GetError() == kUUNoError; }

bool MM3DMaterialWithColor::WriteData(UUWriter& writer) const { return mColor.Write(writer); }

// Reads into a copy of the current color and applies it through SetColor only on success.
bool MM3DMaterialWithColor::ReadData(UUReader& reader) {
  MM3DColor color = mColor;
  if (!color.Read(reader)) return false;
  SetColor(color);
  return true;
}

// Lambert layout: color, diffuse coefficient, ambient, incandescence.
bool MM3DMaterialLambert::WriteData(UUWriter& writer) const {
  return GetColor().Write(writer) && writer.WriteFloats(&mDiffuseCoefficient, 1) &&
         mAmbient.Write(writer) && mIncandescence.Write(writer);
}

// All four values are read into locals and applied through their setters only once every read has
// succeeded.
bool MM3DMaterialLambert::ReadData(UUReader& reader) {
  MM3DColor color = GetColor();
  float coefficient = 0.0f;
  MM3DColor ambient = mAmbient;
  MM3DColor incandescence = mIncandescence;
  if (!color.Read(reader) || !MM3DDatabase::ReadFiniteFloats(reader, &coefficient, 1) ||
      !ambient.Read(reader) || !incandescence.Read(reader)) {
    return false;
  }
  SetColor(color);
  SetDiffuseCoefficient(coefficient);
  SetAmbient(ambient);
  SetIncandescence(incandescence);
  return true;
}

// Phong extends the Lambert layout with a specular color and a specular power.
bool MM3DMaterialPhong::WriteData(UUWriter& writer) const {
  return MM3DMaterialLambert::WriteData(writer) && mSpecularColor.Write(writer) &&
         writer.WriteFloats(&mSpecularPower, 1);
}

// After the Lambert part, the specular color and power are read straight into the members rather
// than through setters.
bool MM3DMaterialPhong::ReadData(UUReader& reader) {
  return MM3DMaterialLambert::ReadData(reader) && mSpecularColor.Read(reader) &&
         MM3DDatabase::ReadFiniteFloats(reader, &mSpecularPower, 1);
}

// The light record of every kind, as the light section of a mod database
// holds it.

#include "foundation/uu/UUReader.h"
#include "foundation/uu/UUWriter.h"
#include "mm3d/MM3DDatabase.h"
#include "mm3d/MM3DLight.h"
#include "mm3d/MM3DLightSources.h"

#include <memory>

namespace {

// Builds a new light of the subclass the stored kind names. Any other kind gives null, which
// ReadRecord turns into a rejected record.
MM3DLight* MakeLight(int32_t kind) {
  switch (kind) {
    case kMM3DPointLight:
      return new MM3DPointLightSource;
    case kMM3DInfiniteLight:
      return new MM3DInfiniteLightSource;
    case kMM3DSpotLight:
      return new MM3DSpotLightSource;
    case kMM3DAmbientLight:
      return new MM3DAmbientLightSource;
    default:
      return nullptr;
  }
}

}  // namespace

// The base writes nothing of its own and only reports whether the writer has failed so far, so
// kinds with no extra fields end their record here.
bool MM3DLight::WriteData(UUWriter& writer) const { return writer.GetError() == kUUNoError; }

bool MM3DLight::ReadData(UUReader& reader) { return reader.GetError() == kUUNoError; }

// Record layout: kind, reference, position, color, intensity, then the kind's own data. ReadRecord
// reads the same order, so the two must change together. The chain stops at the first failed
// write.
bool MM3DLight::WriteRecord(UUWriter& writer) const {
  const int32_t kind = GetKind();
  return writer.WriteInt32s(&kind, 1) && MM3DDatabase::SaveReference(writer, this) &&
         mPosition.Write(writer) && mColor.Write(writer) && writer.WriteFloats(&mIntensity, 1) &&
         WriteData(writer);
}

// The kind comes first because it picks the subclass to build before anything else can be read.
bool MM3DLight::ReadRecord(UUReader& reader, UUOwned<MM3DLight>& light) {
  int32_t kind = 0;
  if (!MM3DDatabase::ReadInt32(reader, kind)) return false;
  MM3DLight* made = MakeLight(kind);
  if (made == nullptr) return MM3DDatabase::RejectRecord(reader);
  // The light is handed to the caller's owner before the remaining reads, so a later failure
  // returns false with the part-read light still owned there.
  light.Reset(made);
  // The reads go into copies that start from the new light's defaults, and they reach the light
  // only through its setters once all parts have been read.
  MM3DVector position = made->mPosition;
  MM3DColor color = made->mColor;
  float intensity = made->mIntensity;
  if (!MM3DDatabase::LoadReference(reader, made) || !position.Read(reader) || !color.Read(reader) ||
      !MM3DDatabase::ReadFiniteFloats(reader, &intensity, 1)) {
    return false;
  }
  made->SetPosition(position);
  // Color and intensity go through their setters only when they differ from the new light's
  // values, while position is always set.
  if (color != made->mColor) made->SetColor(color);
  if (intensity != made->mIntensity) made->SetIntensity(intensity);
  // The kind-specific tail is read last, matching where WriteRecord puts it.
  return made->ReadData(reader);
}

bool MM3DInfiniteLightSource::WriteData(UUWriter& writer) const { return mDirection.Write(writer); }

bool MM3DInfiniteLightSource::ReadData(UUReader& reader) { return mDirection.Read(reader); }

// Spot layout: an interest flag, then, when it is set, the interest's reference and point, then
// the cone and penumbra angles as two floats.
bool MM3DSpotLightSource::WriteData(UUWriter& writer) const {
  const bool hasInterest = mInterest != nullptr;
  if (!writer.WriteBooleans(&hasInterest, 1)) return false;
  if (hasInterest) {
    if (!MM3DDatabase::SaveReference(writer, mInterest.get()) ||
        !mInterest->GetPoint().Write(writer)) {
      return false;
    }
  }
  const float angles[2] = {mConeAngle, mPenumbraAngle};
  return writer.WriteFloats(angles, 2);
}

bool MM3DSpotLightSource::ReadData(UUReader& reader) {
  bool hasInterest = false;
  if (!reader.ReadBooleans(&hasInterest, 1)) return false;
  // Any earlier interest is dropped first, so a record without one leaves none.
  mInterest.reset();
  if (hasInterest) {
    // The interest is built with point (0, 0, 0, 1) and kept only after its reference and point
    // are read. On failure the unique_ptr frees it.
    auto interest = std::make_unique<MM3DSpotLightInterest>(MM3DVector(0.0f, 0.0f, 0.0f, 1.0f));
    MM3DVector point = interest->GetPoint();
    if (!MM3DDatabase::LoadReference(reader, interest.get()) || !point.Read(reader)) return false;
    interest->SetPoint(point);
    mInterest = std::move(interest);
  }
  float angles[2] = {};
  // Both angles must be finite, and they are assigned only after both are read.
  if (!MM3DDatabase::ReadFiniteFloats(reader, angles, 2)) return false;
  mConeAngle = angles[0];
  mPenumbraAngle = angles[1];
  return true;
}

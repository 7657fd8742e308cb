// The creation record of sketch files and undo: what the creation holds,
// object by object, with the models staged in the work buffer.
#include "app/creation/VPLCreation.h"

#include "app/creation/VPLObjCreation.h"
#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/objects/VPLMaterializer.h"
#include "app/objects/VPLSceneBase.h"
#include "app/objects/VPLScript.h"
#include "app/objects/VPLServices.h"
#include "foundation/uu/UUMemory.h"
#include "foundation/uu/UURandomAccessStream.h"
#include "mm/stage/MMStage.h"
#include "mm3d/MM3DCompiledTextureModDatabase.h"
#include "mm3d/MM3DModel.h"
#include "mm3d/MM3DModelCollection.h"
#include "mm3d/MM3DRefusedValues.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

const MM3DVector kOrigin(0.0f, 0.0f, 0.0f, 1.0f);
const VPLObj::Placement kOriginPlacement = VPLObj::PlacementAt(kOrigin);
constexpr int16_t kNoGroup = -1;

// Puts a plain object at the origin while it is written and back exactly
// where it was whatever the write does: it only takes the placement for the
// moment, without measuring its bounds at either move. A group stays where
// it stands: its record holds its members about its anchor, and its own
// place, which the reader falls back on when the entry's place is refused.
class AtOrigin {
 public:
  explicit AtOrigin(VPLObjCreation& object)
      : mObject(object.GetType() == kVPLObjCreationGroup ? nullptr : &object),
        mPlacement(object.GetPlacement()) {
    if (mObject != nullptr) mObject->SetPlacement(kOriginPlacement);
  }
  ~AtOrigin() {
    if (mObject != nullptr) mObject->SetPlacement(mPlacement);
  }
  AtOrigin(const AtOrigin&) = delete;
  AtOrigin& operator=(const AtOrigin&) = delete;

 private:
  VPLObjCreation* mObject;
  VPLObj::Placement mPlacement;
};

// Shows an object's rest shape for the time of its write and its jiggle's
// shape again after.
class AtRest {
 public:
  explicit AtRest(VPLObjCreation& object) : mObject(object) { mObject.ShowRestShape(); }
  ~AtRest() { mObject.ShowMotionShape(); }
  AtRest(const AtRest&) = delete;
  AtRest& operator=(const AtRest&) = delete;

 private:
  VPLObjCreation& mObject;
};

// Switches a highlight off for the time of a write and on again after.
class WithoutHighlight {
 public:
  explicit WithoutHighlight(VPLObjCreation* object)
      : mObject(object != nullptr && object->IsHighlighted() ? object : nullptr) {
    if (mObject != nullptr) mObject->SetHighlight(false, VPLCreation::kGroupTint);
  }
  ~WithoutHighlight() {
    if (mObject != nullptr) mObject->SetHighlight(true, VPLCreation::kGroupTint);
  }
  WithoutHighlight(const WithoutHighlight&) = delete;
  WithoutHighlight& operator=(const WithoutHighlight&) = delete;

 private:
  VPLObjCreation* mObject;
};

// Empties the database's sections before a write and again after it,
// whatever the write does: each record starts from none, and none of its
// objects stays held until the next.
class SectionsEmptied {
 public:
  explicit SectionsEmptied(MM3DModDatabase& database) : mDatabase(database) {
    mDatabase.EmptySections();
  }
  ~SectionsEmptied() { mDatabase.EmptySections(); }
  SectionsEmptied(const SectionsEmptied&) = delete;
  SectionsEmptied& operator=(const SectionsEmptied&) = delete;

 private:
  MM3DModDatabase& mDatabase;
};

// A group first, its members following its anchor, then each member that
// still stands beyond.
void BringWithinTheWorld(VPLObjCreation& object) {
  object.BringWithinTheWorld();
  const auto* group = dynamic_cast<const VPLObjCreationGroup*>(&object);
  for (int32_t i = 0; group != nullptr && i < group->GetChildCount(); ++i) {
    BringWithinTheWorld(*group->GetChild(i));
  }
}

bool WriteInt16(UUWriter& writer, int16_t value) { return writer.WriteInt16s(&value, 1); }

// An entry's place as written: a part that is not a finite number is
// refused and kept as it is, for the object's own record to stand in for.
bool ReadWrittenPlace(UUReader& reader, MM3DVector& place) {
  float values[4];
  if (!reader.ReadFloats(values, 4)) return false;
  for (const float value : values) {
    if (!std::isfinite(value) && !MM3DRefusedValues::Refuse(reader)) return false;
  }
  place = MM3DVector(values[0], values[1], values[2], values[3]);
  return true;
}

// The written place with each refused part where the object's record put
// it: a group's record holds where it stood, so that the members it lets go
// stay there (a record written before groups kept their place holds the
// origin, where such a part was always read).
MM3DVector Completed(const MM3DVector& written, const MM3DVector& placed) {
  const auto part = [](float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
  };
  return MM3DVector(part(written.mX, placed.mX), part(written.mY, placed.mY),
                    part(written.mZ, placed.mZ), part(written.mW, placed.mW));
}

// A count that cannot be negative.
bool ReadCount(UUReader& reader, int16_t& count) {
  return reader.ReadInt16s(&count, 1) && count >= 0;
}

MM3DDriverTextureMap* TextureMapOf(const VPLSceneBase* scene) {
  MMStage* stage = scene != nullptr ? scene->GetStage() : nullptr;
  return stage != nullptr ? stage->GetTextureMap() : VPLGetServices().mTextureMap;
}

}  // namespace

void VPLCreation::NewWorkBuffer(int32_t size) {
  mWorkBufferSize = size;
  mWorkStream.reset();
  mWorkBuffer.reset(new uint8_t[static_cast<size_t>(size)]);
  mWorkStream = std::make_unique<UUMemory>(mWorkBuffer.get(), size);
}

void VPLCreation::GrowWorkBuffer() {
  if (mWorkBufferSize <= kWorkBufferLimit) NewWorkBuffer(mWorkBufferSize + kWorkBufferGrowth);
}

bool VPLCreation::Write(UURandomAccessStream& stream) {
  if (!mWorkStream) return false;
  MM3DModDatabase& database = *mWriteDatabase;
  const SectionsEmptied emptied(database);
  const auto userCount = static_cast<int16_t>(mUserObjects.size());
  const bool written = mCamera->GetEye().Write(stream) && stream.WriteBooleans(&mGround, 1) &&
                       WriteInt16(stream, mBackground) && WriteInt16(stream, userCount) &&
                       WriteObjects(stream, database) && WriteGroups(stream, database);
  if (!written) return false;
  const bool hasCharacter = mCharacter != nullptr;
  if (!stream.WriteBooleans(&hasCharacter, 1)) return false;
  if (hasCharacter && !mCharacter->WriteRecord(stream, &database)) return false;
  mModified = false;
  return true;
}

bool VPLCreation::WriteObjects(UURandomAccessStream& stream, MM3DModDatabase& database) {
  for (VPLObjCreation* object : mUserObjects) {
    if (!WriteEntry(stream, database, *object, true, false)) return false;
  }
  return true;
}

bool VPLCreation::WriteGroups(UURandomAccessStream& stream, MM3DModDatabase& database) {
  if (!WriteInt16(stream, static_cast<int16_t>(mGroups.size()))) return false;
  int16_t current = kNoGroup;
  for (size_t k = 0; k < mGroups.size(); ++k) {
    VPLObjCreation* group = mGroups[k];
    if (group == mCurrentGroup) current = static_cast<int16_t>(k);
    const WithoutHighlight plain(group == mCurrentGroup ? group : nullptr);
    const bool withModel = group->GetFirstChildType() != kVPLObjCreationChar;
    if (!WriteEntry(stream, database, *group, withModel, true)) return false;
  }
  return WriteInt16(stream, current);
}

bool VPLCreation::WriteEntry(UURandomAccessStream& stream, MM3DModDatabase& database,
                             VPLObjCreation& object, bool withModel, bool isGroup) {
  if (!object.GetWorldPosition().Write(stream)) return false;
  const AtRest rest(object);
  const AtOrigin placed(object);
  const auto childType = static_cast<int16_t>(object.GetFirstChildType());
  return (!isGroup || WriteInt16(stream, childType)) &&
         (!withModel || WriteModel(stream, database, object)) &&
         object.WriteRecord(stream, nullptr) && WritePictureName(stream, object);
}

// A model that does not fit the work buffer is written again from the same
// place with a larger buffer.
bool VPLCreation::WriteModel(UURandomAccessStream& stream, MM3DModDatabase& database,
                             const VPLObjCreation& object) {
  int32_t start = -1;
  if (!stream.Tell(&start) || start < 0) return false;
  for (;;) {
    if (MM3DWriteModel(stream, object.GetModel(), database, *mWorkStream)) return true;
    if (mWorkBufferSize > kWorkBufferLimit) return false;
    GrowWorkBuffer();
    if (!stream.Seek(start, kUUSeekFromStart, nullptr)) return false;
    if (mWorkBufferSize >= kWorkBufferLimit) return false;
  }
}

bool VPLCreation::WritePictureName(UUWriter& writer, const VPLObjCreation& object) {
  const VPLUserTextureList* pictures = VPLGetServices().mUserTextures;
  const int32_t texture = object.GetPartTexture(0);
  const char* name =
      pictures != nullptr && texture >= 0 ? pictures->GetTextureFileName(texture) : nullptr;
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  const bool hasName = name != nullptr && length <= static_cast<size_t>(kMaxPictureName);
  if (!writer.WriteBooleans(&hasName, 1)) return false;
  if (!hasName) return true;
  const auto size = static_cast<int32_t>(length);
  return writer.WriteInt32s(&size, 1) && writer.Write(name, static_cast<uint32_t>(size));
}

// A damaged record shows what it held as far as it reads, and is written
// again only once the child changes something: leaving it unchanged must
// never put the part read over the whole that was kept. Whatever was read
// comes within the world, also when the rest did not read.
bool VPLCreation::Read(UUReader& reader) {
  mReadWhole = true;
  const bool read = ReadRecord(reader);
  BringAllWithinTheWorld();
  mModified = false;
  return read && mReadWhole;
}

void VPLCreation::BringAllWithinTheWorld() {
  for (VPLObjCreation* object : AllObjects()) BringWithinTheWorld(*object);
  UpdateBounds();
}

bool VPLCreation::ReadRecord(UUReader& reader) {
  if (!ReadView(reader)) return false;
  MM3DCompiledTextureModDatabase database;
  database.SetTextureMap(TextureMapOf(mScene));
  int16_t current = kNoGroup;
  bool hasCharacter = false;
  if (!ReadEntries(reader, database, false) || !ReadEntries(reader, database, true) ||
      !reader.ReadInt16s(&current, 1) || !reader.ReadBooleans(&hasCharacter, 1)) {
    return false;
  }
  const bool result = !hasCharacter || ReadCharacter(reader, database);
  if (!mGroups.empty() && current >= 0 && static_cast<size_t>(current) < mGroups.size()) {
    mCurrentGroup = mGroups[static_cast<size_t>(current)];
  }
  return result;
}

// An eye the camera rig cannot reach, or a background that does not exist,
// would open the sketch onto a black screen: the eye comes where the rig
// can bring it and the background to the default, and the child's work
// shows.
bool VPLCreation::ReadView(UUReader& reader) {
  if (!ReadEye(reader)) return false;
  if (!reader.ReadBooleans(&mGround, 1) || !reader.ReadInt16s(&mBackground, 1)) return false;
  if (mBackground < 0 || mBackground >= GetBackgroundCount()) mBackground = mDefaultBackground;
  return true;
}

// A refused eye costs the view alone: the camera starts where a new
// creation's does, and the objects, groups and Pomble read on.
bool VPLCreation::ReadEye(UUReader& reader) {
  const MM3DRefusedValues refused;
  MM3DVector eye;
  if (!eye.Read(reader)) return false;
  if (refused.Any()) {
    NoteDropped();
    mCamera->ResetEye();
  } else {
    mCamera->SetReachableEye(eye);
  }
  return true;
}

bool VPLCreation::ReadEntries(UUReader& reader, MM3DModDatabase& database, bool groups) {
  int16_t count = 0;
  if (!ReadCount(reader, count)) return false;
  for (int16_t i = 0; i < count; ++i) {
    if (!ReadEntry(reader, database, groups)) return false;
  }
  return true;
}

// A value the entry refuses costs its object alone: the entry is read to
// its end, the object dropped, and the next entry reads.
bool VPLCreation::ReadEntry(UUReader& reader, MM3DModDatabase& database, bool group) {
  const MM3DRefusedValues refused;
  MM3DVector position;
  int16_t childType = kVPLObjCreationUser;
  if (!ReadWrittenPlace(reader, position) || (group && !reader.ReadInt16s(&childType, 1))) {
    return false;
  }
  UURefCount<MM3DModel> model;
  if (!group || childType != kVPLObjCreationChar) {
    model = MM3DReadModel(reader, database, TextureMapOf(mScene));
    if (!model) return false;
  }
  VPLObjCreation* object = group ? MakeGroup(model) : new VPLObjCreationUser(mScene, model, this);
  if (object == nullptr) return false;
  // An object whose record fails is never filed half-built.
  if (!ReadObject(reader, *object, position)) {
    Delete(object);
    return false;
  }
  if (refused.Any()) {
    DropRefused(object);
    return true;
  }
  return AddObject(object);
}

// A group's own fields and its anchor's shape and record are the group's:
// refused, the group goes with its anchor, and its other members join the
// creation where they stand.
void VPLCreation::DropRefused(VPLObjCreation* object) {
  NoteDropped();
  auto* group = dynamic_cast<VPLObjCreationGroup*>(object);
  while (group != nullptr && group->GetChildCount() > 1) {
    VPLObjCreation* member = group->GetChild(1);
    group->RemoveChild(member, false);
    if (member->GetType() == kVPLObjCreationChar && mCharacter != nullptr) {
      Delete(member);
    } else {
      AddObject(member);
    }
  }
  Delete(object);
}

bool VPLCreation::ReadObject(UUReader& reader, VPLObjCreation& object, const MM3DVector& position) {
  if ((!object.TakeWrittenTransforms() && !MM3DRefusedValues::Refuse(reader)) ||
      !object.ReadRecord(reader, nullptr) || !ReadPictureName(reader, object)) {
    return false;
  }
  // The record placed it already where the creation wrote it.
  const MM3DVector place = Completed(position, object.GetWorldPosition());
  if (!object.GetWorldPosition().Equals(place)) object.SetLocation(place);
  return object.ShapeWithin(VPLObjCreation::kMostReach) || MM3DRefusedValues::Refuse(reader);
}

bool VPLCreation::ReadPictureName(UUReader& reader, VPLObjCreation& object) const {
  bool hasName = false;
  if (!reader.ReadBooleans(&hasName, 1)) return false;
  if (!hasName) return true;
  int32_t length = 0;
  if (!reader.ReadInt32s(&length, 1) || length < 0 || length > kMaxPictureName) return false;
  std::string name(static_cast<size_t>(length), '\0');
  if (!reader.Read(name.data(), static_cast<uint32_t>(length))) return false;
  const VPLUserTextureList* pictures = VPLGetServices().mUserTextures;
  const int32_t texture = pictures != nullptr ? pictures->FindTextureId(name.c_str()) : -1;
  if (texture >= 0) {
    object.SetPartTexture(0, texture);
    return true;
  }
  // The picture is gone: the preset's colours without a texture.
  VPLMaterializer fallback(TextureMapOf(mScene));
  fallback.LoadPreset(kMissingPicturePreset);
  fallback.TakeTextureFrom(object, nullptr, true, false);
  fallback.ClearLayers();
  fallback.Apply(&object);
  return true;
}

// A value Pomble's record refuses costs him what the record held: he goes
// back to rest, as when the child takes him away.
bool VPLCreation::ReadCharacter(UUReader& reader, MM3DModDatabase& database) {
  const MM3DRefusedValues refused;
  if (mCharacter != nullptr) {
    mCharacter->Reset();
  } else {
    const UURefCount<MM3DModel> model = LoadCharacterModel();
    if (!model) return false;
    mCharacter = MakeCharacter(model);
    if (mCharacter == nullptr) return false;
  }
  const bool read = mCharacter->ReadRecord(reader, &database);
  if (refused.Any()) {
    NoteDropped();
    mCharacter->Reset();
  }
  return read;
}

UURefCount<MM3DModel> VPLCreation::LoadCharacterModel() const {
  const VPLScript list(kCharacterList, kVPLScriptList);
  if (list.FindTag(0) < 0) return UURefCount<MM3DModel>();
  const auto modelId = static_cast<MMResourceId>(list.GetTagUInt32(0));
  return MM3DGetModel(modelId, TextureMapOf(mScene));
}

VPLObjCreation* VPLCreation::MakeGroup(const UURefCount<MM3DModel>& model) {
  return new VPLObjCreationGroup(mScene, model, this);
}

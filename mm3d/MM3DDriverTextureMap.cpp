/*
 * Caches driver textures in an ordered map of entries keyed by texture id, clamp and linear.
 * Entries are created by GetHandle and erased by RemoveReference when their count reaches zero.
 * Driver textures are made on demand in GetDriverTexture, or in bulk by LoadAll, in the format the
 * strategy chooses, through the current driver's texture collection. Each entry holds one texture
 * for the current driver and one for the kept driver. SwitchDriver swaps both the drivers and
 * those two handles, and every release first makes the owning driver's context current.
 */
#include "mm3d/MM3DDriverTextureMap.h"

#include "mm3d/MM3DSceneChanges.h"
#include "mm3d/MM3DTextureCollection.h"
#include "mm3d/drivers/MM3DDriver.h"
#include "mm3d/drivers/MM3DDriverTextureImage.h"

#include <utility>

namespace {

// The map's key is the entry itself, compared field by field in Less.
const void* KeyOf(const MM3DDriverTextureEntry* entry) { return entry; }

// By texture id, then clamp, then linear.
bool Less(const void* a, const void* b) {
  const auto* x = static_cast<const MM3DDriverTextureEntry*>(a);
  const auto* y = static_cast<const MM3DDriverTextureEntry*>(b);
  // No other field of the key is compared, so keys differing only in other words share one entry.
  if (x->mTextureId != y->mTextureId) return x->mTextureId < y->mTextureId;
  if (x->mKey.mClamp != y->mKey.mClamp) return x->mKey.mClamp < y->mKey.mClamp;
  return x->mKey.mLinear < y->mKey.mLinear;
}

}  // namespace

MM3DDriverTextureMap::MM3DDriverTextureMap() : mEntries(KeyOf, Less) {}

// The driver's texture names are deleted in its own context.
MM3DDriverTextureMap::~MM3DDriverTextureMap() { ReleaseAll(); }

void MM3DDriverTextureMap::SetDriver(MM3DDriver* driver, MM3DDriverTextureStrategy* strategy) {
  // Passing the same pair again releases nothing.
  if (driver == mDriver && strategy == mStrategy) return;
  // Runs while mDriver and mKeptDriver still name the outgoing drivers, so each texture is
  // released in its own context.
  ReleaseAll();
  mKeptDriver = nullptr;
  mDriver = driver;
  mStrategy = strategy;
  if (mDriver != nullptr) mDriver->MakeCurrent();
}

void MM3DDriverTextureMap::SwitchDriver(MM3DDriver* driver) {
  if (driver == mDriver) return;
  // Example: current A, kept B, switching to C releases B's textures, leaving current C and kept
  // A. Switching back to A then finds A kept, releases nothing, and swaps A's textures back in.
  if (driver != mKeptDriver) {
    ReleaseKept();
    mKeptDriver = driver;
  }
  std::swap(mDriver, mKeptDriver);
  for (UUOrderedMapNodeBase* node = mEntries.Begin(); node != mEntries.End();
       node = UUOrderedMapIterator::Increment(node)) {
    MM3DDriverTextureEntry& entry = EntryOf(node);
    // The current driver's texture becomes the kept one, and the kept one, empty for a new driver,
    // becomes current.
    std::swap(entry.mDriverTexture, entry.mKeptTexture);
  }
  if (mDriver != nullptr) mDriver->MakeCurrent();
}

void MM3DDriverTextureMap::ForgetKeptDriver(MM3DDriver* driver) {
  // A null pointer or any driver other than the kept one is ignored.
  if (driver == nullptr || driver != mKeptDriver) return;
  ReleaseKept();
  mKeptDriver = nullptr;
  if (mDriver != nullptr) mDriver->MakeCurrent();
}

MM3DTextureHandle MM3DDriverTextureMap::GetHandle(MMResourceId textureId,
                                                  const MM3DTextureKey& key) {
  // No entry is made for the empty id.
  if (textureId == kMMNoResource) return MM3DTextureHandle();
  MM3DDriverTextureEntry probe;
  probe.mTextureId = textureId;
  probe.mKey = key;
  // An equal entry already in the map is returned instead of a new one, so handles with equal id
  // and key share one node.
  return MM3DTextureHandle(this, mEntries.InsertUnique(probe).first);
}

void MM3DDriverTextureMap::LoadAll() {
  if (mDriver == nullptr) return;
  MM3DDriverTextureImage image;
  // Entries are sorted by id first, so all keys of one texture are adjacent. Entries (5, clamp),
  // (5, no clamp) and (7, ...) load two images, not three.
  MMResourceId loadedId = kMMNoResource;
  for (UUOrderedMapNodeBase* node = mEntries.Begin(); node != mEntries.End();
       node = UUOrderedMapIterator::Increment(node)) {
    MM3DDriverTextureEntry& entry = EntryOf(node);
    // Entries that already have a driver texture keep it and need no image.
    if (!entry.mDriverTexture.IsEmpty()) continue;
    if (entry.mTextureId != loadedId) {
      MM3DLoadTextureImage(entry.mTextureId, image);
      loadedId = entry.mTextureId;
    }
    CreateDriverTexture(entry, image);
  }
}

// The textures are made again from their collections, whose pictures may
// have changed meanwhile (a sketch's thumbnail): a change of the scene.
void MM3DDriverTextureMap::ReleaseAll() { Release(kEveryTexture); }

void MM3DDriverTextureMap::ReleaseTexture(MMResourceId textureId) {
  // kEveryTexture equals the empty id. Without this check, a release for the empty id would drop
  // every texture.
  if (textureId != kEveryTexture) Release(textureId);
}

void MM3DDriverTextureMap::Release(MMResourceId textureId) {
  // Kept textures are released first, even when there is no current driver.
  ReleaseKept(textureId);
  // With no current driver, there are no current textures and the scene change is not noted.
  if (mDriver == nullptr) return;
  MM3DSceneChanges::Note();
  // A driver's texture names live in its own context, whichever is current.
  mDriver->MakeCurrent();
  for (UUOrderedMapNodeBase* node = mEntries.Begin(); node != mEntries.End();
       node = UUOrderedMapIterator::Increment(node)) {
    MM3DDriverTextureEntry& entry = EntryOf(node);
    if (textureId == kEveryTexture || entry.mTextureId == textureId) entry.mDriverTexture.Release();
  }
}

void MM3DDriverTextureMap::ReleaseKept(MMResourceId textureId) {
  if (mKeptDriver == nullptr) return;
  mKeptDriver->MakeCurrent();
  for (UUOrderedMapNodeBase* node = mEntries.Begin(); node != mEntries.End();
       node = UUOrderedMapIterator::Increment(node)) {
    MM3DDriverTextureEntry& entry = EntryOf(node);
    if (textureId == kEveryTexture || entry.mTextureId == textureId) entry.mKeptTexture.Release();
  }
}

// A kept texture's name lives in the kept driver's context, which the
// entry's last release may find not current.
void MM3DDriverTextureMap::RemoveReference(UUOrderedMapNodeBase* node) {
  MM3DDriverTextureEntry& entry = EntryOf(node);
  // Only the last reference erases the entry. Before that, nothing is released.
  if (--entry.mReferenceCount != 0) return;
  if (!entry.mKeptTexture.IsEmpty()) {
    mKeptDriver->MakeCurrent();
    entry.mKeptTexture.Release();
    // Restores the current driver's context, which the kept release replaced.
    if (mDriver != nullptr) mDriver->MakeCurrent();
  }
  mEntries.Erase(node);
}

MM3DDriverTextureHandle MM3DDriverTextureMap::GetDriverTexture(UUOrderedMapNodeBase* node) {
  MM3DDriverTextureEntry& entry = EntryOf(node);
  // Without a driver, the empty handle is returned.
  if (entry.mDriverTexture.IsEmpty() && mDriver != nullptr) {
    MM3DDriverTextureImage image;
    // A single entry loads its own image. Only LoadAll shares images.
    MM3DLoadTextureImage(entry.mTextureId, image);
    CreateDriverTexture(entry, image);
  }
  return entry.mDriverTexture;
}

void MM3DDriverTextureMap::CreateDriverTexture(MM3DDriverTextureEntry& entry,
                                               const MM3DDriverTextureImage& image) {
  // With no pixels or no strategy, the handle stays empty, so the next GetDriverTexture or LoadAll
  // tries again.
  if (!image.HasPixels() || mStrategy == nullptr) return;
  const MM3DDriverTextureFormat format = mStrategy->ChooseFormat(entry.mTextureId, entry.mKey);
  entry.mDriverTexture = mDriver->GetTextureCollection().Load(format, image);
}

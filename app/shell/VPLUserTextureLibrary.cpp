/*
 * Lists the BMP and JPEG files of one folder and draws each picture onto a surface on demand. Scan
 * reads both extensions from the string table, empties the list, then walks the folder with itself
 * as the entry processor, so ProcessEntry appends one VPLUserTexture per matching file in the
 * order the entries arrive. Each texture keeps the picture fitted to its last target with the file
 * stamp it was read at, and reads the file again when that stamp or the target differs. A refused
 * file stays refused at any size until its stamp changes. TakeChange keeps a stamp of its own, so
 * asking it never touches that picture.
 */
#include "app/shell/VPLUserTextureLibrary.h"

#include "app/objects/VPLStringList.h"
#include "app/shell/VPLPictureImport.h"
#include "mm/drawing/MMDrawingSurfaceBlitRequest.h"

#include <strings.h>

#include <cstring>

namespace {

// The last bytes of the name equal the extension, whatever their case.
bool EndsWith(const char* name, const std::string& extension) {
  const size_t length = std::strlen(name);
  return !extension.empty() && length >= extension.size() &&
         strcasecmp(name + length - extension.size(), extension.c_str()) == 0;
}

}  // namespace

VPLUserTexture::VPLUserTexture(const UUDirectory& directory, const char* fileName) {
  mDirectory.Assign(directory);
  // At most kUUPathCapacity - 1 bytes go into the zero-filled array, so a cut name still ends in a
  // zero.
  const size_t length = strnlen(fileName, kUUPathCapacity - 1);
  std::memcpy(mFileName, fileName, length);
  mRenewedStamp = CurrentStamp();
}

std::optional<UUFileStamp> VPLUserTexture::CurrentStamp() const {
  UUFileStamp stamp;
  if (!UUGetFileStamp(mDirectory, mFileName, stamp)) return std::nullopt;
  return stamp;
}

bool VPLUserTexture::TakeChange() const {
  const std::optional<UUFileStamp> stamp = CurrentStamp();
  // A file missing both before and now counts as unchanged; one that appears or vanishes counts as
  // a change.
  if (stamp == mRenewedStamp) return false;
  mRenewedStamp = stamp;
  return true;
}

MMSurface* VPLUserTexture::FitPicture(const UURect& target) const {
  const std::optional<UUFileStamp> stamp = CurrentStamp();
  // A file with no stamp is never taken from the kept picture, so it is read again on every call.
  const bool sameFile = mRead && stamp.has_value() && mReadStamp == stamp;
  // A refused file is refused at any size.
  if (sameFile && (mPicture.IsEmpty() || mReadTarget == target)) return mPicture.Get();
  mPicture = VPLLoadPictureToFit(mDirectory, mFileName, target);
  mReadTarget = target;
  mReadStamp = stamp;
  mRead = true;
  return mPicture.Get();
}

bool VPLUserTexture::Draw(MMSurface* surface) const {
  if (surface == nullptr) return false;
  const UURect target = surface->GetRect();
  MMSurface* picture = FitPicture(target);
  if (picture == nullptr) return false;
  picture->BeginDraw();
  MMBitmap image;
  if (picture->GetImageDescription(image)) {
    MMDrawingSurfaceBlitRequest blit;
    if (blit.Prepare(&image, surface, target)) blit.Execute();
  }
  picture->EndDraw();
  return true;
}

VPLUserTextureLibrary::VPLUserTextureLibrary(const UUDirectory& directory) {
  mDirectory.Assign(directory);
}

VPLUserTextureLibrary::~VPLUserTextureLibrary() = default;

void VPLUserTextureLibrary::Clear() { mTextures.clear(); }

bool VPLUserTextureLibrary::Scan() {
  const VPLStringList strings;
  // The extensions are read before the walk because ProcessEntry matches every name against them.
  mBmpExtension = strings.GetText(kVPLTextBmpExtension);
  mJpegExtension = strings.GetText(kVPLTextJpegExtension);
  Clear();
  return UUForEachDirectoryEntry(mDirectory, *this);
}

bool VPLUserTextureLibrary::ProcessEntry(const UUDirectoryEntry& entry) {
  if (entry.mIsFile &&
      (EndsWith(entry.mName, mBmpExtension) || EndsWith(entry.mName, mJpegExtension))) {
    AddTexture(mDirectory, entry.mName);
  }
  // True lets the walk go on past the entries it skips.
  return true;
}

void VPLUserTextureLibrary::AddTexture(const UUDirectory& directory, const char* fileName) {
  mTextures.push_back(std::make_unique<VPLUserTexture>(directory, fileName));
}

const VPLUserTexture* VPLUserTextureLibrary::GetTextureAt(int32_t n) const {
  return n >= 0 && n < GetCount() ? mTextures[static_cast<size_t>(n)].get() : nullptr;
}

int32_t VPLUserTextureLibrary::FindByName(const char* name) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    // With "Cat.bmp" and "cat.BMP" both listed, the one seen first gives the index.
    if (strcasecmp(mTextures[static_cast<size_t>(i)]->GetFileName(), name) == 0) return i;
  }
  return -1;
}

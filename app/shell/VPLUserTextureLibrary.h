#pragma once
// The child's own pictures in the Textures folder: every BMP and JPEG
// file, in the folder's order (names in byte order), which fixes their
// texture ids for the run.

#include "foundation/uu/UUDirectory.h"
#include "foundation/uu/UUDirectoryEntry.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUOwned.h"
#include "foundation/uu/UURect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MMSurface;

// One picture file.
class VPLUserTexture {
 public:
  VPLUserTexture(const UUDirectory& directory, const char* fileName);

  // The picture reduced to fit the surface (never enlarged) and then
  // stretched over the whole surface; false when it cannot be loaded. A
  // file is read once for each version of it: the chooser draws its
  // pictures again and again, a photo takes long to decode and a hostile
  // file may take longer.
  bool Draw(MMSurface* surface) const;
  const char* GetFileName() const { return mFileName; }
  // Whether the file has changed, come or gone since it was listed or
  // since the last answer of true: a picture replaced in the folder while
  // the program runs, whose textures every 3D device is then to make
  // again. Each device keeps its own, and the device that draws the new
  // picture first reads it for all; so what was read says nothing of what
  // the others hold.
  bool TakeChange() const;

 private:
  // The file's version now; none when it cannot be found.
  std::optional<UUFileStamp> CurrentStamp() const;
  // The picture fitted to the target; null when the file is refused.
  MMSurface* FitPicture(const UURect& target) const;

  UUDirectory mDirectory;
  char mFileName[kUUPathCapacity] = {};
  // The version of the file last read, the target it was fitted to and
  // what it gave: the small picture, or nothing when it was refused.
  mutable bool mRead = false;
  mutable std::optional<UUFileStamp> mReadStamp;
  mutable UURect mReadTarget;
  mutable UUOwned<MMSurface> mPicture;
  // The version of the file when the devices' textures were last renewed.
  mutable std::optional<UUFileStamp> mRenewedStamp;
};

class VPLUserTextureLibrary : public UUDirectoryEntryProcessor {
 public:
  explicit VPLUserTextureLibrary(const UUDirectory& directory);
  ~VPLUserTextureLibrary() override;
  VPLUserTextureLibrary(const VPLUserTextureLibrary&) = delete;
  VPLUserTextureLibrary& operator=(const VPLUserTextureLibrary&) = delete;

  // Lists the folder's pictures anew; false when the folder cannot be read.
  bool Scan();
  bool ProcessEntry(const UUDirectoryEntry& entry) override;
  // Null past the end.
  const VPLUserTexture* GetTextureAt(int32_t n) const;
  int32_t GetCount() const { return static_cast<int32_t>(mTextures.size()); }
  // The index of the first picture of that name, whatever its case; -1.
  int32_t FindByName(const char* name) const;
  void AddTexture(const UUDirectory& directory, const char* fileName);
  void Clear();

 private:
  // Reached by index for every picture whenever the fill tool is chosen.
  std::vector<std::unique_ptr<VPLUserTexture>> mTextures;
  UUDirectory mDirectory;
  std::string mBmpExtension;
  std::string mJpegExtension;
};

/*
 * Makes textures from sketch thumbnails: each entry records a sketch's folder and file name, and
 * drawing rebuilds the sketch from them and reads its thumbnail into the surface. Entries come in
 * pairs, AddEntry appending both and SetEntry refilling the other of a pair.
 */
#include "app/shell/VPLTextureCollectionFromSketchHandle.h"

#include "foundation/uu/UUFileSystem.h"
#include "mm/drawing/MMSurface.h"

#include <cstring>

namespace {

// A listed sketch whose thumbnail cannot be read shows as a new sketch
// does, black, so that it can be seen and opened.
void DrawPlain(MMBitmap& thumbnail) {
  // Widened before the multiply, then every row of the rectangle is zeroed.
  const auto rowBytes =
      static_cast<size_t>(int64_t{thumbnail.GetWidth()} * thumbnail.mBytesPerPixel);
  for (int32_t y = thumbnail.mRect.mTop; y < thumbnail.mRect.mBottom; ++y)
    std::memset(thumbnail.GetPixelAddress(thumbnail.mRect.mLeft, y), 0, rowBytes);
}

}  // namespace

std::unique_ptr<RU3DTextureCollectionFromSurface::Entry>
VPLTextureCollectionFromSketchHandle::MakeEntry(const UURect& rect, const VPLSketch& sketch) {
  auto entry = std::make_unique<SketchEntry>();
  entry->mRect = rect;
  entry->mDirectory.Assign(sketch.GetDirectory());
  std::strcpy(entry->mFileName, sketch.GetFileName());
  return entry;
}

MMResourceId VPLTextureCollectionFromSketchHandle::AddEntry(const UURect& rect,
                                                            const VPLSketch& sketch) {
  // A failed first append stops before the second; otherwise the second entry's id is returned.
  if (AppendEntry(MakeEntry(rect, sketch)) == kMMNoResource) return kMMNoResource;
  return AppendEntry(MakeEntry(rect, sketch));
}

MMResourceId VPLTextureCollectionFromSketchHandle::SetEntry(MMResourceId current,
                                                            const UURect& rect,
                                                            const VPLSketch& sketch) {
  if (current == kMMNoResource) return kMMNoResource;
  // Flipping the low bit gives the pair's other entry, index 5 for 4 and 4 for 5; the entry under
  // current is left untouched.
  const MMResourceId partner = current ^ 1;
  ReplaceEntry(partner, MakeEntry(rect, sketch));
  return partner;
}

bool VPLTextureCollectionFromSketchHandle::DrawEntry(int16_t i, MMSurface* surface) {
  const auto* entry = static_cast<const SketchEntry*>(GetEntry(i));
  if (entry == nullptr || surface == nullptr) return false;
  const VPLSketch sketch(entry->mDirectory, entry->mFileName);
  surface->BeginDraw();
  MMBitmap thumbnail;
  bool drawn = surface->GetImageDescription(thumbnail);
  if (drawn && !sketch.ReadThumbnail(thumbnail)) {
    // An unreadable thumbnail draws black while the file exists; a missing file fails the draw.
    drawn = UUFileExists(entry->mDirectory, entry->mFileName);
    if (drawn) DrawPlain(thumbnail);
  }
  surface->EndDraw();
  return drawn;
}

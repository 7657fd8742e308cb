/*
 * Records the drawing surface as a movie. Begin makes a temporary movie file, a 32-bit offscreen
 * world the size of the surface and a locked sample buffer. AddTrack opens a video track's media
 * for edits, and each AddFrame copies the surface into the world, compresses it and appends it as
 * one sample. FinishTrack puts the media into the track, and Finish flattens the movie into the
 * target file and frees everything. Every step answers mOk, which Begin sets; each failure goes
 * through Fail.
 */
#include "app/shell/VPLMovieWriter.h"

#include "app/shell/VPLExportWorkFiles.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UUString.h"
#include "mm/drawing/MMSurface.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr OSType kCreator = FourCharCode("TVOD");
constexpr ScriptCode kSystemScript = -2;
constexpr TimeScale kTimeScale = 600;
// 60 units at 600 a second: 10 frames a second.
constexpr TimeValue kFrameDuration = 60;
constexpr CodecQ kFrameQuality = 1023;
constexpr CodecQ kEstimateQuality = 0x200;
constexpr Fixed kNormalRate = 0x10000;
constexpr int16_t kFrameDepth = 32;
// Movies are opaque, whatever the surface's fourth byte holds.
constexpr uint8_t kOpaque = 255;

// Blue, green, red, fourth byte become alpha (opaque), red, green, blue: as
// 32-bit words read in memory order, the bytes reversed and the first one
// replaced.
void CopyRowOpaque(const uint8_t* in, uint8_t* out, int32_t width) {
  for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, in, 4);
    // On a little-endian machine the low byte is the first in memory, so input bytes 10, 20, 30, 0
    // (blue, green, red, fourth) come out as 255, 30, 20, 10.
    pixel = (__builtin_bswap32(pixel) & ~uint32_t{0xFF}) | kOpaque;
    std::memcpy(out, &pixel, 4);
  }
}

}  // namespace

bool VPLMovieWriter::MakeFileSpec(const UUDirectory& directory, const char* name, FSSpec& spec) {
  char path[kUUPathCapacity];
  if (!UUMakeFilePath(path, directory, name)) return false;
  // The length byte counts at most 255 characters.
  const int32_t length = UUCountCharacters(path);
  if (length > 255) return false;
  // Cleared first so nothing of an earlier spec is left beside the new name.
  spec = FSSpec{};
  spec.name[0] = static_cast<uint8_t>(length);
  std::memcpy(spec.name + 1, path, static_cast<size_t>(length));
  return true;
}

bool VPLMovieWriter::MakeFrameWorld() {
  const UURect rect = mSurface->GetRect();
  const Rect bounds{.top = static_cast<int16_t>(rect.mTop),
                    .left = static_cast<int16_t>(rect.mLeft),
                    .bottom = static_cast<int16_t>(rect.mBottom),
                    .right = static_cast<int16_t>(rect.mRight)};
  if (NewGWorld(&mFrameWorld, kFrameDepth, &bounds, nullptr, nullptr, 0) != noErr) return false;
  GetPortBounds(mFrameWorld, &mFrameRect);
  int32_t largest = 0;
  // The largest compressed size the codec could reach for this world at the estimate quality sizes
  // the one sample buffer that every frame is compressed into.
  if (GetMaxCompressionSize(GetGWorldPixMap(mFrameWorld), &mFrameRect, 0, kEstimateQuality,
                            kAnimationCodecType, anyCodec, &largest) != noErr) {
    return false;
  }
  mSampleBuffer = NewHandle(largest);
  mImageDescription = reinterpret_cast<ImageDescriptionHandle>(NewHandle(4));
  if (mSampleBuffer == nullptr || mImageDescription == nullptr) return false;
  // Moved high and locked so that mSampleData, the buffer's dereferenced address, stays valid
  // through every CompressImage call until Finish disposes the handle.
  MoveHHi(mSampleBuffer);
  HLock(mSampleBuffer);
  mSampleData = *mSampleBuffer;
  return true;
}

bool VPLMovieWriter::Begin(MMSurface* surface, int32_t, const UUDirectory& directory,
                           const char* fileName) {
  mOk = true;
  mSurface = surface;
  // The movie is made under the work file's name, replacing any file of that name; only Finish
  // writes the target.
  if (surface == nullptr || !MakeFileSpec(directory, fileName, mTargetFile) ||
      !MakeFileSpec(directory, kVPLMovieWorkFile, mTemporaryFile) ||
      CreateMovieFile(&mTemporaryFile, kCreator, kSystemScript, createMovieFileDeleteCurFile,
                      &mMovieFile, &mMovie) != noErr ||
      !MakeFrameWorld()) {
    Fail();
  }
  return mOk;
}

bool VPLMovieWriter::AddTrack() {
  // Track sizes are 16.16 fixed-point: a right edge of 640 becomes 640 << 16.
  mTrack = NewMovieTrack(mMovie, mFrameRect.right << 16, mFrameRect.bottom << 16, 0);
  mMedia =
      mTrack != nullptr ? NewTrackMedia(mTrack, VideoMediaType, kTimeScale, nullptr, 0) : nullptr;
  if (mMedia == nullptr || BeginMediaEdits(mMedia) != noErr) Fail();
  return mOk;
}

bool VPLMovieWriter::CopySurfaceToFrame() {
  mSurface->BeginDraw();
  MMBitmap image;
  const bool available = mSurface->GetImageDescription(image) && image.mBitsPerPixel == 32;
  PixMapHandle frame = GetGWorldPixMap(mFrameWorld);
  if (available && LockPixels(frame)) {
    const PixMap& pixels = **frame;
    const int32_t rowBytes = GetPixRowBytes(frame);
    // Only the overlap is copied: a 640-pixel-wide world and a 600-pixel-wide image copy 600
    // pixels a row.
    const int32_t width = std::min(pixels.bounds.right - pixels.bounds.left, image.GetWidth());
    const int32_t height = std::min(pixels.bounds.bottom - pixels.bounds.top, image.GetHeight());
    for (int32_t y = 0; y < height; ++y) {
      CopyRowOpaque(
          image.GetPixelAddress(image.mRect.mLeft, image.mRect.mTop + y),
          reinterpret_cast<uint8_t*>(pixels.baseAddr) + static_cast<ptrdiff_t>(y) * rowBytes,
          width);
    }
    UnlockPixels(frame);
  }
  // Ends the drawing begun above whether or not the pixels were copied.
  mSurface->EndDraw();
  return available;
}

bool VPLMovieWriter::AddFrame() {
  // Without the surface's pixels the frame would repeat the last one.
  if (!mOk || mFrameWorld == nullptr || !CopySurfaceToFrame()) {
    Fail();
    return false;
  }
  if (CompressImage(GetGWorldPixMap(mFrameWorld), &mFrameRect, kFrameQuality, kAnimationCodecType,
                    mImageDescription, mSampleData) != noErr ||
      AddMediaSample(mMedia, mSampleBuffer, 0,
                     static_cast<uint32_t>((*mImageDescription)->dataSize), kFrameDuration,
                     reinterpret_cast<SampleDescriptionHandle>(mImageDescription), 1, 0,
                     nullptr) != noErr) {
    Fail();
  }
  return mOk;
}

void VPLMovieWriter::FinishTrack() {
  // Edits are ended first, and the media goes into the track, at time 0 and normal rate, only when
  // that succeeded.
  const bool ended = EndMediaEdits(mMedia) == noErr;
  if (!ended ||
      InsertMediaIntoTrack(mTrack, 0, 0, GetMediaDuration(mMedia), kNormalRate) != noErr) {
    Fail();
  }
}

bool VPLMovieWriter::Finish() {
  // The handles are released and cleared first, so they are freed even when there is no movie to
  // flatten.
  if (mImageDescription != nullptr) DisposeHandle(reinterpret_cast<Handle>(mImageDescription));
  if (mSampleBuffer != nullptr) DisposeHandle(mSampleBuffer);
  mImageDescription = nullptr;
  mSampleBuffer = nullptr;
  if (mMovie != nullptr) {
    // Only a complete movie is moved into place.
    Movie flattened = mOk ? FlattenMovieData(mMovie, flattenAddMovieToDataFork, &mTargetFile,
                                             kCreator, kSystemScript, createMovieFileDeleteCurFile)
                          : nullptr;
    if (flattened == nullptr) Fail();
    DisposeMovie(flattened);
  }
  if (mMovieFile != 0) CloseMovieFile(mMovieFile);
  DisposeMovie(mMovie);
  DisposeGWorld(mFrameWorld);
  mMovieFile = 0;
  mMovie = nullptr;
  mFrameWorld = nullptr;
  // The target is made only by a complete flattening, so a failure has
  // nothing there to remove, and a file of that name from before stays.
  if (mTemporaryFile.name[0] != 0) DeleteMovieFile(&mTemporaryFile);
  return mOk;
}

/*
 * Builds the films by drawing each recipe's actors frame by frame and encoding each frame as it is
 * drawn, along with the film's sound. DrawFrames reuses one frame buffer and hands each frame to a
 * visitor. In BuildFilms that visitor is a FilmEncoder, which writes the first frame whole and
 * each later one as a delta against the frame kept from the previous call. The encoder interleaves
 * big-endian sound running a lead time ahead of the pictures. End then yields the chunks together
 * with the preload size, the largest work buffer and the data rate.
 */
#include "tools/databuilder/FilmStage.h"

#include "media/films/MM2DFilmChunkWriter.h"
#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SoundStage.h"
#include "tools/databuilder/recipes/FilmRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace databuilder {

namespace {

constexpr int32_t kBytesPerPixel = 4;
constexpr int32_t kFrameBytes = kFilmWidth * kFilmHeight * kBytesPerPixel;
// Integer division, so any remainder of the rate over the frame rate is dropped from each frame's
// share.
constexpr int32_t kSamplesPerFrame = kSoundRate / kFilmFramesPerSecond;
constexpr int32_t kLeadSamples = kSoundRate * kFilmSoundLeadMilliseconds / 1000;
// The data rate is stored in units of this many bytes a second.
constexpr int32_t kDataRateUnit = 16;

using FilmRecipes = std::map<std::string, Recipe>;

FilmRecipes ReadFilmRecipes(const BuildSources& sources) {
  return ReadNamedRecipes(sources.mManifest, ItemKind::kFilm, sources.mDataDirectory / "films");
}

// The manifest's name for the film id selects its recipe. Checking for unread keys after parsing
// makes any key the parser ignored an error.
FilmRecipe ReadFilm(const BuildSources& sources, const FilmRecipes& recipes, int32_t film) {
  const std::string symbol = sources.mManifest.GetSubfileName(ItemKind::kFilm, film);
  const auto recipe = recipes.find(symbol);
  if (recipe == recipes.end()) {
    throw BuildError("data/films: film " + std::to_string(film) + " (" + symbol +
                     ") has no recipe");
  }
  FilmRecipe read = ReadFilmRecipe(recipe->second, sources.mManifest);
  RequireEveryKeyRead(recipe->second);
  return read;
}

int32_t FrameCount(const FilmRecipe& film) {
  // Rounds to the nearest frame, halves away from zero: 2.5 seconds at 15 frames a second gives
  // 37.5, which rounds to 38.
  return static_cast<int32_t>(std::lround(film.mSeconds * kFilmFramesPerSecond));
}

// Each 0xRRGGBB pixel becomes the bytes B, G, R, 0xFF, so 0x112233 is written as 33 22 11 FF.
void ToFrame(const ScreenPicture& picture, FilmFrame& frame) {
  frame.resize(static_cast<size_t>(kFrameBytes));
  uint8_t* out = frame.data();
  for (const uint32_t rgb : picture.mPixels) {
    out[0] = static_cast<uint8_t>(rgb);
    out[1] = static_cast<uint8_t>(rgb >> 8);
    out[2] = static_cast<uint8_t>(rgb >> 16);
    out[3] = 0xFF;
    out += 4;
  }
}

// Each frame in turn, drawn into one frame's memory that the next is
// drawn over: a film's frames held all at once take hundreds of megabytes.
void DrawFrames(const FilmRecipe& film, const std::filesystem::path& builtFiles,
                const FrameVisitor& visit) {
  SceneDrawing drawing(builtFiles, kFilmWidth, kFilmHeight);
  for (const FilmActor& actor : film.mActors) {
    // Actors are added in recipe order, so the index i used by Place below refers to the same
    // actor.
    if (!drawing.Add(ActorAt(actor, 0.0))) {
      throw BuildError("films: model " + std::to_string(actor.mModel) + " cannot be drawn from " +
                       builtFiles.string());
    }
  }
  // One buffer is reused for every frame, so a visitor that keeps a frame must copy it, as
  // FilmEncoder::Add does into mPrevious.
  FilmFrame frame;
  for (int32_t k = 0; k < FrameCount(film); ++k) {
    const double seconds = static_cast<double>(k) / kFilmFramesPerSecond;
    for (size_t i = 0; i < film.mActors.size(); ++i) {
      drawing.Place(i, ActorAt(film.mActors[i], seconds));
    }
    ToFrame(drawing.Draw(film.mCamera), frame);
    visit(frame);
  }
}

// 16-bit samples, big-endian as films store them.
std::vector<uint8_t> BigEndianSound(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  for (int16_t sample : samples) {
    // The sample is cast to unsigned so the shift sees its two's-complement bits: -2 becomes
    // 0xFFFE and is written FF FE.
    const auto value = static_cast<uint16_t>(sample);
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

bool SamePixel(const uint8_t* previous, const uint8_t* next, int32_t x) {
  const size_t at = static_cast<size_t>(x) * kBytesPerPixel;
  return previous[at] == next[at] && previous[at + 1] == next[at + 1] &&
         previous[at + 2] == next[at + 2] && previous[at + 3] == next[at + 3];
}

// Where two frames differ: the player redraws only that; empty when they
// are the same. A row that changed is searched from both ends.
MM2DFilmDirtyRect ChangedBounds(const FilmFrame& previous, const FilmFrame& next) {
  constexpr size_t kRowBytes = static_cast<size_t>(kFilmWidth) * kBytesPerPixel;
  int32_t top = kFilmHeight, left = kFilmWidth, bottom = 0, right = 0;
  for (int32_t y = 0; y < kFilmHeight; ++y) {
    const uint8_t* before = previous.data() + static_cast<size_t>(y) * kRowBytes;
    const uint8_t* after = next.data() + static_cast<size_t>(y) * kRowBytes;
    if (std::memcmp(before, after, kRowBytes) == 0) continue;
    // The memcmp above found a difference in this row, so both scans stop inside it. For example,
    // if only x = 3 changed, first and last both end at 3.
    int32_t first = 0, last = kFilmWidth - 1;
    while (SamePixel(before, after, first)) ++first;
    while (SamePixel(before, after, last)) --last;
    // Rows only increase, so bottom is always one past the last changed row, and right is
    // exclusive too. A single change at (3, 5) gives {5, 3, 6, 4}.
    top = std::min(top, y), bottom = y + 1;
    left = std::min(left, first), right = std::max(right, last + 1);
  }
  // A bottom of zero means no row differed, so the default empty rect is returned.
  if (bottom == 0) return {};
  return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
          static_cast<int16_t>(right)};
}

// Writes the chunks of every frame as it comes: its picture, the sound due
// a lead time later, the time of the next frame; and the table's sizes.
class FilmEncoder {
 public:
  FilmEncoder(const std::vector<int16_t>& samples, int32_t frameCount)
      : mSound(BigEndianSound(samples)), mFrameCount(frameCount) {}

  void Add(const FilmFrame& frame) {
    Picture(frame);
    // Sound is sent up to the end of the frame after this one plus the lead, counted in bytes (two
    // per sample) and capped at the sound's length. Once the cap is reached, later frames send
    // nothing.
    const size_t due = std::min(
        mSound.size(), 2 * static_cast<size_t>((mFrame + 1) * kSamplesPerFrame + kLeadSamples));
    if (due > mSoundSent) {
      mWriter.SoundData(0, 0, mSound.data() + mSoundSent, static_cast<int32_t>(due - mSoundSent));
      mSoundSent = due;
    }
    // The preload covers the first picture and its sound, written before any frame time.
    if (mFrame == 0) mBuilt.mPreloadSize = static_cast<int32_t>(mWriter.GetBytes().size());
    if (mFrame + 1 < mFrameCount) {
      // Each frame time is in whole milliseconds, (mFrame + 1) * 1000 / frames per second, and
      // none follows the last frame.
      mWriter.FrameTime(static_cast<int32_t>((mFrame + 1) * 1000 / kFilmFramesPerSecond));
    }
    mPrevious = frame;
    ++mFrame;
  }

  BuiltFilm End() {
    mWriter.SoundEnd(0);
    mWriter.End();
    mBuilt.mChunks = mWriter.GetBytes();
    const double seconds = static_cast<double>(mFrame) / kFilmFramesPerSecond;
    // With no frames, seconds is zero, the quotient is infinite, and the cap below gives 32767.
    // For example, 480000 bytes over 10 seconds gives 3000.
    const double rate =
        std::ceil(static_cast<double>(mBuilt.mChunks.size()) / seconds / kDataRateUnit);
    mBuilt.mDataRate = static_cast<int16_t>(std::min(rate, 32767.0));
    return mBuilt;
  }

 private:
  // The player gathers a chunk's compressed bytes in the work buffer,
  // behind a delta's operations when it has them.
  void Picture(const FilmFrame& frame) {
    const size_t before = mWriter.GetBytes().size();
    size_t opsBytes = 0;
    // Only the first frame is written whole; each later frame is a delta against mPrevious.
    if (mFrame == 0) {
      mWriter.CompressedFrame(frame.data(), kFrameBytes);
    } else {
      const MM2DFilmDeltaOps ops =
          MM2DFilmDeltaOps::Encode(mPrevious.data(), frame.data(), kFrameBytes, kBytesPerPixel);
      MM2DFilmDirtyRect dirty[kMM2DFilmDirtyRectCount] = {};
      dirty[0] = ChangedBounds(mPrevious, frame);
      mWriter.CompressedDeltaFrame(dirty, ops);
      opsBytes = ops.GetBytes().size();
    }
    // The work buffer must hold the delta's operations plus the bytes this chunk added. The
    // largest such need over all frames is kept.
    const size_t need = opsBytes + mWriter.GetBytes().size() - before;
    mBuilt.mWorkBufferSize = std::max(mBuilt.mWorkBufferSize, static_cast<int32_t>(need));
  }

  const std::vector<uint8_t> mSound;
  const int32_t mFrameCount;
  int32_t mFrame = 0;
  size_t mSoundSent = 0;
  FilmFrame mPrevious;
  MM2DFilmChunkWriter mWriter{kBytesPerPixel};
  BuiltFilm mBuilt;
};

}  // namespace

// The recipes are read anew on each call.
void DrawFilmFrames(const BuildSources& sources, int32_t film,
                    const std::filesystem::path& builtFiles, const FrameVisitor& visit) {
  DrawFrames(ReadFilm(sources, ReadFilmRecipes(sources), film), builtFiles, visit);
}

std::vector<BuiltFilm> BuildFilms(const BuildSources& sources,
                                  const std::filesystem::path& builtFiles) {
  const FilmRecipes recipes = ReadFilmRecipes(sources);
  std::vector<BuiltFilm> films;
  // Films are built for ids 0 through count - 1 in order, so each film's index in the result is
  // its id.
  for (int32_t id = 0; id < sources.mManifest.GetCount(ItemKind::kFilm); ++id) {
    const FilmRecipe film = ReadFilm(sources, recipes, id);
    // The sound is made at kSoundRate, the same rate that kSamplesPerFrame and kLeadSamples
    // assume.
    FilmEncoder encoder(MakeSound(film.mSound, kSoundRate), FrameCount(film));
    DrawFrames(film, builtFiles, [&encoder](const FilmFrame& frame) { encoder.Add(frame); });
    films.push_back(encoder.End());
  }
  return films;
}

}  // namespace databuilder

/*
 * Reads a film recipe into a FilmRecipe: a camera view with fixed near and far planes, a sound
 * recipe given the film's length, and at least one actor, each with a model id, time-ordered keys
 * and clip spans. ReadRows requires strictly rising times, so ActorAt can find the keys around a
 * moment with a forward search. ActorAt samples an actor at a given second, easing position, scale
 * and turn between those keys and taking the latest clip span that has begun.
 */
#include "tools/databuilder/recipes/FilmRecipe.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/recipes/CameraEye.h"

#include <algorithm>

namespace databuilder {

namespace {

// The camera's near and far planes: the creation area's.
constexpr float kNear = 1.0f;
constexpr float kFar = 300.0f;

// Takes only the first three values, narrowed to float; each caller supplies at least three.
void CopyVector(const std::vector<double>& values, float (&to)[3]) {
  for (size_t i = 0; i < 3; ++i) to[i] = static_cast<float>(values[i]);
}

Vec3 ToVec3(const float (&from)[3]) { return {from[0], from[1], from[2]}; }

ScreenView ReadCamera(const SourceTable& camera) {
  ScreenView view{};
  CopyVector(camera.Numbers("eye", kPlace, 3), view.mEye);
  CopyVector(camera.Numbers("interest", kPlace, 3), view.mInterest);
  RequireEyeApart(camera, ToVec3(view.mEye), ToVec3(view.mInterest));
  // Without "fov" the view uses 45, read within the kFieldOfView range.
  view.mFieldOfView = static_cast<float>(camera.Number("fov", kFieldOfView, 45.0));
  view.mNear = kNear;
  view.mFar = kFar;
  return view;
}

// The rows of the key, each after the one before in time from 0.
template <typename Row>
std::vector<Row> ReadRows(const SourceTable& actor, const char* key,
                          std::span<const NumberRange> columns,
                          Row (*make)(const std::vector<double>&)) {
  std::vector<Row> rows;
  // A missing key gives no rows rather than an error.
  if (!actor.Has(key)) return rows;
  // Starting at -1 lets a first row at time 0 pass; each later row must be strictly later, so
  // times 2 then 2 throw.
  double last = -1.0;
  for (const std::vector<double>& values : actor.NumberRows(key, columns)) {
    if (values[0] <= last) {
      throw BuildError(actor.Where(key) + ": the rows must follow each other in time");
    }
    last = values[0];
    rows.push_back(make(values));
  }
  return rows;
}

FilmKey MakeKey(const std::vector<double>& v) {
  FilmKey key;
  key.mSeconds = v[0];
  CopyVector({v[1], v[2], v[3]}, key.mPosition);
  key.mScale = static_cast<float>(v[4]);
  key.mTurnY = static_cast<float>(v[5]);
  return key;
}

ClipSpan MakeSpan(const std::vector<double>& v) { return {v[0], v[1]}; }

FilmActor ReadActor(const SourceTable& table, const Manifest& manifest) {
  // A key: [seconds, x, y, z, scale, turn]; a span: [film seconds, clip seconds].
  constexpr NumberRange kKey[] = {kSeconds, kPlace, kPlace, kPlace, kScaleFactor, kAngle};
  constexpr NumberRange kSpan[] = {kSeconds, kSeconds};
  FilmActor actor;
  actor.mModel = static_cast<int16_t>(
      manifest.Resolve(ItemKind::kModel, table.String("model"), table.Where("model")));
  actor.mKeys = ReadRows(table, "keys", kKey, &MakeKey);
  // An actor without keys gets one default key, so ActorAt always has a first and last key to
  // read.
  if (actor.mKeys.empty()) actor.mKeys.push_back(FilmKey{});
  actor.mClip = ReadRows(table, "clip", kSpan, &MakeSpan);
  return actor;
}

// Slow out of one key, slow into the next.
double Ease(double t) { return t * t * (3.0 - 2.0 * t); }

float Between(float from, float to, double t) { return static_cast<float>(from + (to - from) * t); }

}  // namespace

FilmRecipe ReadFilmRecipe(const Recipe& recipe, const Manifest& manifest) {
  const SourceTable& table = recipe.mTable;
  FilmRecipe film;
  film.mSeconds = table.Number("seconds", kLength);
  film.mCamera = ReadCamera(table.Table("camera"));
  film.mSound = ReadSoundRecipe(table.Table("sound"), film.mSeconds);
  for (const SourceTable& actor : table.Tables("actors")) {
    film.mActors.push_back(ReadActor(actor, manifest));
  }
  // Zero actor tables stop the build.
  if (film.mActors.empty()) throw BuildError(table.Where("actors") + ": a film needs actors");
  return film;
}

PlacedModel ActorAt(const FilmActor& actor, double seconds) {
  const auto next = std::find_if(actor.mKeys.begin(), actor.mKeys.end(),
                                 [&](const FilmKey& key) { return key.mSeconds > seconds; });
  // Keys at 0 and 2, asked for 1: next is the key at 2 and from is the key at 0, so span is 2 and
  // t is 0.5. Past the last key, next is end and both ends are the last key, so the actor holds
  // still.
  const FilmKey& to = next == actor.mKeys.end() ? actor.mKeys.back() : *next;
  // Before the first key, next is begin, so from and to are both the first key.
  const FilmKey& from = next == actor.mKeys.begin() ? to : *(next - 1);
  const double span = to.mSeconds - from.mSeconds;
  // Progress is clamped to 0..1 and then eased; 0.25 becomes 0.25 * 0.25 * 2.5 = 0.15625. Equal
  // key times give t = 0.
  const double t = span > 0.0 ? Ease(std::clamp((seconds - from.mSeconds) / span, 0.0, 1.0)) : 0.0;
  PlacedModel placed;
  placed.mId = actor.mModel;
  for (size_t i = 0; i < 3; ++i)
    placed.mPosition[i] = Between(from.mPosition[i], to.mPosition[i], t);
  placed.mScale = Between(from.mScale, to.mScale, t);
  placed.mTurnY = Between(from.mTurnY, to.mTurnY, t);
  // Searches from the end for the latest span already started. With spans at film seconds 0 and 4,
  // at second 5 it picks the one at 4, so the clip runs one second past that span's clip time. If
  // no span has begun, mClipSeconds keeps its default.
  const auto clip = std::find_if(actor.mClip.rbegin(), actor.mClip.rend(),
                                 [&](const ClipSpan& c) { return c.mFilmSeconds <= seconds; });
  if (clip != actor.mClip.rend()) {
    placed.mClipSeconds = static_cast<float>(clip->mClipSeconds + seconds - clip->mFilmSeconds);
  }
  return placed;
}

}  // namespace databuilder

/*
 * Turns a sound's TOML table into a SoundRecipe and renders it to 16-bit samples. ReadSoundRecipe
 * reads the patch-wide keys first (length, loop, level, echo) because each voice takes its
 * defaults from patch.seconds and patch.loop; then it reads the voices, the tempo and the tune
 * lines. Each tune line is expanded once while it is read, so bad notes fail with the recipe's
 * path. MakeSound renders the voices and the tune apart, scales the tune to a peak of 1, sums the
 * two and quantises at the recipe's level.
 */
#include "tools/databuilder/audio/SoundRecipe.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"
#include "tools/databuilder/audio/FluidTune.h"

#include <map>

namespace databuilder {

namespace {

// Frames turn into seconds at this rate: 45 frames give 1.5 s.
constexpr double kFramesPerSecond = 30.0;

Wave WaveNamed(const std::string& name, const std::string& where) {
  static const std::map<std::string, Wave> waves = {{"sine", Wave::kSine},
                                                    {"triangle", Wave::kTriangle},
                                                    {"square", Wave::kSquare},
                                                    {"noise", Wave::kNoise}};
  const auto found = waves.find(name);
  if (found == waves.end()) throw BuildError(where + ": unknown wave \"" + name + "\"");
  return found->second;
}

Voice ReadVoice(const SourceTable& table, const SoundPatch& patch, uint32_t index) {
  Voice v;
  // The wave defaults to sine; an unknown name throws with the path of the wave key.
  v.wave = WaveNamed(table.String("wave", "sine"), table.Where("wave"));
  if (table.Has("hz")) {
    // One number gives a steady pitch (start equals end) and two give a sweep from the first to
    // the second, as [440, 220]. Without hz, the Voice's own defaults stand.
    const std::vector<double> hz = table.Numbers("hz", kPitch);
    if (hz.empty() || hz.size() > 2) throw BuildError(table.Where("hz") + " must be one or two");
    v.startHz = hz.front();
    v.endHz = hz.back();
  }
  v.at = table.Number("at", kSeconds, 0.0);
  v.seconds = table.Number("seconds", kLength, patch.seconds);
  // Attack and release fall back to Voice's own values, and decay to the voice's length. Each is
  // floored at 0.001 s, so a 0 in the recipe still gives a short ramp.
  v.attack = std::max(0.001, table.Number("attack", kSeconds, v.attack));
  v.decay = std::max(0.001, table.Number("decay", kSeconds, v.seconds));
  v.sustain = table.Number("sustain", kShare, 0.0);
  v.release = std::max(0.001, table.Number("release", kSeconds, v.release));
  v.gain = table.Number("gain", kShare, 1.0);
  v.lowpassHz = table.Number("lowpass", kRate, 0.0);
  if (table.Has("tremolo")) {
    // The span overload reads one number per range, so tremolo[0] (rate) and tremolo[1] (depth)
    // both exist.
    constexpr NumberRange kTremolo[] = {kRate, kShare};
    const std::vector<double> tremolo = table.Numbers("tremolo", kTremolo);
    v.tremoloHz = tremolo[0];
    v.tremoloDepth = tremolo[1];
  }
  // The seed defaults to index + 1, so voices[0] seeds 1 and voices[2] seeds 3. It is read as a
  // double in kSeed and then cast.
  v.seed = static_cast<uint32_t>(table.Number("seed", kSeed, index + 1.0));
  // A loop's own voices hum all the way round it.
  v.whole = patch.loop;
  return v;
}

TuneLine ReadTuneLine(const SourceTable& table, const Tune& tune, double seconds) {
  // notes has no fallback and throws when missing; instrument defaults to marimba, step to 0.5
  // beats and gain to 1.
  TuneLine line{table.String("notes"), table.String("instrument", "marimba"),
                table.Number("step", kBeats, 0.5), table.Number("gain", kShare, 1.0)};
  // Bad notes and instruments are named now, with the recipe.
  try {
    // Both calls are made only for their throws, and their results are dropped. Any error, the
    // instrument's included, is reported at the path of the notes key.
    TuneLineNotes(line, tune.beatsPerMinute, seconds);
    InstrumentProgram(line.instrument);
  } catch (const BuildError& error) {
    throw BuildError(table.Where("notes") + ": " + error.what());
  }
  return line;
}

}  // namespace

SoundRecipe ReadSoundRecipe(const SourceTable& recipe) {
  // When frames is present it wins and seconds is never read. When neither key is present, the
  // read of seconds has no fallback and throws.
  return ReadSoundRecipe(recipe, recipe.Has("frames")
                                     ? recipe.Number("frames", kJingleFrames) / kFramesPerSecond
                                     : recipe.Number("seconds", kLength));
}

SoundRecipe ReadSoundRecipe(const SourceTable& recipe, double seconds) {
  SoundRecipe sound;
  SoundPatch& patch = sound.patch;
  // These must be set before the voices are read, since ReadVoice takes its default length and its
  // whole flag from them.
  patch.seconds = seconds;
  patch.loop = recipe.Flag("loop", false);
  sound.level = recipe.Number("level", kPositiveShare, kDefaultSoundLevel);
  if (recipe.Has("echo")) {
    constexpr NumberRange kEcho[] = {kSeconds, kEchoLevel};
    const std::vector<double> echo = recipe.Numbers("echo", kEcho);
    patch.echoSeconds = echo[0];
    patch.echoLevel = echo[1];
  }
  const std::vector<SourceTable> voices = recipe.Tables("voices");
  for (uint32_t i = 0; i < voices.size(); ++i) {
    patch.voices.push_back(ReadVoice(voices[i], patch, i));
  }
  // The tempo must come before the tune lines, which are expanded at it; it defaults to 120 beats
  // a minute.
  sound.tune.beatsPerMinute = recipe.Number("tempo", kTempo, 120.0);
  for (const SourceTable& line : recipe.Tables("tune")) {
    sound.tune.lines.push_back(ReadTuneLine(line, sound.tune, patch.seconds));
  }
  if (patch.voices.empty() && sound.tune.lines.empty()) {
    throw BuildError(recipe.Where("voices") + ": a sound needs at least one voice or tune line");
  }
  return sound;
}

// The tune is brought to full scale and the voices join it at their
// gains: rendered far quieter than a voice, a tune would otherwise lie
// some 20 dB under a short sweep that sets the level of the whole.
std::vector<int16_t> MakeSound(const SoundRecipe& recipe, int32_t rate) {
  std::vector<double> samples = Render(recipe.patch, rate);
  if (!recipe.tune.lines.empty()) {
    const std::vector<double> tune =
        RenderTune(recipe.tune, recipe.patch.seconds, recipe.patch.loop, rate);
    const double tunePeak = PeakOf(tune);
    // The gain brings the tune's peak to 1: a peak of 0.05 gives a gain of 20. A silent tune (peak
    // 0) is added as it is.
    const double gain = tunePeak > 0.0 ? 1.0 / tunePeak : 1.0;
    // The buffer grows to the longer of the two, padded with zeros, so a tune that outlasts the
    // voices still plays out.
    samples.resize(std::max(samples.size(), tune.size()), 0.0);
    for (size_t i = 0; i < tune.size(); ++i) samples[i] += tune[i] * gain;
  }
  return Quantise(samples, recipe.level);
}

}  // namespace databuilder

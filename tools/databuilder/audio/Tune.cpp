/*
 * Parses a tune line's note string into timed notes. The words are split on whitespace; each word
 * is a note name or "-" for a rest, and may add "x<n>" to hold it n steps. ParseSteps makes the
 * steps, NoteKey turns a name into a key number (C4 is 60, A4 is 69), and TuneLineNotes repeats
 * the steps in a cycle until the sound's length is filled.
 */
#include "tools/databuilder/audio/Tune.h"

#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/SourceRanges.h"

#include <charconv>
#include <sstream>

namespace databuilder {

namespace {

struct Step {
  std::string note;  // empty: a rest
  int32_t length = 1;
};

// The steps a word's "x" holds its note: all of the rest of the word, a
// whole number in its range.
int32_t HeldSteps(const std::string& word, size_t hold) {
  // The digits after the 'x' are parsed: in "C4x3", hold is 2 and "3" is read. A bare "C4x", or
  // one with trailing characters such as "C4x3a", throws.
  const char* first = word.data() + hold + 1;
  const char* last = word.data() + word.size();
  int32_t steps = 0;
  const auto [end, error] = std::from_chars(first, last, steps);
  if (error != std::errc() || end != last || first == last) {
    throw BuildError("\"" + word + "\" must hold its note a whole number of steps");
  }
  if (steps < kHeldSteps.mLow || steps > kHeldSteps.mHigh) {
    throw BuildError("\"" + word + "\" holds its note " + std::to_string(steps) +
                     " steps, outside " + std::to_string(static_cast<int32_t>(kHeldSteps.mLow)) +
                     ".." + std::to_string(static_cast<int32_t>(kHeldSteps.mHigh)));
  }
  return steps;
}

std::vector<Step> ParseSteps(const std::string& notes) {
  std::vector<Step> steps;
  std::istringstream words(notes);
  std::string word;
  while (words >> word) {
    Step step;
    const size_t hold = word.find('x');
    if (hold != std::string::npos) {
      // "x3" with nothing before it throws, but "-x2" is a rest held for two steps.
      if (hold == 0) throw BuildError("\"" + word + "\" holds no note");
      step.length = HeldSteps(word, hold);
      word.resize(hold);
    }
    if (word != "-") step.note = word;
    steps.push_back(step);
  }
  // An empty or all-whitespace note string throws.
  if (steps.empty()) throw BuildError("a tune line without notes");
  return steps;
}

// A held note lets go a little before the next step, as a player would.
constexpr double kHeldShare = 0.9;

}  // namespace

int32_t NoteKey(const std::string& name) {
  // Indexed by the letter minus 'A', each entry gives the letter's semitone above C.
  static const int32_t kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
    throw BuildError("\"" + name + "\" is not a note");
  }
  int32_t semitone = kSemitones[name[0] - 'A'];
  size_t i = 1;
  // Only one sharp or flat is taken, and it may cross the octave: "Cb4" gives 12 * 5 - 1 = 59.
  if (name[i] == '#') {
    semitone += 1, ++i;
  } else if (name[i] == 'b') {
    semitone -= 1, ++i;
  }
  // Exactly one octave digit from 0 to 8 must end the name, so "C#10" and "C" both throw.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') {
    throw BuildError("\"" + name + "\" is not a note");
  }
  // "A4" gives 12 * 5 + 9 = 69 and "C#3" gives 12 * 4 + 1 = 49.
  return 12 * (name[i] - '0' + 1) + semitone;
}

int32_t InstrumentProgram(const std::string& instrument) {
  if (instrument == "marimba") return 12;
  if (instrument == "bell") return 9;    // glockenspiel
  if (instrument == "pluck") return 45;  // pizzicato strings
  throw BuildError("unknown instrument \"" + instrument + "\"");
}

std::vector<TuneNote> TuneLineNotes(const TuneLine& line, double beatsPerMinute, double seconds) {
  const std::vector<Step> steps = ParseSteps(line.notes);
  std::vector<int32_t> keys;
  for (const Step& step : steps) keys.push_back(step.note.empty() ? -1 : NoteKey(step.note));
  // At 120 beats a minute, a step of 0.5 beats lasts 60 / 120 * 0.5 = 0.25 s.
  const double stepSeconds = 60.0 / beatsPerMinute * line.stepBeats;
  // The negated comparisons also reject NaN. They also reject a step no shorter than the sound
  // plus 1 s.
  if (!(stepSeconds > 0.0) || !(stepSeconds < seconds + 1.0)) {
    throw BuildError("a tune line needs a positive tempo and step");
  }
  std::vector<TuneNote> notes;
  double at = 0.0;
  // The steps wrap round until a start time falls within 0.05 s of the end, so a note may still
  // run past seconds. For 1 s at 0.25 s steps, "C4 - E4x2" plays C4 at 0, rests, then plays E4 at
  // 0.5; time then reaches 1.0 and the loop stops.
  for (size_t i = 0; at < seconds - 0.05; i = (i + 1) % steps.size()) {
    const double length = stepSeconds * steps[i].length;
    // A note sounds for 90% of its held length, so E4 held for 0.5 s lasts 0.45 s. Rests advance
    // the time but add no note.
    if (keys[i] >= 0) notes.push_back({at, length * kHeldShare, keys[i], line.gain});
    at += length;
  }
  return notes;
}

}  // namespace databuilder

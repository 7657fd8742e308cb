#pragma once
// What each kind of number in the sources can build, and why: the readers
// name one of these for every number they take (SourceTable), so a number
// outside it stops the build with its source, table and key instead of
// making a model of non-finite corners, a sound of a pitch past hearing
// or a field that keeps only the low bytes of what it was given.

#include "app/creation/VPLTool.h"
#include "tools/databuilder/SourceTable.h"

#include <cstdint>
#include <limits>
#include <numbers>

namespace databuilder {

// Fields of the data files, by their type: a number outside it would lose
// its high bytes. A 32-bit word holds a count, an id, a time or a text
// offset, never negative, or -1, which its readers take for "none"
// (0xFFFFFFFF).
inline constexpr NumberRange kInt16Field{-32768, 32767, true};
inline constexpr NumberRange kInt32Field{std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max(), true};
inline constexpr NumberRange kWordField{-1, std::numeric_limits<int32_t>::max(), true};
// A tag names what a row means; no reader looks for a negative one.
inline constexpr NumberRange kTagField{0, 32767, true};
// A script reference: the entry + 1, 0 for none.
inline constexpr NumberRange kReferenceField{0, 32767, true};
// A colour channel of a text line or the ink.
inline constexpr NumberRange kChannelField{0, 255, true};
// An id of a data file, or how many a file holds: ids are also stored in
// 16-bit fields (a script reference is the entry + 1, a film names its
// models in 16 bits), so no file holds more than that.
inline constexpr NumberRange kItemCount{0, 32767, true};
// A frame of a clip (30 a second), stored in the definitions' 16 bits.
inline constexpr NumberRange kClipFrame{0, 32767, true};

// A button definition's tool: a number the program builds a tool from.
inline constexpr NumberRange kToolNumber{0, kVPLToolCount - 1, true};
// A message button's kind of answer: the dialogs know kinds 0 to 5.
inline constexpr NumberRange kAnswerKind{0, 5, true};
// A clip's frames a second: the program divides by it, and at most one
// frame a millisecond, its unit of time.
inline constexpr NumberRange kFrameRate{1, 1000, true};
// Cells across and down a chooser: at least one, in a 16-bit field.
inline constexpr NumberRange kGridCells{1, 32767, true};
// Whether a chooser steps by columns: 0 or 1.
inline constexpr NumberRange kSwitch{0, 1, true};
// A vector's component, stored in thousandths in a 32-bit field.
inline constexpr NumberRange kThousandths{-2147483.648, 2147483.647};

// A place in a scene, in its units: no camera sees farther than 1000
// units (the credits' far plane), so nothing placed farther can show.
inline constexpr NumberRange kPlace{-1000, 1000};
// A path's run round its loop in milliseconds: a tenth of a second at
// least, three frames round the loop, and a minute at most, past which an
// object on it seems to stand still.
inline constexpr NumberRange kPathRun{100, 60000, true};
// A model's length (a width, a radius, a depth, a size): at least a
// thousandth of a unit, the smallest step whose vertices welding (at
// 1e-5) and the normals of its bevels still tell apart, and at most the
// farthest view: products of such lengths stay finite in floats.
inline constexpr NumberRange kModelLength{0.001, 1000};
// How far a part of a model reaches past another: none, or a length.
inline constexpr NumberRange kModelReach{0, 1000};
// A share of something whole: a picture on its slab, a primitive in its
// unit box, a light's intensity, a transparency, a gain, a depth.
inline constexpr NumberRange kShare{0, 1};
// A share that must leave something to see or hear.
inline constexpr NumberRange kPositiveShare{0.001, 1};
// A size factor of an animation's key: from nothing to a hundred times.
inline constexpr NumberRange kScaleFactor{0, 100};
// An angle in radians: up to a hundred turns either way, so that a key
// can spin a model many times round while floats keep its angle precise.
inline constexpr NumberRange kAngle{-200 * std::numbers::pi, 200 * std::numbers::pi};
// A camera's field of view in degrees: a view needs some width, and
// perspective ends before half a turn.
inline constexpr NumberRange kFieldOfView{1, 179};
// A specular power: the fixed-function lighting takes exponents of 0 to
// 128.
inline constexpr NumberRange kSpecularPower{0, 128};

// Seconds of a sound, a film or a span in them: a minute at most, the
// longest the intro and the music need; longer would hold the builder for
// nothing.
inline constexpr NumberRange kSeconds{0, 60};
// A sound's or a film's length: at least a millisecond, some samples.
inline constexpr NumberRange kLength{0.001, 60};
// A jingle's length in frames at 30 a second: a minute at most.
inline constexpr NumberRange kJingleFrames{1, 1800, true};
// A pitch the synthesizer can play, in hertz: from the lowest a child
// hears to half the sample rate (22050), above which a tone folds back as
// a wrong, lower one.
inline constexpr NumberRange kPitch{20, 11025};
// A filter's corner or a tremolo's rate, in hertz: 0 for none, and
// nothing past half the sample rate exists in the sound.
inline constexpr NumberRange kRate{0, 11025};
// An echo's level: under its sound's, or echoes of echoes grow without end.
inline constexpr NumberRange kEchoLevel{0, 0.95};
// A tune's tempo in beats a minute: slower than 30 no tune holds
// together, and faster than 300 its notes blur into millions of events.
inline constexpr NumberRange kTempo{30, 300};
// A tune's step in beats: a sixteenth of a beat to four bars.
inline constexpr NumberRange kBeats{0.0625, 16};
// How many steps a tune's note is held ("C5x2"): the step it starts on
// at least, and at most four bars of sixteenths; longer, one note would
// outlast whole tunes.
inline constexpr NumberRange kHeldSteps{1, 64, true};
// A noise generator's seed: any 32-bit number.
inline constexpr NumberRange kSeed{0, std::numeric_limits<uint32_t>::max(), true};

// A place on a picture, in its units (a texture's texels, 128 a cell):
// shapes may reach past the edge, and tiled ones are drawn a picture away
// on each side, but four sides of the largest texture (1024) is plenty
// and keeps cairo's fixed-point coordinates exact.
inline constexpr NumberRange kPicturePlace{-4096, 4096};
// A length on a picture: a radius, a line's width, a heart's size.
inline constexpr NumberRange kPictureLength{0, 4096};
// An arc's ends in degrees: two turns either way draw every arc.
inline constexpr NumberRange kDegrees{-720, 720};
// A star's points: fewer is no star, more looks like a ball.
inline constexpr NumberRange kStarPoints{3, 32, true};
// A noise's lattice cells across a picture: it wraps at them, so at
// least one, and at most one a texel of the largest texture.
inline constexpr NumberRange kNoiseCells{1, 1024, true};
// A texture's side in texels (a power of two besides).
inline constexpr NumberRange kTextureSide{8, 1024, true};

}  // namespace databuilder

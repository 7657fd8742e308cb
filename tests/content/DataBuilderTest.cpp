// The builder: the same sources make the same bytes, an unchanged file is
// left untouched, and bad sources (a misspelt key at any depth, a number
// outside what its recipe or field can hold, a row short of its fields,
// tables the program reads side by side that do not fit each other) stop
// it with a message naming the source, the table and the key.

#include "tests/content/ContentTestSupport.h"
#include "tests/support/HostFiles.h"
#include "tools/databuilder/BuildError.h"
#include "tools/databuilder/BuildSources.h"
#include "tools/databuilder/DataFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using content_fixtures::TestFolder;

// Reads the sources once and builds every data file from them, in the builder's order, into out.
void BuildAll(const std::filesystem::path& data, const std::filesystem::path& out) {
  const databuilder::BuildSources sources = databuilder::ReadBuildSources(data);
  for (const databuilder::DataFile& file : databuilder::kBuildOrder) {
    databuilder::BuildDataFile(sources, file, out);
  }
}

// The build made its own files from the same sources: a second build in a
// folder of its own gives the same bytes (once, as the films take a while).
TEST(DataBuilderTest, BuildingAgainGivesTheSameBytesAsTheBuild) {
  // Builds everything into a fresh folder. Each data file is then compared byte for byte with the
  // same file in the built data folder.
  const TestFolder folder;
  BuildAll(content_fixtures::SourceDirectory(), folder.Get());
  for (const databuilder::DataFile& file : databuilder::kDataFiles) {
    const std::vector<char> again = vpl::test::ReadHostBytes<char>(folder.Get() / file.mName);
    // An empty read fails first, so two empty reads cannot pass as equal.
    EXPECT_FALSE(again.empty()) << file.mName;
    EXPECT_EQ(again, vpl::test::ReadHostBytes<char>(content_fixtures::DataDirectory() / file.mName))
        << file.mName;
  }
}

// BuildDataFile returns true when it writes the file and false when the bytes would be the same;
// the test holds it to both.
TEST(DataBuilderTest, AnUnchangedFileIsLeftUntouchedAndNoTemporaryRemains) {
  const TestFolder folder;
  const databuilder::BuildSources sources =
      databuilder::ReadBuildSources(content_fixtures::SourceDirectory());
  // FindDataFile is dereferenced directly, so the name must be one of the builder's data files.
  const databuilder::DataFile scripts = *databuilder::FindDataFile("Hd.mms");
  EXPECT_TRUE(databuilder::BuildDataFile(sources, scripts, folder.Get()));
  const auto written = std::filesystem::last_write_time(folder.Get() / "Hd.mms");
  // The file's time is set back an hour. A rewrite by the second build would then show as a
  // changed time, whatever the clock's resolution.
  std::filesystem::last_write_time(folder.Get() / "Hd.mms", written - std::chrono::hours(1));
  // Same sources, same bytes: nothing is written, the backdated time stays, and no Hd.mms.new is
  // left beside the file.
  EXPECT_FALSE(databuilder::BuildDataFile(sources, scripts, folder.Get()));
  EXPECT_EQ(std::filesystem::last_write_time(folder.Get() / "Hd.mms"),
            written - std::chrono::hours(1));
  EXPECT_FALSE(std::filesystem::exists(folder.Get() / "Hd.mms.new"));
}

// One bad source: the manifest and one source file are written into an empty data folder, and
// building one data file must stop with an error containing mMessage.
struct BadSource {
  const char* mCase;
  const char* mManifest;  // whole manifest.toml
  const char* mSource;    // the source file's text
  const char* mMessage;   // what the error must say: the file, the table, the key's path
  // mPath may put the file where the data file does not read it. ModelsWithoutTheirRecipeFile uses
  // this to leave the models with no recipe file, and FrameTooBigForItsField writes its source as
  // clips.toml itself.
  const char* mPath = "scripts/bad.toml";  // the source file, below data/
  const char* mFile = "Hd.mms";            // the data file it stops, built alone
  // Only UnknownClipScheme sets this. ClipSchemeWithoutItsFile meets the same source with no
  // clips.toml at all, and its message ends at the colon, before whatever reason follows.
  const char* mClips = nullptr;            // clips.toml's text; null: no such file
};

// Names each parameterised case by mCase.
std::ostream& operator<<(std::ostream& out, const BadSource& bad) { return out << bad.mCase; }

// Four script ids with a at 0 and b at 1, and two model ids with m at 1. ScriptWithoutItsRecipe
// makes only a, so b = 1 stops the build for want of a recipe.
constexpr const char* kSmallManifest =
    "[counts]\nscripts = 4\nmodels = 2\n[scripts]\n\"a\" = 0\n\"b\" = 1\n[models]\n\"m\" = 1\n";
// A single sound s. Its pitches must lie in 20..11025 and each note's hold in 1..64 steps. So
// "C5x0", "E5x-2" and "C5x1000000" are refused, and "x2" with no note before it holds no note.
constexpr const char* kSoundManifest = "[counts]\nsounds = 1\n[sounds]\n\"s\" = 0\n";
// One 8 by 8 texture, t. A noise shape needs 1..1024 cells, so cells = 0 is refused.
constexpr const char* kTextureManifest =
    "[counts]\ntextures = 1\n[textures]\n\"t\" = { id = 0, width = 8, height = 8 }\n";
// One film f, whose actor uses model m. A camera whose eye sits on its interest, both at [0, 4.5,
// 0], looks nowhere and stops the build.
constexpr const char* kFilmManifest =
    "[counts]\nfilms = 1\nmodels = 1\n[films]\n\"f\" = 0\n[models]\n\"m\" = 0\n";
// paths at 0 and area.defaults at 1. A paths row's second field must lie in 100..60000, so -1 and
// 1e9 are refused. So are the halves [0, 1], which make 1 * 65536 + 0 = 65536. A paths row holds
// at most 2 fields.
constexpr const char* kAreaManifest =
    "[counts]\nscripts = 3\n[scripts]\n\"paths\" = 0\n\"area.defaults\" = 1\n";
// Two scripts for the group cycles. g holding g is reported as "g > g". g holding h, whose row
// names g by script, is reported as "g > h > g".
constexpr const char* kGroupManifest = "[counts]\nscripts = 2\n[scripts]\n\"g\" = 0\n\"h\" = 1\n";
// Two tables the program reads side by side, and a model for the group's
// children.
constexpr const char* kGroundsManifest =
    "[counts]\nscripts = 2\n[scripts]\n\"grounds\" = 0\n\"backdrops\" = 1\n";
// paths' tag 1 rows must match its tag 0 rows, and paths.reverse must match paths. In
// PathWithoutItsRun, 2 rows of tag 0 meet 1 row of tag 1, and the message counts 1 against 2.
constexpr const char* kPathsManifest =
    "[counts]\nscripts = 2\n[scripts]\n\"paths\" = 0\n\"paths.reverse\" = 1\n";
// profiles holds two runs of rows, tags 0 and 1, that must match. In TipWithoutItsSmoothness, 5
// rows of tag 0 meet 4 of tag 1. By the messages, profile.items' 3 rows need 15 profiles rows, not
// 3.
constexpr const char* kProfilesManifest =
    "[counts]\nscripts = 2\n[scripts]\n\"profiles\" = 0\n\"profile.items\" = 1\n";
// catalogue.1 must match primitive.items.1. In CatalogueShorterThanItsChooser, 1 row meets 2, and
// the message counts 1 against 2.
constexpr const char* kCatalogueManifest =
    "[counts]\nscripts = 2\n[scripts]\n\"catalogue.1\" = 0\n\"primitive.items.1\" = 1\n";
constexpr const char* kSizesManifest =
    "[counts]\nscripts = 1\nmodels = 1\n[scripts]\n\"size.selector\" = 0\n[models]\n\"m\" = 0\n";
// size.selector's 2 children need 2 rows of magnet.reach, so a table of 1 row is refused.
constexpr const char* kMagnetManifest =
    "[counts]\nscripts = 2\nmodels = 1\n[scripts]\n\"magnet.reach\" = 0\n"
    "\"size.selector\" = 1\n[models]\n\"m\" = 0\n";

// Each message is matched as part of the error text, so it may end early, as "outside 0..2" does.
// models = 3 allows ids 0..2, so id 3 is outside. The 32-character name is one past 31. An I16
// field holds -32768..32767, so 99999 is refused. A vector is checked against the 32-bit range in
// thousandths, hence -2147483.648..2147483.647. An RGB channel holds 0..255, and an ANIM row must
// end strictly after its start, so 90 to 90 is refused.
const BadSource kBadSources[] = {
    {"IdTwice", "[counts]\nmodels = 3\n[models]\n\"a\" = 1\n\"b\" = 1\n", "",
     "id 1 is given twice"},
    {"IdOutsideTheFile", "[counts]\nmodels = 3\n[models]\n\"a\" = 3\n", "", "outside 0..2"},
    {"NameTooLong", "[counts]\nmodels = 3\n[models]\n\"abcdefghijklmnopqrstuvwxyz012345\" = 1\n",
     "", "longer than 31"},
    {"NotToml", "[counts\n", "", "manifest.toml"},
    {"UnknownSymbol", kSmallManifest, "[[def]]\nname = \"a\"\nmodel = \"print.mdoes\"\n",
     "bad.toml: a: model: the manifest has no models item \"print.mdoes\""},
    {"UnknownSymbolInARow", kSmallManifest,
     "[[table]]\nname = \"a\"\nrows = [[0, { sound = \"bell\" }]]\n",
     "bad.toml: a: rows[0][1].sound: the manifest has no sounds item \"bell\""},
    {"UnknownScriptName", kSmallManifest, "[[table]]\nname = \"c\"\n",
     "bad.toml: table[0].name: the manifest has no scripts item \"c\""},
    {"UnknownLayoutObject", kSmallManifest,
     "[[def]]\nname = \"b\"\nmodel = \"m\"\nsounds = false\nplace = \"lgo\"\n",
     "bad.toml: b: place: no object \"lgo\" in the layout of "},
    {"UnknownClipScheme", kSmallManifest,
     "[[def]]\nname = \"b\"\nmodel = \"m\"\nsounds = false\nscheme = \"screen_buton\"\n",
     "bad.toml: b: scheme: no clip scheme \"screen_buton\" in ", "scripts/bad.toml", "Hd.mms",
     "[screen_button]\ntags = { 9 = 1 }\n"},
    {"ClipSchemeWithoutItsFile", kSmallManifest,
     "[[def]]\nname = \"b\"\nmodel = \"m\"\nsounds = false\nscheme = \"screen_buton\"\n",
     "bad.toml: b: scheme: no clip scheme \"screen_buton\": "},
    {"UnknownLayout", kSmallManifest, "[[table]]\nname = \"a\"\nlayout = \"XYZ\"\n",
     "no row layout \"XYZ\""},
    {"MadeTwice", kSmallManifest,
     "[[table]]\nname = \"a\"\nrows = [[0, 1]]\n[[table]]\nname = \"a\"\nrows = [[0, 1]]\n",
     "a: made twice"},
    {"DefinitionWithoutModel", kSmallManifest, "[[def]]\nname = \"b\"\n", "needs its model"},
    {"RowTooWide", kSmallManifest, "[[table]]\nname = \"a\"\nlayout = \"I16\"\nrows = [[1, 2]]\n",
     "at most 1 fields"},
    {"NumberTooBigForItsField", kSmallManifest,
     "[[table]]\nname = \"a\"\nlayout = \"I16\"\nrows = [[99999]]\n",
     "bad.toml: a: rows[0][0] = 99999 lies outside -32768..32767"},
    {"HalfTooBigForItsField", kSmallManifest,
     "[[table]]\nname = \"a\"\nrows = [[0, { halves = [1, 65536] }]]\n",
     "bad.toml: a: rows[0][1].halves[1] = 65536 lies outside -32768..32767"},
    {"NumberTooBigForAnyField", kSmallManifest,
     "[[def]]\nname = \"b\"\nmodel = \"m\"\ntool = 4294967296\n",
     "bad.toml: b: tool = 4294967296 lies outside 0..17"},
    {"MisspeltTableKey", kSmallManifest, "[[table]]\nname = \"a\"\nlayuot = \"I16\"\n",
     "bad.toml: a: key \"layuot\" is not known"},
    {"MisspeltKeyOfAnInlineTable", kSmallManifest,
     "[[table]]\nname = \"a\"\nrows = [[0, { table = { rows = [[0, 1]], colr = 2 } }]]\n",
     "bad.toml: a: key \"rows[0][1].table.colr\" is not known"},
    {"MisspeltRecipeKey", kSmallManifest,
     "[\"m\"]\nkind = \"cursor\"\noutline = [[0, 0], [0, -1], [1, -1]]\ncolr = \"sky\"\n",
     "bad.toml: recipe \"m\": key \"colr\" is not known", "models/bad.toml", "vpl3d.MMM"},
    {"MisspeltLayoutKey", kSmallManifest,
     "[objects]\n\"x\" = { screen = \"interface\", at = [0, 0], size = [1, 1], szie = 1 }\n",
     "bad.toml: x: key \"szie\" is not known", "layout/bad.toml"},
    {"FrameTooBigForItsField", kSmallManifest, "[button]\ntags = { 9 = 70000 }\n",
     "clips.toml: button.tags.9 = 70000 lies outside 0..32767", "clips.toml"},
    // Keys misspelt deep inside a source, and the tables no reader knows.
    {"MisspeltKeyOfAVoice", kSoundManifest,
     "[\"s\"]\nseconds = 0.1\nvoices = [{ hz = [440] }, { wave = \"noise\", lowpas = 900 }]\n",
     "bad.toml: recipe \"s\": key \"voices[1].lowpas\" is not known", "sounds/bad.toml",
     "vpl3d.MMA"},
    {"MisspeltGainOfAVoice", kSoundManifest,
     "[\"s\"]\nseconds = 0.1\nvoices = [{ hz = [440], gian = 0.5 }]\n",
     "bad.toml: recipe \"s\": key \"voices[0].gian\" is not known", "sounds/bad.toml", "vpl3d.MMA"},
    {"MisspeltKeyOfATuneLine", kSoundManifest,
     "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5\", instrumnet = \"bell\" }]\n",
     "bad.toml: recipe \"s\": key \"tune[0].instrumnet\" is not known", "sounds/bad.toml",
     "vpl3d.MMA"},
    {"MisspeltKeyOfATextureShape", kTextureManifest,
     "[\"t\"]\nshapes = [{ circle = [4, 4], radiuss = 3 }]\n",
     "bad.toml: recipe \"t\": key \"shapes[0].radiuss\" is not known", "textures/bad.toml",
     "vpl3d.MMX"},
    {"KeyOfAnotherShapeInAnAtlasCell", kTextureManifest,
     "[\"t\"]\ncells = [{ cell = 0, shapes = [{ line = [[0, 0], [4, 4]], fill = \"sun\" }] }]\n",
     "bad.toml: recipe \"t\": key \"cells[0].shapes[0].fill\" is not known", "textures/bad.toml",
     "vpl3d.MMX"},
    {"MisspeltKeyOfAFilmsCamera", kFilmManifest,
     "[\"f\"]\nseconds = 1.0\ncamera = { eye = [0, 0, 9], interest = [0, 0, 0], fvo = 45 }\n"
     "sound = { voices = [{ hz = [440] }] }\nactors = [{ model = \"m\" }]\n",
     "bad.toml: recipe \"f\": key \"camera.fvo\" is not known", "films/bad.toml", "vpl3d.MMF"},
    {"MisspeltKeyOfAClipScheme", kSmallManifest,
     "[schemes]\npad = { keys = [[0, 1, 1, 0]], kyes = [[30, 1, 1, 0]] }\n",
     "bad.toml: schemes: key \"pad.kyes\" is not known", "models/bad.toml", "vpl3d.MMM"},
    {"MisspeltAttributeOfAManifestItem",
     "[counts]\ntextures = 1\n[textures]\n\"cover.sun\" = { id = 0, widht = 8 }\n", "",
     "manifest.toml: key \"textures.\"cover.sun\".widht\" is not known"},
    {"MisspeltManifestSection", "[counts]\nmodels = 2\n[modles]\n\"m\" = 1\n", "",
     "manifest.toml: key \"modles\" is not known"},
    {"MisspeltScriptShape", kSmallManifest, "[[tabel]]\nname = \"a\"\nrows = [[0, 1]]\n",
     "bad.toml: key \"tabel\" is not known"},
    // Numbers outside what their recipe can build.
    {"ProfileTooWideForFiniteCorners", kSmallManifest,
     "[\"m\"]\nkind = \"profile\"\nshape = \"round\"\nwidth = 1e40\n",
     "bad.toml: recipe \"m\": width = 1e+40 lies outside 0.001..1000", "models/bad.toml",
     "vpl3d.MMM"},
    {"ProfileOfNegativeWidth", kSmallManifest,
     "[\"m\"]\nkind = \"profile\"\nshape = \"round\"\nwidth = -3\n",
     "bad.toml: recipe \"m\": width = -3 lies outside 0.001..1000", "models/bad.toml", "vpl3d.MMM"},
    {"ButtonPlacedAtNoNumber", kSmallManifest,
     "[\"m\"]\nkind = \"button\"\nsize = [1, 1]\nat = [0, nan, -45]\n",
     "bad.toml: recipe \"m\": at[1] = nan lies outside -1000..1000", "models/bad.toml",
     "vpl3d.MMM"},
    {"SkyWhoseRimMissesItsSphere", kSmallManifest,
     "[\"m\"]\nkind = \"sky\"\ntexture = \"t\"\nradius = 10\nrim = -150\n",
     "bad.toml: recipe \"m\": rim: the rim must cross the sky's sphere", "models/bad.toml",
     "vpl3d.MMM"},
    {"PitchPastHearing", kSoundManifest, "[\"s\"]\nseconds = 0.1\nvoices = [{ hz = [1e12] }]\n",
     "bad.toml: recipe \"s\": voices[0].hz[0] = 1000000000000 lies outside 20..11025",
     "sounds/bad.toml", "vpl3d.MMA"},
    {"NoiseSeedBelowZero", kSoundManifest,
     "[\"s\"]\nseconds = 0.1\nvoices = [{ wave = \"noise\", seed = -2 }]\n",
     "bad.toml: recipe \"s\": voices[0].seed = -2 lies outside 0..4294967295", "sounds/bad.toml",
     "vpl3d.MMA"},
    {"NoiseOfNoCells", kTextureManifest,
     "[\"t\"]\nshapes = [{ noise = \"clouds\", colors = [\"sun\", \"sky\"], cells = 0 }]\n",
     "bad.toml: recipe \"t\": shapes[0].cells = 0 lies outside 1..1024", "textures/bad.toml",
     "vpl3d.MMX"},
    {"WordFieldBelowNone", kSmallManifest, "[[table]]\nname = \"a\"\nrows = [[0, -2]]\n",
     "bad.toml: a: rows[0][1] = -2 lies outside -1..2147483647"},
    {"WordFieldPastItsType", kSmallManifest,
     "[[table]]\nname = \"a\"\nlayout = \"U32\"\nrows = [[3000000000]]\n",
     "bad.toml: a: rows[0][0] = 3000000000 lies outside -1..2147483647"},
    {"ToolThatIsNone", kSmallManifest, "[[def]]\nname = \"b\"\nmodel = \"m\"\ntool = -2\n",
     "bad.toml: b: tool = -2 lies outside 0..17"},
    {"AnswerKindNoDialogKnows", kSmallManifest,
     "[[def]]\nname = \"b\"\nmodel = \"m\"\nkind = 3000000000\n",
     "bad.toml: b: kind = 3000000000 lies outside 0..5"},
    {"NoFramesASecond", kSmallManifest,
     "[[def]]\nname = \"b\"\nmodel = \"m\"\nsounds = false\nfps = 0\n",
     "bad.toml: b: fps = 0 lies outside 1..1000"},
    {"VectorPastItsThousandths", kSmallManifest,
     "[[table]]\nname = \"a\"\nrows = [[0, { vector = [1e40, 0, 0] }]]\n",
     "bad.toml: a: rows[0][1].vector[0] = 1e+40 lies outside -2147483.648..2147483.647"},
    {"InkColourPastAChannel", kSmallManifest,
     "[[table]]\nname = \"a\"\nlayout = \"RGB\"\nrows = [[43, 45, 300]]\n",
     "bad.toml: a: rows[0][2] = 300 lies outside 0..255"},
    {"HoldOfNoSteps", kSoundManifest, "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5x0\" }]\n",
     "bad.toml: recipe \"s\": tune[0].notes: \"C5x0\" holds its note 0 steps, outside 1..64",
     "sounds/bad.toml", "vpl3d.MMA"},
    {"HoldBelowNone", kSoundManifest, "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5 E5x-2\" }]\n",
     "bad.toml: recipe \"s\": tune[0].notes: \"E5x-2\" holds its note -2 steps, outside 1..64",
     "sounds/bad.toml", "vpl3d.MMA"},
    {"HoldPastFourBars", kSoundManifest,
     "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5x1000000\" }]\n",
     "bad.toml: recipe \"s\": tune[0].notes: \"C5x1000000\" holds its note 1000000 steps",
     "sounds/bad.toml", "vpl3d.MMA"},
    {"HoldOfNoNumber", kSoundManifest, "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5xabc\" }]\n",
     "bad.toml: recipe \"s\": tune[0].notes: \"C5xabc\" must hold its note a whole number",
     "sounds/bad.toml", "vpl3d.MMA"},
    {"HoldOfNoNote", kSoundManifest, "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5 x2\" }]\n",
     "bad.toml: recipe \"s\": tune[0].notes: \"x2\" holds no note", "sounds/bad.toml", "vpl3d.MMA"},
    {"HoldOfNoNoteNorNumber", kSoundManifest,
     "[\"s\"]\nseconds = 1.0\ntune = [{ notes = \"C5 xabc\" }]\n",
     "bad.toml: recipe \"s\": tune[0].notes: \"xabc\" holds no note", "sounds/bad.toml",
     "vpl3d.MMA"},
    {"PathRunBackwards", kAreaManifest, "[[table]]\nname = \"paths\"\nrows = [[1, -1]]\n",
     "bad.toml: paths: rows[0][1] = -1 lies outside 100..60000"},
    {"PathRunOfDays", kAreaManifest, "[[table]]\nname = \"paths\"\nrows = [[1, 1e9]]\n",
     "bad.toml: paths: rows[0][1] = 1000000000 lies outside 100..60000"},
    {"PathRunInHalves", kAreaManifest,
     "[[table]]\nname = \"paths\"\nrows = [[1, { halves = [0, 1] }]]\n",
     "bad.toml: paths: rows[0][1] = 65536 lies outside 100..60000"},
    {"RowWithAFieldTooMany", kAreaManifest, "[[table]]\nname = \"paths\"\nrows = [[1, 5000, 7]]\n",
     "bad.toml: paths: rows[0]: a row needs at most 2 fields, not 3"},
    {"VectorRowWithAFieldTooMany", kSmallManifest,
     "[[table]]\nname = \"a\"\nlayout = \"VEC\"\nrows = [[0, 2, 0, 1, 1, 9]]\n",
     "bad.toml: a: rows[0]: a row needs at most 5 fields, not 6"},
    {"DropPositionPastThePlaces", kAreaManifest,
     "[[table]]\nname = \"area.defaults\"\nrows = [[0, { vector = [99999, 2, 0, 1] }]]\n",
     "bad.toml: area.defaults: rows[0][1].vector[0] = 99999 lies outside -1000..1000"},
    // Tables that do not fit each other, and rows that do not fit their
    // layout.
    {"BackdropsShorterThanGrounds", kGroundsManifest,
     "[[table]]\nname = \"grounds\"\nrows = [[0, 20], [0, 21], [0, 22]]\n"
     "[[table]]\nname = \"backdrops\"\nrows = [[0, 30], [0, 31]]\n",
     "bad.toml: backdrops: rows holds 2 rows of tag 0, but the 3 rows of tag 0 of grounds need 3"},
    {"GroundsShorterThanBackdrops", kGroundsManifest,
     "[[table]]\nname = \"grounds\"\nrows = [[0, 20], [0, 21]]\n"
     "[[table]]\nname = \"backdrops\"\nrows = [[0, 30], [0, 31], [0, 32]]\n",
     "bad.toml: grounds: rows holds 2 rows of tag 0, but the 3 rows of tag 0 of backdrops need 3"},
    {"ReversedPathsShorterThanPaths", kPathsManifest,
     "[[table]]\nname = \"paths\"\nrows = [[0, -1], [0, 40], [1, 5000], [1, 4000]]\n"
     "[[table]]\nname = \"paths.reverse\"\nrows = [[0, -1]]\n",
     "bad.toml: paths.reverse: rows holds 1 row of tag 0, but the 2 rows of tag 0 of paths need 2"},
    {"PathWithoutItsRun", kPathsManifest,
     "[[table]]\nname = \"paths\"\nrows = [[0, -1], [0, 40], [1, 5000]]\n"
     "[[table]]\nname = \"paths.reverse\"\nrows = [[0, -1], [0, 41]]\n",
     "bad.toml: paths: rows holds 1 row of tag 1, but the 2 rows of tag 0 of paths need 2"},
    {"ProfilesOfFourteenModels", kProfilesManifest,
     "[[table]]\nname = \"profiles\"\nrows = [\n"
     "  [0, 1], [0, 2], [0, 3], [0, 4], [0, 5], [0, 6], [0, 7],\n"
     "  [0, 8], [0, 9], [0, 10], [0, 11], [0, 12], [0, 13], [0, 14],\n"
     "  [1, 1], [1, 1], [1, 1], [1, 1], [1, 1], [1, 0], [1, 0],\n"
     "  [1, 0], [1, 0], [1, 0], [1, 0], [1, 0], [1, 0], [1, 0],\n]\n"
     "[[table]]\nname = \"profile.items\"\nrows = [[0, 1], [0, 2], [0, 3]]\n",
     "bad.toml: profiles: rows holds 14 rows of tag 0, but the 3 rows of tag 0 of profile.items "
     "need 15"},
    {"TipWithoutItsSmoothness", kProfilesManifest,
     "[[table]]\nname = \"profiles\"\n"
     "rows = [[0, 1], [0, 2], [0, 3], [0, 4], [0, 5], [1, 1], [1, 1], [1, 1], [1, 1]]\n"
     "[[table]]\nname = \"profile.items\"\nrows = [[0, 1]]\n",
     "bad.toml: profiles: rows holds 4 rows of tag 1, but the 5 rows of tag 0 of profiles need 5"},
    {"CatalogueShorterThanItsChooser", kCatalogueManifest,
     "[[table]]\nname = \"catalogue.1\"\nrows = [[0, 7]]\n"
     "[[table]]\nname = \"primitive.items.1\"\nrows = [[0, 8], [0, 9]]\n",
     "bad.toml: catalogue.1: rows holds 1 row of tag 0, but the 2 rows of tag 0 of "
     "primitive.items.1 need 2"},
    {"MagnetReachesForFewerSizes", kMagnetManifest,
     "[[table]]\nname = \"magnet.reach\"\nlayout = \"I16\"\nrows = [[1]]\n"
     "[[group]]\nname = \"size.selector\"\n"
     "children = [{ model = \"m\", sounds = false }, { model = \"m\", sounds = false }]\n",
     "bad.toml: magnet.reach: rows holds 1 row, but the 2 rows of tag 9 of size.selector need 2"},
    {"SizeButtonsForFewerSizesThanATip", kSizesManifest,
     "[[group]]\nname = \"size.selector\"\nchildren = [\n"
     "  { model = \"m\", sounds = false }, { model = \"m\", sounds = false },\n"
     "  { model = \"m\", sounds = false }, { model = \"m\", sounds = false },\n]\n",
     "bad.toml: size.selector: children holds 4 rows of tag 9, but the program reads 5"},
    {"AnimationEndingBeforeItStarts", kSmallManifest,
     "[[table]]\nname = \"a\"\nrows = [\n"
     "  [2, { table = { layout = \"ANIM\", rows = [[400, 520, 0], [600, 580, 0]] } }],\n]\n",
     "bad.toml: a: rows[0][1].table.rows[1][1] = 580 must end after its start, 600"},
    {"AnimationOfNoFrames", kSmallManifest,
     "[[table]]\nname = \"a\"\nlayout = \"ANIM\"\nrows = [[90, 90, 0]]\n",
     "bad.toml: a: rows[0][1] = 90 must end after its start, 90"},
    {"RowWithoutItsValue", kAreaManifest,
     "[[table]]\nname = \"area.defaults\"\nrows = [[7, 1], [8]]\n",
     "bad.toml: area.defaults: rows[1]: a row needs its 2 fields, not 1"},
    {"VectorOfFourFields", kSmallManifest,
     "[[table]]\nname = \"a\"\nlayout = \"VEC\"\nrows = [[0, 2, 0, 1]]\n",
     "bad.toml: a: rows[0]: a row needs its 5 fields, not 4"},
    {"GroupHoldingItself", kGroupManifest,
     "[[group]]\nname = \"g\"\nchildren = [\"g\"]\n[[group]]\nname = \"h\"\n",
     "bad.toml: g: children[0]: a group holds itself: g > g"},
    {"GroupsHoldingEachOther", kGroupManifest,
     "[[group]]\nname = \"g\"\nchildren = [\"h\"]\n"
     "[[group]]\nname = \"h\"\nrows = [[9, { script = \"g\" }]]\n",
     "bad.toml: h: rows[0][1]: a group holds itself: g > h > g"},
    // Every item the manifest names is made, or the build stops naming it.
    {"ScriptWithoutItsRecipe", kSmallManifest, "[[table]]\nname = \"a\"\n",
     "manifest.toml: scripts.b = 1 has no recipe in"},
    {"ModelsWithoutTheirRecipeFile", "[counts]\nmodels = 2\n[models]\n\"m\" = 1\n", "",
     "manifest.toml: models.m = 1 has no recipe in", "textures/bad.toml", "vpl3d.MMM"},
    {"TexturesWithoutTheirRecipeFile", kTextureManifest, "",
     "manifest.toml: textures.t = 0 has no recipe in", "models/bad.toml", "vpl3d.MMX"},
    {"PictureNoStageDraws", "[counts]\npictures = 2\n[pictures]\n\"p\" = 1\n", "",
     "manifest.toml: pictures.p = 1 is not drawn: the one picture drawn is 0, the end button",
     "scripts/bad.toml", "vpl3d.MMP"},
    // Messages name the key at fault.
    {"MisspeltCount", "[counts]\nsound = 15\n[sounds]\n\"bell\" = 14\n", "",
     "manifest.toml: key \"counts.sound\" is not known"},
    {"FilmEyeOnItsInterest", kFilmManifest,
     "[\"f\"]\nseconds = 1.0\ncamera = { eye = [0, 4.5, 0], interest = [0, 4.5, 0] }\n"
     "sound = { voices = [{ hz = [440] }] }\nactors = [{ model = \"m\" }]\n",
     "bad.toml: recipe \"f\": camera.interest: a camera looks from its eye elsewhere",
     "films/bad.toml", "vpl3d.MMF"},
};

class BadSourceTest : public ::testing::TestWithParam<BadSource> {};

// The sources go into data below a fresh folder, and the build writes into out in the same folder.
TEST_P(BadSourceTest, StopsWithAMessageAndWritesNothing) {
  const TestFolder folder;
  const std::filesystem::path data = folder.Get() / "data";
  const std::filesystem::path source = data / GetParam().mPath;
  std::filesystem::create_directories(source.parent_path());
  std::ofstream(data / "manifest.toml") << GetParam().mManifest;
  std::ofstream(source) << GetParam().mSource;
  // clips.toml is written only when the case gives text for it.
  if (GetParam().mClips != nullptr) std::ofstream(data / "clips.toml") << GetParam().mClips;
  try {
    // Builds only the case's data file. Only BuildError is caught, and "built" marks a case the
    // builder let through.
    databuilder::BuildDataFile(databuilder::ReadBuildSources(data),
                               *databuilder::FindDataFile(GetParam().mFile), folder.Get() / "out");
    ADD_FAILURE() << "built";
  } catch (const databuilder::BuildError& error) {
    // The message need only appear somewhere in what().
    EXPECT_NE(std::string(error.what()).find(GetParam().mMessage), std::string::npos)
        << error.what();
  }
  // A stopped build leaves neither the data file nor its .new temporary in out.
  const std::filesystem::path stopped = folder.Get() / "out" / GetParam().mFile;
  EXPECT_FALSE(std::filesystem::exists(stopped));
  EXPECT_FALSE(std::filesystem::exists(stopped.string() + ".new"));
}

// Names each case's test by mCase, so every mCase must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(EachFault, BadSourceTest, ::testing::ValuesIn(kBadSources),
                         [](const auto& test) { return std::string(test.param.mCase); });

// What building the script file from a copy of the real sources stops
// with, once the text found in the file below data/scripts is replaced;
// "built" when nothing stops it.
std::string BuildEditedSources(const TestFolder& folder, const char* file, const std::string& find,
                               const std::string& replace) {
  const std::filesystem::path data = folder.Get() / "data";
  std::filesystem::copy(content_fixtures::SourceDirectory(), data,
                        std::filesystem::copy_options::recursive);
  // The file is read as bytes, so the text to find is matched as the file holds it.
  const std::vector<char> bytes = vpl::test::ReadHostBytes<char>(data / "scripts" / file);
  std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find(find);
  // A missing find comes back as a message that no expectation contains, so the calling test fails
  // and prints it.
  if (at == std::string::npos) return "no \"" + find + "\" in " + file;
  // Only the first occurrence is replaced before the file is written back.
  std::ofstream(data / "scripts" / file) << text.replace(at, find.size(), replace);
  // Builds the script file alone into out. A BuildError's text is returned in place of "built".
  try {
    databuilder::BuildDataFile(databuilder::ReadBuildSources(data),
                               *databuilder::FindDataFile("Hd.mms"), folder.Get() / "out");
  } catch (const databuilder::BuildError& error) {
    return error.what();
  }
  return "built";
}

// The defaults of a new creation in the real sources, tags 1 to 8, one
// line of data/scripts/area.toml.
constexpr int32_t kAreaDefaults[] = {0, 0, 2, 1, 1, 2, 1, 0};

// Writes the defaults line as area.toml holds it, with at most one tag changed. With changedTag 0
// nothing changes, giving "  [1, 0], [2, 0], [3, 2], [4, 1], [5, 1], [6, 2], [7, 1], [8, 0],".
// With (3, 5), the third pair becomes [3, 5]. The two leading spaces come from the first " " plus
// the " [" before tag 1.
std::string AreaDefaultsLine(int32_t changedTag, int32_t value) {
  std::string line = " ";
  for (int32_t tag = 1; tag <= 8; ++tag) {
    // The array starts at tag 1, hence tag - 1.
    const int32_t given = tag == changedTag ? value : kAreaDefaults[tag - 1];
    line += " [" + std::to_string(tag) + ", " + std::to_string(given) + "],";
  }
  return line + "\n";
}

// One wrong default and the part of the message that follows the file and table.
struct AreaDefault {
  int32_t mTag;
  int32_t mValue;
  const char* mMessage;  // after "area.toml: area.defaults: "
};

// Each setting a new creation starts with that picks nothing the program
// holds (a background, a library model, a tip, a path, a size) or is no
// switch stops the build of the real sources, naming the row and what it
// picks from.
TEST(DataBuilderTest, ADefaultOfANewCreationOutsideWhatItPicksFromStopsTheBuild) {
  // Tags 3, 4 and 7 are checked against a plain range, and the others against the items of a
  // table. Tag 1, for example, picks from catalogue.1's 8 items, so both 30000 and -1 pick none.
  // In each message the row index equals the tag.
  const AreaDefault cases[] = {
      {1, 30000, "rows[1][1] = 30000 picks none of the 8 items of catalogue.1"},
      {1, -1, "rows[1][1] = -1 picks none of the 8 items of catalogue.1"},
      {2, 3, "rows[2][1] = 3 picks none of the 3 items of profiles"},
      {3, 5, "rows[3][1] = 5 lies outside 0..4"},
      {4, 2, "rows[4][1] = 2 lies outside 0..1"},
      {5, 5, "rows[5][1] = 5 picks none of the 5 items of paths"},
      {6, 5, "rows[6][1] = 5 picks none of the 5 items of magnet.reach"},
      {7, -1, "rows[7][1] = -1 lies outside 0..1"},
      {8, 99, "rows[8][1] = 99 picks none of the 3 items of grounds"},
      {8, -1, "rows[8][1] = -1 picks none of the 3 items of grounds"},
  };
  // Each case edits a fresh copy, so only one default is wrong at a time.
  for (const AreaDefault& c : cases) {
    SCOPED_TRACE(c.mMessage);
    const TestFolder folder;
    // The real line is found as AreaDefaultsLine(0, 0). If the sources stop holding exactly
    // kAreaDefaults, every case returns the "no ... in area.toml" text and fails.
    const std::string stopped = BuildEditedSources(folder, "area.toml", AreaDefaultsLine(0, 0),
                                                   AreaDefaultsLine(c.mTag, c.mValue));
    EXPECT_NE(stopped.find(std::string("area.toml: area.defaults: ") + c.mMessage),
              std::string::npos)
        << stopped;
  }
}

// One edit to a script source of the real sources, and the part of the error it must give.
struct RefusedSourceEdit {
  const char* mCase;
  const char* mFile;  // below data/scripts
  const char* mFind;
  const char* mReplace;
  const char* mMessage;  // what the error must say
};

// Names each parameterised case by mCase.
std::ostream& operator<<(std::ostream& out, const RefusedSourceEdit& edit) {
  return out << edit.mCase;
}

// Each pair of the real sources' tables that the program reads side by
// side, broken once: the builder names the table read by the other's count.
const RefusedSourceEdit kBrokenPairs[] = {
    {"Backdrops", "area.toml", R"(, [0, { model = "sky.snow" }])", "",
     "area.toml: backdrops: rows holds 2 rows of tag 0, but the 3 rows of tag 0 of grounds need 3"},
    {"Paths", "area.toml", R"([0, { model = "path.zigzag" }],)", "",
     "area.toml: paths: rows holds 4 rows of tag 0, but the 5 rows of tag 0 of path.items need 5"},
    {"PathRuns", "area.toml", "[1, 6000], [1, 4000],", "[1, 6000],",
     "area.toml: paths: rows holds 4 rows of tag 1, but the 5 rows of tag 0 of paths need 5"},
    {"ReversedPaths", "area.toml", R"(, [0, { model = "path.zigzag.reverse" }])", "",
     "area.toml: paths.reverse: rows holds 4 rows of tag 0, but the 5 rows of tag 0 of paths "
     "need 5"},
    {"FirstCatalogue", "area.toml", R"(, [0, { model = "primitive.star" }])", "",
     "area.toml: catalogue.1: rows holds 7 rows of tag 0, but the 8 rows of tag 0 of "
     "primitive.items.1 need 8"},
    {"SecondCatalogue", "area.toml", R"(, [0, { model = "primitive.flower" }])", "",
     "area.toml: catalogue.2: rows holds 5 rows of tag 0, but the 6 rows of tag 0 of "
     "primitive.items.2 need 6"},
    {"Profiles", "area.toml", R"([0, { model = "profile.star.4" }],)", "",
     "area.toml: profiles: rows holds 14 rows of tag 0, but the 3 rows of tag 0 of profile.items "
     "need 15"},
    {"ProfileSmoothness", "area.toml", "[1, 0], [1, 0], [1, 0], [1, 0], [1, 0],\n]",
     "[1, 0], [1, 0], [1, 0], [1, 0],\n]",
     "area.toml: profiles: rows holds 14 rows of tag 1, but the 15 rows of tag 0 of profiles "
     "need 15"},
    {"MagnetReaches", "area.toml", "  [{ table = { rows = [[0, 64], [1, 1]] } }],\n", "",
     "area.toml: magnet.reach: rows holds 4 rows, but the 5 rows of tag 9 of size.selector need 5"},
    {"PrintLayouts", "dialogs.toml", "children = [\n  { model = \"print.big.off\"",
     "children = [\n  { model = \"print.big.off\", toggle = \"print.ok\" },\n"
     "  { model = \"print.big.off\"",
     "print.toml: print.layouts.1: rows holds 2 rows of tag 0, but the 3 rows of tag 9 of "
     "print.modes need 3"},
};

// Each case removes or adds one row of the real sources, so that two tables the program reads side
// by side no longer fit.
class BrokenPairTest : public ::testing::TestWithParam<RefusedSourceEdit> {};

// PrintLayouts edits dialogs.toml, yet the message names print.toml, the file of the table left
// short. The added child gives print.modes 3 rows of tag 9 against 2 layouts.
TEST_P(BrokenPairTest, StopsTheBuildNamingTheFileTheTableAndWhatItIsReadBy) {
  const TestFolder folder;
  const std::string stopped =
      BuildEditedSources(folder, GetParam().mFile, GetParam().mFind, GetParam().mReplace);
  EXPECT_NE(stopped.find(GetParam().mMessage), std::string::npos) << stopped;
}

// Names each case's test by mCase.
INSTANTIATE_TEST_SUITE_P(EachPair, BrokenPairTest, ::testing::ValuesIn(kBrokenPairs),
                         [](const auto& test) { return std::string(test.param.mCase); });

}  // namespace

// The content check names what a broken source breaks: each guard against
// a known misreading and each table its code reads in a shape of its own is
// broken once in a copy of the sources, each pair of tables read side by
// side once in a built file cut short, and a small layout puts an object
// outside the view and two on top of each other.

#include "tests/content/ContentTestSupport.h"
#include "tests/support/DamagedScriptFile.h"
#include "tools/databuilder/BuildSources.h"
#include "tools/databuilder/DataFiles.h"
#include "tools/databuilder/InterfaceLayout.h"
#include "tools/databuilder/check/ContentCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using content_fixtures::TestFolder;

// One edit to a copy of the sources that a check must catch: the text to find in a script source
// and the text that replaces it.
struct RuleBreakingEdit {
  const char* mRule;  // what the first finding must name
  const char* mFile;  // below data/scripts
  const char* mFind;
  const char* mReplace;
  // Defaults to one. ExpectNamed compares the whole count, so an edit that also trips a second
  // rule fails.
  size_t mFindings = 1;  // how many findings the edit makes
};

// Names each parameterised case after the rule it breaks.
std::ostream& operator<<(std::ostream& out, const RuleBreakingEdit& edit) {
  return out << edit.mRule;
}

// Each edit breaks one guard that CheckAbsorbedFaults holds. An empty replacement deletes the text
// found, as in the ground toggle case.
const RuleBreakingEdit kBrokenGuards[] = {
    {"script 1 row 0 must hold 0", "startup.toml", R"([{ film = "film.hello" }],)",
     R"([{ film = "film.build" }],)"},
    {"credit page 1 must start with a zero gap", "credits.toml", R"([2, { script = "no.model" }],)",
     R"([1, { script = "no.model" }],)"},
    {"list 174 must name model 174", "area.toml", R"(rows = [[0, { model = "pomble" }]])",
     R"(rows = [[0, { model = "pomble.ghost" }]])"},
    {"script 45 must carry a position (tag 2) alone", "creation.toml",
     R"(place = "prefs.autosave.label")",
     R"(place = "prefs.autosave.label"
scale = [1, 1, 1])"},
    {"the ground toggle's looks 90 and 92", "creation.toml", R"(toggle = "ground.off")", ""},
    {"export kind 3 must show the empty model", "dialogs.toml",
     R"({ model = "empty", sounds = false, toggle)",
     R"({ model = "export.ok", sounds = false, toggle)"},
    {"specular power must be 1", "startup.toml", "[23, 1],", "[23, 40],"},
};

// Each edit breaks a table that CheckToolTables reads in a shape of its own. Examples are a sound
// put where a list is read, a list moved from tag 4 to tag 6, and a cursor row naming a model that
// is no cursor.
const RuleBreakingEdit kBrokenToolTables[] = {
    {"script 481 tag 0 must be a sound id", "area.toml", R"([0, { sound = "spin.loop" }])",
     R"([0, { list = "spin.loop" }])"},
    {"script 487 (align) has no sound at tag 4", "toolsounds.toml", R"([4, { list = "snap" }], )",
     ""},
    {"script 496 (colour sucker) has no sound at tag 4", "toolsounds.toml",
     R"([4, { list = "slurp" }])", R"([6, { list = "slurp" }])"},
    {"script 2 row 3 repeats model 301", "startup.toml", R"([{ model = "cursor.move" }],)",
     R"([{ model = "cursor.hand" }],)"},
    {"script 2 row 12 names model 174, not a cursor", "startup.toml",
     R"([{ model = "cursor.delete" }],)", R"([{ model = "pomble" }],)"},
};

// Reads the whole file as text.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream stream(path);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A copy of the sources with one edit made, and the script file built
// from it.
std::filesystem::path BuildEdited(const TestFolder& folder, const RuleBreakingEdit& edit) {
  // Works on a copy of the whole source tree inside the test's folder, so the real sources are
  // never edited.
  const std::filesystem::path data = folder.Get() / "data";
  std::filesystem::copy(content_fixtures::SourceDirectory(), data,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path file = data / "scripts" / edit.mFile;
  std::string text = ReadText(file);
  const size_t at = text.find(edit.mFind);
  // If the text to find is missing, the test fails here, and the build below then runs on the
  // unedited copy.
  EXPECT_NE(at, std::string::npos) << edit.mFind;
  // Only the first occurrence is replaced.
  if (at != std::string::npos) text.replace(at, std::strlen(edit.mFind), edit.mReplace);
  std::ofstream(file) << text;
  const std::filesystem::path out = folder.Get() / "out";
  // Builds only the script file, into out, which the checks then read as their data folder.
  databuilder::BuildDataFile(databuilder::ReadBuildSources(data),
                             *databuilder::FindDataFile("Hd.mms"), out);
  return out;
}

// ASSERT leaves only this function, so the caller goes on. The first finding must contain the
// rule's text.
void ExpectNamed(const content_check::Findings& findings, const RuleBreakingEdit& edit) {
  ASSERT_FALSE(findings.empty());
  EXPECT_NE(findings.front().find(edit.mRule), std::string::npos) << findings.front();
  EXPECT_EQ(findings.size(), edit.mFindings);
}

// A table of the built script file cut short, as a program may meet an
// old or broken file the builder would refuse to make.
struct CutTable {
  const char* mTable;
  int32_t mRowsKept;
  const char* mFinding;
};

std::ostream& operator<<(std::ostream& out, const CutTable& cut) { return out << cut.mTable; }

// The expected finding is matched whole. For profiles, 29 rows are kept and the finding counts 14
// rows against 15 of profiles itself. For paths, 9 are kept and it counts 4 against 5 of paths. In
// these two cases the table is read against its own other rows.
const CutTable kCutTables[] = {
    {"backdrops", 2, "backdrops holds 2 rows for the 3 of grounds"},
    {"grounds", 2, "grounds holds 2 rows for the 3 of backdrops"},
    {"path.items", 4, "path.items holds 4 rows for the 5 of paths"},
    {"paths", 9, "paths holds 4 rows for the 5 of paths"},
    {"paths.reverse", 4, "paths.reverse holds 4 rows for the 5 of paths"},
    {"catalogue.1", 7, "catalogue.1 holds 7 rows for the 8 of primitive.items.1"},
    {"catalogue.2", 5, "catalogue.2 holds 5 rows for the 6 of primitive.items.2"},
    {"profile.items", 2, "profile.items holds 2 rows for the 15 of profiles"},
    {"profiles", 29, "profiles holds 14 rows for the 15 of profiles"},
    {"magnet.reach", 4, "magnet.reach holds 4 rows for the 5 of size.selector"},
    {"print.layouts.1", 1, "print.layouts.1 holds 1 rows for the 2 of print.modes"},
    {"print.layouts.2", 1, "print.layouts.2 holds 1 rows for the 2 of print.modes"},
};

class CutTableTest : public ::testing::TestWithParam<CutTable> {};

// The damage is done to scripts built from the real sources, and then written out, not to the
// sources. Only the aligned-lists check runs, and it must give exactly the one finding.
TEST_P(CutTableTest, TheCheckNamesTheTablesReadSideBySide) {
  const TestFolder folder;
  databuilder::BuiltScripts scripts = damaged_scripts::Build(content_fixtures::SourceDirectory());
  damaged_scripts::KeepRows(scripts, GetParam().mTable, GetParam().mRowsKept);
  damaged_scripts::Write(scripts, folder.Get());
  const content_check::Findings findings =
      content_check::CheckAlignedLists(folder.Get(), content_fixtures::SourceManifest());
  EXPECT_EQ(findings, content_check::Findings{GetParam().mFinding});
}

INSTANTIATE_TEST_SUITE_P(EachPair, CutTableTest, ::testing::ValuesIn(kCutTables));

class BrokenGuardTest : public ::testing::TestWithParam<RuleBreakingEdit> {};

TEST_P(BrokenGuardTest, TheCheckNamesTheBrokenGuard) {
  const TestFolder folder;
  // Each case builds into a folder of its own, so one case's edit never meets another's.
  ExpectNamed(content_check::CheckAbsorbedFaults(BuildEdited(folder, GetParam())), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EachGuard, BrokenGuardTest, ::testing::ValuesIn(kBrokenGuards));

class BrokenToolTableTest : public ::testing::TestWithParam<RuleBreakingEdit> {};

TEST_P(BrokenToolTableTest, TheCheckNamesTheTableReadOtherwiseByItsCode) {
  const TestFolder folder;
  ExpectNamed(content_check::CheckToolTables(BuildEdited(folder, GetParam()),
                                             content_fixtures::SourceManifest()),
              GetParam());
}

INSTANTIATE_TEST_SUITE_P(EachTable, BrokenToolTableTest, ::testing::ValuesIn(kBrokenToolTables));

TEST(LayoutCheckTest, NamesAnObjectOutsideTheViewAndTwoThatOverlap) {
  const TestFolder folder;
  // a and b sit 1.5 apart with a size of 2, so they overlap. c and d share a place but not a
  // state, and e sits on b's place at z -44. The expected findings leave those out, so neither
  // pair counts as overlapping. f, at 20, lies outside the view.
  std::ofstream(folder.Get() / "screen.toml") << R"([objects]
"a" = { screen = "interface", at = [0, 0], size = [2, 2] }
"b" = { screen = "interface", at = [1.5, 0], size = [2, 2] }
"c" = { screen = "interface", state = "x", at = [0, 5], size = [2, 2] }
"d" = { screen = "interface", state = "y", at = [0, 5], size = [2, 2] }
"e" = { screen = "interface", at = [1.5, 0], size = [2, 2], z = -44 }
"f" = { screen = "interface", at = [20, 0], size = [2, 2] }
)";
  const content_check::Findings findings =
      content_check::CheckLayout(databuilder::InterfaceLayout::Read(folder.Get()));
  // The list is compared whole and in this order: overlaps come before objects outside the view.
  EXPECT_EQ(findings, (content_check::Findings{"a overlaps b", "f lies outside the view"}));
}

}  // namespace

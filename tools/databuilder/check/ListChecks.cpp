// Lists read side by side, and the content that keeps the program's known
// misreadings harmless.

#include "tools/databuilder/TablesReadSideBySide.h"
#include "tools/databuilder/check/ContentCheck.h"
#include "tools/databuilder/check/ScriptView.h"

#include <string>

namespace content_check {

namespace {

constexpr int16_t kChildTag = 9;

// The rows of the tag its reader counts, in the built table of that name.
int32_t CountedRows(const ScriptView& scripts, const databuilder::Manifest& manifest,
                    const databuilder::CountedRows& rows) {
  const MMScript table =
      scripts.Get(manifest.Resolve(databuilder::ItemKind::kScript, rows.mTable, rows.mTable));
  return rows.mTag == databuilder::kEveryRow ? table.GetRowCount()
                                             : CountTag(table, static_cast<int16_t>(rows.mTag));
}

constexpr int32_t kIntroFilms = 1;
constexpr int32_t kMaterial = 4;
constexpr int16_t kSpecularPowerTag = 23;
constexpr int32_t kCredits = 646;
constexpr int32_t kNoModel = 506;
constexpr int16_t kGapTag = 2;
constexpr int32_t kPomble = 174;
constexpr int32_t kAutoSaveLabel = 45;
constexpr int16_t kPositionTag = 2;
constexpr int16_t kScaleTag = 3;
constexpr int16_t kRotationTag = 4;
constexpr int32_t kGroundOff = 90;
constexpr int32_t kGroundOn = 92;
constexpr int16_t kOtherLookTag = 8;
constexpr int32_t kExportKinds = 341;
constexpr int32_t kStillExport = 3;
constexpr int32_t kEmptyModel = 0;

// Page n of the intro plays film n and then reads the same row as the
// film id.
void IntroFilmsNameThemselves(const ScriptView& scripts, Findings& findings) {
  const MMScript films = scripts.Get(kIntroFilms);
  for (int32_t row = 0; row < films.GetRowCount(); ++row) {
    if (films.GetInt32(row, 0) != row) {
      findings.push_back("script 1 row " + std::to_string(row) + " must hold " +
                         std::to_string(row));
    }
  }
}

// A page's row 0 is read as its model table and again as a line or gap:
// it must be a gap reference to the "no model" entry or to a model table
// whose own row 0 reads as a zero gap.
void CreditPagesStartWithAGap(const ScriptView& scripts, Findings& findings) {
  const MMScript credits = scripts.Get(kCredits);
  if (scripts.Get(kNoModel).GetInt16(0, 0) != 0) findings.push_back("script 506 must hold 0");
  for (int32_t n = 0; n < CountTag(credits, 0); ++n) {
    const MMScript page = scripts.Get(TagEntry(credits, 0, n));
    const int32_t first = EntryOf(page.GetScriptId(0, 2));
    const bool gap = page.GetInt16(0, 0) == kGapTag;
    const bool zero = first == kNoModel || scripts.Get(first).GetInt16(0, 0) == 0;
    if (!gap || !zero) {
      findings.push_back("credit page " + std::to_string(n) + " must start with a zero gap");
    }
  }
}

void DefinitionsHoldTogether(const ScriptView& scripts, Findings& findings) {
  if (TagValue(scripts.Get(kPomble), 0) != kPomble) {
    findings.push_back("list 174 must name model 174");
  }
  const MMScript label = scripts.Get(kAutoSaveLabel);
  if (FindTag(label, kPositionTag) < 0 || FindTag(label, kScaleTag) >= 0 ||
      FindTag(label, kRotationTag) >= 0) {
    findings.push_back("script 45 must carry a position (tag 2) alone");
  }
  const MMScript off = scripts.Get(kGroundOff);
  const MMScript on = scripts.Get(kGroundOn);
  if (FindTag(off, 0) < 0 || FindTag(on, 0) < 0 || TagEntry(off, kOtherLookTag) != kGroundOn ||
      TagEntry(on, kOtherLookTag) != kGroundOff) {
    findings.push_back("the ground toggle's looks 90 and 92 must be whole and name each other");
  }
  const MMScript still = scripts.Get(TagEntry(scripts.Get(kExportKinds), kChildTag, kStillExport));
  const MMScript stillOn = scripts.Get(TagEntry(still, kOtherLookTag));
  if (TagValue(still, 0) != kEmptyModel || TagValue(stillOn, 0) != kEmptyModel) {
    findings.push_back("export kind 3 must show the empty model in both looks");
  }
  if (TagValue(scripts.Get(kMaterial), kSpecularPowerTag) != 1) {
    findings.push_back("the default material's specular power must be 1");
  }
}

// Names first the table that is short: the one counted by, when the other
// holds whole items past its count; else the one read.
std::string SideBySideFinding(const databuilder::TablesSideBySide& pair, int32_t held,
                              int32_t items) {
  const auto finding = [](const char* table, int32_t count, const char* other, int32_t otherCount) {
    return std::string(table) + " holds " + std::to_string(count) + " rows for the " +
           std::to_string(otherCount) + " of " + other;
  };
  if (held > items * pair.mRowsPerItem && held % pair.mRowsPerItem == 0) {
    return finding(pair.mBy.mTable, items, pair.mRead.mTable, held);
  }
  return finding(pair.mRead.mTable, held, pair.mBy.mTable, items);
}

}  // namespace

Findings CheckAlignedLists(const std::filesystem::path& folder,
                           const databuilder::Manifest& manifest) {
  const ScriptView scripts(folder);
  if (!scripts.IsOpen()) return {"Hd.mms does not open"};
  Findings findings;
  for (const databuilder::TablesSideBySide& pair : databuilder::TablesReadSideBySide()) {
    const int32_t held = CountedRows(scripts, manifest, pair.mRead);
    const int32_t items = CountedRows(scripts, manifest, pair.mBy);
    if (held != items * pair.mRowsPerItem || held == 0) {
      findings.push_back(SideBySideFinding(pair, held, items));
    }
  }
  for (const databuilder::TableOfFixedCount& fixed : databuilder::TablesOfFixedCount()) {
    const int32_t held = CountedRows(scripts, manifest, fixed.mRows);
    if (held != fixed.mCount) {
      findings.push_back(std::string(fixed.mRows.mTable) + " holds " + std::to_string(held) +
                         " rows for the program's " + std::to_string(fixed.mCount));
    }
  }
  return findings;
}

Findings CheckAbsorbedFaults(const std::filesystem::path& folder) {
  const ScriptView scripts(folder);
  if (!scripts.IsOpen()) return {"Hd.mms does not open"};
  Findings findings;
  IntroFilmsNameThemselves(scripts, findings);
  CreditPagesStartWithAGap(scripts, findings);
  DefinitionsHoldTogether(scripts, findings);
  return findings;
}

}  // namespace content_check

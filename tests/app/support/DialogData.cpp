/*
 * Builds the dialogs' test tables and puts the test's own services into the application's shared
 * VPLServices record. Tables gives the raw tables: the string list, the text colour, and the
 * credits script with its page and lines. TaggedTables gives the tagged definitions: quad-backed
 * buttons and labels, option toggles that refer to themselves, message buttons by kind, and the
 * layouts that list them by reference. DialogServices points the shared record at its own
 * collections, preferences and log for its life, and on destruction clears every field it set.
 */
#include "tests/app/support/DialogData.h"

#include "app/objects/VPLServices.h"

namespace dialog_data {

namespace {

using app_fixtures::EntryReference;
using app_fixtures::ExtraTables;
using app_fixtures::kQuadModel;
using app_fixtures::RawTable;
using app_fixtures::RawTables;

// Option toggles (their other look is themselves) and message buttons by
// kind, in free entries.
constexpr MMResourceId kFirstOption = 60;
// The options take entries 60 to 63, below the kindless button at 69.
constexpr int kOptionCount = 4;
// Kinds 0 to 5 take entries 70 to 75, and entry 76 holds kOutOfRangeKind.
constexpr MMResourceId kKindButton = 70;  // kind k at kKindButton + k
constexpr MMResourceId kKindlessButton = 69;
// A kind past the six, 0 to 5, that the other kind buttons hold.
constexpr uint32_t kOutOfRangeKind = 9;
// The credits: script 646 names the page 647, whose rows name the lines
// 648 and 650 and the gap 649.
constexpr MMResourceId kCredits = 646;
constexpr MMResourceId kPage = 647;
constexpr MMResourceId kFirstLine = 648;
constexpr MMResourceId kGap = 649;
constexpr MMResourceId kSecondLine = 650;

// The definitions of the settings dialogs' buttons, toggles and labels.
constexpr uint32_t kTexturedQuad =
    static_cast<uint32_t>(app_fixtures::ModelId(app_fixtures::kTexturedQuadItem));
// The AutoSave label shows its text on a textured quad.
constexpr MMResourceId kAutoSaveLabel = 45;
// Each of these definitions gets a single row: tag 0 naming the plain quad model.
constexpr MMResourceId kPlainDefinitions[] = {43, 44,  46,  47,  48,  49,  50,  51, 52,
                                              53, 328, 329, 330, 332, 333, 342, 343};

// Each int16 is packed low byte first. For example, 300 (0x012C) gives 0x2C then 0x01, and -1
// gives 0xFF, 0xFF. Six values make 12 bytes, the most a raw row holds.
std::vector<uint8_t> Row(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> row;
  for (int16_t value : values) {
    row.push_back(static_cast<uint8_t>(value & 0xFF));
    row.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return row;
}

// A credits line: its text at offset 0, colour at 4, 6, 8, height at 10.
RawTable CreditsLine(const std::string& text, int16_t red) {
  // The two leading zeros fill the 4-byte text field at offset 0. The text is stored with a
  // closing NUL so that it ends where the line's text ends.
  std::vector<uint8_t> row = Row({0, 0, red, 255, 255, kCreditsHeight});
  return RawTable{{row}, text + '\0'};
}

}  // namespace

// The fontSize text becomes the string list's tag 51. Every other tag's text is fixed.
RawTables Tables(const std::string& fontSize) {
  RawTables tables;
  tables[kStringList] = app_fixtures::TaggedTexts({{12, "vpl3d"},
                                                   {16, ".ini"},
                                                   {kAutoSaveText, "Save"},
                                                   {25, "Ask"},
                                                   {26, "Print"},
                                                   {kBackgroundText, "Background"},
                                                   {45, "DejaVu Sans"},
                                                   {51, fontSize}});
  tables[kTextColorScript] = app_fixtures::Int16Row({kTextRed, kTextGreen, kTextBlue});
  // References count from 1, so the page at 647 is stored as 648.
  tables[kCredits] = RawTable{{Row({0, static_cast<int16_t>(EntryReference(kPage))})}, {}};
  // Tag 1 rows name lines and the tag 2 row names the gap. The rows keep the page's order: line,
  // gap, line.
  tables[kPage] = RawTable{{Row({1, static_cast<int16_t>(EntryReference(kFirstLine))}),
                            Row({2, static_cast<int16_t>(EntryReference(kGap))}),
                            Row({1, static_cast<int16_t>(EntryReference(kSecondLine))})},
                           {}};
  tables[kFirstLine] = CreditsLine("First", 255);
  // The gap's row holds only its height, 20.
  tables[kGap] = app_fixtures::Int16Row({kCreditsGap});
  tables[kSecondLine] = CreditsLine("Second", 128);
  return tables;
}

ExtraTables TaggedTables() {
  ExtraTables tables;
  for (MMResourceId definition : kPlainDefinitions) tables[definition] = {{0, kQuadModel}};
  tables[kAutoSaveLabel] = {{0, kTexturedQuad}};
  for (MMResourceId i = 0; i < kOptionCount; ++i) {
    // Tag 8 refers to the option's own entry. For example, option 60 stores the reference 61.
    tables[kFirstOption + i] = {{0, kQuadModel}, {8, EntryReference(kFirstOption + i)}};
  }
  // Tag 5 holds the button's kind, so entry 70 + k has kind k.
  for (uint32_t kind = 0; kind < 6; ++kind) {
    tables[kKindButton + static_cast<MMResourceId>(kind)] = {{0, kQuadModel}, {5, kind}};
  }
  tables[kKindlessButton] = {{0, kQuadModel}};
  // Entry 76 carries kind 9 for the mixed layout.
  tables[kKindButton + 6] = {{0, kQuadModel}, {5, kOutOfRangeKind}};
  for (MMResourceId layout : {54, 334, 344}) tables[layout] = {{0, kQuadModel}};
  // Tag 9 rows list a layout's members by reference. 331 lists the first two options, and 341
  // lists all four.
  tables[331] = {
      {0, kQuadModel}, {9, EntryReference(kFirstOption)}, {9, EntryReference(kFirstOption + 1)}};
  tables[341] = {{0, kQuadModel}};
  for (MMResourceId i = 0; i < kOptionCount; ++i) {
    tables[341].push_back({9, EntryReference(kFirstOption + i)});
  }
  // The tag 8 row names the quad as the text panel. The tag 9 rows refer to the kind 0 and kind 1
  // buttons, stored as references 71 and 72.
  tables[kYesNoLayout] = {{0, kQuadModel},
                          {8, kQuadModel},
                          {9, EntryReference(kKindButton + 0)},
                          {9, EntryReference(kKindButton + 1)}};
  tables[kNoKeysLayout] = {{0, kQuadModel},
                           {8, kQuadModel},
                           {9, EntryReference(kKindButton + 2)},
                           {9, EntryReference(kKindButton + 5)}};
  tables[kMixedLayout] = {{0, kQuadModel},
                          {9, EntryReference(kKindlessButton)},
                          {9, EntryReference(kKindButton + 0)},
                          {9, EntryReference(kKindButton + 6)},
                          {9, EntryReference(kKindButton + 1)}};
  tables[kNoPanelLayout] = {{0, kQuadModel}, {9, EntryReference(kKindButton + 0)}};
  return tables;
}

// The new scene is handed to the caller, which owns it.
VPLSceneUIBase* MakeRecordingScene(MMSceneServices* host, MMEnclosure* enclosure, MMView* view) {
  return new RecordingScene(host, enclosure, view);
}

// The preferences are opened before the shared record points at them. The log callback keeps this
// object's address, so it is valid only while the object lives.
DialogServices::DialogServices(MM3DDriverTextureMap* map, bool movieExporter) {
  mPreferences.Open();
  VPLServices& services = VPLGetServices();
  services.mTextureMap = map;
  services.mStringTextures = &mStrings;
  services.mImageTextures = &mImages;
  services.mPreferences = &mPreferences;
  services.mWriteLog = [this](const char* line) { mLogLines.emplace_back(line); };
  services.mMovieExporterStarted = movieExporter;
}

// Each field the constructor set is reset, so the shared record keeps no pointer into this
// object's members after it is gone.
DialogServices::~DialogServices() {
  VPLServices& services = VPLGetServices();
  services.mTextureMap = nullptr;
  services.mStringTextures = nullptr;
  services.mImageTextures = nullptr;
  services.mPreferences = nullptr;
  services.mWriteLog = nullptr;
  services.mMovieExporterStarted = false;
}

}  // namespace dialog_data

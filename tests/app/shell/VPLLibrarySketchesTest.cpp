#include "app/shell/VPLLibrarySketches.h"

#include "app/creation/VPLObjCreationGroup.h"
#include "app/creation/VPLObjCreationUser.h"
#include "app/objects/VPLServices.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "app/shell/VPLUnsavedSketch.h"
#include "app/shell/VPLUserFolders.h"
#include "app/shell/VPLWorkAtTheEnd.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UURegistryKey.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/testhooks.h"
#include "tests/app/creation/AreaSupport.h"
#include "tests/app/creation/CreationSupport.h"
#include "tests/app/shell/OrdinaryUsersRegistry.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/app/support/AppFixtures.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/foundation/win/ScratchRegistry.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/HostFiles.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OrdinaryUserFileAccess.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace area_support;
using sketch_test::kThumbnailSizesOffset;
using sketch_test::WriteHostFile;
using vpl::test::ReadHostBytes;

const MM3DVector kPlace(0.0f, 0.0f, 10.0f, 1.0f);
// Places this near count as one.
constexpr float kSamePlace = 1e-3f;

// A sketch file written again beside the thumbnail it held before: its
// flag says it holds a creation, and its thumbnail is the one before.
void ExpectTheThumbnailKept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  constexpr size_t kFlag = 14;
  ASSERT_GE(after.size(), before.size());
  EXPECT_EQ(after[kFlag], 1);
  EXPECT_TRUE(std::equal(before.begin() + kFlag + 1, before.end(), after.begin() + kFlag + 1));
}

class VPLLibrarySketchesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mLibrary.Load(true)); }
  // The current sketch's file on disk.
  std::string SketchPath() {
    const VPLSketch* sketch = mLibrary.GetCurrentSketchbook()->GetCurrentSketch();
    // The folder is a Windows path of drive C:, which is the root here.
    std::string path(sketch->GetDirectory().Text());
    for (char& c : path) c = c == '\\' ? '/' : c;
    if (path.size() > 1 && path[1] == ':') path.erase(0, 2);
    if (path.empty() || path.back() != '/') path += '/';
    return path + sketch->GetFileName();
  }
  std::unique_ptr<AreaWorld> NewWorld() {
    return std::make_unique<AreaWorld>(AreaTables(), 1, &mSketches);
  }
  // The kept copies in the current sketch's folder, by name.
  std::vector<std::string> KeptNames() {
    std::vector<std::string> names;
    const auto folder = std::filesystem::path(SketchPath()).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".kept") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  ScratchDirectory mScratch;
  VPLSketchbookLibrary mLibrary{mScratch.Directory()};
  VPLLibrarySketches mSketches{mLibrary};
};

TEST_F(VPLLibrarySketchesTest, LeavingWritesTheCreationThatAFreshAreaReadsBack) {
  std::vector<uint8_t> record;
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    world->AddQuad(kPlace);
    record = RecordOf(world->Creation());
    world->Area().Deactivate();
  }
  const std::vector<uint8_t> file = ReadHostBytes(SketchPath());
  ASSERT_GT(file.size(), static_cast<size_t>(kVPLSketchHeaderSize));
  // Width, height and bytes per pixel follow the signature and the flag.
  const auto word = [&file](size_t at) { return static_cast<int>(file[at] | file[at + 1] << 8); };
  EXPECT_EQ(file[14], 1);
  EXPECT_EQ(word(15), VPLSceneCreationArea::kThumbnailSize);
  EXPECT_EQ(word(17), VPLSceneCreationArea::kThumbnailSize);
  EXPECT_EQ(word(19), 4);
  const std::unique_ptr<AreaWorld> fresh = NewWorld();
  EXPECT_EQ(RecordOf(fresh->Creation()), record);
}

TEST_F(VPLLibrarySketchesTest, AnUnchangedCreationLeavesTheFileAsItWas) {
  const std::vector<uint8_t> before = ReadHostBytes(SketchPath());
  const std::unique_ptr<AreaWorld> world = NewWorld();
  world->Area().Deactivate();
  EXPECT_EQ(ReadHostBytes(SketchPath()), before);
}

// With the Library gone, no book can take the work.
TEST_F(VPLLibrarySketchesTest, ASaveThatFailsKeepsTheCreationForItsSketch) {
  const std::unique_ptr<AreaWorld> world = NewWorld();
  world->AddQuad(kPlace);
  std::filesystem::remove_all(mScratch.HostPath(""));
  const int boxes = vpl::platform::MessageBoxCount();
  world->Area().Deactivate();
  EXPECT_EQ(vpl::platform::MessageBoxCount(), boxes + 1);
  world->Area().Activate();
  EXPECT_EQ(world->Creation().GetUserObjects().size(), 1u);
  EXPECT_TRUE(world->Creation().IsModified());
}

// What the ordinary user's save found, 0 when all held.
enum SaveRun {
  kSaveAsExpected,
  kSavedOrNot,
  kSaidOrNot,
  kOtherSketchCurrent,
  kNotReadBack,
  kEndSays,
  kOtherBooks,
  kOtherPicture
};

struct RefusedBookCase {
  const char* name;
  bool libraryTakesABook;
  // The stage draws no thumbnail, as while the program is hidden.
  bool drawsNothing;
};

// A sketch file's thumbnail with its sizes.
std::vector<uint8_t> ThumbnailBytes(const std::string& sketch) {
  constexpr size_t kThumbnailEnd = kVPLSketchHeaderSize + size_t{kVPLSketchThumbnailSize} *
                                                              kVPLSketchThumbnailSize *
                                                              kVPLSketchThumbnailBytesPerPixel;
  std::vector<uint8_t> bytes = ReadHostBytes(sketch);
  bytes.resize(std::max(bytes.size(), kThumbnailEnd));
  return std::vector<uint8_t>(bytes.begin() + kThumbnailSizesOffset, bytes.begin() + kThumbnailEnd);
}

// A book the child may not write in (mode 555) cannot take the work: while
// the Library can, a new book takes it, becomes current and holds it when
// read again, with no notice, and a session's end names where the work
// went; a save that keeps the sketch's thumbnail takes it to the new book.
// When the Library cannot either, the save fails as before: the notice,
// the same sketch and the work still open. Each case runs in a
// process of its own, started again for the case, whose child becomes the
// ordinary user: one forked from the test would share the stage threads
// earlier tests left.
TEST_F(VPLLibrarySketchesTest, WorkItsBookCannotTakeGoesToANewBookWhileTheLibraryTakesOne) {
  namespace fs = std::filesystem;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;
  const RefusedBookCase cases[] = {
      {"a Library that takes a book", true, false},
      {"a Library that takes a book, the stage drawing nothing", true, true},
      {"a Library that takes none", false, false},
  };
  const std::string own = SketchPath();
  constexpr uint8_t kOwnPattern = 7;
  ASSERT_TRUE(mLibrary.GetCurrentSketchbook()->GetCurrentSketch()->Write(
      nullptr,
      *sketch_test::PatternBitmap(kVPLSketchThumbnailSize, kVPLSketchThumbnailSize, kOwnPattern)));
  const std::vector<uint8_t> ownThumbnail = ThumbnailBytes(own);
  // The area's tables go to a folder the ordinary user may write in.
  const ScratchDirectory tables;
  const vpl::test::HandedToOrdinaryUser handedTables(tables.HostPath(""));
  const vpl::test::HandedToOrdinaryUser handedLibrary(mScratch.HostPath(""));
  fs::permissions(fs::path(own).parent_path(), kReadOnly);
  const auto save = [&](const RefusedBookCase& c) {
    setenv("TMPDIR", tables.HostPath("").c_str(), 1);
    VPLUnsavedSketch::Forget();
    VPLEndSession();
    const int boxes = vpl::platform::MessageBoxCount();
    const std::unique_ptr<AreaWorld> world = NewWorld();
    if (c.drawsNothing) {
      VPLGetServices().mRenderToSurface = [](MMSurface&, int32_t time, bool) {
        return VPLSurfaceRendering{time, false};
      };
    }
    world->AddQuad(kPlace);
    world->Area().Deactivate();
    const std::string current = SketchPath();
    if (c.drawsNothing && ThumbnailBytes(current) != ownThumbnail) return kOtherPicture;
    if (world->Creation().IsModified() == c.libraryTakesABook) return kSavedOrNot;
    if ((vpl::platform::MessageBoxCount() == boxes) != c.libraryTakesABook) return kSaidOrNot;
    if ((current == own) == c.libraryTakesABook) return kOtherSketchCurrent;
    if (c.libraryTakesABook && NewWorld()->Creation().GetUserObjects().size() != 1u)
      return kNotReadBack;
    const std::string kept = c.libraryTakesABook ? current : std::string();
    if (VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd() != kept) return kEndSays;
    size_t books = 0;
    for (const auto& entry : fs::directory_iterator(mScratch.HostPath("")))
      books += entry.is_directory() ? 1 : 0;
    return books == (c.libraryTakesABook ? 2u : 1u) ? kSaveAsExpected : kOtherBooks;
  };
  for (const RefusedBookCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(mScratch.HostPath(""), c.libraryTakesABook ? fs::perms::owner_all : kReadOnly);
    // The process started again for the case made its own folders: it acts
    // in a child of its own, bounded, and removes them before it ends.
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          const int run = vpl::test::AsOrdinaryUser([&] { return save(c); });
          for (const std::string& folder : {tables.HostPath(""), mScratch.HostPath("")}) {
            vpl::test::OpenForRemoval(folder);
            fs::remove_all(folder);
          }
          std::_Exit(run);
        },
        ::testing::ExitedWithCode(kSaveAsExpected), "");
  }
  fs::permissions(mScratch.HostPath(""), fs::perms::owner_all);
  fs::permissions(fs::path(own).parent_path(), fs::perms::owner_all);
}

// The save that meets the refusal: the creation screen's own, the file
// screen's as it opens, or none, leaving the copy held after the change.
enum class KeepingSave { kCreationScreen, kFileScreen, kHeldCopy };
// How the run ends: a logout's request, or its display lost.
enum class RunEnd { kLogout, kDisplayLost };

struct NextStartCase {
  const char* name;
  KeepingSave save;
  RunEnd end;
  bool settingsWritable;
  // An older book the child may not list (mode 300), passed over at every
  // start, ahead of the refused one among the books.
  bool bookPassedOver;
};

// What a run found, 0 when all held.
enum NextStartRun {
  kRunAsExpected,
  kStartedInTheRefusedBook,
  kWorkNotShown,
  kWorkLost,
  kEndNamesNoOtherBook,
  kOneMoreBook
};

// A start of the program: the Library loaded and the book chosen on the
// number the settings hold, as the program starts.
class Started {
 public:
  explicit Started(const UUDirectory& folder) : mLibrary(folder) {
    vpl::platform::RestartRegistryStore();
    mLibrary.Load(true);
    mLibrary.SelectSketchbookToStart();
  }
  VPLSketchbookLibrary& Library() { return mLibrary; }
  VPLLibrarySketches& Sketches() { return mSketches; }
  std::string BookFolder() const { return mLibrary.GetCurrentSketchbook()->GetDirectory().Text(); }

 private:
  VPLSketchbookLibrary mLibrary;
  VPLLibrarySketches mSketches{mLibrary};
};

// The case's save, then its end: the sketch the end names as the work's
// place, "lost" when it says the work is lost.
std::string SaveAndEnd(const NextStartCase& c, AreaWorld& world) {
  if (c.save == KeepingSave::kCreationScreen) world.Area().SaveSketch();
  if (c.save == KeepingSave::kFileScreen) world.Area().Deactivate();
  if (c.end == RunEnd::kDisplayLost) {
    std::string sketch;
    const bool lost =
        VPLWorkAtTheEnd::SaveWithoutTheDisplay(sketch) == vpl::platform::UnsavedWork::kLost;
    return lost ? "lost" : sketch;
  }
  VPLEndSession();
  if (VPLWorkAtTheEnd::SketchLostAtTheSessionEnd()) return "lost";
  return VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd();
}

// What a run saw: the book the start opened, the blocks the child found
// there, and the sketch the end named.
struct RunSeen {
  std::string openedBook;
  size_t shown;
  std::string named;
};

// The child draws a block where the start opened and the run ends as the
// case ends it. The process ends with the run, its screens left as they
// stood.
[[noreturn]] void RunAndEnd(const NextStartCase& c, const UUDirectory& library,
                            const std::function<int(const RunSeen&)>& check) {
  Started start(library);
  const std::string opened = start.BookFolder();
  auto* world = new AreaWorld(AreaTables(), 1, &start.Sketches());
  const size_t shown = world->Creation().GetUserObjects().size();
  world->Area().TakeSnapshot();
  world->AddQuad(kPlace);
  world->Area().Tick(0);
  std::_Exit(check(RunSeen{.openedBook = opened, .shown = shown, .named = SaveAndEnd(c, *world)}));
}

// The cases of a test of the next start share one process started again
// for them, whose child processes, two a case, act as the ordinary user,
// each within its own bound; the process names each case that found
// otherwise (0 when all held) and removes what they made as root before
// it ends.
template <typename Case>
void PlayInAProcessOfTheirOwn(std::span<const Case> cases,
                              const std::function<int(const Case&)>& play) {
  constexpr int kRunsACase = 2;
  constexpr int kAsExpected = 0;
  const ScratchDirectory tables;
  const vpl::test::HandedToOrdinaryUser handedTables(tables.HostPath(""));
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfterRuns(kRunsACase * static_cast<int>(cases.size()));
        setenv("TMPDIR", tables.HostPath("").c_str(), 1);
        int failed = kAsExpected;
        for (const Case& c : cases) {
          const int run = play(c);
          if (run != kAsExpected) std::fprintf(stderr, "%s: %d\n", c.name, failed = run);
        }
        fs::remove_all(tables.HostPath(""));
        std::_Exit(failed);
      },
      ::testing::ExitedWithCode(kAsExpected), "");
}

// Work its own book refuses (mode 555) goes to another book on every path
// the work is saved by, and the next start opens that book and shows the
// work, whether the settings could store that book's number or not; the
// end names where the work went. The run after keeps its work there: a
// refused book gets one book, not one a run. Each run is a process of
// the ordinary user's.
TEST_F(VPLLibrarySketchesTest, TheNextStartOpensTheBookThatTookTheWorkOnEveryPath) {
  namespace fs = std::filesystem;
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;
  constexpr auto kWriteOnly = fs::perms::owner_write | fs::perms::owner_exec;
  constexpr int32_t kLongAgo = 1000;
  constexpr int32_t kLongerAgo = 500;
  const NextStartCase cases[] = {
      {"the creation screen's save, a display lost", KeepingSave::kCreationScreen,
       RunEnd::kDisplayLost, true, false},
      {"the file screen's save, a logout", KeepingSave::kFileScreen, RunEnd::kLogout, true, false},
      {"the file screen's save, a logout, a book passed over", KeepingSave::kFileScreen,
       RunEnd::kLogout, true, true},
      {"the creation screen's save, a logout, settings refused", KeepingSave::kCreationScreen,
       RunEnd::kLogout, false, false},
      {"the file screen's save, a display lost, settings refused", KeepingSave::kFileScreen,
       RunEnd::kDisplayLost, false, false},
      {"the held copy, a logout, settings refused", KeepingSave::kHeldCopy, RunEnd::kLogout, false,
       false},
      {"the held copy, a display lost, settings refused", KeepingSave::kHeldCopy,
       RunEnd::kDisplayLost, false, false},
      {"the held copy, a display lost, settings refused, a book passed over",
       KeepingSave::kHeldCopy, RunEnd::kDisplayLost, false, true},
  };
  // One case: a Library whose first book the first run drew in and quit,
  // its number stored; the book refused, and the settings as the case has
  // them; then two runs of the ordinary user's.
  const auto play = [&](const NextStartCase& c) {
    const ScratchDirectory folder;
    const OrdinaryUsersRegistry registry;
    VPLSketchbookLibrary first(folder.Directory());
    first.Load(true);
    const UUDirectory ownBook = first.GetCurrentSketchbook()->GetDirectory();
    const std::string own = fs::path(vpl::platform::ToHostPath(ownBook.Text())).string();
    VPLSketchbook::WriteIndex(ownBook, kLongAgo, 0);
    first.Unload();
    if (c.bookPassedOver) {
      UUDirectory old;
      UUCreateDirectory(folder.Directory(), "Old book", old);
      VPLSketchbook::WriteIndex(old, kLongerAgo, 1);
    }
    UURegistryKey(UURegistryLocation{kPreferencesKey, HKEY_LOCAL_MACHINE})
        .SetInteger(kSketchbookNumberName, c.bookPassedOver ? 1 : 0);
    const vpl::test::HandedToOrdinaryUser handedLibrary(folder.HostPath(""));
    const vpl::test::HandedToOrdinaryUser handedSettings(registry.HostPath());
    fs::permissions(own, kReadOnly);
    if (c.bookPassedOver) fs::permissions(folder.HostPath("Old book"), kWriteOnly);
    if (!c.settingsWritable) fs::permissions(registry.SettingsPath(), kReadOnly);
    const auto books = [&] {
      size_t folders = 0;
      for (const auto& entry : fs::directory_iterator(folder.HostPath("")))
        folders += entry.is_directory() ? 1 : 0;
      return folders;
    };
    const size_t before = books();
    const int kept = vpl::test::AsOrdinaryUser([&]() -> int {
      RunAndEnd(c, folder.Directory(), [&](const RunSeen& seen) {
        if (seen.named == "lost") return kWorkLost;
        return seen.named.empty() || seen.named.rfind(own, 0) == 0 ? kEndNamesNoOtherBook
                                                                   : kRunAsExpected;
      });
    });
    const int next = kept != kRunAsExpected ? kept : vpl::test::AsOrdinaryUser([&]() -> int {
      RunAndEnd(c, folder.Directory(), [&](const RunSeen& seen) {
        if (seen.named == "lost") return kWorkLost;
        if (seen.openedBook == ownBook.Text()) return kStartedInTheRefusedBook;
        if (seen.shown != 1u) return kWorkNotShown;
        return books() == before + 1 ? kRunAsExpected : kOneMoreBook;
      });
    });
    fs::permissions(own, fs::perms::owner_all);
    fs::permissions(registry.SettingsPath(), fs::perms::owner_all);
    return next;
  };
  PlayInAProcessOfTheirOwn<NextStartCase>(cases, play);
}

// The way the child's last work reaches a sketch other than the one the
// book's index named at the start.
enum class LastWorkPath {
  kNewSketch,
  kAnotherSketch,
  kACopy,
  // A refused book (mode 555) picked from the book row: the creation
  // screen's save, or the copy held after the change, keeps the work in
  // the book made before to take that book's work.
  kRefusedBookSaved,
  kRefusedBookHeld,
  // The start passes over the first book (of the case's mode) and opens a
  // new one; the book is readable again for the next start.
  kBookPassedOver,
};

// How the run ends: its display lost, a logout whose display goes after
// the session's save, or the quit door.
enum class LastWorkEnd { kDisplayLost, kLogout, kDoor };

struct LastWorkCase {
  const char* name;
  LastWorkPath path;
  LastWorkEnd end;
  fs::perms passedOverMode = fs::perms::none;
};

// The last work's blocks, one more than any work before it holds.
constexpr size_t kLastWorkBlocks = 2;

// The sketchbook number the creation screen stores as it quits.
void StoreNumberAsTheScreenQuits(const VPLSketchbookLibrary& library) {
  UURegistryKey(UURegistryLocation{kPreferencesKey, HKEY_LOCAL_MACHINE})
      .SetInteger(kSketchbookNumberName, library.GetCurrentIndex());
}

// The book whose refused work the book was made to take; null when none.
VPLSketchbook* RefusedBookOf(const VPLSketchbookLibrary& library, const VPLSketchbook& taking) {
  for (int32_t n = 0; VPLSketchbook* book = library.GetSketchbookAt(n); ++n) {
    if (VPLBookFolderName(book->GetDirectory()) == taking.GetRefusedBook()) return book;
  }
  return nullptr;
}

// The case's choice on the file screen, before the creation screen opens.
void ChooseOnTheFileScreen(const LastWorkCase& c, VPLSketchbookLibrary& library) {
  VPLSketchbook& book = *library.GetCurrentSketchbook();
  VPLSketch* copy = nullptr;
  switch (c.path) {
    case LastWorkPath::kAnotherSketch:
      library.SelectSketch(book.GetSketchAt(1));
      break;
    case LastWorkPath::kACopy:
      if (book.CopySketch(book.GetSketchAt(0), copy)) book.SelectSketch(copy);
      break;
    case LastWorkPath::kRefusedBookSaved:
    case LastWorkPath::kRefusedBookHeld:
      library.SelectSketchbook(RefusedBookOf(library, book));
      break;
    default:
      break;
  }
}

// What a case found, 0 when all held.
enum LastWorkRun { kLastWorkAsExpected, kLastWorkLost, kLastWorkNotOpened, kLastWorkMisnamed };

// The word of a display lost names the sketch that holds the work: the
// one the next start opens, as the settings and the books now have it.
LastWorkRun NamedAsTheNextStartOpens(const std::string& sketch, const UUDirectory& library) {
  Started next(library);
  const std::string opens = next.Sketches().GetCurrentSketchName();
  return sketch == VPLHostPathText(opens.c_str()) ? kLastWorkAsExpected : kLastWorkMisnamed;
}

// The last work in the case's way, then the case's end: what the end did
// with the work. The process ends after it, its screens as they stood.
LastWorkRun DoTheLastWorkAndEnd(const LastWorkCase& c, Started& start, const UUDirectory& library) {
  ChooseOnTheFileScreen(c, start.Library());
  auto* world = new AreaWorld(AreaTables(), 1, &start.Sketches());
  if (c.path == LastWorkPath::kNewSketch) {
    world->AddQuad(kPlace);
    world->Area().NewSketch();
  }
  world->Area().TakeSnapshot();
  for (size_t block = 0; block < kLastWorkBlocks; ++block) world->AddQuad(kPlace);
  world->Area().Tick(0);
  if (c.path == LastWorkPath::kRefusedBookSaved) world->Area().SaveSketch();
  std::string sketch;
  switch (c.end) {
    case LastWorkEnd::kDisplayLost:
      if (VPLWorkAtTheEnd::SaveWithoutTheDisplay(sketch) == vpl::platform::UnsavedWork::kLost)
        return kLastWorkLost;
      return NamedAsTheNextStartOpens(sketch, library);
    case LastWorkEnd::kLogout:
      VPLEndSession();
      world->Area().SaveSketch();
      StoreNumberAsTheScreenQuits(start.Library());
      return VPLWorkAtTheEnd::SketchLostAtTheSessionEnd() ? kLastWorkLost : kLastWorkAsExpected;
    case LastWorkEnd::kDoor:
      world->Area().SaveSketch();
      StoreNumberAsTheScreenQuits(start.Library());
      start.Library().Unload();
      return kLastWorkAsExpected;
  }
  return kLastWorkLost;
}

// Whatever ends the run, the next start opens the sketch that holds the
// last work, in the book that holds it: after "new sketch", another
// sketch or a copy chosen on the file screen, a refused book picked from
// the book row, or a start that passed over a book the child may read
// again now; the word of a display lost names that sketch. Each run is a
// process of the ordinary user's, bounded by itself.
TEST_F(VPLLibrarySketchesTest, TheNextStartOpensTheSketchThatHoldsTheLastWork) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;
  constexpr auto kWriteOnly = fs::perms::owner_write | fs::perms::owner_exec;
  const LastWorkCase cases[] = {
      {"new sketch, a display lost", LastWorkPath::kNewSketch, LastWorkEnd::kDisplayLost},
      {"new sketch, a logout", LastWorkPath::kNewSketch, LastWorkEnd::kLogout},
      {"another sketch chosen, a display lost", LastWorkPath::kAnotherSketch,
       LastWorkEnd::kDisplayLost},
      {"another sketch chosen, a logout", LastWorkPath::kAnotherSketch, LastWorkEnd::kLogout},
      {"a copy chosen, a display lost", LastWorkPath::kACopy, LastWorkEnd::kDisplayLost},
      {"a refused book picked, its save, a display lost", LastWorkPath::kRefusedBookSaved,
       LastWorkEnd::kDisplayLost},
      {"a refused book picked, the held copy, a display lost", LastWorkPath::kRefusedBookHeld,
       LastWorkEnd::kDisplayLost},
      {"a book passed over (300), a display lost", LastWorkPath::kBookPassedOver,
       LastWorkEnd::kDisplayLost, kWriteOnly},
      {"a book passed over (000), a display lost", LastWorkPath::kBookPassedOver,
       LastWorkEnd::kDisplayLost, fs::perms::none},
      {"a book passed over (000), the door", LastWorkPath::kBookPassedOver, LastWorkEnd::kDoor,
       fs::perms::none},
  };
  // One case: a Library of one book of two blank sketches, its first one
  // current, stored as the one the child used last; for a refused book, a
  // second book made to take the first one's work, current. Then two runs
  // of the ordinary user's: the last work, and the next start.
  const auto play = [&](const LastWorkCase& c) {
    const ScratchDirectory folder;
    const OrdinaryUsersRegistry registry;
    VPLSketchbookLibrary first(folder.Directory());
    first.Load(true);
    VPLSketch* second = nullptr;
    first.GetCurrentSketchbook()->NewSketch(second);
    first.SelectSketchbookToStartAt(0);
    const std::string firstBook =
        fs::path(vpl::platform::ToHostPath(first.GetCurrentSketchbook()->GetDirectory().Text()))
            .string();
    const bool refused =
        c.path == LastWorkPath::kRefusedBookSaved || c.path == LastWorkPath::kRefusedBookHeld;
    if (refused) first.SelectNewSketchbook();
    first.Unload();
    const vpl::test::HandedToOrdinaryUser handedLibrary(folder.HostPath(""));
    const vpl::test::HandedToOrdinaryUser handedSettings(registry.HostPath());
    if (refused) fs::permissions(firstBook, kReadOnly);
    if (c.path == LastWorkPath::kBookPassedOver) fs::permissions(firstBook, c.passedOverMode);
    const int kept = vpl::test::AsOrdinaryUser([&]() -> int {
      Started start(folder.Directory());
      std::_Exit(DoTheLastWorkAndEnd(c, start, folder.Directory()));
    });
    fs::permissions(firstBook, fs::perms::owner_all);
    if (kept != kLastWorkAsExpected) return kept;
    return vpl::test::AsOrdinaryUser([&]() -> int {
      Started start(folder.Directory());
      auto* world = new AreaWorld(AreaTables(), 1, &start.Sketches());
      const size_t shown = world->Creation().GetUserObjects().size();
      std::_Exit(shown == kLastWorkBlocks ? kLastWorkAsExpected : kLastWorkNotOpened);
    });
  };
  PlayInAProcessOfTheirOwn<LastWorkCase>(cases, play);
}

// The child opens a refused book (mode 555) on the file screen, where a
// book was made before to take its work: the work goes to a new sketch of
// that book, beside what it holds, which becomes the book used last; no
// other book is made.
TEST_F(VPLLibrarySketchesTest, WorkARefusedBookCannotTakeGoesToTheBookMadeForItsWork) {
  namespace fs = std::filesystem;
  const ScratchRegistry registry;
  const std::string own = fs::path(SketchPath()).parent_path().string();
  VPLSketchbook* refused = mLibrary.GetCurrentSketchbook();
  ASSERT_TRUE(mLibrary.SelectNewSketchbook());
  VPLSketchbook* taking = mLibrary.GetCurrentSketchbook();
  ASSERT_TRUE(mLibrary.SelectSketchbook(refused));
  // The stage's threads start before the child acts: they are root's.
  const std::unique_ptr<AreaWorld> world = NewWorld();
  const vpl::test::HandedToOrdinaryUser handed(std::getenv("TMPDIR"));
  fs::permissions(own, fs::perms::owner_read | fs::perms::owner_exec);
  {
    const vpl::test::OrdinaryUserFileAccess child;
    world->AddQuad(kPlace);
    world->Area().Deactivate();
    EXPECT_FALSE(world->Creation().IsModified());
  }
  fs::permissions(own, fs::perms::owner_all);
  EXPECT_EQ(mLibrary.GetCurrentSketchbook(), taking);
  EXPECT_EQ(taking->GetSketchCount(), 2);
  EXPECT_EQ(mLibrary.GetSketchbookCount(), 2);
  int32_t number = -1;
  UURegistryKey(UURegistryLocation{kPreferencesKey, HKEY_LOCAL_MACHINE})
      .GetInteger(kSketchbookNumberName, -1, number);
  EXPECT_EQ(number, mLibrary.GetCurrentIndex());
  VPLResetSessionEndingForTest();
}

// A change the child made (a tool checkpoints, then changes) is held at
// the area's next tick; the save made without the stage writes it into
// the sketch, with the thumbnail the file held, and nothing after that.
TEST_F(VPLLibrarySketchesTest, AHeldChangeIsSavedWithoutTheStageBesideTheFilesThumbnail) {
  VPLUnsavedSketch::Forget();
  const std::vector<uint8_t> before = ReadHostBytes(SketchPath());
  ASSERT_GT(before.size(), static_cast<size_t>(kVPLSketchHeaderSize));
  std::vector<uint8_t> record;
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    world->Area().TakeSnapshot();
    world->AddQuad(kPlace);
    world->Area().Tick(0);
    record = RecordOf(world->Creation());
    EXPECT_EQ(VPLUnsavedSketch::Save(), VPLUnsavedSketch::kSaved);
    EXPECT_EQ(VPLUnsavedSketch::Save(), VPLUnsavedSketch::kNothing);
  }
  ExpectTheThumbnailKept(before, ReadHostBytes(SketchPath()));
  EXPECT_EQ(RecordOf(NewWorld()->Creation()), record);
}

// The stage renders nothing while the program is hidden or inactive, as
// at a logout: the save writes the creation beside the thumbnail the file
// held, and the copy held for a save without the stage is let go.
TEST_F(VPLLibrarySketchesTest, ASaveTheStageRendersNothingForKeepsTheFilesThumbnail) {
  VPLUnsavedSketch::Forget();
  const std::vector<uint8_t> before = ReadHostBytes(SketchPath());
  ASSERT_GT(before.size(), static_cast<size_t>(kVPLSketchHeaderSize));
  std::vector<uint8_t> record;
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    VPLGetServices().mRenderToSurface = [](MMSurface&, int32_t time, bool) {
      return VPLSurfaceRendering{time, false};
    };
    world->Area().TakeSnapshot();
    world->AddQuad(kPlace);
    world->Area().Tick(0);
    record = RecordOf(world->Creation());
    EXPECT_TRUE(world->Area().SaveSketch());
    EXPECT_EQ(VPLUnsavedSketch::Save(), VPLUnsavedSketch::kNothing);
  }
  ExpectTheThumbnailKept(before, ReadHostBytes(SketchPath()));
  EXPECT_EQ(RecordOf(NewWorld()->Creation()), record);
}

// Changes the child makes without a tool: the camera's pads and its home
// button, another background, the ground.
struct CreationChange {
  const char* name;
  std::function<void(VPLSceneCreationArea&)> make;
};

// After a change held at a tick, the camera turns (or the background or the
// ground changes): the next tick holds that too, and the save made without
// the stage writes the creation as it last stood, its record the file's
// last bytes.
TEST_F(VPLLibrarySketchesTest, TheLastTurnOfTheCameraIsSavedWithoutTheStage) {
  const CreationChange changes[] = {
      {"a turn", [](VPLSceneCreationArea& area) { area.GetCreation()->OrbitCameraPositive(0.5f); }},
      {"the home button", [](VPLSceneCreationArea& area) { area.ResetCamera(); }},
      {"another background", [](VPLSceneCreationArea& area) { area.NextBackground(); }},
      {"the ground", [](VPLSceneCreationArea& area) { area.ToggleGround(); }},
  };
  VPLUnsavedSketch::Forget();
  const std::unique_ptr<AreaWorld> world = NewWorld();
  int32_t clock = 0;
  for (const CreationChange& change : changes) {
    SCOPED_TRACE(change.name);
    world->Area().TakeSnapshot();
    world->AddQuad(kPlace);
    world->Area().GetCreation()->OrbitCameraNegative(0.25f);
    world->Area().Tick(++clock);
    change.make(world->Area());
    world->Area().Tick(++clock);
    const std::vector<uint8_t> record = RecordOf(world->Creation());
    EXPECT_EQ(VPLUnsavedSketch::Save(), VPLUnsavedSketch::kSaved);
    const std::vector<uint8_t> file = ReadHostBytes(SketchPath());
    ASSERT_GE(file.size(), record.size());
    EXPECT_TRUE(std::equal(record.rbegin(), record.rend(), file.rbegin()));
  }
}

// Once the program's own save has stored the change, an end without the
// stage finds nothing left to save.
TEST_F(VPLLibrarySketchesTest, AChangeSavedAsTheProgramSavesLeavesNothingHeld) {
  VPLUnsavedSketch::Forget();
  const std::unique_ptr<AreaWorld> world = NewWorld();
  world->Area().TakeSnapshot();
  world->AddQuad(kPlace);
  world->Area().Tick(0);
  world->Area().Deactivate();
  EXPECT_EQ(VPLUnsavedSketch::Save(), VPLUnsavedSketch::kNothing);
}

// A save of the sketch under way, stuck (a slow disk), when a session's
// end saves the held copy or the program saves again: neither writes the
// sketch beside it. Each waits for it a bounded time and fails; the held
// copy's save names the sketch.
TEST_F(VPLLibrarySketchesTest, NoSaveWritesTheSketchBesideAWriteUnderWay) {
  struct Case {
    const char* name;
    std::function<bool(VPLSceneCreationArea& area, std::string& named)> save;
    bool namesTheSketch;
  };
  const Case cases[] = {
      {"the held copy's save",
       [](VPLSceneCreationArea&, std::string& named) {
         return VPLUnsavedSketch::Save(&named) != VPLUnsavedSketch::kFailed;
       },
       true},
      {"the program's save",
       [](VPLSceneCreationArea& area, std::string&) { return area.SaveSketch(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VPLUnsavedSketch::Forget();
    const std::unique_ptr<AreaWorld> world = NewWorld();
    world->Area().TakeSnapshot();
    world->AddQuad(kPlace);
    world->Area().Tick(0);
    const std::string sketch = mSketches.GetCurrentSketchName();
    const std::vector<uint8_t> before = ReadHostBytes(SketchPath());
    std::atomic<bool> writing{false};
    std::atomic<bool> answered{false};
    std::thread stuck([&] {
      VPLUnsavedSketch::Write(sketch, [&] {
        writing = true;
        vpl::test::EndUnless(vpl::test::WaitUntil([&] { return answered.load(); }), "the save");
        return false;
      });
    });
    vpl::test::EndUnless(vpl::test::WaitUntil([&] { return writing.load(); }), "the write");
    std::string named;
    const bool saved = c.save(world->Area(), named);
    answered = true;
    stuck.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(named, c.namesTheSketch ? sketch : std::string());
    EXPECT_EQ(ReadHostBytes(SketchPath()), before);
  }
}

// The steps that change the file system from the probe's setting on.
std::atomic<int> gFileSteps{0};

void CountFileStep(int) { ++gFileSteps; }

// The process ends right after its last save, the held copy's: the
// program's own save that comes a moment later (a session's end that
// closes the creation screen) must not begin its write, which the end
// would cut short, its temporary file left behind.
TEST_F(VPLLibrarySketchesTest, NoWriteBeginsAfterTheLastSave) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        vpl::test::EndByAlarmAfter();
        VPLUnsavedSketch::Forget();
        const std::unique_ptr<AreaWorld> world = NewWorld();
        world->Area().TakeSnapshot();
        world->AddQuad(kPlace);
        world->Area().Tick(0);
        const int last = VPLUnsavedSketch::SaveLast();
        vpl::platform::SetFileSystemStepProbe(CountFileStep);
        const bool later = world->Area().SaveSketch();
        vpl::platform::SetFileSystemStepProbe(nullptr);
        std::fprintf(stderr, "last save %d, later save %d, file steps %d\n", last, later,
                     gFileSteps.load());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "last save 1, later save 0, file steps 0\n");
}

// A sketch of three objects saved by the program, then damaged on disk.
constexpr size_t kObjects = 3;
// The record's first object's place: after the eye, the ground flag, the
// background and the object count.
constexpr size_t kFirstPlace = 16 + 1 + 2 + 2;
// The record closes with the group count, the current group and the
// character flag.
constexpr size_t kGroupCountFromEnd = 2 + 2 + 1;
// Bytes cut off the end: the closing fields and the last object's tail.
constexpr size_t kCut = 64;
// Bytes a damaged file holds after its record.
constexpr size_t kTrailing = 1000;
constexpr size_t kSignatureOffset = 4;
constexpr size_t kHasCreationFlag = 14;
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
// The first sector of a disk, and of a disk with large sectors.
constexpr size_t kSector = 512;
constexpr size_t kLargeSector = 4096;
constexpr uint32_t kHeaderDamageSeed = 91;
// A file cut inside its thumbnail holds no record to read.
constexpr size_t kCutInTheThumbnail = 100000;

// A group of two quads some sketches hold after the objects.
const MM3DVector kGroupPlace(-4.0f, 0.0f, 6.0f, 1.0f);
const MM3DVector kBallPlace(-1.5f, 0.0f, 6.0f, 1.0f);

// Where the parts of the saved file lie.
struct FileLayout {
  size_t mRecord;
  // Pomble's flag, when the sketch holds him.
  size_t mPombleFlag;
  // The group's place, when the sketch holds one.
  size_t mGroupPlace;
};

struct FileDamage {
  const char* mName;
  // Writes the damage into the file.
  std::function<void(std::vector<uint8_t>& file, const FileLayout& layout)> mPatch;
  // The objects that still read.
  size_t mRead;
  bool mKept;
  // Whether the sketch holds Pomble, and the group.
  bool mPomble = false;
  bool mGroup = false;
};

void PrintTo(const FileDamage& damage, std::ostream* out) { *out << damage.mName; }

void PutNotANumber(std::vector<uint8_t>& file, size_t at) {
  std::memcpy(file.data() + at, &kNotANumber, sizeof kNotANumber);
}

void ZeroFirst(std::vector<uint8_t>& file, size_t bytes) {
  std::fill_n(file.begin(), std::min(bytes, file.size()), 0);
}

const FileDamage kFileDamages[] = {
    {"Whole", [](std::vector<uint8_t>&, const FileLayout&) {}, kObjects, false},
    {"FirstObjectNotANumber",
     [](std::vector<uint8_t>& file, const FileLayout& at) {
       PutNotANumber(file, at.mRecord + kFirstPlace);
     },
     kObjects - 1, true},
    {"CutInTheLastObject",
     [](std::vector<uint8_t>& file, const FileLayout&) { file.resize(file.size() - kCut); },
     kObjects - 1, true},
    {"GroupCountBroken",
     [](std::vector<uint8_t>& file, const FileLayout&) {
       const int16_t broken = -1;
       std::memcpy(file.data() + file.size() - kGroupCountFromEnd, &broken, sizeof broken);
     },
     kObjects, true},
    // The header says the sketch holds no creation, though a whole one follows.
    {"HeaderSaysNoCreation",
     [](std::vector<uint8_t>& file, const FileLayout&) { file[kHasCreationFlag] = 0; }, kObjects,
     true},
    {"PombleFlagCleared",
     [](std::vector<uint8_t>& file, const FileLayout& at) { file[at.mPombleFlag] = 0; }, kObjects,
     true, true},
    {"BytesAfterTheRecord",
     [](std::vector<uint8_t>& file, const FileLayout&) {
       file.resize(file.size() + kTrailing, 0x5A);
     },
     kObjects, true},
    // One byte of the signature, or the whole of it, damaged.
    {"SignatureFirstByteZeroed",
     [](std::vector<uint8_t>& file, const FileLayout&) { file[kSignatureOffset] = 0; }, kObjects,
     true},
    {"SignatureByteFlipped",
     [](std::vector<uint8_t>& file, const FileLayout&) { file[kSignatureOffset + 4] ^= 0x01; },
     kObjects, true},
    {"SignatureNulSet",
     [](std::vector<uint8_t>& file, const FileLayout&) { file[kSignatureOffset + 9] = 0xFF; },
     kObjects, true},
    {"SignatureZeroed",
     [](std::vector<uint8_t>& file, const FileLayout&) {
       std::fill_n(file.begin() + kSignatureOffset, kVPLSketchSignatureSize, 0);
     },
     kObjects, true},
    // The thumbnail's sizes damaged: the record still stands after the
    // program's thumbnail.
    {"ThumbnailWidthZeroed",
     [](std::vector<uint8_t>& file, const FileLayout&) {
       std::fill_n(file.begin() + kThumbnailSizesOffset, 2, 0);
     },
     kObjects, true},
    {"ThumbnailHeightHuge",
     [](std::vector<uint8_t>& file, const FileLayout&) { file[kThumbnailSizesOffset + 3] = 0x7F; },
     kObjects, true},
    {"BytesPerPixelDamaged",
     [](std::vector<uint8_t>& file, const FileLayout&) { file[kThumbnailSizesOffset + 4] = 0xFF; },
     kObjects, true},
    {"EyeNotANumber",
     [](std::vector<uint8_t>& file, const FileLayout& at) { PutNotANumber(file, at.mRecord); },
     kObjects, true},
    // The header lost whole: the record stands where the program writes it.
    {"FirstSectorZeroed",
     [](std::vector<uint8_t>& file, const FileLayout&) { ZeroFirst(file, kSector); }, kObjects,
     true},
    {"FirstLargeSectorZeroed",
     [](std::vector<uint8_t>& file, const FileLayout&) { ZeroFirst(file, kLargeSector); }, kObjects,
     true},
    {"EveryHeaderByteChanged",
     [](std::vector<uint8_t>& file, const FileLayout&) {
       sketch_test::ChangeFirstBytes(file, kVPLSketchHeaderSize, kHeaderDamageSeed);
     },
     kObjects, true},
    // Nothing to read: the sketch opens empty, its bytes kept all the same.
    {"CutInTheThumbnail",
     [](std::vector<uint8_t>& file, const FileLayout&) { file.resize(kCutInTheThumbnail); }, 0,
     true},
    {"CutInTheThumbnailFirstSectorZeroed",
     [](std::vector<uint8_t>& file, const FileLayout&) {
       file.resize(kCutInTheThumbnail);
       ZeroFirst(file, kSector);
     },
     0, true},
    {"Emptied", [](std::vector<uint8_t>& file, const FileLayout&) { file.clear(); }, 0, true},
    // The group goes with its anchor; the other quad stays where it stood.
    {"GroupPlaceNotANumber",
     [](std::vector<uint8_t>& file, const FileLayout& at) { PutNotANumber(file, at.mGroupPlace); },
     kObjects + 1, true, false, true},
};

// Where the bytes first hold the vector.
size_t Find(const std::vector<uint8_t>& bytes, const MM3DVector& vector) {
  const float values[4] = {vector.mX, vector.mY, vector.mZ, vector.mW};
  std::vector<uint8_t> sought(sizeof values);
  std::memcpy(sought.data(), values, sizeof values);
  return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), sought.begin(), sought.end()) -
                             bytes.begin());
}

bool IsNear(const MM3DVector& a, const MM3DVector& b) {
  return a.Direction(b).LengthSquared() < kSamePlace * kSamePlace;
}

std::vector<MM3DVector> ObjectPlaces() {
  std::vector<MM3DVector> places;
  for (size_t i = 0; i < kObjects; ++i) {
    places.emplace_back(3.0f * static_cast<float>(i), 0.0f, 10.0f, 1.0f);
  }
  return places;
}

class VPLLibrarySketchesDamagedTest : public VPLLibrarySketchesTest,
                                      public ::testing::WithParamInterface<FileDamage> {
 protected:
  // The group of two quads, as the child grouped them.
  static void AddGroup(AreaWorld& world) {
    std::vector<VPLObjCreation*> quads;
    for (const MM3DVector& place : {kGroupPlace, kBallPlace}) {
      quads.push_back(
          new VPLObjCreationUser(&world.Area(), app_fixtures::MakeQuad(), &world.Creation()));
      quads.back()->SetLocation(place);
    }
    world.Creation().AddObject(creation_support::GroupOf(quads, &world.Creation()));
  }
  // Every object stands where the child left it.
  static void ExpectWhereMade(const VPLCreation& creation) {
    std::vector<MM3DVector> places = ObjectPlaces();
    places.insert(places.end(), {kBallPlace, kPlace});
    for (const VPLObjCreation* object : creation.GetUserObjects()) {
      const MM3DVector at = object->GetWorldPosition();
      const auto near = [&at](const MM3DVector& place) { return IsNear(at, place); };
      EXPECT_TRUE(std::any_of(places.begin(), places.end(), near))
          << at.mX << ", " << at.mY << ", " << at.mZ;
    }
  }
};

TEST_P(VPLLibrarySketchesDamagedTest, TheNextSaveKeepsTheDamagedBytesBesideTheSketch) {
  const FileDamage& damage = GetParam();
  FileLayout layout{.mRecord = kVPLSketchHeaderSize + VPLSceneCreationArea::kThumbnailSize *
                                                          VPLSceneCreationArea::kThumbnailSize * 4,
                    .mPombleFlag = 0,
                    .mGroupPlace = 0};
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    for (const MM3DVector& place : ObjectPlaces()) world->AddQuad(place);
    if (damage.mGroup) AddGroup(*world);
    const std::vector<uint8_t> record = RecordOf(world->Creation());
    // Pomble's record follows his flag, which closes the record without him.
    layout.mPombleFlag = layout.mRecord + record.size() - 1;
    // The group's entry starts with the first of its place the record holds.
    layout.mGroupPlace = layout.mRecord + Find(record, kGroupPlace);
    ASSERT_TRUE(!damage.mGroup || layout.mGroupPlace < layout.mPombleFlag);
    if (damage.mPomble) world->Area().AddCharacter();
    world->Area().Deactivate();
  }
  const std::string path = SketchPath();
  std::vector<uint8_t> damaged = ReadHostBytes(path);
  ASSERT_GT(damaged.size(), layout.mRecord + kFirstPlace + kCut);
  ASSERT_EQ(damaged[layout.mPombleFlag], damage.mPomble ? 1 : 0);
  damage.mPatch(damaged, layout);
  WriteHostFile(path, damaged);
  // The file screen lists the damaged sketch, as the current one.
  VPLSketchbook& book = *mLibrary.GetCurrentSketchbook();
  ASSERT_TRUE(book.Load(false));
  ASSERT_EQ(book.GetSketchCount(), 1);
  ASSERT_NE(book.GetCurrentSketch(), nullptr);

  // The child opens the sketch, adds one object and leaves.
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    EXPECT_EQ(world->Creation().GetUserObjects().size(), damage.mRead);
    ExpectWhereMade(world->Creation());
    world->AddQuad(kPlace);
    world->Area().Deactivate();
  }
  const std::unique_ptr<AreaWorld> fresh = NewWorld();
  EXPECT_EQ(fresh->Creation().GetUserObjects().size(), damage.mRead + 1);
  ExpectWhereMade(fresh->Creation());
  const std::vector<std::string> kept = KeptNames();
  ASSERT_EQ(kept.size(), damage.mKept ? 1u : 0u);
  if (!damage.mKept) return;
  EXPECT_TRUE(VPLIsKeptSketchName(kept[0].c_str()));
  const auto folder = std::filesystem::path(path).parent_path();
  EXPECT_EQ(ReadHostBytes((folder / kept[0]).string()), damaged);
  // The file screen lists the sketch alone, and leaves the copy be.
  ASSERT_TRUE(book.Load(false));
  EXPECT_EQ(book.GetSketchCount(), 1);
  EXPECT_EQ(KeptNames(), kept);
}

INSTANTIATE_TEST_SUITE_P(Damages, VPLLibrarySketchesDamagedTest, ::testing::ValuesIn(kFileDamages),
                         [](const ::testing::TestParamInfo<FileDamage>& info) {
                           return info.param.mName;
                         });

using vpl::test::LargeFileSize;

class VPLLibrarySketchesLargeTest : public VPLLibrarySketchesTest,
                                    public ::testing::WithParamInterface<LargeFileSize> {};

// A sketch grown past what a stream reaches opens empty, refused by its
// size, and the child's next save keeps the whole file beside the sketch,
// named there unread. The edges of the sizes are the sketch's own tests'.
TEST_P(VPLLibrarySketchesLargeTest, TheNextSaveKeepsTheWholeFileUnread) {
  const LargeFileSize& size = GetParam();
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    world->AddQuad(kPlace);
    world->Area().Deactivate();
  }
  const std::string path = SketchPath();
  if (!vpl::test::MakeSparseFile(path, size.mBytes, ReadHostBytes(path))) {
    GTEST_SKIP() << "this file system holds no sparse files";
  }
  const vpl::test::ReadCounter reads;
  VPLSketchbook& book = *mLibrary.GetCurrentSketchbook();
  ASSERT_TRUE(book.Load(false));
  ASSERT_EQ(book.GetSketchCount(), 1);
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    EXPECT_TRUE(world->Creation().GetUserObjects().empty());
    world->AddQuad(kBallPlace);
    world->Area().Deactivate();
  }
  const std::unique_ptr<AreaWorld> fresh = NewWorld();
  EXPECT_EQ(fresh->Creation().GetUserObjects().size(), 1u);
  const std::vector<std::string> kept = KeptNames();
  ASSERT_EQ(kept.size(), 1u);
  const auto folder = std::filesystem::path(path).parent_path();
  EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(folder / kept[0])), size.mBytes);
  EXPECT_LT(reads.BytesRead(), vpl::test::kMostBytesReadForARefusal);
}

INSTANTIATE_TEST_SUITE_P(Sizes, VPLLibrarySketchesLargeTest,
                         ::testing::Values(vpl::test::kTwoAndAHalfGB, vpl::test::kFiveGB),
                         vpl::test::SizeName);

// A sketch the child may not read, as a parent's restore or a change of
// mode leaves it.
struct UnreadableSketch {
  const char* mName;
  // Root's, as `sudo` restores it, or the child's own.
  bool mRoots;
  mode_t mMode;
};

const UnreadableSketch kUnreadableSketches[] = {
    {.mName = "RootsReadAndWrittenByRootAlone", .mRoots = true, .mMode = 0600},
    {.mName = "TheChildsOwnOfModeNone", .mRoots = false, .mMode = 0000},
};

class VPLLibrarySketchesUnreadableTest : public VPLLibrarySketchesTest,
                                         public ::testing::WithParamInterface<UnreadableSketch> {};

// The sketch opens empty; the child's save keeps the file beside it
// unread, its owner, mode and bytes as they were, and writes the work,
// which the next start opens.
TEST_P(VPLLibrarySketchesUnreadableTest, TheSaveKeepsTheFileAsItStandsAndTheNextStartOpensTheWork) {
  const UnreadableSketch& refusal = GetParam();
  {
    const std::unique_ptr<AreaWorld> world = NewWorld();
    world->AddQuad(kPlace);
    world->Area().Deactivate();
  }
  const std::string path = SketchPath();
  const std::vector<uint8_t> before = ReadHostBytes(path);
  // The Library and the worlds' own files lie in the test's temporary folder.
  const vpl::test::HandedToOrdinaryUser handed(std::getenv("TMPDIR"));
  if (refusal.mRoots) {
    vpl::test::MakeRootsWithMode(path, refusal.mMode);
  } else {
    std::filesystem::permissions(path, std::filesystem::perms::none);
  }
  struct stat owned {};
  ASSERT_EQ(stat(path.c_str(), &owned), 0);
  {
    const vpl::test::OrdinaryUserFileAccess child;
    ASSERT_TRUE(mLibrary.GetCurrentSketchbook()->Load(false));
    const int boxes = vpl::platform::MessageBoxCount();
    {
      const std::unique_ptr<AreaWorld> world = NewWorld();
      EXPECT_TRUE(world->Creation().GetUserObjects().empty());
      world->AddQuad(kBallPlace);
      world->Area().Deactivate();
    }
    EXPECT_EQ(vpl::platform::MessageBoxCount(), boxes);
    VPLSketchbookLibrary next(mScratch.Directory());
    ASSERT_TRUE(next.Load(false));
    VPLLibrarySketches nextSketches(next);
    AreaWorld started(AreaTables(), 1, &nextSketches);
    EXPECT_EQ(started.Creation().GetUserObjects().size(), 1u);
  }
  const std::vector<std::string> kept = KeptNames();
  ASSERT_EQ(kept.size(), 1u);
  const std::string keptPath = (std::filesystem::path(path).parent_path() / kept[0]).string();
  struct stat keptStatus {};
  ASSERT_EQ(stat(keptPath.c_str(), &keptStatus), 0);
  EXPECT_EQ(keptStatus.st_uid, owned.st_uid);
  EXPECT_EQ(keptStatus.st_mode & 07777, owned.st_mode & 07777);
  // A test that is no root reads its own file of mode 000 once it lets itself.
  std::filesystem::permissions(keptPath, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(ReadHostBytes(keptPath), before);
}

INSTANTIATE_TEST_SUITE_P(Refusals, VPLLibrarySketchesUnreadableTest,
                         ::testing::ValuesIn(kUnreadableSketches),
                         [](const ::testing::TestParamInfo<UnreadableSketch>& info) {
                           return info.param.mName;
                         });

}  // namespace

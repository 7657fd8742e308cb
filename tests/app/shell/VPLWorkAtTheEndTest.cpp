// The child's work at the program's end, after a session's own save that
// stored it or failed: the copy held after the last change is written when
// no save of the run stored it, and what could not be stored is named by
// its host path, at a session's end and in the word of a display lost
// after a logout's request, which names the sketch that holds work on
// disk too, and says there was no work before the start opened the
// Library; that end leaves no work file of an export under way.

#include "app/shell/VPLWorkAtTheEnd.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLExportWorkFiles.h"
#include "app/shell/VPLMovieWriter.h"
#include "app/shell/VPLPictureFiles.h"
#include "app/shell/VPLUnsavedSketch.h"
#include "foundation/uu/UURegistryKey.h"
#include "platform/quicktime/quicktime.h"
#include "platform/win32/ForcedEnd.h"
#include "platform/win32/testhooks.h"
#include "tests/app/shell/OrdinaryUsersRegistry.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/foundation/win/ScratchRegistry.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using sketch_test::FakeCreation;
using sketch_test::PatternBitmap;

constexpr char kBook[] = "Book";
constexpr char kSketch[] = "Sketch 1";
// The sketch a session's own save could not store, as the program names
// it, and as the host does; a save with no sketch to store into names none.
constexpr char kNotedSketch[] = "C:\\Library\\Sketchbook 1\\Sketch 1";
constexpr char kNoSketchPath[] = "";
constexpr char kNotedHostPath[] = "/Library/Sketchbook 1/Sketch 1";
const std::vector<uint8_t> kSaved = {1, 2};
const std::vector<uint8_t> kChanged = {1, 2, 3};
// The pattern the sketch's thumbnail holds, as the run saved it last.
constexpr uint8_t kHeldPattern = 1;
constexpr char kDisplayLostWord[] = "The display \":1\" was lost: its server went away";
constexpr int kOnDisk = 0;
constexpr int kFailed = 1;

// kNoLibraryYet: nothing, and the start has not opened the Library.
enum class Held { kNothing, kTheChange, kTheChangeOfAFolderGone, kNoLibraryYet };
// The sketch the end names as not stored.
enum class Lost { kNone, kTheHeldSketch, kTheNotedSketch, kNoSketch };

struct EndCase {
  const char* name;
  Held held;
  const char* sessionSaveFailedFor;  // null when the session's save stored the work
  Lost lost;
};

const EndCase kCases[] = {
    {"a change held", Held::kTheChange, nullptr, Lost::kNone},
    {"a change held after the session's save failed", Held::kTheChange, kNotedSketch, Lost::kNone},
    {"a change held for a folder gone", Held::kTheChangeOfAFolderGone, kNotedSketch,
     Lost::kTheHeldSketch},
    {"nothing held after the session's save failed", Held::kNothing, kNotedSketch,
     Lost::kTheNotedSketch},
    {"nothing held after the session's save had no sketch", Held::kNothing, kNoSketchPath,
     Lost::kNoSketch},
    {"nothing held", Held::kNothing, nullptr, Lost::kNone},
    {"nothing held before the Library opened", Held::kNoLibraryYet, nullptr, Lost::kNone},
};

// The sketch's path as the program names it.
std::string NameOf(const VPLSketch& sketch) {
  return std::string(sketch.GetDirectory().Text()) + sketch.GetFileName();
}

// The creation's record as the sketch holds it, which FakeCreation reads.
std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> record(sizeof(int32_t));
  const auto size = static_cast<uint32_t>(bytes.size());
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(size >> (8 * i));
  record.insert(record.end(), bytes.begin(), bytes.end());
  return record;
}

class VPLWorkAtTheEndTest : public ::testing::Test {
 protected:
  // The forced end checks that it runs in the program's own process: each
  // case's process starts anew.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  void TearDown() override { LeaveNothing(); }

  static void LeaveNothing() {
    VPLUnsavedSketch::Forget();
    VPLResetSessionEndingForTest();
  }

  // The path the session's end names the sketch by; nothing when the
  // work is on disk.
  std::optional<std::string> PathOf(Lost lost) const {
    switch (lost) {
      case Lost::kTheHeldSketch:
        return mScratch.HostPath(std::string(kBook) + "/" + kSketch);
      case Lost::kTheNotedSketch:
        return kNotedHostPath;
      case Lost::kNoSketch:
        return kNoSketchPath;
      default:
        return std::nullopt;
    }
  }
  UUDirectory Book() const {
    return UUDirectory((std::string(mScratch.Directory().Text()) + kBook + "\\").c_str());
  }

  // The sketch as the run saved it last, and the end's state as the case
  // sets it.
  void Prepare(const EndCase& c) {
    LeaveNothing();
    VPLSketch sketch = SavedSketch();
    if (c.held != Held::kNoLibraryYet) VPLNoteSketchOfTheWork(NameOf(sketch));
    if (c.held == Held::kTheChange || c.held == Held::kTheChangeOfAFolderGone)
      VPLUnsavedSketch::Hold(sketch, false, RecordOf(kChanged));
    if (c.held == Held::kTheChangeOfAFolderGone) {
      std::filesystem::remove_all(mScratch.HostPath(kBook));
    }
    if (c.sessionSaveFailedFor != nullptr) VPLNoteSessionSaveFailed(c.sessionSaveFailedFor);
  }

  VPLSketch SavedSketch() {
    std::filesystem::create_directories(mScratch.HostPath(kBook));
    VPLSketch sketch(Book(), kSketch);
    FakeCreation saved(kSaved);
    const auto thumbnail =
        PatternBitmap(kVPLSketchThumbnailSize, kVPLSketchThumbnailSize, kHeldPattern);
    EXPECT_TRUE(sketch.Write(&saved, *thumbnail));
    return sketch;
  }

  // The creation the sketch on disk holds; empty when it cannot be read.
  std::vector<uint8_t> CreationOnDisk() {
    FakeCreation read;
    VPLSketch(Book(), kSketch).ReadCreation(read);
    return read.Bytes();
  }

  ScratchDirectory mScratch;
};

TEST_F(VPLWorkAtTheEndTest, ASessionsEndWritesTheCopyHeldWhenNoSaveOfTheRunStoredIt) {
  for (const EndCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(c);
    EXPECT_EQ(VPLWorkAtTheEnd::SketchLostAtTheSessionEnd(), PathOf(c.lost));
    if (c.held == Held::kTheChange) {
      EXPECT_EQ(CreationOnDisk(), kChanged);
    }
  }
}

// The scratch folder of a case's own process, which ends with its save
// without the display: the folder goes right after the save.
std::string gScratchOfTheEnd;

vpl::platform::UnsavedWork SaveAndLeaveNoFolder(std::string& sketch) {
  const vpl::platform::UnsavedWork work = VPLWorkAtTheEnd::SaveWithoutTheDisplay(sketch);
  std::filesystem::remove_all(gScratchOfTheEnd);
  return work;
}

// What the word after the display's loss says of the work, as a pattern:
// work on disk is in the case's sketch, whichever save stored it.
std::string WordOf(const EndCase& c) {
  const std::string sketch = std::string(" to \"[^\"]*/") + kBook + "/" + kSketch + '"';
  if (c.held == Held::kNoLibraryYet) return "no sketch was open yet";
  switch (c.lost) {
    case Lost::kTheHeldSketch:
      return "the work could not be saved" + sketch;
    case Lost::kTheNotedSketch:
      return std::string("the work could not be saved to \"") + kNotedHostPath + '"';
    case Lost::kNoSketch:
      return "the work could not be saved";
    default:
      return "the work was saved" + sketch;
  }
}

// A logout's request, then its desktop stops the server: the end is the
// request's, with status 0 when the work is on disk, and its word says
// what became of the work.
TEST_F(VPLWorkAtTheEndTest, ADisplayLostAfterALogoutSaysWhatBecameOfTheWork) {
  for (const EndCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(c);
    gScratchOfTheEnd = mScratch.HostPath("");
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          vpl::platform::SaveWithoutTheDisplay(SaveAndLeaveNoFolder);
          vpl::platform::NoteTheRequestToEnd();
          vpl::platform::EndWithoutTheDisplay(kDisplayLostWord);
        },
        ::testing::ExitedWithCode(c.lost == Lost::kNone ? kOnDisk : kFailed),
        std::string("^") + kDisplayLostWord + "; " + WordOf(c) + "\n$");
  }
}

constexpr char kMovieName[] = "Movie 1.mov";
constexpr char kJpegName[] = "Picture 1.jpg";
constexpr char kBmpName[] = "Picture 1.bmp";
constexpr int32_t kExportWidth = 320;
constexpr int32_t kExportHeight = 240;
constexpr int32_t kMovieFrameRate = 10;
constexpr int32_t kFramesBeforeTheEnd = 3;
constexpr const char* kExportFiles[] = {
    kVPLMovieWorkFile, kVPLPictureWorkFile, kVPLDiskProbeWorkFile, kMovieName, kJpegName, kBmpName};
// A case's export that did not get under way, or ended before the display
// went.
constexpr int kNotCutShort = 3;
// A picture's file grows to this many bytes, well inside either picture's,
// before its writer stops.
constexpr rlim_t kPictureCutAt = 1024;

std::filesystem::path InTheFolderOfTheEnd(const char* name) {
  return std::filesystem::path(gScratchOfTheEnd) / name;
}

// The save without the display, then a line for each file of the exports
// it left, before the case's folder goes.
vpl::platform::UnsavedWork SaveAndNameTheExportFilesLeft(std::string& sketch) {
  const vpl::platform::UnsavedWork work = VPLWorkAtTheEnd::SaveWithoutTheDisplay(sketch);
  for (const char* name : kExportFiles) {
    if (std::filesystem::exists(InTheFolderOfTheEnd(name))) std::fprintf(stderr, "left %s\n", name);
  }
  std::filesystem::remove_all(gScratchOfTheEnd);
  return work;
}

[[noreturn]] void LoseTheDisplay() {
  vpl::platform::SaveWithoutTheDisplay(SaveAndNameTheExportFilesLeft);
  vpl::platform::EndWithoutTheDisplay(kDisplayLostWord);
}

// A movie under way, its frames in its work file, and the work files of a
// picture export beside it.
void LoseTheDisplayDuringAMovie(MMSurface* surface, const UUDirectory& exports) {
  VPLMovieWriter writer;
  bool underWay = writer.Begin(surface, kMovieFrameRate, exports, kMovieName) && writer.AddTrack();
  for (int32_t n = 0; underWay && n < kFramesBeforeTheEnd; ++n) underWay = writer.AddFrame();
  for (const char* name : {kVPLPictureWorkFile, kVPLDiskProbeWorkFile})
    std::ofstream(InTheFolderOfTheEnd(name)) << "a picture export under way";
  if (!underWay || !std::filesystem::exists(InTheFolderOfTheEnd(kVPLMovieWorkFile)))
    std::_Exit(kNotCutShort);
  LoseTheDisplay();
}

// Posted by a picture's writer as its file meets the size limit: the
// writer stops there, in the middle of its file, and a thread of the
// case's own loses the display, as a thread that finds it lost ends the
// run while the export's thread stands where it was.
sem_t gPictureCut;

void StopThePictureWriter(int) {
  sem_post(&gPictureCut);
  for (;;) pause();
}

void SetFileSizeLimit(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limit);
}

// The end says its word whole: the files it writes are not limited.
void LoseTheDisplayOnceThePictureIsCut() {
  while (sem_wait(&gPictureCut) != 0 && errno == EINTR) {
  }
  SetFileSizeLimit(RLIM_INFINITY);
  LoseTheDisplay();
}

void LoseTheDisplayDuringAPicture(int32_t type, const char* name, MMSurface* surface,
                                  const UUDirectory& exports) {
  sem_init(&gPictureCut, 0, 0);
  struct sigaction stop {};
  stop.sa_handler = StopThePictureWriter;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGXFSZ, &stop, nullptr);
  std::thread(LoseTheDisplayOnceThePictureIsCut).detach();
  VPLSavePicture(type, surface, exports, name);
  std::_Exit(kNotCutShort);
}

// The JPEG export first proves the folder can hold the raw picture: its
// own file is limited once that probe is whole, before it goes.
void LimitFilesOnceTheProbeIsWhole(int) {
  constexpr uintmax_t kRawPicture = uintmax_t{kExportWidth} * 4 * (kExportHeight + 1);
  std::error_code absent;
  const uintmax_t probe =
      std::filesystem::file_size(InTheFolderOfTheEnd(kVPLDiskProbeWorkFile), absent);
  if (!absent && probe >= kRawPicture) SetFileSizeLimit(kPictureCutAt);
}

void LoseTheDisplayDuringAJpeg(MMSurface* surface, const UUDirectory& exports) {
  vpl::platform::SetFileSystemStepProbe(LimitFilesOnceTheProbeIsWhole);
  LoseTheDisplayDuringAPicture(kVPLPictureJpeg, kJpegName, surface, exports);
}

void LoseTheDisplayDuringABmp(MMSurface* surface, const UUDirectory& exports) {
  SetFileSizeLimit(kPictureCutAt);
  LoseTheDisplayDuringAPicture(kVPLPictureBmp, kBmpName, surface, exports);
}

struct CutShortCase {
  const char* name;
  // Gets the export under way, and loses the display there.
  void (*loseTheDisplayDuringIt)(MMSurface* surface, const UUDirectory& exports);
};

const CutShortCase kCutShortCases[] = {
    {"a movie", LoseTheDisplayDuringAMovie},
    {"a JPEG picture as it is written", LoseTheDisplayDuringAJpeg},
    {"a BMP picture as it is written", LoseTheDisplayDuringABmp},
};

// An export under way when the display goes, a movie's frames in its work
// file, or a picture part written: the end leaves no work file of it, and
// no movie or picture under its own name.
TEST_F(VPLWorkAtTheEndTest, ADisplayLostDuringAnExportLeavesNoWorkFile) {
  for (const CutShortCase& c : kCutShortCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          InitializeQTML(0);
          gScratchOfTheEnd = mScratch.HostPath("");
          const UUDirectory exports = mScratch.Directory();
          VPLExportWorkFiles::ClearAtTheStart(exports);
          const auto surface = shell_test::PatternSurface(kExportWidth, kExportHeight, 0);
          c.loseTheDisplayDuringIt(surface.Get(), exports);
        },
        ::testing::ExitedWithCode(kFailed),
        std::string("^") + kDisplayLostWord + "; no sketch was open yet\n$");
  }
}

// The end a held copy meets: a session's end, or the display lost after
// a logout's request.
enum class End { kSession, kDisplayLost };

struct RefusedBookCase {
  const char* name;
  End end;
  bool libraryTakesABook;
};

const RefusedBookCase kRefusedBookCases[] = {
    {"a session's end, a Library that takes a book", End::kSession, true},
    {"a session's end, a Library that takes none", End::kSession, false},
    {"a display lost, a Library that takes a book", End::kDisplayLost, true},
    {"a display lost, a Library that takes none", End::kDisplayLost, false},
};

constexpr char kNewBook[] = "Sketchbook 1";
const std::string kKeptAsChanged = "the new book holds the change and its picture\n";
enum RefusedBookEnd : int { kAsExpected = 0, kEndSays, kNotInTheNewBook, kBookLeft, kOtherPicture };

// The folders the Library holds.
size_t FoldersIn(const std::string& library) {
  size_t folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(library))
    folders += entry.is_directory() ? 1 : 0;
  return folders;
}

// The scratch Library and registry store of a case's own process.
std::string gLibraryOfTheEnd;
std::string gRegistryOfTheEnd;

// The case's process leaves nothing: its folders go, the Library's modes
// given back first so that its owner may empty it.
void LeaveNoFolder() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::permissions(gLibraryOfTheEnd, fs::perms::owner_all, ignored);
  fs::permissions(fs::path(gLibraryOfTheEnd) / kBook, fs::perms::owner_all, ignored);
  fs::remove_all(gLibraryOfTheEnd, ignored);
  fs::remove_all(gRegistryOfTheEnd, ignored);
}

// The new book's folder, and its first sketch. The Library's host path
// ends with its slash.
UUDirectory NewBookFolder(const std::string& library) {
  std::string folder = "C:" + library + kNewBook + "\\";
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return UUDirectory(folder.c_str());
}
VPLSketch SketchInTheNewBook(const std::string& library) {
  return VPLSketch(NewBookFolder(library), kSketch);
}

// The creation the new book's first sketch holds; empty when none.
std::vector<uint8_t> CreationInTheNewBook(const std::string& library) {
  FakeCreation read;
  SketchInTheNewBook(library).ReadCreation(read);
  return read.Bytes();
}

// A thumbnail's pixels, row after row.
std::vector<uint8_t> PixelsOf(const MMBitmap& bitmap) {
  std::vector<uint8_t> pixels;
  const auto rowBytes = static_cast<size_t>(bitmap.GetWidth() * bitmap.mBytesPerPixel);
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
    const uint8_t* row = bitmap.GetPixelAddress(0, y);
    pixels.insert(pixels.end(), row, row + rowBytes);
  }
  return pixels;
}

std::vector<uint8_t> HeldPicture() {
  return PixelsOf(*PatternBitmap(kVPLSketchThumbnailSize, kVPLSketchThumbnailSize, kHeldPattern));
}
// The picture of a sketch whose own could not be read.
std::vector<uint8_t> BlackPicture() { return std::vector<uint8_t>(HeldPicture().size(), 0); }

// The thumbnail the new book's first sketch holds; empty when it holds
// none of the program's size.
std::vector<uint8_t> PictureInTheNewBook(const std::string& library) {
  const std::unique_ptr<MMBitmapWithPixels> thumbnail(MMBitmapWithPixels::Create(
      UURect(0, 0, kVPLSketchThumbnailSize, kVPLSketchThumbnailSize), kMMFormat32, nullptr));
  if (!SketchInTheNewBook(library).ReadThumbnail(*thumbnail)) return {};
  return PixelsOf(*thumbnail);
}

// What a case's process finds in the new book after the end.
RefusedBookEnd KeptWith(const std::string& library, const std::vector<uint8_t>& picture) {
  if (CreationInTheNewBook(library) != kChanged) return kNotInTheNewBook;
  return PictureInTheNewBook(library) == picture ? kAsExpected : kOtherPicture;
}

// The save without the display, which says when the new book holds the
// change with the sketch's picture before the end's word is said.
vpl::platform::UnsavedWork SaveAndSayWhatTheNewBookHolds(std::string& sketch) {
  const vpl::platform::UnsavedWork work = VPLWorkAtTheEnd::SaveWithoutTheDisplay(sketch);
  if (KeptWith(gLibraryOfTheEnd, HeldPicture()) == kAsExpected)
    std::fputs(kKeptAsChanged.c_str(), stderr);
  LeaveNoFolder();
  return work;
}

// The word after the display's loss, as a pattern: the case's process
// has a scratch folder of its own.
std::string WordOfTheRefusal(bool libraryTakesABook) {
  const std::string sketch = std::string(libraryTakesABook ? kNewBook : kBook) + "/" + kSketch;
  return kKeptAsChanged.substr(0, libraryTakesABook ? std::string::npos : 0) + kDisplayLostWord +
         (libraryTakesABook ? "; the work was saved" : "; the work could not be saved") +
         " to \"[^\"]*/" + sketch + '"';
}

// The new book a held change goes to in the scratch Library.
VPLNewSketchbook NewBookIn(const ScratchDirectory& library) {
  return VPLNewSketchbook{
      .library = library.Directory(), .bookWord = "Sketchbook", .sketchWord = "Sketch", .cover = 1};
}

// A change held for a sketch whose book the child may not write in (mode
// 555) is kept in a new book of the Library, as the creation screen's save
// keeps it, with the picture the sketch holds, and the end names the new
// book's sketch; a Library that takes
// no book either leaves the change lost, named by its own sketch. Each
// case runs in a process of its own that becomes the ordinary user.
TEST_F(VPLWorkAtTheEndTest, AChangeItsBookRefusesIsKeptInANewBookThatTheEndNames) {
  namespace fs = std::filesystem;
  constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;
  const OrdinaryUsersRegistry registry;
  gRegistryOfTheEnd = registry.HostPath();
  const std::string library = mScratch.HostPath("");
  const std::string kept = mScratch.HostPath(std::string(kNewBook) + "/" + kSketch);
  const std::string refused = mScratch.HostPath(std::string(kBook) + "/" + kSketch);
  const auto sessionEnd = [&](const RefusedBookCase& c) {
    VPLEndSession();
    const std::optional<std::string> lost = VPLWorkAtTheEnd::SketchLostAtTheSessionEnd();
    if (lost != (c.libraryTakesABook ? std::nullopt : std::optional(refused))) return kEndSays;
    if (VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd() !=
        (c.libraryTakesABook ? kept : std::string())) {
      return kEndSays;
    }
    const RefusedBookEnd inTheNewBook =
        c.libraryTakesABook ? KeptWith(library, HeldPicture()) : kAsExpected;
    if (inTheNewBook != kAsExpected) return inTheNewBook;
    return FoldersIn(library) == (c.libraryTakesABook ? 2u : 1u) ? kAsExpected : kBookLeft;
  };
  for (const RefusedBookCase& c : kRefusedBookCases) {
    SCOPED_TRACE(c.name);
    LeaveNothing();
    VPLUnsavedSketch::Hold(SavedSketch(), false, RecordOf(kChanged), NewBookIn(mScratch));
    const vpl::test::HandedToOrdinaryUser handed(library);
    fs::permissions(mScratch.HostPath(kBook), kReadOnly);
    fs::permissions(library, c.libraryTakesABook ? fs::perms::owner_all : kReadOnly);
    gLibraryOfTheEnd = library;
    if (c.end == End::kSession) {
      EXPECT_EXIT(
          {
            vpl::test::EndByAlarmAfter();
            if (!vpl::test::DropToOrdinaryUser()) std::_Exit(vpl::test::kCouldNotDropRoot);
            const int result = sessionEnd(c);
            LeaveNoFolder();
            std::_Exit(result);
          },
          ::testing::ExitedWithCode(kAsExpected), "");
    } else {
      EXPECT_EXIT(
          {
            vpl::test::EndByAlarmAfter();
            if (!vpl::test::DropToOrdinaryUser()) std::_Exit(vpl::test::kCouldNotDropRoot);
            vpl::platform::SaveWithoutTheDisplay(SaveAndSayWhatTheNewBookHolds);
            vpl::platform::NoteTheRequestToEnd();
            vpl::platform::EndWithoutTheDisplay(kDisplayLostWord);
          },
          ::testing::ExitedWithCode(c.libraryTakesABook ? kOnDisk : kFailed),
          "^" + WordOfTheRefusal(c.libraryTakesABook) + "\n$");
    }
    fs::permissions(library, fs::perms::owner_all);
    fs::permissions(mScratch.HostPath(kBook), fs::perms::owner_all);
  }
}

// What becomes of the refused sketch's file before the end, done by root.
void ReadByNoOne(const std::string& sketch) {
  std::filesystem::permissions(sketch, std::filesystem::perms::none);
}
void CutShortInItsThumbnail(const std::string& sketch) {
  constexpr uintmax_t kSomeRows = kVPLSketchHeaderSize + 3 * kVPLSketchThumbnailSize;
  std::filesystem::resize_file(sketch, kSomeRows);
}
void DamageItsThumbnailSizes(const std::string& sketch) {
  const char widthOfNoThumbnail[] = {'\xFF', '\x7F'};
  std::fstream file(sketch, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(sketch_test::kThumbnailSizesOffset);
  file.write(widthOfNoThumbnail, sizeof widthOfNoThumbnail);
}

struct SpoiledPictureCase {
  const char* name;
  void (*spoil)(const std::string& sketch);
  std::vector<uint8_t> (*picture)();  // the one the new book's sketch shows
};

const SpoiledPictureCase kSpoiledPictureCases[] = {
    {"a sketch the child may not read", ReadByNoOne, BlackPicture},
    {"a thumbnail cut short", CutShortInItsThumbnail, BlackPicture},
    {"thumbnail sizes damaged", DamageItsThumbnailSizes, HeldPicture},
};

// The change its book refuses is kept in a new book whatever became of
// its sketch's picture: one that cannot be read is black there, as the
// sketch's own book would keep it, and one whose sizes were damaged is
// read where the program wrote it. The end runs as the ordinary user.
TEST_F(VPLWorkAtTheEndTest, AChangeItsBookRefusesIsKeptWhateverItsSketchsPicture) {
  namespace fs = std::filesystem;
  const OrdinaryUsersRegistry registry;
  gRegistryOfTheEnd = registry.HostPath();
  const std::string library = mScratch.HostPath("");
  const std::string refused = mScratch.HostPath(std::string(kBook) + "/" + kSketch);
  for (const SpoiledPictureCase& c : kSpoiledPictureCases) {
    SCOPED_TRACE(c.name);
    LeaveNothing();
    VPLUnsavedSketch::Hold(SavedSketch(), false, RecordOf(kChanged), NewBookIn(mScratch));
    const vpl::test::HandedToOrdinaryUser handed(library);
    c.spoil(refused);
    fs::permissions(mScratch.HostPath(kBook), fs::perms::owner_read | fs::perms::owner_exec);
    gLibraryOfTheEnd = library;
    EXPECT_EXIT(
        {
          vpl::test::EndByAlarmAfter();
          if (!vpl::test::DropToOrdinaryUser()) std::_Exit(vpl::test::kCouldNotDropRoot);
          VPLEndSession();
          const RefusedBookEnd result = VPLWorkAtTheEnd::SketchLostAtTheSessionEnd() != std::nullopt
                                            ? kEndSays
                                            : KeptWith(library, c.picture());
          LeaveNoFolder();
          std::_Exit(result);
        },
        ::testing::ExitedWithCode(kAsExpected), "");
    fs::permissions(mScratch.HostPath(kBook), fs::perms::owner_all);
  }
}

// The next start opens the book that kept the work, on its sketchbook
// number: the work shows there, and the next end that meets the same
// refusal keeps the work in that book instead of making one more.
TEST_F(VPLWorkAtTheEndTest, TheNextStartOpensTheBookThatKeptTheWork) {
  constexpr int32_t kPlaceOfTheNewBook = 4;
  constexpr int32_t kNoNumber = -1;
  const ScratchRegistry registry;
  LeaveNothing();
  VPLUnsavedSketch::Hold(SavedSketch(), false, RecordOf(kChanged),
                         VPLNewSketchbook{.library = mScratch.Directory(),
                                          .bookWord = "Sketchbook",
                                          .sketchWord = "Sketch",
                                          .number = kPlaceOfTheNewBook});
  std::filesystem::remove_all(mScratch.HostPath(kBook));
  VPLEndSession();
  EXPECT_EQ(VPLWorkAtTheEnd::SketchLostAtTheSessionEnd(), std::nullopt);
  EXPECT_EQ(CreationInTheNewBook(mScratch.HostPath("")), kChanged);
  int32_t number = kNoNumber;
  UURegistryKey key(UURegistryLocation{kPreferencesKey, HKEY_LOCAL_MACHINE});
  EXPECT_TRUE(key.GetInteger(kSketchbookNumberName, kNoNumber, number));
  EXPECT_EQ(number, kPlaceOfTheNewBook);
}

// Where a book made before to take the refused book's work stands, the
// held change goes there, in a new sketch beside what it holds, and the
// next start opens it: one refused book makes one book for its work,
// however many ends meet it.
TEST_F(VPLWorkAtTheEndTest, AChangeItsBookRefusesGoesToTheBookMadeForItsWork) {
  constexpr int32_t kPlaceOfTheTakingBook = 2;
  constexpr int32_t kNoNumber = -1;
  constexpr char kNextSketch[] = "Sketch 2";
  const ScratchRegistry registry;
  const std::string library = mScratch.HostPath("");
  LeaveNothing();
  std::filesystem::create_directories(library + kNewBook);
  FakeCreation earlier(kSaved);
  const auto picture = PatternBitmap(kVPLSketchThumbnailSize, kVPLSketchThumbnailSize, 0);
  ASSERT_TRUE(SketchInTheNewBook(library).Write(&earlier, *picture));
  VPLNewSketchbook book = NewBookIn(mScratch);
  book.taking =
      VPLStandingSketchbook{.folder = NewBookFolder(library), .number = kPlaceOfTheTakingBook};
  VPLUnsavedSketch::Hold(SavedSketch(), false, RecordOf(kChanged), book);
  std::filesystem::remove_all(mScratch.HostPath(kBook));
  VPLEndSession();
  EXPECT_EQ(VPLWorkAtTheEnd::SketchLostAtTheSessionEnd(), std::nullopt);
  EXPECT_EQ(VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd(),
            library + kNewBook + "/" + kNextSketch);
  FakeCreation kept;
  VPLSketch(NewBookFolder(library), kNextSketch).ReadCreation(kept);
  EXPECT_EQ(kept.Bytes(), kChanged);
  EXPECT_EQ(FoldersIn(library), 1u);
  int32_t number = kNoNumber;
  UURegistryKey key(UURegistryLocation{kPreferencesKey, HKEY_LOCAL_MACHINE});
  EXPECT_TRUE(key.GetInteger(kSketchbookNumberName, kNoNumber, number));
  EXPECT_EQ(number, kPlaceOfTheTakingBook);
}

}  // namespace

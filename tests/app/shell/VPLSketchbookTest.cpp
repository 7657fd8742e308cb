#include "app/shell/VPLSketchbook.h"

#include "app/objects/VPLPreferences.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "foundation/uu/UUFileSystem.h"
#include "foundation/uu/UURegistryKey.h"
#include "platform/win32/PathMapping.h"
#include "tests/app/shell/OrdinaryUsersRegistry.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/foundation/win/ScratchRegistry.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/HostFiles.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OrdinaryUserFileAccess.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

using sketch_test::FakeCreation;
using sketch_test::kSketchSignature;
using sketch_test::PatternBitmap;
using sketch_test::SketchBytes;
using sketch_test::WriteHostFile;
using vpl::test::ForeignHostNames;
using vpl::test::OrdinaryUserFileAccess;
using vpl::test::ReadHostBytes;

namespace {

namespace fs = std::filesystem;

constexpr size_t kBlankSketchSize = 262165;
constexpr uint32_t kStrangerSeed = 7;

class VPLSketchbookTest : public ::testing::Test {
 protected:
  VPLSketchbookTest() { fs::create_directory(mScratch.HostPath("Book")); }

  UUDirectory Book() {
    UUDirectory book;
    UUGetSubdirectory(mScratch.Directory(), "Book", book);
    return book;
  }
  std::string BookPath(const std::string& name) { return mScratch.HostPath("Book/" + name); }
  void PutSketch(const std::string& name, int32_t time) {
    WriteHostFile(BookPath(name), SketchBytes(time, kSketchSignature, 0, 1, 1, 4, 4));
  }
  void PutIndex(int16_t current) {
    WriteHostFile(BookPath("SketchbookIcon"),
                  {0x10, 0, 0, 0, 2, 0, static_cast<uint8_t>(current), 0});
  }
  std::vector<std::string> Names(VPLSketchbook& book) {
    std::vector<std::string> names;
    for (int32_t i = 0; VPLSketch* sketch = book.GetSketchAt(i); ++i)
      names.emplace_back(sketch->GetFileName());
    return names;
  }

  shell_test::ShellScripts mScripts;
  ScratchDirectory mScratch;
};

TEST_F(VPLSketchbookTest, NewSketchTakesTheFirstFreeNumber) {
  PutSketch("Sketch 1", 1);
  PutSketch("Sketch 3", 3);
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  VPLSketch* made = nullptr;
  ASSERT_TRUE(book.NewSketch(made));
  EXPECT_STREQ(made->GetFileName(), "Sketch 2");
  EXPECT_EQ(ReadHostBytes(BookPath("Sketch 2")).size(), kBlankSketchSize);
}

TEST_F(VPLSketchbookTest, FiftySketchesAreTheLimit) {
  for (int i = 1; i <= 51; ++i) PutSketch("Sketch " + std::to_string(i), i);
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  EXPECT_EQ(book.GetSketchCount(), 50);
  VPLSketch* made = nullptr;
  EXPECT_FALSE(book.NewSketch(made));
  EXPECT_FALSE(book.CopySketch(book.GetSketchAt(0), made));
  EXPECT_EQ(book.GetSketchCount(), 50);
}

// A sketch whose signature was damaged is listed, to open with what it
// holds; the family's own files, of a sketch's size too, are not.
TEST_F(VPLSketchbookTest, OnlySketchesAreListedOldestFirst) {
  PutSketch("b", 30);
  PutSketch("a", 20);
  WriteHostFile(BookPath("c"), SketchBytes(40, std::string("VPL3Dv1.1\0", 10), 0, 256, 256, 4,
                                           kBlankSketchSize - kVPLSketchHeaderSize));
  WriteHostFile(BookPath("notes.txt"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  std::mt19937 bytes(kStrangerSeed);
  std::vector<uint8_t> noise(kBlankSketchSize);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(bytes());
  WriteHostFile(BookPath("noise.raw"), noise);
  std::vector<uint8_t> photo = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F',
                                0,    1,    1,    0,    0, 1,    0,   1,   0,   0};
  photo.resize(kBlankSketchSize, 0x5A);
  WriteHostFile(BookPath("photo.jpg"), photo);
  PutIndex(0);
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  EXPECT_EQ(Names(book), (std::vector<std::string>{"a", "b", "c"}));
}

// A file named as the book names its sketches is one, however little of
// it reads: it opens as a damaged sketch. Kept copies, temporary files and
// names that only begin as a sketch's are not sketches.
TEST_F(VPLSketchbookTest, EveryFileNamedAsASketchIsListed) {
  PutSketch("Sketch 1", 10);
  std::vector<uint8_t> zeroed =
      SketchBytes(20, kSketchSignature, 1, 256, 256, 4, kBlankSketchSize - kVPLSketchHeaderSize);
  std::fill_n(zeroed.begin(), 512, 0);
  WriteHostFile(BookPath("Sketch 2"), zeroed);
  std::mt19937 bytes(kStrangerSeed);
  std::vector<uint8_t> noise(kBlankSketchSize);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(bytes());
  WriteHostFile(BookPath("Sketch 3"), noise);
  WriteHostFile(BookPath("Sketch 4"), {});
  for (const char* stranger : {"Sketch 1.kept 1", "Sketch", "Sketch 5x", "Sketch 6 copy",
                               "Sketchbook 7", ".saving 1 2", "notes.txt"})
    WriteHostFile(BookPath(stranger), noise);
  PutIndex(0);
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  std::vector<std::string> names = Names(book);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sketch 1", "Sketch 2", "Sketch 3", "Sketch 4"}));
}

// Named pipes in a book, as a sketch and as the book's index, would hold
// its opening for good: they are passed over, and the sketches listed.
TEST_F(VPLSketchbookTest, NamedPipesInABookAreNotWaitedOn) {
  PutSketch("b", 30);
  PutSketch("a", 20);
  const std::vector<fs::path> pipes = {BookPath("Sketch 3"), BookPath("SketchbookIcon")};
  for (const fs::path& pipe : pipes) ASSERT_TRUE(vpl::test::MakeNamedPipe(pipe));
  std::vector<std::string> names;
  EXPECT_TRUE(vpl::test::EndsWithoutAWriter(pipes, [&] {
    VPLSketchbook book(Book());
    EXPECT_TRUE(book.Load(false));
    names = Names(book);
  }));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(VPLSketchbookTest, RemovingMovesTheCurrentSketch) {
  const struct {
    const char* what;
    int sketches;
    int removed;
    int current;
    int expectedCurrent;  // -1: the end
  } cases[] = {
      {"last and current", 3, 2, 2, 1},
      {"only one", 1, 0, 0, -1},
      {"middle and current", 3, 1, 1, 1},
      {"not current", 3, 0, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(BookPath(""));
    fs::create_directory(BookPath(""));
    for (int i = 0; i < c.sketches; ++i) PutSketch("Sketch " + std::to_string(i + 1), i);
    VPLSketchbook book(Book());
    ASSERT_TRUE(book.Load(false));
    ASSERT_TRUE(book.SelectSketchAt(c.current));
    VPLSketch* removed = book.GetSketchAt(c.removed);
    ASSERT_TRUE(book.RemoveSketch(removed));
    EXPECT_EQ(book.GetSketchCount(), c.sketches - 1);
    EXPECT_EQ(book.GetCurrentSketch(),
              c.expectedCurrent < 0 ? nullptr : book.GetSketchAt(c.expectedCurrent));
    EXPECT_EQ(fs::exists(BookPath("Sketch " + std::to_string(c.removed + 1))), false);
  }
}

// A kept copy stands for its sketch: thrown away with it, and only with it.
TEST_F(VPLSketchbookTest, RemovingASketchTakesItsKeptCopiesAlong) {
  PutSketch("Sketch 1", 1);
  PutSketch("Sketch 11", 2);
  const char* gone[] = {"Sketch 1.kept 1", "Sketch 1.kept 2"};
  const char* stay[] = {"Sketch 11.kept 1", "Sketch 1.kept", "Sketch 1.kept 1 old",
                        "Sketch 1.notes"};
  for (const char* name : gone) WriteHostFile(BookPath(name), {1, 2, 3});
  for (const char* name : stay) WriteHostFile(BookPath(name), {1, 2, 3});
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  VPLSketch* removed = book.GetSketchAt(0);
  ASSERT_STREQ(removed->GetFileName(), "Sketch 1");
  ASSERT_TRUE(book.RemoveSketch(removed));
  for (const char* name : gone) EXPECT_FALSE(fs::exists(BookPath(name))) << name;
  for (const char* name : stay) EXPECT_TRUE(fs::exists(BookPath(name))) << name;
}

// A sketch named in 60 letters of any script takes its kept copies along
// as well, though the program knows it by a shorter name.
TEST_F(VPLSketchbookTest, RemovingASketchOfALongNameTakesItsKeptCopiesAlong) {
  for (const std::string& name : vpl::test::LongHostNames()) {
    SCOPED_TRACE(name);
    PutSketch(name, 1);
    WriteHostFile(BookPath(name + ".kept 1"), {1, 2, 3});
    VPLSketchbook book(Book());
    ASSERT_TRUE(book.Load(false));
    ASSERT_EQ(book.GetSketchCount(), 1);
    VPLSketch* removed = book.GetSketchAt(0);
    ASSERT_TRUE(book.RemoveSketch(removed));
    EXPECT_FALSE(fs::exists(BookPath(name)));
    EXPECT_FALSE(fs::exists(BookPath(name + ".kept 1")));
  }
}

TEST_F(VPLSketchbookTest, CopyTakesItsSourceTimeAndSortsAfterEqualTimes) {
  PutSketch("Sketch 1", 5);
  PutSketch("Sketch 2", 7);
  PutSketch("Sketch 3", 7);
  PutSketch("Sketch 4", 9);
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  VPLSketch* copy = nullptr;
  ASSERT_TRUE(book.CopySketch(book.GetSketchAt(1), copy));
  EXPECT_STREQ(copy->GetFileName(), "Sketch 5");
  EXPECT_EQ(copy->GetCreationTime(), 7);
  EXPECT_EQ(book.GetSketchAt(3), copy);
  EXPECT_EQ(ReadHostBytes(BookPath("Sketch 5")), ReadHostBytes(BookPath("Sketch 2")));
}

// The file's bytes, read in one piece.
std::vector<char> WholeFile(const std::string& path) {
  std::vector<char> bytes(fs::file_size(path));
  std::ifstream(path, std::ios::binary)
      .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// A sketch far longer than any the program writes copies whole, a piece at
// a time: the copy never holds the sketch in memory.
TEST_F(VPLSketchbookTest, ALongSketchCopiesWholeInBoundedMemory) {
  constexpr int64_t kLongSketchBytes = int64_t{80} << 20;
  constexpr int64_t kMostMemoryForACopy = int64_t{16} << 20;
  PutSketch("Sketch 1", 5);
  if (!vpl::test::MakeSparseFile(BookPath("Sketch 1"), kLongSketchBytes,
                                 ReadHostBytes(BookPath("Sketch 1")))) {
    GTEST_SKIP() << "this file system holds no sparse files";
  }
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  const vpl::test::PeakMemoryCounter memory;
  if (!memory.Known()) GTEST_SKIP() << "this system does not tell the peak of memory";
  VPLSketch* copy = nullptr;
  ASSERT_TRUE(book.CopySketch(book.GetSketchAt(0), copy));
  EXPECT_LT(memory.BytesGrown(), kMostMemoryForACopy);
  EXPECT_TRUE(WholeFile(BookPath(copy->GetFileName())) == WholeFile(BookPath("Sketch 1")));
}

TEST_F(VPLSketchbookTest, UnloadWritesOnlyTheCurrentIndex) {
  for (int i = 1; i <= 4; ++i) PutSketch("Sketch " + std::to_string(i), i);
  PutIndex(0);
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  ASSERT_TRUE(book.SelectSketchAt(2));
  book.Unload();
  EXPECT_EQ(ReadHostBytes(BookPath("SketchbookIcon")),
            (std::vector<uint8_t>{0x10, 0, 0, 0, 2, 0, 2, 0}));
}

// A change of the current sketch, or of the list around it.
struct CurrentChange {
  const char* name;
  std::function<void(VPLSketchbook&)> make;
};

// The index names the current sketch from the moment it changes, or the
// list moves it: a book left loaded, as a lost display leaves it, opens on
// the same sketch at the next load, also among sketches of one time.
TEST_F(VPLSketchbookTest, TheIndexNamesTheCurrentSketchFromEveryChangeOn) {
  const CurrentChange changes[] = {
      {"another sketch chosen", [](VPLSketchbook& book) { book.SelectSketchAt(2); }},
      {"a new sketch chosen",
       [](VPLSketchbook& book) {
         VPLSketch* made = nullptr;
         ASSERT_TRUE(book.NewSketch(made));
         book.SelectSketch(made);
       }},
      {"a copy chosen, named before sketches of its time",
       [](VPLSketchbook& book) {
         VPLSketch* copy = nullptr;
         ASSERT_TRUE(book.CopySketch(book.GetSketchAt(2), copy));
         book.SelectSketch(copy);
       }},
      {"a sketch before it thrown away",
       [](VPLSketchbook& book) {
         book.SelectSketchAt(2);
         VPLSketch* first = book.GetSketchAt(0);
         ASSERT_TRUE(book.RemoveSketch(first));
       }},
  };
  for (const CurrentChange& change : changes) {
    SCOPED_TRACE(change.name);
    fs::remove_all(BookPath(""));
    fs::create_directory(BookPath(""));
    PutSketch("Sketch 1", 5);
    PutSketch("Sketch 3", 7);
    PutSketch("Sketch 4", 7);
    PutIndex(0);
    VPLSketchbook book(Book());
    ASSERT_TRUE(book.Load(false));
    change.make(book);
    const std::string current = book.GetCurrentSketch()->GetFileName();
    VPLSketchbook next(Book());
    ASSERT_TRUE(next.Load(false));
    EXPECT_EQ(next.GetCurrentSketch()->GetFileName(), current);
    EXPECT_EQ(ReadHostBytes(BookPath("SketchbookIcon")).size(), 8u);
    book.Discard();
  }
}

// Only names the program gives its own temporary files go; a hidden file
// of the family's (a note, a file manager's settings) stays.
TEST_F(VPLSketchbookTest, ScanRemovesOnlyLeftoverTemporaryFiles) {
  PutSketch("Sketch 1", 1);
  WriteHostFile(BookPath(".saving 1 0"), SketchBytes(2, kSketchSignature, 0, 1, 1, 4, 4));
  const char* kept[] = {".notes.txt", ".directory",      ".saving",
                        ".saving 1",  ".saving 1 0 old", ".saving x 2"};
  for (const char* name : kept) WriteHostFile(BookPath(name), {1, 2, 3});
  VPLSketchbook book(Book());
  ASSERT_TRUE(book.Load(false));
  EXPECT_EQ(Names(book), std::vector<std::string>{"Sketch 1"});
  EXPECT_FALSE(fs::exists(BookPath(".saving 1 0")));
  for (const char* name : kept) EXPECT_TRUE(fs::exists(BookPath(name))) << name;
}

// A book as it lies on the disk: its sketches by name and time, and the
// place of the current one its index stores.
struct BookOnDisk {
  std::vector<std::pair<std::string, int32_t>> sketches;
  uint8_t place;
};

class VPLSketchbookLibraryTest : public ::testing::Test {
 protected:
  VPLSketchbookLibraryTest() {
    fs::create_directory(mScratch.HostPath("Library"));
    UUGetSubdirectory(mScratch.Directory(), "Library", mLibraryDirectory);
  }
  std::string LibraryPath(const std::string& name) { return mScratch.HostPath("Library/" + name); }
  // New books up to the limit, one a step: a library that does not grow
  // fails the test instead of asking for ever.
  static void FillWithBooks(VPLSketchbookLibrary& library) {
    VPLSketchbook* book = nullptr;
    for (int32_t step = library.GetSketchbookCount(); step < VPLSketchbookLibrary::kMaxSketchbooks;
         ++step) {
      ASSERT_TRUE(library.NewSketchbook(0, book));
    }
    ASSERT_EQ(library.GetSketchbookCount(), VPLSketchbookLibrary::kMaxSketchbooks);
  }

  // A book of one sketch, made at the time.
  void PutBook(const std::string& folder, uint8_t time) {
    fs::create_directory(LibraryPath(folder));
    WriteHostFile(LibraryPath(folder + "/SketchbookIcon"), {time, 0, 0, 0, 0, 0, 0, 0});
    WriteHostFile(LibraryPath(folder + "/Sketch 1"),
                  SketchBytes(time, kSketchSignature, 0, 1, 1, 4, 4));
  }
  // The Library handed to the ordinary user for the rest of the test, the
  // folders named given the mode: the child at the family's computer meets
  // them so.
  void HandOverWithModes(const std::vector<std::pair<std::string, fs::perms>>& modes) {
    mHanded.emplace(LibraryPath(""));
    for (const auto& [folder, mode] : modes) fs::permissions(LibraryPath(folder), mode);
  }
  // The book's index and sketch files, the index storing the place.
  void PutBookOnDisk(const std::string& folder, uint8_t time, const BookOnDisk& book) {
    fs::create_directory(LibraryPath(folder));
    WriteHostFile(LibraryPath(folder + "/SketchbookIcon"), {time, 0, 0, 0, 0, 0, book.place, 0});
    for (const auto& [name, sketchTime] : book.sketches) {
      WriteHostFile(LibraryPath(folder + "/" + name),
                    SketchBytes(sketchTime, kSketchSignature, 0, 1, 1, 4, 4));
    }
  }
  // Every file of every book, by "book/name".
  std::map<std::string, std::vector<uint8_t>> LibraryFiles() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& file : fs::recursive_directory_iterator(LibraryPath(""))) {
      if (file.is_regular_file())
        files[fs::relative(file.path(), LibraryPath("")).string()] = ReadHostBytes(file.path());
    }
    return files;
  }
  static VPLSketchbook* BookNamed(const VPLSketchbookLibrary& library, const std::string& folder) {
    for (int32_t n = 0; VPLSketchbook* book = library.GetSketchbookAt(n); ++n) {
      if (VPLBookFolderName(book->GetDirectory()) == folder) return book;
    }
    return nullptr;
  }
  static VPLSketch* SketchNamed(const VPLSketchbook& book, const std::string& name) {
    for (int32_t n = 0; VPLSketch* sketch = book.GetSketchAt(n); ++n) {
      if (sketch->GetFileName() == name) return sketch;
    }
    return nullptr;
  }
  // The name of the current book's current sketch.
  static std::string CurrentSketchName(const VPLSketchbookLibrary& library) {
    const VPLSketch* sketch = library.GetCurrentSketchbook()->GetCurrentSketch();
    return sketch != nullptr ? sketch->GetFileName() : std::string();
  }
  // The current book's folder name, empty when none.
  static std::string CurrentFolder(const VPLSketchbookLibrary& library) {
    const VPLSketchbook* book = library.GetCurrentSketchbook();
    if (book == nullptr) return std::string();
    std::string folder = book->GetDirectory().Text();
    folder.pop_back();
    return folder.substr(folder.find_last_of("/\\") + 1);
  }

  shell_test::ShellScripts mScripts;
  ScratchDirectory mScratch;
  UUDirectory mLibraryDirectory;
  std::optional<vpl::test::HandedToOrdinaryUser> mHanded;
};

TEST_F(VPLSketchbookLibraryTest, EmptyLibraryGetsABookWithABlankSketch) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  const int32_t before = VPLSketchTimeNow();
  ASSERT_TRUE(library.Load(true));

  const std::vector<uint8_t> index = ReadHostBytes(LibraryPath("Sketchbook 1/SketchbookIcon"));
  ASSERT_EQ(index.size(), 8u);
  const int32_t time = index[0] | index[1] << 8 | index[2] << 16 | index[3] << 24;
  EXPECT_GE(time, before);
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + 4, index.end()),
            (std::vector<uint8_t>{0, 0, 0, 0}));

  const std::vector<uint8_t> sketch = ReadHostBytes(LibraryPath("Sketchbook 1/Sketch 1"));
  ASSERT_EQ(sketch.size(), kBlankSketchSize);
  const std::vector<uint8_t> header(sketch.begin() + 4, sketch.begin() + kVPLSketchHeaderSize);
  EXPECT_EQ(header, (std::vector<uint8_t>{'V', 'P', 'L', '3', 'D', 'v', '1', '.', '0', 0, 0, 0, 1,
                                          0, 1, 4, 0}));
  for (size_t i = kVPLSketchHeaderSize; i < sketch.size(); i += 4) {
    ASSERT_EQ(sketch[i + 3], 0xFF);
    ASSERT_EQ(sketch[i] | sketch[i + 1] | sketch[i + 2], 0);
  }
  EXPECT_EQ(library.GetCurrentSketchbook()->GetSketchCount(), 1);
}

TEST_F(VPLSketchbookLibraryTest, MoveTakesTheFirstFreeNameAndKeepsTheTime) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  VPLSketchbook* second = nullptr;
  ASSERT_TRUE(library.NewSketchbook(3, second));
  VPLSketchbook* current = library.GetCurrentSketchbook();
  VPLSketch* copy = nullptr;
  ASSERT_TRUE(current->CopySketch(current->GetSketchAt(0), copy));
  const std::vector<uint8_t> moved = ReadHostBytes(LibraryPath("Sketchbook 1/Sketch 2"));
  WriteHostFile(LibraryPath("Sketchbook 2/Sketch 2"), moved);

  ASSERT_TRUE(library.MoveSketch(copy, second));
  EXPECT_EQ(ReadHostBytes(LibraryPath("Sketchbook 2/Sketch 3")), moved);
  EXPECT_FALSE(fs::exists(LibraryPath("Sketchbook 1/Sketch 2")));
  EXPECT_EQ(current->GetSketchCount(), 1);
  EXPECT_EQ(second->GetSketchCount(), 3);
  EXPECT_TRUE(library.HasCover(3));
}

// A moved sketch's kept copies go with it, oldest first under the first
// free numbers of its new name; the old book's next sketch of the old name
// takes none of them, and throwing that one away leaves them be.
TEST_F(VPLSketchbookLibraryTest, MoveTakesTheKeptCopiesAlong) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  VPLSketchbook* second = nullptr;
  ASSERT_TRUE(library.NewSketchbook(3, second));
  VPLSketchbook* current = library.GetCurrentSketchbook();
  VPLSketch* moved = nullptr;
  ASSERT_TRUE(current->CopySketch(current->GetSketchAt(0), moved));
  ASSERT_STREQ(moved->GetFileName(), "Sketch 2");
  const std::vector<uint8_t> older = {1};
  const std::vector<uint8_t> newer = {2};
  WriteHostFile(LibraryPath("Sketchbook 1/Sketch 2.kept 2"), older);
  WriteHostFile(LibraryPath("Sketchbook 1/Sketch 2.kept 10"), newer);
  WriteHostFile(LibraryPath("Sketchbook 1/Sketch 21.kept 1"), {3});
  // The new name's first kept number is taken in the other book.
  WriteHostFile(LibraryPath("Sketchbook 2/Sketch 2.kept 1"), {4});

  ASSERT_TRUE(library.MoveSketch(moved, second));
  EXPECT_EQ(ReadHostBytes(LibraryPath("Sketchbook 2/Sketch 2.kept 2")), older);
  EXPECT_EQ(ReadHostBytes(LibraryPath("Sketchbook 2/Sketch 2.kept 3")), newer);
  EXPECT_EQ(ReadHostBytes(LibraryPath("Sketchbook 2/Sketch 2.kept 1")), std::vector<uint8_t>{4});
  EXPECT_TRUE(fs::exists(LibraryPath("Sketchbook 1/Sketch 21.kept 1")));
  VPLSketch* next = nullptr;
  ASSERT_TRUE(current->NewSketch(next));
  ASSERT_STREQ(next->GetFileName(), "Sketch 2");
  ASSERT_TRUE(current->RemoveSketch(next));
  EXPECT_TRUE(fs::exists(LibraryPath("Sketchbook 2/Sketch 2.kept 2")));
  EXPECT_TRUE(fs::exists(LibraryPath("Sketchbook 2/Sketch 2.kept 3")));
}

struct MoveIntoCase {
  const char* name;
  BookOnDisk source;  // the oldest book, current
  const char* moved;
  BookOnDisk destination;
  const char* destinationOpensOn;
};

// Whatever a sketch moved into a book, or out of the current one: each book
// opens on the sketch it was left on, in this run and at the next start,
// wherever a listing of its folder puts the moved sketch.
TEST_F(VPLSketchbookLibraryTest, EachBookOpensOnItsCurrentSketchAfterAMove) {
  const MoveIntoCase cases[] = {
      {"older than the destination's current sketch",
       {{{"Sketch 1", 100}, {"Sketch 2", 200}}, 1},
       "Sketch 1",
       {{{"Sketch 1", 300}, {"Sketch 2", 400}}, 1},
       "Sketch 2"},
      {"newer than the destination's current sketch",
       {{{"Sketch 1", 500}, {"Sketch 2", 600}}, 0},
       "Sketch 2",
       {{{"Sketch 1", 300}, {"Sketch 2", 400}}, 0},
       "Sketch 1"},
      {"of its second, named before it",
       {{{"Sketch 1", 400}, {"Sketch 2", 600}}, 1},
       "Sketch 1",
       {{{"Sketch 2", 400}, {"Sketch 3", 400}}, 1},
       "Sketch 3"},
      {"of its second, named after it",
       {{{"Sketch 1", 100}, {"Sketch 2", 400}}, 0},
       "Sketch 2",
       {{{"Sketch 1", 400}, {"Sketch 2", 300}}, 1},
       "Sketch 1"},
      {"the source's current sketch, before the destination's",
       {{{"Sketch 1", 100}, {"Sketch 2", 200}, {"Sketch 3", 300}}, 1},
       "Sketch 2",
       {{{"Sketch 1", 250}}, 0},
       "Sketch 1"},
      {"into a book whose index names a place past its sketches",
       {{{"Sketch 1", 100}, {"Sketch 2", 200}}, 0},
       "Sketch 1",
       {{{"Sketch 1", 300}, {"Sketch 2", 400}}, 5},
       "Sketch 1"},
      {"into a book without sketches",
       {{{"Sketch 1", 100}, {"Sketch 2", 200}}, 0},
       "Sketch 2",
       {{}, 0},
       "Sketch 1"},
  };
  for (const MoveIntoCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LibraryPath(""));
    fs::create_directory(LibraryPath(""));
    PutBookOnDisk("A", 10, c.source);
    PutBookOnDisk("B", 20, c.destination);
    VPLSketchbookLibrary library(mLibraryDirectory);
    ASSERT_TRUE(library.Load(false));
    VPLSketchbook& source = *library.GetCurrentSketchbook();
    VPLSketch* moved = SketchNamed(source, c.moved);
    ASSERT_TRUE(library.MoveSketch(moved, library.GetSketchbookAt(1)));
    const std::string sourceCurrent = source.GetCurrentSketch()->GetFileName();
    {
      // The next start, while this run stays as a lost display leaves it.
      VPLSketchbookLibrary next(mLibraryDirectory);
      ASSERT_TRUE(next.Load(false));
      EXPECT_EQ(CurrentSketchName(next), sourceCurrent);
      ASSERT_TRUE(next.SelectSketchbookAt(1));
      EXPECT_EQ(CurrentSketchName(next), c.destinationOpensOn);
    }
    ASSERT_TRUE(library.SelectSketchbookAt(1));
    EXPECT_EQ(CurrentSketchName(library), c.destinationOpensOn);
  }
}

struct RefusingIndexCase {
  const char* name;
  fs::perms mode;
  // Where the index ends; the child may not lengthen the file beyond it.
  size_t length;
};

// A destination whose index the child may not read or write, or whose
// index cut short the disk will not lengthen: the move does not happen,
// and every file of either book stays as it was.
TEST_F(VPLSketchbookLibraryTest, AMoveIntoABookWhoseIndexCannotFollowLeavesEverything) {
  constexpr int kRefused = 0;
  constexpr int kMoved = 1;
  constexpr size_t kWholeIndex = 8;
  constexpr size_t kCutBeforeThePlace = 6;
  const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write;
  const RefusingIndexCase cases[] = {
      {"an index the child may not read", fs::perms::none, kWholeIndex},
      {"an index the child may not write", fs::perms::owner_read, kWholeIndex},
      {"an index cut short the disk will not lengthen", readWrite, kCutBeforeThePlace},
  };
  for (const RefusingIndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LibraryPath(""));
    fs::create_directory(LibraryPath(""));
    PutBookOnDisk("A", 10, {{{"Sketch 1", 100}, {"Sketch 2", 200}}, 1});
    PutBookOnDisk("B", 20, {{{"Sketch 1", 300}, {"Sketch 2", 400}}, 1});
    fs::resize_file(LibraryPath("B/SketchbookIcon"), c.length);
    const std::map<std::string, std::vector<uint8_t>> before = LibraryFiles();
    HandOverWithModes({{"B/SketchbookIcon", c.mode}});
    const int moved = vpl::test::AsOrdinaryUser([&]() -> int {
      VPLSketchbookLibrary library(mLibraryDirectory);
      if (!library.Load(false)) return kMoved;
      VPLSketchbook* source = BookNamed(library, "A");
      if (source == nullptr || !library.SelectSketchbook(source)) return kMoved;
      VPLSketch* sketch = SketchNamed(*source, "Sketch 1");
      // The index's place lies past the length the child may write.
      const rlimit largest{.rlim_cur = c.length, .rlim_max = c.length};
      signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &largest);
      const bool refused = !library.MoveSketch(sketch, BookNamed(library, "B"));
      return refused && source->Holds(sketch) && source->GetSketchCount() == 2 ? kRefused : kMoved;
    });
    fs::permissions(LibraryPath("B/SketchbookIcon"), readWrite);
    EXPECT_EQ(moved, kRefused);
    EXPECT_EQ(LibraryFiles(), before);
  }
}

TEST_F(VPLSketchbookLibraryTest, FoldersWithoutIndexGoOnlyWhenEmpty) {
  fs::create_directory(LibraryPath("empty"));
  fs::create_directory(LibraryPath("left by a save"));
  WriteHostFile(LibraryPath("left by a save/.saving 12 3"), {1, 2, 3});
  fs::create_directory(LibraryPath("full"));
  WriteHostFile(LibraryPath("full/photo"), {1, 2, 3});
  fs::create_directory(LibraryPath("Grandma's folder"));
  WriteHostFile(LibraryPath("Grandma's folder/.notes.txt"), {1, 2, 3});
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  EXPECT_FALSE(fs::exists(LibraryPath("empty")));
  EXPECT_FALSE(fs::exists(LibraryPath("left by a save")));
  EXPECT_TRUE(fs::exists(LibraryPath("full/photo")));
  EXPECT_TRUE(fs::exists(LibraryPath("Grandma's folder/.notes.txt")));
  EXPECT_EQ(library.GetSketchbookCount(), 1);
}

// Books that lost their index are books still: each gets its index again,
// dated by its oldest sketch, so that it keeps its place, and a cover of
// its own; no new book is made beside them. Folders without a sketch get
// no index.
TEST_F(VPLSketchbookLibraryTest, BooksThatLostTheirIndexAreListedAgain) {
  const auto put = [this](const std::string& path, int32_t time) {
    WriteHostFile(LibraryPath(path), SketchBytes(time, kSketchSignature, 0, 1, 1, 4, 4));
  };
  const auto index = [](int32_t time, int16_t cover) {
    return std::vector<uint8_t>{static_cast<uint8_t>(time),  0, 0, 0,
                                static_cast<uint8_t>(cover), 0, 0, 0};
  };
  for (const char* folder :
       {"Sketchbook 1", "Sketchbook 2", "Sketchbook 3", "Sketchbook 4", "empty", "full"})
    fs::create_directory(LibraryPath(folder));
  WriteHostFile(LibraryPath("Sketchbook 1/SketchbookIcon"), index(100, 0));
  put("Sketchbook 1/Sketch 1", 110);
  put("Sketchbook 2/Sketch 1", 300);
  put("Sketchbook 2/Sketch 2", 200);
  WriteHostFile(LibraryPath("Sketchbook 3/SketchbookIcon"), index(250, 1));
  put("Sketchbook 3/Sketch 1", 260);
  // Only a sketch whose first sector was lost is left of this book.
  WriteHostFile(LibraryPath("Sketchbook 4/Sketch 1"), std::vector<uint8_t>(1000, 0));
  WriteHostFile(LibraryPath("full/photo"), {1, 2, 3});

  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  std::vector<std::string> order;
  std::set<int16_t> covers;
  for (int32_t n = 0; VPLSketchbook* book = library.GetSketchbookAt(n); ++n) {
    // The folder's name, before its closing separator.
    std::string folder = book->GetDirectory().Text();
    folder.pop_back();
    order.push_back(folder.substr(folder.find_last_of("/\\") + 1));
    covers.insert(book->GetCoverNumber());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Sketchbook 4", "Sketchbook 1", "Sketchbook 2",
                                             "Sketchbook 3"}));
  EXPECT_EQ(covers, (std::set<int16_t>{0, 1, 2, 3}));
  const std::vector<uint8_t> restored = ReadHostBytes(LibraryPath("Sketchbook 2/SketchbookIcon"));
  ASSERT_EQ(restored.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(restored.begin(), restored.begin() + 4),
            (std::vector<uint8_t>{200, 0, 0, 0}));
  EXPECT_EQ(library.GetSketchbookAt(2)->GetSketchCount(), 2);
  EXPECT_FALSE(fs::exists(LibraryPath("empty")));
  EXPECT_FALSE(fs::exists(LibraryPath("full/SketchbookIcon")));
  EXPECT_FALSE(fs::exists(LibraryPath("Sketchbook 5")));
  // The next start finds the same books through their indexes.
  VPLSketchbookLibrary again(mLibraryDirectory);
  ASSERT_TRUE(again.Load(true));
  EXPECT_EQ(again.GetSketchbookCount(), 4);
}

// Books and sketches a family named in any language, or copied from a
// system that was not UTF-8, are listed in their order; each sketch opens,
// is saved again under its name and moves to another book, and no new book
// is made beside them.
TEST_F(VPLSketchbookLibraryTest, BooksAndSketchesOfAnyNameAreListedOpenedSavedAndMoved) {
  const std::vector<std::string>& names = ForeignHostNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const auto time = static_cast<uint8_t>(10 + i);
    fs::create_directory(LibraryPath(names[i]));
    WriteHostFile(LibraryPath(names[i] + "/SketchbookIcon"), {time, 0, 0, 0, 0, 0, 0, 0});
    WriteHostFile(LibraryPath(names[i] + "/" + names[i]),
                  SketchBytes(time, kSketchSignature, 0, 1, 1, 4, 4));
  }
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  ASSERT_EQ(library.GetSketchbookCount(), static_cast<int32_t>(names.size()));
  EXPECT_FALSE(fs::exists(LibraryPath("Sketchbook 1")));
  const auto thumbnail = PatternBitmap(kVPLSketchThumbnailSize, kVPLSketchThumbnailSize, 5);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    VPLSketchbook* book = library.GetSketchbookAt(static_cast<int32_t>(i));
    ASSERT_TRUE(library.SelectSketchbook(book));
    ASSERT_EQ(book->GetSketchCount(), 1);
    VPLSketch* sketch = book->GetCurrentSketch();
    EXPECT_EQ(sketch->GetCreationTime(), static_cast<int32_t>(10 + i));
    FakeCreation creation({1, 2, 3});
    ASSERT_TRUE(sketch->Write(&creation, *thumbnail));
    FakeCreation read;
    ASSERT_TRUE(sketch->ReadCreation(read));
    EXPECT_EQ(read.Bytes(), creation.Bytes());
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(LibraryPath(names[i])))
      files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"SketchbookIcon", names[i]}));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    VPLSketchbook* book = library.GetSketchbookAt(static_cast<int32_t>(i));
    ASSERT_TRUE(library.SelectSketchbook(book));
    // The newest: the one moved in before is older.
    VPLSketch* sketch = book->GetSketchAt(book->GetSketchCount() - 1);
    VPLSketchbook* next = library.GetSketchbookAt(static_cast<int32_t>((i + 1) % names.size()));
    ASSERT_TRUE(library.MoveSketch(sketch, next));
    EXPECT_FALSE(fs::exists(LibraryPath(names[i] + "/" + names[i])));
    EXPECT_TRUE(fs::exists(LibraryPath(names[(i + 1) % names.size()] + "/Sketch 1")));
  }
}

TEST_F(VPLSketchbookLibraryTest, SelectingABookWithoutSketchesMakesItsBlankSketch) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  VPLSketchbook* second = nullptr;
  ASSERT_TRUE(library.NewSketchbook(1, second));
  fs::remove(LibraryPath("Sketchbook 2/Sketch 1"));
  ASSERT_TRUE(library.SelectSketchbook(second));
  EXPECT_EQ(second->GetSketchCount(), 1);
  EXPECT_NE(second->GetCurrentSketch(), nullptr);
}

TEST_F(VPLSketchbookLibraryTest, RemovingTheCurrentBookFallsBackToALoadedOne) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  VPLSketchbook* second = nullptr;
  ASSERT_TRUE(library.NewSketchbook(1, second));
  VPLSketchbook* removed = library.GetCurrentSketchbook();
  ASSERT_TRUE(library.RemoveSketchbook(removed));
  EXPECT_EQ(removed, second);
  EXPECT_EQ(library.GetCurrentSketchbook(), second);
  EXPECT_NE(second->GetCurrentSketch(), nullptr);
  EXPECT_FALSE(fs::exists(LibraryPath("Sketchbook 1")));
}

TEST_F(VPLSketchbookLibraryTest, RemovingABookLeavesNoFolderForItsSketchesKeptCopies) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  VPLSketchbook* second = nullptr;
  ASSERT_TRUE(library.NewSketchbook(1, second));
  WriteHostFile(LibraryPath("Sketchbook 1/Sketch 1.kept 1"), {1, 2, 3});
  VPLSketchbook* removed = library.GetCurrentSketchbook();
  ASSERT_TRUE(library.RemoveSketchbook(removed));
  EXPECT_FALSE(fs::exists(LibraryPath("Sketchbook 1")));
}

// Folders a book's number names, holding only copies kept of sketches that
// are gone, stay, and the Library still makes every book it may hold.
TEST_F(VPLSketchbookLibraryTest, FoldersOfKeptCopiesAloneStopNoNewBook) {
  for (int n = 1; n <= VPLSketchbookLibrary::kMaxSketchbooks + 1; ++n) {
    const std::string folder = "Sketchbook " + std::to_string(n);
    fs::create_directory(LibraryPath(folder));
    WriteHostFile(LibraryPath(folder + "/Sketch 1.kept 1"), {1, 2, 3});
  }
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  ASSERT_NO_FATAL_FAILURE(FillWithBooks(library));
  EXPECT_TRUE(fs::exists(LibraryPath("Sketchbook 1/Sketch 1.kept 1")));
}

TEST_F(VPLSketchbookLibraryTest, FiftyBooksAreTheLimit) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  ASSERT_NO_FATAL_FAILURE(FillWithBooks(library));
  VPLSketchbook* book = nullptr;
  EXPECT_FALSE(library.NewSketchbook(0, book));
}

// Folders as a family may leave them: the child may write in a book but
// not list it (mode 300), or neither (000).
constexpr fs::perms kWriteOnly = fs::perms::owner_write | fs::perms::owner_exec;
constexpr fs::perms kNoAccess = fs::perms::none;

struct UnlistedCase {
  const char* name;
  bool anotherBook;     // a book that opens, newer than the one that does not
  const char* current;  // the book current after the start
};

// A book the child may not list cannot be drawn in: the start opens the
// oldest book that opens, or a new one, where it used to fail as if the
// disk were full; chosen later, it stays closed and the book before it
// stays current with its sketch.
TEST_F(VPLSketchbookLibraryTest, ABookThatCannotBeListedNeverBecomesCurrent) {
  constexpr int32_t kBooks = 2;
  const UnlistedCase cases[] = {
      {"beside a book that opens", true, "Sketchbook 2"},
      {"alone: a new book", false, "Sketchbook 2"},
  };
  for (const UnlistedCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LibraryPath(""));
    fs::create_directory(LibraryPath(""));
    PutBook("Sketchbook 1", 10);
    if (c.anotherBook) PutBook("Sketchbook 2", 20);
    HandOverWithModes({{"Sketchbook 1", kWriteOnly}});
    {
      const OrdinaryUserFileAccess child;
      VPLSketchbookLibrary library(mLibraryDirectory);
      ASSERT_TRUE(library.Load(true));
      EXPECT_EQ(CurrentFolder(library), c.current);
      EXPECT_EQ(library.GetSketchbookCount(), kBooks);
      EXPECT_FALSE(library.SelectSketchbook(library.GetSketchbookAt(0)));
      EXPECT_EQ(CurrentFolder(library), c.current);
      EXPECT_NE(library.GetCurrentSketchbook()->GetCurrentSketch(), nullptr);
    }
    fs::permissions(LibraryPath("Sketchbook 1"), fs::perms::owner_all);
  }
}

// A folder the program cannot read may hold anything: it is never taken
// for what an ended program left, and stays, empty or not.
TEST_F(VPLSketchbookLibraryTest, AFolderTheProgramCannotReadStays) {
  PutBook("Sketchbook 1", 10);
  fs::create_directory(LibraryPath("locked"));
  HandOverWithModes({{"locked", kNoAccess}});
  {
    const OrdinaryUserFileAccess child;
    VPLSketchbookLibrary library(mLibraryDirectory);
    EXPECT_TRUE(library.Load(true));
  }
  ASSERT_TRUE(fs::is_directory(LibraryPath("locked")));
  fs::permissions(LibraryPath("locked"), fs::perms::owner_all);
}

std::vector<uint8_t> NamingBook(const std::string& name) {
  std::vector<uint8_t> tail{static_cast<uint8_t>(name.size())};
  tail.insert(tail.end(), name.begin(), name.end());
  return tail;
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec;

// Which book holds the sketch that cannot be looked at, and how the start
// comes to try it: by the settings' number and folder name, the oldest
// book written in by the child's choice alone or refused.
struct UnseenSketchCase {
  const char* name;
  const char* holder;
  int32_t number;
  const char* folder;
  bool oldestRefused;  // read only, its work taken by Sketchbook 2
  const char* opened;
};

// A book holding a sketch the child's listing cannot look at (a link into
// a folder the child may not pass through) is never opened without it,
// whichever way the start comes to it: the start opens another book and
// names this one, once, with the reason it passed it over, and chosen
// later it stays closed.
TEST_F(VPLSketchbookLibraryTest, ABookHoldingASketchThatCannotBeLookedAtIsPassedOverWithTheReason) {
  const UnseenSketchCase cases[] = {
      {"the oldest book", "Sketchbook 1", 0, "", false, "Sketchbook 2"},
      {"the book used last", "Sketchbook 2", 1, "Sketchbook 2", false, "Sketchbook 1"},
      {"the book chosen by its number", "Sketchbook 2", 1, "", false, "Sketchbook 1"},
      {"the book taking a refused one's work", "Sketchbook 2", 0, "", true, "Sketchbook 1"},
  };
  fs::create_directory(mScratch.HostPath("locked"));
  for (const UnseenSketchCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LibraryPath(""));
    fs::create_directory(LibraryPath(""));
    PutBook("Sketchbook 1", 10);
    PutBook("Sketchbook 2", 20);
    if (c.oldestRefused) {
      std::vector<uint8_t> index = ReadHostBytes(LibraryPath("Sketchbook 2/SketchbookIcon"));
      const std::vector<uint8_t> mark = NamingBook("Sketchbook 1");
      index.insert(index.end(), mark.begin(), mark.end());
      WriteHostFile(LibraryPath("Sketchbook 2/SketchbookIcon"), index);
    }
    fs::create_symlink("../../locked/Sketch 2", LibraryPath(std::string(c.holder) + "/Sketch 2"));
    std::vector<std::pair<std::string, fs::perms>> modes;
    if (c.oldestRefused) modes.emplace_back("Sketchbook 1", kReadOnly);
    HandOverWithModes(modes);
    fs::permissions(mScratch.HostPath("locked"), kNoAccess);
    {
      const OrdinaryUserFileAccess child;
      VPLSketchbookLibrary library(mLibraryDirectory);
      ASSERT_TRUE(library.Load(true));
      library.SelectSketchbookToStartAt(c.number, c.folder);
      EXPECT_EQ(CurrentFolder(library), c.opened);
      EXPECT_FALSE(library.SelectSketchbook(BookNamed(library, c.holder)));
      EXPECT_EQ(CurrentFolder(library), c.opened);
      std::vector<std::pair<std::string, DWORD>> named;
      for (const VPLSketchbookLibrary::PassedOver& book : library.GetBooksPassedOver())
        named.emplace_back(vpl::platform::ToHostPath(book.mPath.c_str()), book.mError);
      const std::vector<std::pair<std::string, DWORD>> holder{
          {LibraryPath(c.holder), ERROR_ACCESS_DENIED}};
      EXPECT_EQ(named, holder);
    }
    fs::permissions(mScratch.HostPath("locked"), fs::perms::owner_all);
    fs::permissions(LibraryPath("Sketchbook 1"), fs::perms::owner_all);
  }
}

// A book as the Library holds it at a start: its index's last bytes (a
// mark naming the book whose refused work it takes, or damage), and
// whether the child may write in it.
struct StartBook {
  const char* folder;
  std::vector<uint8_t> indexTail;
  bool writable;
};

struct StartCase {
  const char* name;
  std::vector<StartBook> books;  // oldest first
  const char* opened;
};

// The start opens the book the settings name, or, where the child may not
// write in it, the book made to take its work, as far as such books lead;
// a Library of older books, a mark cut short or naming a book in a loop
// changes nothing else.
TEST_F(VPLSketchbookLibraryTest, TheStartOpensTheBookThatTakesTheWorkOfARefusedOne) {
  const std::vector<uint8_t> none;
  const StartCase cases[] = {
      {"a book the child may write in", {{"A", none, true}, {"B", NamingBook("A"), true}}, "A"},
      {"a refused book", {{"A", none, false}, {"B", NamingBook("A"), true}}, "B"},
      {"a refused book, two books taking its work",
       {{"A", none, false}, {"B", NamingBook("A"), true}, {"C", NamingBook("A"), true}},
       "C"},
      {"the book taking the work refused too",
       {{"A", none, false}, {"B", NamingBook("A"), false}, {"C", NamingBook("B"), true}},
       "C"},
      {"books naming each other, both refused",
       {{"A", NamingBook("B"), false}, {"B", NamingBook("A"), false}},
       "A"},
      {"a refused book of an older Library", {{"A", none, false}, {"B", none, true}}, "A"},
      {"a mark cut short", {{"A", none, false}, {"B", {5, 'A'}, true}}, "A"},
      {"a mark holding a NUL", {{"A", none, false}, {"B", {2, 'A', 0}, true}}, "A"},
      {"a mark naming no book", {{"A", none, false}, {"B", {0, 'A'}, true}}, "A"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(LibraryPath(""));
    fs::create_directory(LibraryPath(""));
    uint8_t time = 10;
    std::vector<std::pair<std::string, fs::perms>> modes;
    for (const StartBook& book : c.books) {
      PutBook(book.folder, time += 10);
      std::vector<uint8_t> index =
          ReadHostBytes(LibraryPath(std::string(book.folder) + "/SketchbookIcon"));
      index.insert(index.end(), book.indexTail.begin(), book.indexTail.end());
      WriteHostFile(LibraryPath(std::string(book.folder) + "/SketchbookIcon"), index);
      if (!book.writable) modes.emplace_back(book.folder, kReadOnly);
    }
    HandOverWithModes(modes);
    {
      const OrdinaryUserFileAccess child;
      VPLSketchbookLibrary library(mLibraryDirectory);
      ASSERT_TRUE(library.Load(false));
      {
        // A chain followed for ever fails the test by name, not the run.
        const vpl::test::StepsWatch watch("the start's choice along the refused books");
        library.SelectSketchbookToStartAt(0);
      }
      EXPECT_EQ(CurrentFolder(library), c.opened);
    }
    for (const StartBook& book : c.books)
      fs::permissions(LibraryPath(book.folder), fs::perms::owner_all);
  }
}

// What the settings hold of the book used last: the number, and the
// folder's name with the number stored beside it (none when null).
struct StoredBookCase {
  const char* name;
  int32_t number;
  const char* folder;
  int32_t folderNumber;
  const char* opened;
};

// The start opens the book the settings name by its folder, wherever the
// Library's listing puts it now; by the number where no name is stored, it
// names no listed book, or an older program, which writes the number
// alone, stored another since. The book opened is stored for the next.
TEST_F(VPLSketchbookLibraryTest, TheStartOpensTheBookTheSettingsNameByItsFolder) {
  const StoredBookCase cases[] = {
      {"the folder named", 0, "C", 0, "C"},
      {"a folder no book is in", 1, "Gone", 1, "B"},
      {"a number stored since by an older program", 1, "C", 2, "B"},
      {"no folder stored", 2, nullptr, 0, "C"},
  };
  PutBook("A", 10);
  PutBook("B", 20);
  PutBook("C", 30);
  for (const StoredBookCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchRegistry registry;
    {
      UURegistryKey key(UURegistryLocation{kPreferencesKey, HKEY_LOCAL_MACHINE});
      key.SetInteger(kSketchbookNumberName, c.number);
      if (c.folder != nullptr) {
        key.SetString(kSketchbookFolderName, c.folder);
        key.SetInteger(kSketchbookFolderNumberName, c.folderNumber);
      }
    }
    registry.Restart();
    VPLSketchbookLibrary library(mLibraryDirectory);
    ASSERT_TRUE(library.Load(false));
    library.SelectSketchbookToStart();
    EXPECT_EQ(CurrentFolder(library), c.opened);
    registry.Restart();
    const VPLStoredSketchbook stored = VPLPreferences::GetSketchbookFromAnyThread();
    EXPECT_EQ(stored.folder, c.opened);
    EXPECT_EQ(stored.number, library.GetCurrentIndex());
  }
}

// A book chosen is stored by its folder name too, in any script: the next
// start opens it though an older book, passed over before, is listed now.
TEST_F(VPLSketchbookLibraryTest, TheBookChosenLastOpensWhereverTheListingPutsIt) {
  // Its name outside the code page, as long as a program's path may hold.
  constexpr int kLetters = 20;
  std::string foreign;
  for (int i = 0; i < kLetters; ++i) foreign += "\xD0\x96";  // Ж
  const auto hostFolder = [](const VPLSketchbookLibrary& library) {
    std::string path =
        vpl::platform::ToHostPath(library.GetCurrentSketchbook()->GetDirectory().Text());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return fs::path(path).filename().string();
  };
  const ScratchRegistry registry;
  PutBook("A", 20);
  PutBook(foreign, 30);
  {
    VPLSketchbookLibrary library(mLibraryDirectory);
    ASSERT_TRUE(library.Load(false));
    ASSERT_TRUE(library.SelectSketchbookAt(1));
    ASSERT_EQ(hostFolder(library), foreign);
  }
  PutBook("Older", 10);
  registry.Restart();
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(false));
  library.SelectSketchbookToStart();
  EXPECT_EQ(hostFolder(library), foreign);
}

// A book folder a family named in 60 CJK characters is listed and opens
// with its sketches, and the settings name it by a folder name the next
// start finds again.
TEST_F(VPLSketchbookLibraryTest, ABookOfALongNameInAnyScriptOpensAndIsStoredByName) {
  const std::string& longName = vpl::test::LongHostNames()[1];
  const ScratchRegistry registry;
  PutBook("A", 20);
  PutBook(longName, 30);
  WriteHostFile(LibraryPath(longName + "/Sketch 2"),
                SketchBytes(31, kSketchSignature, 0, 1, 1, 4, 4));
  {
    VPLSketchbookLibrary library(mLibraryDirectory);
    ASSERT_TRUE(library.Load(false));
    ASSERT_EQ(library.GetSketchbookCount(), 2);
    ASSERT_TRUE(library.SelectSketchbookAt(1));
    const std::string folder = CurrentFolder(library);
    EXPECT_EQ(vpl::platform::ToHostPath(library.GetCurrentSketchbook()->GetDirectory().Text()),
              LibraryPath(longName));
    VPLSketchbook& book = *library.GetCurrentSketchbook();
    ASSERT_EQ(book.GetSketchCount(), 2);
    const auto thumbnail = PatternBitmap(kVPLSketchThumbnailSize, kVPLSketchThumbnailSize, 5);
    FakeCreation creation({1, 2, 3});
    ASSERT_TRUE(book.GetCurrentSketch()->Write(&creation, *thumbnail));
    FakeCreation read;
    ASSERT_TRUE(book.GetCurrentSketch()->ReadCreation(read));
    EXPECT_EQ(read.Bytes(), creation.Bytes());
    registry.Restart();
    EXPECT_EQ(VPLPreferences::GetSketchbookFromAnyThread().folder, folder);
  }
  PutBook("Older", 10);
  registry.Restart();
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(false));
  library.SelectSketchbookToStart();
  EXPECT_EQ(vpl::platform::ToHostPath(library.GetCurrentSketchbook()->GetDirectory().Text()),
            LibraryPath(longName));
  EXPECT_EQ(library.GetCurrentSketchbook()->GetSketchCount(), 2);
}

// A new book made for the work of the current one names it in its index,
// which a start reads back; a book the child made names none.
TEST_F(VPLSketchbookLibraryTest, ABookMadeForRefusedWorkNamesTheBookItTakesItFrom) {
  VPLSketchbookLibrary library(mLibraryDirectory);
  ASSERT_TRUE(library.Load(true));
  const std::string refused = CurrentFolder(library);
  VPLSketchbook* made = nullptr;
  ASSERT_TRUE(library.NewSketchbook(0, made));
  ASSERT_TRUE(library.SelectNewSketchbook());
  const std::string taking = CurrentFolder(library);
  VPLSketchbookLibrary next(mLibraryDirectory);
  ASSERT_TRUE(next.Load(false));
  ASSERT_EQ(next.GetSketchbookCount(), 3);
  for (int32_t n = 0; n < next.GetSketchbookCount(); ++n) {
    ASSERT_TRUE(next.SelectSketchbookAt(n));
    const VPLSketchbook& book = *next.GetCurrentSketchbook();
    EXPECT_EQ(book.GetRefusedBook(), CurrentFolder(next) == taking ? refused : "");
    EXPECT_EQ(next.BookTakingWorkOf(book) != nullptr, CurrentFolder(next) == refused);
    // The save at the end sends the work where the start would find it.
    const std::optional<VPLNewSketchbook> atTheEnd = next.NextNewSketchbook();
    ASSERT_TRUE(atTheEnd.has_value());
    EXPECT_EQ(atTheEnd->taking.has_value(), CurrentFolder(next) == refused);
    if (atTheEnd->taking) {
      EXPECT_EQ(atTheEnd->taking->number, next.IndexOf(next.BookTakingWorkOf(book)));
      EXPECT_STREQ(atTheEnd->taking->folder.Text(),
                   next.BookTakingWorkOf(book)->GetDirectory().Text());
    }
  }
}

}  // namespace

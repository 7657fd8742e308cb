#include "platform/win32/FolderAliases.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/kernel.h"
#include "platform/win32/testhooks.h"
#include "tests/platform/win32/HostFolderTest.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A host directory with a few files, named for the system.
class FileNamesTest : public vpl::test::HostFolderTest {
 protected:
  FileNamesTest() : HostFolderTest("vplnames") {}
  void SetUp() override {
    HostFolderTest::SetUp();
    fs::create_directories(mHost / "Sub");
    for (const char* name : {"Read.Me", "readme", "a.txt", "b.TXT", "abc"}) {
      std::ofstream(mHost / name) << "12";
    }
  }
};

TEST_F(FileNamesTest, WildcardsFollowTheWin32Rules) {
  using Names = std::set<std::string>;
  EXPECT_EQ(Find("*.*"), (Names{".", "..", "Read.Me", "readme", "a.txt", "b.TXT", "abc", "Sub"}));
  EXPECT_EQ(Find("*.txt"), (Names{"a.txt", "b.TXT"}));
  EXPECT_EQ(Find("?.txt"), (Names{"a.txt", "b.TXT"}));
  EXPECT_EQ(Find("read*.*"), (Names{"Read.Me", "readme"}));
  EXPECT_EQ(Find("a**c"), (Names{"abc"}));
  EXPECT_EQ(Find("README"), (Names{"readme"}));
  EXPECT_EQ(Find("nothing*"), Names{});
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Find("Missing\\*.*"), Names{});
}

// A search answers its names in order and looks at each only when it
// reaches it: a file removed after the search began is passed over.
TEST_F(FileNamesTest, ASearchAnswersNamesInOrderAndPassesOverOnesGoneMeanwhile) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((mWindows + "*.*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  fs::remove(mHost / "b.TXT");
  std::vector<std::string> names{data.cFileName};
  while (FindNextFileA(search, &data)) names.push_back(data.cFileName);
  EXPECT_TRUE(FindClose(search));
  EXPECT_EQ(names,
            (std::vector<std::string>{".", "..", "Read.Me", "Sub", "a.txt", "abc", "readme"}));
}

TEST_F(FileNamesTest, AttributesAndChanges) {
  EXPECT_EQ(GetFileAttributesA((mWindows + "SUB").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((mWindows + "A.TXT").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA((mWindows + "none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA((mWindows + "none\\x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_FALSE(CreateDirectoryA((mWindows + "sub").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(MoveFileA((mWindows + "a.txt").c_str(), (mWindows + "abc").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileA((mWindows + "A.txt").c_str(), (mWindows + "c.txt").c_str()));
  EXPECT_TRUE(fs::exists(mHost / "c.txt"));
  EXPECT_FALSE(DeleteFileA((mWindows + "a.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(RemoveDirectoryA(mWindows.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectoryA((mWindows + "Sub").c_str()));
}

// A folder is known as one by every path that reaches it, and another
// folder otherwise; the folder above it is named in a script 1252 lacks.
TEST_F(FileNamesTest, AFolderHasOneIdentityByEveryPathThatReachesIt) {
  std::string cyrillic;
  for (int n = 0; n < 60; ++n) cyrillic += "\xD0\x94";
  fs::create_directories(mHost / cyrillic / "Library");
  fs::create_directory_symlink(mHost / cyrillic / "Library", mHost / "ToLibrary");
  fs::create_directory_symlink(mHost / cyrillic, mHost / "ToAbove");
  const std::string above =
      vpl::platform::ToWindowsPath((mHost / cyrillic).string()).substr(mWindows.size());
  const auto identity = [this](const std::string& path) {
    uint64_t volume = 0;
    uint64_t index = 0;
    EXPECT_TRUE(GetFileIdentityA((mWindows + path).c_str(), &volume, &index)) << path;
    return std::pair{volume, index};
  };
  const auto library = identity(above + "\\Library");
  const std::vector<std::string> spellings = {"ToLibrary", "ToAbove\\Library",
                                              "Sub\\..\\" + above + "\\Library",
                                              ".\\" + above + "\\\\Library\\", above + "\\LIBRARY"};
  for (const std::string& spelt : spellings) {
    EXPECT_EQ(identity(spelt), library) << spelt;
  }
  EXPECT_NE(identity(above), library);
  EXPECT_NE(identity("Sub"), library);
  uint64_t volume = 0;
  uint64_t index = 0;
  EXPECT_FALSE(GetFileIdentityA((mWindows + "None").c_str(), &volume, &index));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileNamesTest, DrivesAndDosTimes) {
  char drives[8];
  EXPECT_EQ(GetLogicalDriveStringsA(sizeof drives, drives), 4u);
  EXPECT_EQ(std::string(drives, 5), std::string("C:\\\0", 5));
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
  char label[8] = "junk";
  EXPECT_TRUE(
      GetVolumeInformationA("C:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_STREQ(label, "");
  EXPECT_FALSE(
      GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));

  // 2000-02-29 13:45:58 UTC.
  const uint64_t ticks = (951831958ull + 11644473600ull) * 10000000ull;
  const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  WORD date = 0;
  WORD clock = 0;
  ASSERT_TRUE(FileTimeToDosDateTime(&time, &date, &clock));
  EXPECT_EQ(date, (20 << 9) | (2 << 5) | 29);
  EXPECT_EQ(clock, (13 << 11) | (45 << 5) | 29);
  const FILETIME early{0, 0};
  EXPECT_FALSE(FileTimeToDosDateTime(&early, &date, &clock));
}

// tmpfs keeps any 64-bit time; a FILETIME cannot count that far.
TEST(FileTimesTest, FarHostTimesArePinnedToTheFileTimeRange) {
  const fs::path shm = "/dev/shm";
  if (!fs::is_directory(shm)) GTEST_SKIP() << "no /dev/shm";
  const fs::path file = shm / ("vplfiletime" + std::to_string(std::random_device()()));
  std::ofstream(file) << "x";
  struct Case {
    int64_t seconds;
    uint64_t ticks;
  };
  const Case cases[] = {{int64_t{1} << 62, (INT64_MAX / 10000000 - 1) * 10000000ull},
                        {-(int64_t{1} << 40), 0}};
  for (const Case& c : cases) {
    const timespec times[2] = {{c.seconds, 0}, {c.seconds, 0}};
    if (utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) continue;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(vpl::platform::ToWindowsPath(file.string()).c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    const uint64_t written =
        uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(written, c.ticks) << c.seconds;
  }
  fs::remove(file);
}

TEST(CodePageTest, ConvertsAnsiAndMacRomanTexts) {
  WCHAR wide[8];
  ASSERT_EQ(MultiByteToWideChar(CP_MACROMAN, 0, "\x8E\xA5x", 3, wide, 8), 3);
  EXPECT_EQ(wide[0], u'\u00E9');
  EXPECT_EQ(wide[1], u'\u2022');
  char text[8];
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 3, text, 8, nullptr, &usedDefault), 3);
  EXPECT_EQ(std::string(text, 3), "\xE9\x95x");
  EXPECT_FALSE(usedDefault);
  const WCHAR greek[] = {u'\u03C0', 0};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, greek, -1, text, 8, nullptr, &usedDefault), 2);
  EXPECT_EQ(text[0], '?');
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "abc", -1, wide, 8), 0);
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    WCHAR w;
    char back;
    MultiByteToWideChar(CP_ACP, 0, &c, 1, &w, 1);
    WideCharToMultiByte(CP_ACP, 0, &w, 1, &back, 1, nullptr, nullptr);
    EXPECT_EQ(back, c) << byte;
  }
}

TEST(CodePageTest, CaseAndComparison) {
  char text[] = "\x9A\xE0Z";
  CharUpperA(text);
  EXPECT_STREQ(text, "\x8A\xC0Z");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t{'Q'}))),
            uintptr_t{'q'});
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "abc", -1, "ABC", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc", -1, "ABC", -1), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "ab", 2, "abc", -1), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
  EXPECT_EQ(lstrcmpiA("Vol", "VOL"), 0);
}

}  // namespace

TEST_F(FileNamesTest, MovingWithReplaceTakesThePlaceOfAnExistingFile) {
  const std::string from = mWindows + "a.txt";
  const std::string to = mWindows + "abc";
  EXPECT_FALSE(MoveFileA(from.c_str(), to.c_str()));
  EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0x2));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::ofstream(mHost / "a.txt") << "new";
  ASSERT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(fs::exists(mHost / "a.txt"));
  std::ifstream moved(mHost / "abc");
  std::string text;
  moved >> text;
  EXPECT_EQ(text, "new");
}

TEST_F(FileNamesTest, RunTimeStreamsOpenWindowsPaths) {
  std::FILE* file = _fsopen((mWindows + "READ.ME").c_str(), "rb", _SH_DENYNO);
  ASSERT_NE(file, nullptr);
  char text[3] = {};
  EXPECT_EQ(std::fread(text, 1, 2, file), 2u);
  EXPECT_STREQ(text, "12");
  std::fclose(file);
  EXPECT_EQ(_fsopen((mWindows + "Missing\\x").c_str(), "wb", _SH_DENYNO), nullptr);
}

// Each mode opens for the access it names, and makes, empties, appends to
// or keeps the file as the C library does; a mode of anything else opens
// and makes nothing.
TEST_F(FileNamesTest, RunTimeStreamsHonourTheirModes) {
  constexpr int kRefused = -1;
  struct Case {
    const char* mode;
    int access;
    const char* after;  // "12" with "x" written at once
    bool makesAMissingFile;
  };
  const Case cases[] = {
      {"r", O_RDONLY, "12", false},  {"rb", O_RDONLY, "12", false},  {"r+", O_RDWR, "x2", false},
      {"r+b", O_RDWR, "x2", false},  {"rb+", O_RDWR, "x2", false},   {"w", O_WRONLY, "x", true},
      {"wb", O_WRONLY, "x", true},   {"w+", O_RDWR, "x", true},      {"w+b", O_RDWR, "x", true},
      {"a", O_WRONLY, "12x", true},  {"ab", O_WRONLY, "12x", true},  {"a+", O_RDWR, "12x", true},
      {"ab+", O_RDWR, "12x", true},  {"", kRefused, "12", false},    {"q", kRefused, "12", false},
      {"rw", kRefused, "12", false}, {"r++", kRefused, "12", false}, {"wbb", kRefused, "12", false},
      {"+w", kRefused, "12", false}, {"ax", kRefused, "12", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::ofstream(mHost / "abc", std::ios::trunc) << "12";
    std::FILE* file = _fsopen((mWindows + "ABC").c_str(), c.mode, _SH_DENYNO);
    if (c.access == kRefused) {
      EXPECT_EQ(file, nullptr);
    } else {
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_ACCMODE, c.access);
      std::fputs("x", file);
      std::fclose(file);
    }
    std::ifstream in(mHost / "abc");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after);
    std::FILE* made = _fsopen((mWindows + "made").c_str(), c.mode, _SH_DENYNO);
    EXPECT_EQ(made != nullptr, c.makesAMissingFile);
    if (made != nullptr) std::fclose(made);
    EXPECT_EQ(fs::is_regular_file(mHost / "made"), c.makesAMissingFile);
    fs::remove(mHost / "made");
  }
}

// A Windows folder holds files and folders alone: a named pipe among them
// is not listed, by a pattern or by its own name.
TEST_F(FileNamesTest, SearchesPassOverWhatIsNeitherFileNorFolder) {
  ASSERT_TRUE(vpl::test::MakeNamedPipe(mHost / "pipe.bmp"));
  using Names = std::set<std::string>;
  EXPECT_EQ(Find("*.*"), (Names{".", "..", "Read.Me", "readme", "a.txt", "b.TXT", "abc", "Sub"}));
  EXPECT_EQ(Find("pipe.bmp"), Names{});
}

// A folder that stands but cannot be read is no empty folder: its search
// is refused, as the system's is, where a missing folder finds nothing. A
// folder that can be read but not passed through shows names whose files
// cannot be looked at: its search is refused as well, not empty.
TEST_F(FileNamesTest, ASearchOfAFolderThatCannotBeReadIsRefused) {
  constexpr int kFound = 124;
  fs::create_directories(mHost / "Listed");
  std::ofstream(mHost / "Listed" / "a.txt") << "12";
  const vpl::test::HandedToOrdinaryUser handed(mHost);
  fs::permissions(mHost / "Sub", fs::perms::none);
  fs::permissions(mHost / "Listed", fs::perms(0444));
  const auto searchOf = [this](const char* pattern) {
    const std::string path = mWindows + pattern;
    return vpl::test::AsOrdinaryUser([&path] {
      WIN32_FIND_DATAA data;
      const HANDLE search = FindFirstFileA(path.c_str(), &data);
      return search == INVALID_HANDLE_VALUE ? static_cast<int>(GetLastError()) : kFound;
    });
  };
  EXPECT_EQ(searchOf("Sub\\*.*"), static_cast<int>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(searchOf("Listed\\*.*"), static_cast<int>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(searchOf("Listed\\a.txt"), static_cast<int>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(searchOf("Missing\\*.*"), static_cast<int>(ERROR_FILE_NOT_FOUND));
}

// An entry that cannot be looked at (a link into a folder the user may not
// pass through) fails the step of the search that reaches it with the
// system's reason, and the next step goes on past it; an entry removed
// since the search began is passed over, as it is simply gone.
TEST_F(FileNamesTest, ASearchGivesTheReasonOfAnEntryItCannotLookAtAndGoesOn) {
  fs::create_directories(mHost / "Locked");
  for (const char* name : {"a.txt", "c.txt", "d.txt"}) std::ofstream(mHost / "Sub" / name) << "1";
  fs::create_symlink("../Locked/x", mHost / "Sub" / "b.txt");
  const vpl::test::HandedToOrdinaryUser handed(mHost);
  fs::permissions(mHost / "Locked", fs::perms::none);
  const std::string pattern = mWindows + "Sub\\*.*";
  const fs::path gone = mHost / "Sub" / "c.txt";
  // The steps of the search, a failed one by its error.
  constexpr char kSteps[] = ". .. a.txt !5 d.txt";
  constexpr int kMostSteps = 10;
  EXPECT_EQ(vpl::test::AsOrdinaryUser([&] {
              WIN32_FIND_DATAA data;
              const HANDLE search = FindFirstFileA(pattern.c_str(), &data);
              if (search == INVALID_HANDLE_VALUE) return 1;
              unlink(gone.c_str());
              std::string steps = data.cFileName;
              for (int step = 0; step < kMostSteps; ++step) {
                if (FindNextFileA(search, &data))
                  steps += std::string(" ") + data.cFileName;
                else if (GetLastError() != ERROR_NO_MORE_FILES)
                  steps += " !" + std::to_string(GetLastError());
                else
                  break;
              }
              FindClose(search);
              std::fprintf(stderr, "the search's steps: %s\n", steps.c_str());
              return steps == kSteps ? 0 : 2;
            }),
            0);
}

// A folder whose own path just fits the host's limit, where the path of
// every entry in it, "." and ".." too, passes that limit: each is listed.
// Sought by its whole path, as every other call reaches it, an entry is
// refused for that path's length, never said to be missing.
TEST_F(FileNamesTest, AFolderAtTheHostsPathLimitListsAndFindsWhatItHolds) {
  const fs::path deep = vpl::test::CyrillicPathOfBytes(mHost.string(), PATH_MAX - 1);
  fs::create_directories(deep);
  const std::string& longName = vpl::test::LongHostNames().front();
  const int folder = open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const int file = openat(folder, "Sketch 1", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  EXPECT_EQ(write(file, "12", 2), 2);
  close(file);
  EXPECT_EQ(mkdirat(folder, longName.c_str(), 0755), 0);
  close(folder);
  const std::string windows = vpl::platform::ToWindowsPath(deep.string()) + "\\";
  const std::string longAnsiName = vpl::platform::SystemNameOfHostName(longName);
  using Names = std::set<std::string>;
  EXPECT_EQ(FindIn(windows, "*.*"), (Names{".", "..", "Sketch 1", longAnsiName}));
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA((windows + "Sketch 1").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

// Every way of opening a file refuses a named pipe at once, as it refuses
// a folder, whether it would read, write or make the file.
TEST_F(FileNamesTest, OnlyRegularFilesOpenAndNoOpenWaits) {
  const fs::path pipe = mHost / "pipe.bmp";
  ASSERT_TRUE(vpl::test::MakeNamedPipe(pipe));
  const std::string name = mWindows + "pipe.bmp";
  struct Open {
    DWORD access;
    DWORD disposition;
  };
  const Open opens[] = {{GENERIC_READ, OPEN_EXISTING},
                        {GENERIC_WRITE, CREATE_ALWAYS},
                        {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS}};
  const bool ended = vpl::test::EndsWithoutAWriter({pipe}, [&] {
    for (const Open& open : opens) {
      const HANDLE file =
          CreateFileA(name.c_str(), open.access, 0, nullptr, open.disposition, 0, nullptr);
      EXPECT_EQ(file, INVALID_HANDLE_VALUE) << open.access;
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << open.access;
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    for (const char* mode : {"rb", "wb"}) {
      std::FILE* stream = _fsopen(name.c_str(), mode, _SH_DENYNO);
      EXPECT_EQ(stream, nullptr) << mode;
      if (stream != nullptr) std::fclose(stream);
    }
  });
  EXPECT_TRUE(ended);
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(FileNamesTest, MovingWithoutReplaceRefusesATakenNameAndKeepsBothFiles) {
  const std::string from = mWindows + "a.txt";
  for (const char* taken : {"abc", "ABC", "Sub"}) {
    SCOPED_TRACE(taken);
    EXPECT_FALSE(MoveFileExA(from.c_str(), (mWindows + taken).c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(fs::exists(mHost / "a.txt"));
  }
  ASSERT_TRUE(MoveFileExA(from.c_str(), (mWindows + "Sub\\new").c_str(), MOVEFILE_WRITE_THROUGH));
  EXPECT_TRUE(fs::exists(mHost / "Sub" / "new"));
  EXPECT_FALSE(fs::exists(mHost / "a.txt"));
}

namespace {

std::vector<int> gSteps;
void RecordStep(int step) { gSteps.push_back(step); }

}  // namespace

// A second name answers to the same file, whichever name is then replaced;
// a taken name, in any case of its letters, is refused and stays as it was.
TEST_F(FileNamesTest, ASecondNameKeepsTheFileWhenTheFirstIsReplaced) {
  const std::string first = mWindows + "a.txt";
  for (const char* taken : {"abc", "ABC", "Sub"}) {
    EXPECT_FALSE(CreateHardLinkA((mWindows + taken).c_str(), first.c_str(), nullptr)) << taken;
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << taken;
  }
  EXPECT_FALSE(CreateHardLinkA((mWindows + "b").c_str(), (mWindows + "none").c_str(), nullptr));
  ASSERT_TRUE(CreateHardLinkA((mWindows + "second").c_str(), first.c_str(), nullptr));
  std::ofstream(mHost / "new") << "new";
  ASSERT_TRUE(MoveFileExA((mWindows + "new").c_str(), first.c_str(), MOVEFILE_REPLACE_EXISTING));
  std::string kept;
  std::ifstream(mHost / "second") >> kept;
  std::string replaced;
  std::ifstream(mHost / "a.txt") >> replaced;
  EXPECT_EQ(replaced, "new");
  EXPECT_EQ(kept, "12");
}

TEST_F(FileNamesTest, EveryChangingStepPassesTheProbeInOrder) {
  vpl::platform::SetFileSystemStepProbe(RecordStep);
  gSteps.clear();
  const std::string name = mWindows + "new";
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "12", 2, &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  MoveFileExA(name.c_str(), (mWindows + "moved").c_str(), MOVEFILE_REPLACE_EXISTING);
  DeleteFileA((mWindows + "moved").c_str());
  vpl::platform::SetFileSystemStepProbe(nullptr);
  EXPECT_EQ(gSteps, (std::vector<int>{0, 1, 2, 3, 4}));
}

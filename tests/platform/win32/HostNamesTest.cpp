// Host names in the ANSI code page: every name the host holds is listed
// under an ANSI name that opens, moves and makes that very file, whatever
// case the program gives it; names within 1252 keep their bytes.

#include "platform/win32/HostNames.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/kernel.h"
#include "platform/win32/shell.h"
#include "platform/win32/testhooks.h"
#include "tests/platform/win32/HostFolderTest.h"
#include "tests/support/ForeignNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vpl::platform::AnsiNameToHost;
using vpl::platform::HostNameToAnsi;
using vpl::test::ForeignHostNames;

std::string ReadHost(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file's text through the platform, or "<unopened>".
std::string ReadWindows(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<unopened>";
  char text[256];
  DWORD read = 0;
  ReadFile(file, text, sizeof text, &read, nullptr);
  CloseHandle(file);
  return std::string(text, read);
}

// The foreign names, and long names of every script, for the folders
// the program is kept in.
std::vector<std::string> FolderNames() {
  std::vector<std::string> names = ForeignHostNames();
  const std::vector<std::string>& longNames = vpl::test::LongHostNames();
  names.insert(names.end(), longNames.begin(), longNames.end());
  return names;
}

std::string WithCase(std::string text, LPSTR (*map)(LPSTR)) {
  map(text.data());
  return text;
}

// A host folder of the test's own, with its Windows path.
class HostNamesTest : public vpl::test::HostFolderTest {
 protected:
  HostNamesTest() : HostFolderTest("vplhostnames") {}

  // The names a search of the pattern answers, but "." and "..".
  std::set<std::string> Find(const std::string& pattern) const {
    std::set<std::string> names = HostFolderTest::Find(pattern);
    names.erase(".");
    names.erase("..");
    return names;
  }
};

// The lines on standard error and in the log name it as the host does.
TEST_F(HostNamesTest, EveryHostNameIsListedOpenedMovedAndSaidUnderItsAnsiName) {
  for (const std::string& host : ForeignHostNames()) {
    SCOPED_TRACE(host);
    std::ofstream(mHost / host, std::ios::binary) << host;
    const std::set<std::string> listed = Find("*");
    ASSERT_EQ(listed.size(), 1u);
    const std::string ansi = *listed.begin();
    EXPECT_EQ(ansi.find_first_of("?\\/:.*"), std::string::npos);
    EXPECT_EQ(ansi, HostNameToAnsi(host));
    EXPECT_EQ(Find(ansi), listed);
    for (const std::string& spelt : {ansi, WithCase(ansi, CharUpperA), WithCase(ansi, CharLowerA)})
      EXPECT_EQ(ReadWindows(mWindows + spelt), host);
    char said[MAX_PATH * 4];
    const DWORD length = GetHostPathTextA((mWindows + ansi).c_str(), sizeof said, said);
    EXPECT_EQ(std::string(said, length), (mHost / host).string());

    ASSERT_TRUE(MoveFileA((mWindows + ansi).c_str(), (mWindows + ansi + " moved").c_str()));
    EXPECT_EQ(ReadHost(mHost / (host + " moved")), host);
    const HANDLE made = CreateFileA((mWindows + ansi + ".new").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    EXPECT_TRUE(fs::exists(mHost / (host + ".new")));
    EXPECT_TRUE(DeleteFileA((mWindows + ansi + " moved").c_str()));
    EXPECT_TRUE(DeleteFileA((mWindows + ansi + ".new").c_str()));
    EXPECT_TRUE(fs::is_empty(mHost));
  }
}

TEST_F(HostNamesTest, FoldersOfEveryNameHoldTheCurrentDirectoryAndTheProgram) {
  char previous[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  for (const std::string& host : FolderNames()) {
    SCOPED_TRACE(host);
    const fs::path folder = mHost / host;
    fs::create_directories(folder / host);
    std::ofstream(folder / host / "file") << host;
    const std::string windows = vpl::platform::ToWindowsPath(folder.string());
    EXPECT_EQ(vpl::platform::ToHostPath(windows.c_str()), folder.string());
    ASSERT_TRUE(SetCurrentDirectoryA(windows.c_str()));
    char current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
    EXPECT_EQ(current, windows);
    EXPECT_EQ(ReadWindows(HostNameToAnsi(host) + "\\file"), host);

    vpl::platform::SetModuleFilePath((folder / "vpl3d").string());
    char module[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
    EXPECT_EQ(vpl::platform::ToHostPath(module), (folder / "vpl3d").string());
  }
  vpl::platform::SetModuleFilePath({});
  EXPECT_TRUE(SetCurrentDirectoryA(previous));
}

TEST(HostNamesConversionTest, NamesWithin1252KeepTheirBytes) {
  struct Case {
    std::string host;
    std::string ansi;
  } cases[] = {
      {"\xC3\x89milie", "\xC9milie"},
      {"T\xC3\xA9l\xC3\xA9"
       "chargements",
       "T\xE9l\xE9"
       "chargements"},
      {"\xE2\x82\xAC 5 \xE2\x80\x94 Sketch 1", "\x80 5 \x97 Sketch 1"},
      {"What?*:.txt", "What?*:.txt"},
      {"\xC2\x8D\xC2\x90", "\x8D\x90"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNameToAnsi(c.host), c.ansi);
    EXPECT_EQ(AnsiNameToHost(c.ansi), c.host);
  }
}

TEST(HostNamesConversionTest, AnEscapeByteThatBeginsNoEscapeStandsForItself) {
  // Cut short, ended by a dot, 'A' (never escaped), a surrogate, past U+10FFFF.
  for (const std::string ansi : {"\x81",
                                 "\x81"
                                 "00T",
                                 "\x81"
                                 "00T.",
                                 "\x81"
                                 "001T",
                                 "\x81"
                                 "16O0",
                                 "\x81"
                                 "ZZZZ"})
    EXPECT_EQ(AnsiNameToHost(ansi), "\xC2\x81" + ansi.substr(1)) << ansi;
}

TEST(HostNamesConversionTest, EscapedNamesSortByCharacter) {
  // Маша, Рисунок, 日本: after the Latin names, in the order of their letters.
  const std::vector<std::string> ordered = {
      "Zo\xC3\xAB", "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0",
      "\xD0\xA0\xD0\xB8\xD1\x81\xD1\x83\xD0\xBD\xD0\xBE\xD0\xBA", "\xE6\x97\xA5\xE6\x9C\xAC"};
  for (size_t i = 1; i < ordered.size(); ++i) {
    const std::string before = HostNameToAnsi(ordered[i - 1]);
    const std::string after = HostNameToAnsi(ordered[i]);
    EXPECT_EQ(
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, before.c_str(), -1, after.c_str(), -1),
        CSTR_LESS_THAN)
        << ordered[i];
  }
}

TEST_F(HostNamesTest, AWildcardTakesAnEscapedCharacterWhole) {
  // Ж, whose escape holds a 'T'; a folder named the same.
  const std::string zhe = "\xD0\x96";
  const std::string tea = "T";
  for (const std::string& host : {zhe + ".txt", tea + ".txt", zhe + zhe + ".txt"})
    std::ofstream(mHost / host) << "x";
  const std::string ansiZhe = HostNameToAnsi(zhe);
  using Names = std::set<std::string>;
  EXPECT_EQ(Find("?.txt"), (Names{ansiZhe + ".txt", "T.txt"}));
  EXPECT_EQ(Find("??.txt"), (Names{ansiZhe + ansiZhe + ".txt"}));
  EXPECT_EQ(Find("*t*.txt"), (Names{"T.txt"}));
  EXPECT_EQ(Find("*" + ansiZhe + ".*"), (Names{ansiZhe + ".txt", ansiZhe + ansiZhe + ".txt"}));
}

// The data folder under XDG_DATA_HOME, as the program asks for it.
TEST_F(HostNamesTest, TheDataFolderIsFoundUnderAnyName) {
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before != nullptr ? before : "";
  for (const std::string& host : FolderNames()) {
    SCOPED_TRACE(host);
    setenv("XDG_DATA_HOME", (mHost / host).c_str(), 1);
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &list), S_OK);
    char path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListA(list, path));
    IMalloc* allocator = nullptr;
    SHGetMalloc(&allocator);
    allocator->Free(list);
    allocator->Release();
    EXPECT_EQ(vpl::platform::ToHostPath(path), (mHost / host / "vpl3d").string());
  }
  before != nullptr ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

// A long name in any script is listed under a short alias that keeps its
// extension, through which the program opens, writes, moves and removes
// that very file or folder, in any case, and which its Windows paths
// (the program's own among them) spell; the same name in Latin letters
// keeps its own spelling.
TEST_F(HostNamesTest, ALongNameInAnyScriptIsListedUnderAnAliasThatReachesIt) {
  using Names = std::set<std::string>;
  for (const std::string& host : vpl::test::LongHostNames()) {
    SCOPED_TRACE(host);
    const bool latin = HostNameToAnsi(host).find('\x81') == std::string::npos;
    std::ofstream(mHost / (host + ".jpg")) << host;
    fs::create_directory(mHost / host);
    const Names listed = Find("*");
    ASSERT_EQ(listed.size(), 2u);
    const Names pictures = Find("*.jpg");
    ASSERT_EQ(pictures.size(), 1u);
    const std::string file = *pictures.begin();
    const std::string folder = file == *listed.begin() ? *listed.rbegin() : *listed.begin();
    if (latin) {
      EXPECT_EQ(folder, HostNameToAnsi(host));
    } else {
      EXPECT_TRUE(folder.starts_with("\x81~")) << folder;
      EXPECT_EQ(folder.size(), 15u);
    }
    EXPECT_EQ(file, folder + ".jpg");
    EXPECT_EQ(Find(WithCase(file, CharUpperA)), pictures);
    // The folder's path is spelt from its name's alias, or from an alias
    // of its own where the test's folder makes the whole path long.
    const std::string windowsFolder = vpl::platform::ToWindowsPath((mHost / host).string());
    EXPECT_EQ(vpl::platform::ToHostPath(windowsFolder.c_str()), (mHost / host).string());
    if (!latin) EXPECT_LT(windowsFolder.size(), HostNameToAnsi(host).size()) << windowsFolder;
    EXPECT_EQ(ReadWindows(mWindows + WithCase(file, CharLowerA)), host);

    const std::string inside = mWindows + folder + "\\" + file;
    ASSERT_TRUE(MoveFileA((mWindows + file).c_str(), inside.c_str()));
    EXPECT_EQ(ReadHost(mHost / host / (host + ".jpg")), host);
    EXPECT_EQ(ReadWindows(WithCase(inside, CharUpperA)), host);
    vpl::platform::SetModuleFilePath((mHost / host / (host + ".jpg")).string());
    char module[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
    EXPECT_TRUE(std::string_view(module).ends_with("\\" + file)) << module;
    EXPECT_EQ(vpl::platform::ToHostPath(module), (mHost / host / (host + ".jpg")).string());
    vpl::platform::SetModuleFilePath({});

    const HANDLE made = CreateFileA((mWindows + folder + "\\Sketch 1").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    EXPECT_TRUE(fs::exists(mHost / host / "Sketch 1"));
    EXPECT_TRUE(DeleteFileA((mWindows + folder + "\\Sketch 1").c_str()));
    // A name made by adding to the one listed is listed as it was made.
    const std::string kept = folder + ".kept 1";
    ASSERT_TRUE(MoveFileA(inside.c_str(), (mWindows + kept).c_str()));
    EXPECT_EQ(ReadHost(mHost / (host + ".kept 1")), host);
    EXPECT_EQ(Find("*.kept 1"), Names{kept});
    EXPECT_TRUE(DeleteFileA((mWindows + kept).c_str()));
    EXPECT_TRUE(RemoveDirectoryA((mWindows + folder).c_str()));
    EXPECT_TRUE(fs::is_empty(mHost));
  }
}

// The alias a name has is the one it had in every earlier run, which the
// program may have stored, and names it, and the names the program makes
// from it, before any search answered it; an alias of no name there, or
// with another extension, opens nothing.
TEST_F(HostNamesTest, AnAliasIsTheSameInEveryRunAndNamesOnlyItsOwnName) {
  // Программы ×6, Маша
  std::string host;
  for (int n = 0; n < 6; ++n)
    host += "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B ";
  host += "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0";
  const std::string stored = "\x81~0CHPLHWCL8AO8";
  std::ofstream(mHost / (host + ".jpg")) << host;
  // First of all, a name made from the stored one.
  const HANDLE made = CreateFileA((mWindows + stored + ".kept 1").c_str(), GENERIC_WRITE, 0,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  EXPECT_TRUE(fs::exists(mHost / (host + ".kept 1")));
  EXPECT_EQ(ReadWindows(mWindows + stored + ".jpg"), host);
  EXPECT_EQ(Find("*"), (std::set<std::string>{stored + ".jpg", stored + ".kept 1"}));
  for (const std::string& unknown :
       {std::string("\x81~0000000000000.jpg"), stored + ".jpgx", stored + ".png"})
    EXPECT_EQ(ReadWindows(mWindows + unknown), "<unopened>") << unknown;
}

// Threads that list a folder of long names and open each through its alias
// at once give and find every alias under one lock.
TEST_F(HostNamesTest, ThreadsListAndOpenLongNamesAtOnce) {
  constexpr size_t kThreads = 4;
  constexpr size_t kFiles = 12;
  const std::vector<std::string>& longNames = vpl::test::LongHostNames();
  // Cyrillic and CJK names new to the process on every repetition, so
  // that the threads give their aliases as well as find them.
  const std::string own = mHost.filename().string();
  for (size_t n = 0; n < kFiles; ++n)
    std::ofstream(mHost / (longNames[n % 2] + own + std::to_string(n) + ".jpg")) << "x";
  std::vector<size_t> opened(kThreads, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &opened] {
      for (const std::string& name : Find("*.jpg"))
        opened[t] += ReadWindows(mWindows + name) == "x";
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(opened, std::vector<size_t>(kThreads, kFiles));
}

}  // namespace

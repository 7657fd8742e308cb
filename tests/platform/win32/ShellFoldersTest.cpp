#include "platform/win32/shell.h"

#include "platform/win32/PathMapping.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

// A fresh home directory; $HOME and $XDG_DESKTOP_DIR are restored after.
class ShellFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("HOME", mHome);
    Save("XDG_DESKTOP_DIR", mDesktop);
    Save("XDG_DATA_HOME", mData);
    Save("XDG_CONFIG_HOME", mConfig);
    std::string pattern = (std::filesystem::temp_directory_path() / "vplshellXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(pattern.c_str(), resolved), nullptr);
    mRoot = resolved;
    setenv("HOME", mRoot.c_str(), 1);
    unsetenv("XDG_DESKTOP_DIR");
  }
  void TearDown() override {
    Restore("HOME", mHome);
    Restore("XDG_DESKTOP_DIR", mDesktop);
    Restore("XDG_DATA_HOME", mData);
    Restore("XDG_CONFIG_HOME", mConfig);
    std::filesystem::remove_all(mRoot);
  }
  static void Save(const char* name, std::optional<std::string>& value) {
    const char* text = std::getenv(name);
    if (text != nullptr) value = text;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

  // The desktop's path as the shell answers it, or "<missing>".
  static std::string DesktopPath() {
    LPITEMIDLIST list = nullptr;
    const HRESULT result = SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, &list);
    if (FAILED(result)) {
      EXPECT_EQ(result, E_FAIL);
      EXPECT_EQ(list, nullptr);
      return "<missing>";
    }
    IMalloc* allocator = nullptr;
    EXPECT_EQ(SHGetMalloc(&allocator), S_OK);
    char path[MAX_PATH] = "junk";
    EXPECT_TRUE(SHGetPathFromIDListA(list, path));
    allocator->Free(list);
    allocator->Release();
    return path;
  }

  std::string mRoot;
  std::optional<std::string> mHome;
  std::optional<std::string> mDesktop;
  std::optional<std::string> mData;
  std::optional<std::string> mConfig;
};

TEST_F(ShellFoldersTest, TheDesktopIsFoundWhereTheUserKeepsIt) {
  EXPECT_EQ(DesktopPath(), "<missing>");
  mkdir((mRoot + "/Desktop").c_str(), 0700);
  EXPECT_EQ(DesktopPath(), vpl::platform::ToWindowsPath(mRoot + "/Desktop"));

  mkdir((mRoot + "/Bureau").c_str(), 0700);
  setenv("XDG_DESKTOP_DIR", (mRoot + "/Bureau").c_str(), 1);
  EXPECT_EQ(DesktopPath(), vpl::platform::ToWindowsPath(mRoot + "/Bureau"));
  setenv("XDG_DESKTOP_DIR", "Bureau", 1);
  EXPECT_EQ(DesktopPath(), vpl::platform::ToWindowsPath(mRoot + "/Desktop"));

  // A name the ANSI code page lacks: 桌面.
  const std::string desk = mRoot + "/\xE6\xA1\x8C\xE9\x9D\xA2";
  mkdir(desk.c_str(), 0700);
  setenv("XDG_DESKTOP_DIR", desk.c_str(), 1);
  EXPECT_EQ(vpl::platform::ToHostPath(DesktopPath().c_str()), desk);

  // A name that alone would fill MAX_PATH.
  const std::string wide = mRoot + "/" + std::string(250, 'd');
  mkdir(wide.c_str(), 0700);
  setenv("XDG_DESKTOP_DIR", wide.c_str(), 1);
  EXPECT_EQ(vpl::platform::ToHostPath(DesktopPath().c_str()), wide);
}

TEST_F(ShellFoldersTest, FoldersTheSystemCannotNameAreMissing) {
  // A file, and a missing folder.
  std::ofstream(mRoot + "/file") << "x";
  const std::string cases[] = {mRoot + "/file", mRoot + "/none"};
  for (const std::string& desktop : cases) {
    setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
    EXPECT_EQ(DesktopPath(), "<missing>") << desktop;
  }

  LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(this);
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 5, &list), E_INVALIDARG);
  EXPECT_EQ(list, nullptr);
  char path[MAX_PATH];
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
  const unsigned char emptyList[2] = {0, 0};
  EXPECT_FALSE(SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(emptyList), path));
}

// The program's folder of the user's data is made where it is missing;
// one that cannot be made (below a file) is missing, with the reason as
// the last error, and its path is still answered to whoever asks not to
// verify it, so that a start can name what stands in the way.
TEST_F(ShellFoldersTest, TheUsersDataFolderIsMadeOrNamedWithWhyItCannotBe) {
  const std::string made = mRoot + "/share/vpl3d";
  std::ofstream(mRoot + "/file") << "x";
  char path[MAX_PATH] = "";
  setenv("XDG_DATA_HOME", (mRoot + "/share").c_str(), 1);
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path), S_OK);
  EXPECT_EQ(path, vpl::platform::ToWindowsPath(made));
  EXPECT_TRUE(std::filesystem::is_directory(made));

  // Below a file, and below a name longer than the host takes.
  const std::string tooLong = mRoot + "/" + std::string(300, 'd');
  const struct {
    std::string data;
    DWORD error;
  } cases[] = {
      {mRoot + "/file/share", ERROR_PATH_NOT_FOUND},
      {tooLong, ERROR_FILENAME_EXCED_RANGE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    setenv("XDG_DATA_HOME", c.data.c_str(), 1);
    LPITEMIDLIST list = nullptr;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &list), E_FAIL);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path), E_FAIL);
    EXPECT_EQ(
        SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path),
        S_OK);
    EXPECT_EQ(vpl::platform::ToHostPath(path), c.data + "/vpl3d");
  }
}

// The folders of the user's data and settings are the home's, and a start
// without HOME has the home the user's account names; the settings' folder
// is named where it need not stand, as the data's is.
TEST_F(ShellFoldersTest, TheUsersFoldersAreInTheAccountsHomeWithoutHome) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string home;
  } cases[] = {
      {"HOME", [] {}, mRoot},
      {"no HOME", [] { unsetenv("HOME"); }, account->pw_dir},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    char path[MAX_PATH] = "";
    EXPECT_EQ(
        SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path),
        S_OK);
    EXPECT_EQ(path, vpl::platform::ToWindowsPath(c.home + "/.local/share/vpl3d"));
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_WINDOWS | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path),
              S_OK);
    EXPECT_EQ(path, vpl::platform::ToWindowsPath(c.home + "/.config/vpl3d"));
  }
}

}  // namespace

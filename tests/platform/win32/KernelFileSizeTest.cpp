// Sizes and positions of files past 32 bits, in the halves the platform
// hands them over in.

#include "platform/win32/PathMapping.h"
#include "platform/win32/kernel.h"
#include "tests/support/LargeFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using vpl::test::LargeFileSize;

constexpr int64_t kLargestLowHalf = UINT32_MAX;

int64_t Join(DWORD high, DWORD low) { return static_cast<int64_t>(uint64_t{high} << 32 | low); }

// A sparse file of the table's size in a folder of the test's own, open for
// reading.
class KernelFileSizeTest : public ::testing::TestWithParam<LargeFileSize> {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vpl-filesize-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    const std::string host = (mFolder / "large.bin").string();
    if (!vpl::test::MakeSparseFile(host, GetParam().mBytes)) {
      GTEST_SKIP() << "this file system holds no sparse files";
    }
    mFile = CreateFileA(vpl::platform::ToWindowsPath(host).c_str(), GENERIC_READ, FILE_SHARE_READ,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(mFile, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    if (mFile != INVALID_HANDLE_VALUE) CloseHandle(mFile);
    fs::remove_all(mFolder);
  }
  // The position, asked with its high half.
  int64_t Position() const {
    LONG high = 0;
    const DWORD low = SetFilePointer(mFile, 0, &high, FILE_CURRENT);
    return Join(static_cast<DWORD>(high), low);
  }

  fs::path mFolder;
  HANDLE mFile = INVALID_HANDLE_VALUE;
};

// The low half alone is the size's low 32 bits; a low half that looks like
// the failure is told from it by the error.
TEST_P(KernelFileSizeTest, GetFileSizeAnswersBothHalves) {
  const int64_t size = GetParam().mBytes;
  DWORD high = 0xDEAD;
  SetLastError(ERROR_GEN_FAILURE);
  const DWORD low = GetFileSize(mFile, &high);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(Join(high, low), size);
  EXPECT_EQ(GetFileSize(mFile, nullptr), static_cast<DWORD>(size));
}

// Without the high half a position past 32 bits is refused and the file
// stays where it stood; with it the position is whole.
TEST_P(KernelFileSizeTest, SetFilePointerReachesTheEndWithTheHighHalfOnly) {
  const int64_t size = GetParam().mBytes;
  ASSERT_EQ(SetFilePointer(mFile, 8, nullptr, FILE_BEGIN), 8u);
  const DWORD low = SetFilePointer(mFile, 0, nullptr, FILE_END);
  if (size > kLargestLowHalf) {
    EXPECT_EQ(low, INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Position(), 8);
  } else {
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(low, static_cast<DWORD>(size));
  }
  LONG high = 0;
  const DWORD whole = SetFilePointer(mFile, 0, &high, FILE_END);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(Join(static_cast<DWORD>(high), whole), size);
  EXPECT_EQ(Position(), size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KernelFileSizeTest, ::testing::ValuesIn(vpl::test::kLargeFileSizes),
                         vpl::test::SizeName);

}  // namespace

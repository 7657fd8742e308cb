/*
 * Each test gets a store of its own: SetUp points XDG_CONFIG_HOME at a new temporary directory
 * before restarting the store, and TearDown clears the save probe, restarts, removes the directory
 * and restores the variable. Tests damage the bytes under mConfig/vpl3d through the file helpers,
 * then check through the key helpers what the Reg calls answer.
 */
#pragma once
// A registry store of the test's own in a fresh directory, and the helpers
// that registry tests share.

#include "platform/win32/registry.h"
#include "platform/win32/testhooks.h"
#include "tests/support/HostFiles.h"
#include "tests/support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Points the store at a fresh directory and restarts it around each test,
// leaving $XDG_CONFIG_HOME as it found it.
class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved only when set, so TearDown can tell an unset variable from a set one and put back the
    // same.
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) mOldConfig = config;
    std::random_device random;
    // A random number in the name makes it unlikely that tests run at once share a directory.
    mConfig = std::filesystem::temp_directory_path() / ("vplreg" + std::to_string(random()));
    std::filesystem::create_directories(mConfig);
    setenv("XDG_CONFIG_HOME", mConfig.c_str(), 1);
    // The restart comes after the variable is set, so the store begins in the new directory.
    vpl::platform::RestartRegistryStore();
  }
  void TearDown() override {
    // Cleared first, so a kill probe set by one test cannot reach this restart or the next test.
    vpl::platform::SetRegistrySaveProbe(nullptr);
    vpl::platform::RestartRegistryStore();
    // Needed before removal, since tests leave the folder refused, as mode 555 or as root's.
    vpl::test::OpenForRemoval(mConfig);
    std::filesystem::remove_all(mConfig);
    if (mOldConfig) {
      setenv("XDG_CONFIG_HOME", mOldConfig->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  std::filesystem::path StoreFile(const char* name = "registry") const {
    return mConfig / "vpl3d" / name;
  }
  std::vector<char> StoreBytes(const char* name = "registry") const {
    return vpl::test::ReadHostBytes<char>(StoreFile(name));
  }
  void WriteStore(const std::vector<char>& bytes, const char* name = "registry") const {
    std::filesystem::create_directories(StoreFile(name).parent_path());
    // Truncated, so shorter bytes replace the whole file; the stream closes at the end of the
    // statement, before any restart reads the file.
    std::ofstream(StoreFile(name), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static HKEY Create(const char* path, DWORD* disposition = nullptr) {
    HKEY key = nullptr;
    // A failure is recorded, and the key is still returned as the call left it.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, disposition),
              ERROR_SUCCESS);
    return key;
  }
  static LONG SetDword(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  }
  // The REG_DWORD at a path of the current user's root; empty when the key
  // or the value is missing.
  static std::optional<DWORD> ReadDword(const char* path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD value = 0;
    DWORD type = 0;
    // The size starts at 4, so a longer value fails the query and reads as empty.
    DWORD size = sizeof value;
    const LONG result =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return {};
    return value;
  }
  static LONG Query(HKEY key, const char* name, DWORD& type, std::vector<BYTE>& data) {
    // Capacity goes in and the stored size comes out: on ERROR_MORE_DATA the vector grows to the
    // size needed, which a second call can fill.
    DWORD size = static_cast<DWORD>(data.size());
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
    data.resize(size);
    return result;
  }

  std::filesystem::path mConfig;
  std::optional<std::string> mOldConfig;
};

#pragma once
// A registry store in a folder the ordinary user owns, for tests whose
// processes become the child at the family's computer; the test's own
// store comes back after it. Its settings folder may be made one the
// child may not write in, as a parent's restore leaves it.

#include "platform/win32/testhooks.h"
#include "tests/foundation/uu/ScratchDirectory.h"
#include "tests/support/OrdinaryUser.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Where the program keeps its preferences, and the sketchbook the child
// used last among them.
constexpr char kPreferencesKey[] = "Software\\Vantry Interactive\\Vantry's 3D\\1.0";
constexpr char kSketchbookNumberName[] = "SketchbookNumber";
// The same book's folder name, and the number stored with that name.
constexpr char kSketchbookFolderName[] = "SketchbookFolder";
constexpr char kSketchbookFolderNumberName[] = "SketchbookFolderNumber";

class OrdinaryUsersRegistry {
 public:
  OrdinaryUsersRegistry() {
    mHanded.emplace(mFolder.HostPath(""));
    setenv("XDG_CONFIG_HOME", mFolder.HostPath("").c_str(), 1);
    vpl::platform::RestartRegistryStore();
  }
  ~OrdinaryUsersRegistry() {
    setenv("XDG_CONFIG_HOME", mTestsOwn.c_str(), 1);
    vpl::platform::RestartRegistryStore();
  }
  OrdinaryUsersRegistry(const OrdinaryUsersRegistry&) = delete;
  OrdinaryUsersRegistry& operator=(const OrdinaryUsersRegistry&) = delete;

  // The folder the store lies in, with its slash.
  std::string HostPath() const { return mFolder.HostPath(""); }
  // The program's own folder in it, where the store's file lies.
  std::string SettingsPath() const { return mFolder.HostPath("vpl3d"); }

 private:
  const char* const mFromEnvironment = std::getenv("XDG_CONFIG_HOME");
  const std::string mTestsOwn = mFromEnvironment != nullptr ? mFromEnvironment : "";
  ScratchDirectory mFolder;
  std::optional<vpl::test::HandedToOrdinaryUser> mHanded;
};

#pragma once
// Makes the registry store of the test's own unwritable from now on.

#include "tests/support/OrdinaryUser.h"
#include "tests/support/OrdinaryUserFileAccess.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

inline std::filesystem::path RegistryFolder() {
  return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "vpl3d";
}

// As a full or removed disc would: its folder becomes a plain file.
inline void MakeRegistryUnwritable() {
  std::filesystem::remove_all(RegistryFolder());
  std::ofstream(RegistryFolder()) << "not a folder";
}

// As a family's computer has it: the store's folder is the child's with
// mode 555, and the test's thread reaches files as the child while the
// guard lives.
class RegistryRefusedToTheChild {
 public:
  RegistryRefusedToTheChild() {
    std::filesystem::create_directories(RegistryFolder());
    mHanded.emplace(RegistryFolder());
    std::filesystem::permissions(RegistryFolder(), static_cast<std::filesystem::perms>(0555));
    mAccess.emplace();
  }

 private:
  std::optional<vpl::test::HandedToOrdinaryUser> mHanded;
  std::optional<vpl::test::OrdinaryUserFileAccess> mAccess;
};

#pragma once
// A fresh host directory for one test, removed with its files afterwards,
// and its name as the system sees it. It lies in the run's temporary
// folder, so that a test stopped half-way leaves nothing outside it.

#include "foundation/uu/UUDirectory.h"
#include "tests/support/OrdinaryUser.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vpl-scratch-XXXXXX");
    mHostPath = mkdtemp(pattern.data());
    std::string windows = "C:" + mHostPath + "/";
    for (char& c : windows) c = c == '/' ? '\\' : c;
    mDirectory.Set(windows.c_str());
  }
  ~ScratchDirectory() {
    vpl::test::OpenForRemoval(mHostPath);
    std::filesystem::remove_all(mHostPath);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const UUDirectory& Directory() const { return mDirectory; }
  std::string HostPath(const std::string& name) const { return mHostPath + "/" + name; }

 private:
  std::string mHostPath;
  UUDirectory mDirectory;
};

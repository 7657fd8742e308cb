/*
 * Makes a uniquely named host directory under the temporary folder, keeps its Windows path in
 * mDirectory, and creates files or subdirectories in it.
 */
#include "TempDirectory.h"

#include "platform/win32/PathMapping.h"

#include <filesystem>
#include <fstream>
#include <random>

TempDirectory::TempDirectory() {
  std::random_device random;
  const std::filesystem::path host =
      std::filesystem::temp_directory_path() /
      ("vpluu" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directory(host);
  mHost = host.string();
  mDirectory.Set(vpl::platform::ToWindowsPath(mHost).c_str());
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(mHost, ignored);
}

void TempDirectory::MakeFile(const std::string& name, const std::string& bytes) const {
  // The temporary stream writes the bytes unchanged and closes at the end of the statement.
  std::ofstream(mHost + "/" + name, std::ios::binary) << bytes;
}

void TempDirectory::MakeDirectory(const std::string& name) const {
  std::filesystem::create_directory(mHost + "/" + name);
}

#include "app/shell/VPLExportWorkFiles.h"

#include "foundation/uu/UUFileSystem.h"

#include <mutex>
#include <optional>

namespace {

constexpr const char* kWorkFiles[] = {kVPLMovieWorkFile, kVPLPictureWorkFile,
                                      kVPLDiskProbeWorkFile};

std::mutex gFolderMutex;
std::optional<UUDirectory> gFolder;  // guarded by gFolderMutex

bool IsThere(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// A file that cannot be seen is taken for none: a folder that may not be
// searched holds no export's work either.
std::vector<VPLExportWorkFiles::Kept> Clear(const UUDirectory& folder) {
  std::vector<VPLExportWorkFiles::Kept> kept;
  for (const char* name : kWorkFiles) {
    char path[kUUPathCapacity];
    if (!UUMakeFilePath(path, folder, name) || !IsThere(path) || DeleteFileA(path)) continue;
    kept.push_back({path, GetLastError()});
  }
  return kept;
}

}  // namespace

std::vector<VPLExportWorkFiles::Kept> VPLExportWorkFiles::ClearAtTheStart(
    const UUDirectory& folder) {
  {
    const std::lock_guard lock(gFolderMutex);
    gFolder = folder;
  }
  return Clear(folder);
}

void VPLExportWorkFiles::ClearAtTheEnd() {
  std::optional<UUDirectory> folder;
  {
    const std::lock_guard lock(gFolderMutex);
    folder = gFolder;
  }
  if (folder) Clear(*folder);
}

bool VPLExportWorkFiles::MoveIntoPlace(const UUDirectory& folder, const char* workFile,
                                       const char* name) {
  char from[kUUPathCapacity];
  char to[kUUPathCapacity];
  return UUMakeFilePath(from, folder, workFile) && UUMakeFilePath(to, folder, name) &&
         MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING);
}

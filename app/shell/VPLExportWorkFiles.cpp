/*
 * Removes the three export work files from one folder. ClearAtTheStart records the folder under a
 * mutex and clears it; ClearAtTheEnd, possibly on another thread, clears the recorded folder, or
 * nothing if the start never ran. Each file is looked up before deletion, so a missing one is
 * skipped while one unseen or unremovable is answered with the system error.
 */
#include "app/shell/VPLExportWorkFiles.h"

#include "foundation/uu/UUFileSystem.h"

#include <mutex>
#include <optional>

namespace {

constexpr const char* kWorkFiles[] = {kVPLMovieWorkFile, kVPLPictureWorkFile,
                                      kVPLDiskProbeWorkFile};

std::mutex gFolderMutex;
std::optional<UUDirectory> gFolder;  // guarded by gFolderMutex

// A file the system finds missing is none; one a folder that may not be
// searched hides may be there, and stays with the reason as one that
// cannot be removed does.
std::optional<VPLExportWorkFiles::Kept> ClearFile(const char* path) {
  // Looked up first so a missing file is told apart from one the folder hides.
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    return VPLExportWorkFiles::Kept{.mPath = path, .mError = error, .mSeen = false};
  }
  if (DeleteFileA(path)) return std::nullopt;
  return VPLExportWorkFiles::Kept{.mPath = path, .mError = GetLastError(), .mSeen = true};
}

std::vector<VPLExportWorkFiles::Kept> Clear(const UUDirectory& folder) {
  std::vector<VPLExportWorkFiles::Kept> kept;
  for (const char* name : kWorkFiles) {
    char path[kUUPathCapacity];
    // A name UUMakeFilePath cannot make into a path is skipped unreported.
    if (!UUMakeFilePath(path, folder, name)) continue;
    if (std::optional<VPLExportWorkFiles::Kept> stays = ClearFile(path)) kept.push_back(*stays);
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
    // Copied under the lock, then cleared outside it, so no file call holds the mutex.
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

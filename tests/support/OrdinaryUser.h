#pragma once
// A test meets a refused file as a child at the family's computer does: as
// an ordinary user. Run as root (as CI runs), the test would read and
// write everything, and a file of mode 000 would prove nothing. So the
// part that acts runs in a forked child that, when the test is root,
// drops to the ordinary user id before it acts; the folders it works in
// are handed to that user first, and a file "restored by a parent with
// sudo" is taken back by root. Run as an ordinary user already, the child
// stays who it is, and the modes alone refuse; what a test left refused
// is opened again before it is removed.

#include "tests/support/OwnChild.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

namespace vpl::test {

// The id every Linux system keeps for a user who owns nothing.
inline constexpr uid_t kOrdinaryUserId = 65534;
// The exit code of a child that could not become the ordinary user.
inline constexpr int kCouldNotDropRoot = 125;

inline bool RunsAsRoot() { return geteuid() == 0; }

// Gives the folder and all it holds to the ordinary user, and while it
// lives lets that user through every folder above it (a run's temporary
// folder is made for its owner alone). It gives each folder it opened its
// mode back, so that a home folder above the run's is never left open to
// every user. Nothing to do for a test that is no root.
class HandedToOrdinaryUser {
 public:
  explicit HandedToOrdinaryUser(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (!RunsAsRoot()) return;
    std::error_code ignored;
    lchown(folder.c_str(), kOrdinaryUserId, kOrdinaryUserId);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ignored))
      lchown(entry.path().c_str(), kOrdinaryUserId, kOrdinaryUserId);
    for (fs::path above = fs::absolute(folder).parent_path(); above != above.root_path();
         above = above.parent_path()) {
      struct stat status {};
      if (stat(above.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) != 0) continue;
      if (chmod(above.c_str(), (status.st_mode & 07777) | S_IXOTH) == 0)
        mOpened.emplace_back(above, status.st_mode & 07777);
    }
  }
  ~HandedToOrdinaryUser() {
    for (const auto& [folder, mode] : mOpened) chmod(folder.c_str(), mode);
  }
  HandedToOrdinaryUser(const HandedToOrdinaryUser&) = delete;
  HandedToOrdinaryUser& operator=(const HandedToOrdinaryUser&) = delete;

 private:
  std::vector<std::pair<std::filesystem::path, mode_t>> mOpened;
};

// Makes the file or folder root's with the mode, as `sudo` restores it.
// A test that is no root cannot give it away: it stays the test's own,
// with the rights the mode leaves to others as its owner's, so that the
// test is refused what another user's file refuses the ordinary user.
inline void MakeRootsWithMode(const std::filesystem::path& path, mode_t mode) {
  if (RunsAsRoot()) {
    lchown(path.c_str(), 0, 0);
    chmod(path.c_str(), mode);
    return;
  }
  const mode_t others = mode & S_IRWXO;
  chmod(path.c_str(), (mode & ~static_cast<mode_t>(S_IRWXU | S_IRWXG)) | others << 6 | others << 3);
}

// Gives the owner every right back on the folder and each folder under
// it, so that a test that is no root may remove what it left refused (as
// root, no mode refuses it).
inline void OpenForRemoval(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  if (RunsAsRoot() || !fs::is_directory(fs::symlink_status(path, ignored))) return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ignored))
    OpenForRemoval(entry.path());
}

// In a child just forked: becomes the ordinary user, for good, when root.
// False when that could not be done (the child must not act as root then).
inline bool DropToOrdinaryUser() {
  if (!RunsAsRoot()) return true;
  return setgroups(0, nullptr) == 0 &&
         setresgid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0 &&
         setresuid(kOrdinaryUserId, kOrdinaryUserId, kOrdinaryUserId) == 0 && geteuid() != 0;
}

// Runs the act in a child of the test as the ordinary user and answers its
// result (0 to 124), kCouldNotDropRoot when the child stayed root, or -1
// when it did not end by itself within the bound.
inline int AsOrdinaryUser(const std::function<int()>& act,
                          std::chrono::milliseconds bound = kProgramRunBound) {
  const pid_t child = fork();
  if (child == 0) _exit(DropToOrdinaryUser() ? act() : kCouldNotDropRoot);
  if (child < 0) {
    ADD_FAILURE() << "could not fork a child to act as an ordinary user";
    return -1;
  }
  const int status = StatusWithin(child, bound);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vpl::test

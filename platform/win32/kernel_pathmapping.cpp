// The mapping between the system's Windows paths and the host's paths.

#include "platform/win32/PathMapping.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/FolderAliases.h"
#include "platform/win32/HostNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace vpl::platform {
namespace {

// The longest Windows path a folder keeps before its alias names it: half
// of MAX_PATH, leaving the other half for what the program puts below it.
constexpr size_t kLongestSpeltFolder = 130;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool Exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

std::string CurrentHostDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

// Whether the host name is the ANSI name without regard to case, spelt in
// full or, for a long name, by its alias.
bool NamesEntry(const std::string& hostName, std::string_view ansiName) {
  return Cp1252EqualIgnoringCase(HostNameToAnsi(hostName), ansiName) ||
         Cp1252EqualIgnoringCase(SystemNameOfHostName(hostName), ansiName);
}

// The entry of the host directory the ANSI name names, or empty: an alias
// a search of an earlier run answered names its entry before this run's
// searches have.
std::string FindIgnoringCase(const std::string& directory, std::string_view ansiName) {
  DIR* dir = opendir(directory.empty() ? "/" : directory.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    const std::string hostName = entry->d_name;
    if (!NamesEntry(hostName, ansiName)) continue;
    if (best.empty() || hostName < best) best = hostName;
  }
  closedir(dir);
  return best;
}

void DropLastComponent(std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  hostPath.erase(slash == std::string::npos ? 0 : slash);
}

// Whether the path starts with a root the host has; strips the drive.
bool StripRoot(std::string_view& path, bool& absolute) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return false;
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') return false;
    path.remove_prefix(2);
  }
  absolute = !path.empty() && IsSeparator(path[0]);
  return true;
}

// An absolute path that begins with an alias starts at its folder.
void StartAtAlias(std::string_view& path, std::string& host) {
  const std::string_view rest = path.substr(1);
  const std::string_view first = rest.substr(0, std::min(rest.find('\\'), rest.find('/')));
  std::string folder = HostFolderOfAlias(first);
  if (folder.empty()) return;
  host = std::move(folder);
  path = rest.substr(first.size());
}

// The ANSI names of the host path's components, a long one by its alias.
std::string Spelt(const std::string& hostPath) {
  std::string path;
  for (size_t start = 0; start < hostPath.size();) {
    const size_t slash = std::min(hostPath.find('/', start), hostPath.size());
    path += SystemNameOfHostName(hostPath.substr(start, slash - start));
    if (slash < hostPath.size()) path += '\\';
    start = slash + 1;
  }
  return path;
}

// The Windows path as it stands: from the alias of the deepest aliased
// folder that holds the path, else in full.
std::string SpeltFromAlias(const std::string& hostPath) {
  std::string alias;
  std::string rest;
  if (FindAliasedFolder(hostPath, alias, rest)) return "C:\\" + alias + Spelt(rest);
  const std::string path = "C:" + Spelt(hostPath);
  return path.size() == 2 ? path + '\\' : path;
}

// The folder a long path is named below: the path itself when it is a
// folder that stands, else the folder that holds (or would hold) it; no
// folder for one at the root.
std::string FolderToAlias(const std::string& hostPath) {
  struct stat info;
  const bool isFolder = stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  std::string folder = hostPath;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!isFolder) DropLastComponent(folder);
  return folder == "/" ? std::string() : folder;
}

// The host path of the components after `host`. Looking up, a component
// not there as written takes the entry whose name differs only in case;
// not looking up, each is taken as written.
std::string MapComponents(std::string host, std::string_view path, bool lookUp) {
  bool lookingUp = lookUp;
  while (!path.empty()) {
    const size_t end = std::min(path.find('\\'), path.find('/'));
    const std::string_view component = path.substr(0, end);
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      DropLastComponent(host);
      lookingUp = lookUp && (host.empty() || Exists(host));
      continue;
    }
    std::string name = HostNameOfAlias(component);
    if (name.empty()) name = AnsiNameToHost(component);
    if (lookingUp && !Exists(host + "/" + name)) {
      std::string found = FindIgnoringCase(host, component);
      lookingUp = !found.empty();
      if (lookingUp) name = std::move(found);
      // The search gave the alias of every long name the folder holds.
      if (!lookingUp && !HostNameOfAlias(component).empty()) name = HostNameOfAlias(component);
    }
    host += "/" + name;
  }
  return host.empty() ? std::string("/") : host;
}

}  // namespace

// A path that is there as written, as nearly every path is, takes one
// look-up rather than one for each of its folders: the fill tool looks up
// every picture of the child's folder each time it is chosen.
std::string ToHostPath(const char* windowsPath) {
  if (windowsPath == nullptr || *windowsPath == '\0') return {};
  std::string_view path(windowsPath);
  bool absolute = false;
  if (!StripRoot(path, absolute)) return {};
  // Built without its leading slash's final form: "" stands for the root.
  std::string host = absolute ? std::string() : CurrentHostDirectory();
  if (absolute) StartAtAlias(path, host);
  if (host == "/") host.clear();
  std::string asWritten = MapComponents(host, path, false);
  if (Exists(asWritten)) return asWritten;
  return MapComponents(std::move(host), path, true);
}

std::string ToWindowsPath(const std::string& hostPath) {
  const std::string path = SpeltFromAlias(hostPath);
  if (path.size() <= kLongestSpeltFolder) return path;
  const std::string folder = FolderToAlias(hostPath);
  if (folder.empty() || SpeltFromAlias(folder).size() <= kLongestSpeltFolder) return path;
  return "C:\\" + AliasOfHostFolder(folder) + Spelt(hostPath.substr(folder.size()));
}

}  // namespace vpl::platform

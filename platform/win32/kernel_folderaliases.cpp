// The aliases of long host folders and names, kept for the process's life.

#include "platform/win32/FolderAliases.h"

#include "platform/win32/CodePage.h"
#include "platform/win32/HostNames.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace vpl::platform {
namespace {

constexpr char kAliasMark[] = "\x81~";
constexpr char kEscape = '\x81';
constexpr size_t kDigits = 13;  // 36^13 > 2^64
constexpr size_t kAliasLength = sizeof kAliasMark - 1 + kDigits;
constexpr char kDigitText[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr uint64_t kDigestBasis = 0xcbf29ce484222325;
constexpr uint64_t kDigestPrime = 0x100000001b3;
// The longest extension, with its dot, that an alias of a name keeps
// (".kept 100" among them).
constexpr size_t kLongestKeptExtension = 10;

// The aliases of one kind both ways; an alias is found in either case.
struct AliasPairs {
  std::map<std::string, std::string> mHostOfAlias;
  std::map<std::string, std::string> mAliasOfHost;
};

struct AliasTable {
  std::mutex mLock;
  AliasPairs mFolders;  // guarded by mLock
  AliasPairs mNames;    // guarded by mLock
};

// Never destroyed: a thread still at work as the process ends may map a path.
AliasTable& Aliases() {
  static AliasTable* table = new AliasTable;
  return *table;
}

// The alias of the host text's digest; a second try (two texts of one
// digest) takes the digest of the text and the try's number.
std::string AliasFor(const std::string& hostText, uint64_t attempt) {
  uint64_t digest = kDigestBasis;
  for (const char c : hostText) digest = (digest ^ static_cast<unsigned char>(c)) * kDigestPrime;
  for (; attempt > 0; attempt >>= 8) digest = (digest ^ (attempt & 0xFF)) * kDigestPrime;
  std::string alias(kAliasMark);
  alias.resize(alias.size() + kDigits);
  for (size_t k = alias.size(); k-- > sizeof kAliasMark - 1; digest /= 36)
    alias[k] = kDigitText[digest % 36];
  return alias;
}

std::string InUpperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(Cp1252ToUpper(static_cast<unsigned char>(c)));
  return upper;
}

// The alias of the host text, given once.
std::string GiveAlias(AliasPairs& pairs, const std::string& hostText) {
  const auto known = pairs.mAliasOfHost.find(hostText);
  if (known != pairs.mAliasOfHost.end()) return known->second;
  for (uint64_t attempt = 0;; ++attempt) {
    std::string alias = AliasFor(hostText, attempt);
    if (pairs.mHostOfAlias.emplace(alias, hostText).second) {
      pairs.mAliasOfHost.emplace(hostText, alias);
      return alias;
    }
  }
}

std::string HostOfAlias(AliasPairs AliasTable::*kind, std::string_view alias) {
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  const auto found = (table.*kind).mHostOfAlias.find(InUpperCase(alias));
  return found != (table.*kind).mHostOfAlias.end() ? found->second : std::string();
}

// Where the extension a name's alias keeps begins: its dot, where the
// extension is short and has no escape, else the name's end.
size_t KeptExtensionStart(const std::string& hostName) {
  const size_t dot = hostName.rfind('.');
  if (dot == std::string::npos || dot == 0) return hostName.size();
  const std::string extension = HostNameToAnsi(std::string_view(hostName).substr(dot));
  const bool kept =
      extension.size() <= kLongestKeptExtension && extension.find(kEscape) == std::string::npos;
  return kept ? dot : hostName.size();
}

}  // namespace

std::string AliasOfHostFolder(const std::string& hostFolder) {
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  return GiveAlias(table.mFolders, hostFolder);
}

std::string HostFolderOfAlias(std::string_view name) {
  return name.starts_with(kAliasMark) ? HostOfAlias(&AliasTable::mFolders, name) : std::string();
}

bool FindAliasedFolder(const std::string& hostPath, std::string& alias, std::string& rest) {
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  const std::map<std::string, std::string>& aliasOfFolder = table.mFolders.mAliasOfHost;
  for (size_t end = hostPath.size(); end != std::string::npos && end > 0;
       end = hostPath.rfind('/', end - 1)) {
    const auto found = aliasOfFolder.find(hostPath.substr(0, end));
    if (found == aliasOfFolder.end()) continue;
    alias = found->second;
    rest = hostPath.substr(end);
    return true;
  }
  return false;
}

// The alias is of the name's stem alone, so that a name the program makes
// by adding an extension to an alias ("<alias>.kept 1") is listed under
// that very name.
std::string SystemNameOfHostName(const std::string& hostName) {
  const size_t cut = KeptExtensionStart(hostName);
  const std::string stem = hostName.substr(0, cut);
  const std::string ansiStem = HostNameToAnsi(stem);
  const std::string extension = HostNameToAnsi(std::string_view(hostName).substr(cut));
  if (ansiStem.size() <= kLongestSpeltName || ansiStem.find(kEscape) == std::string::npos)
    return ansiStem + extension;
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  return GiveAlias(table.mNames, stem) + extension;
}

std::string HostNameOfAlias(std::string_view name) {
  if (!name.starts_with(kAliasMark) || name.size() < kAliasLength) return {};
  const std::string stem = HostOfAlias(&AliasTable::mNames, name.substr(0, kAliasLength));
  return stem.empty() ? stem : stem + AnsiNameToHost(name.substr(kAliasLength));
}

}  // namespace vpl::platform

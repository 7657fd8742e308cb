// The aliases of long host folders, kept for the process's life.

#include "platform/win32/FolderAliases.h"

#include "platform/win32/CodePage.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace vpl::platform {
namespace {

constexpr char kAliasMark[] = "\x81~";
constexpr size_t kDigits = 13;  // 36^13 > 2^64
constexpr char kDigitText[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr uint64_t kDigestBasis = 0xcbf29ce484222325;
constexpr uint64_t kDigestPrime = 0x100000001b3;

struct AliasTable {
  std::mutex mLock;
  std::map<std::string, std::string> mFolderOfAlias;  // guarded by mLock
  std::map<std::string, std::string> mAliasOfFolder;  // guarded by mLock
};

// Never destroyed: a thread still at work as the process ends may map a path.
AliasTable& Aliases() {
  static AliasTable* table = new AliasTable;
  return *table;
}

// The alias of the folder's digest; a second try (two folders of one
// digest) takes the digest of the folder and the try's number.
std::string AliasFor(const std::string& hostFolder, uint64_t attempt) {
  uint64_t digest = kDigestBasis;
  for (const char c : hostFolder) digest = (digest ^ static_cast<unsigned char>(c)) * kDigestPrime;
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

}  // namespace

std::string AliasOfHostFolder(const std::string& hostFolder) {
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  const auto known = table.mAliasOfFolder.find(hostFolder);
  if (known != table.mAliasOfFolder.end()) return known->second;
  for (uint64_t attempt = 0;; ++attempt) {
    std::string alias = AliasFor(hostFolder, attempt);
    if (table.mFolderOfAlias.emplace(alias, hostFolder).second) {
      table.mAliasOfFolder.emplace(hostFolder, alias);
      return alias;
    }
  }
}

std::string HostFolderOfAlias(std::string_view name) {
  if (!name.starts_with(kAliasMark)) return {};
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  const auto found = table.mFolderOfAlias.find(InUpperCase(name));
  return found != table.mFolderOfAlias.end() ? found->second : std::string();
}

bool FindAliasedFolder(const std::string& hostPath, std::string& alias, std::string& rest) {
  AliasTable& table = Aliases();
  const std::lock_guard guard(table.mLock);
  for (size_t end = hostPath.size(); end != std::string::npos && end > 0;
       end = hostPath.rfind('/', end - 1)) {
    const auto found = table.mAliasOfFolder.find(hostPath.substr(0, end));
    if (found == table.mAliasOfFolder.end()) continue;
    alias = found->second;
    rest = hostPath.substr(end);
    return true;
  }
  return false;
}

}  // namespace vpl::platform

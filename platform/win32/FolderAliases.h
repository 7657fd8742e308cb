#pragma once
// Internal to the platform layer: short names for long host folders and
// names. The system builds its paths in buffers of MAX_PATH bytes, and a
// folder's Windows path grows five bytes for every character 1252 lacks,
// so a folder whose Windows path would take more than half of MAX_PATH is
// named by an alias right under C:\ instead, whatever its script and its
// depth, and the names the program puts below it keep the other half.
//
// An alias is the escape byte 0x81, a tilde, and thirteen base-36 digits
// of a 64-bit FNV-1a digest of the host folder: the same folder has the
// same alias in every process (two copies of the program name one folder
// alike), and no host name has an ANSI form that begins so (an escape
// byte there always begins four digits). It holds no separator, dot or
// wildcard and is read in either case. An alias names its folder only in
// the process that gave it, which is where the system's paths live.
//
// A single name whose ANSI form holds escapes and passes kLongestSpeltName
// bytes before its extension (a folder a family named in 46 Cyrillic
// letters would fill MAX_PATH alone) is named by an alias of the same form
// from a digest of the host name's stem, then its extension where that is
// short and 1252 spells it, so that "*.jpg" and the program's own checks
// of the kind of file still hold, and a name the program makes by adding
// to one it was given ("<alias>.kept 1") is listed as it made it. It is
// the name's only ANSI spelling: searches answer it and Windows paths are
// spelt with it, in every process alike, so that a name the program stores
// in a file still names its file at the next start.

#include <cstddef>
#include <string>
#include <string_view>

namespace vpl::platform {

// The longest ANSI name with escapes that is spelt as it is.
constexpr size_t kLongestSpeltName = 64;

// The alias of the absolute host folder (no trailing slash), which the
// process keeps from then on.
std::string AliasOfHostFolder(const std::string& hostFolder);

// The host folder the alias names; empty when the name is no alias this
// process gave.
std::string HostFolderOfAlias(std::string_view name);

// The alias of the deepest aliased folder that holds the host path or is
// it, and the rest of the path below it (empty, or from its slash); false
// when no aliased folder holds it.
bool FindAliasedFolder(const std::string& hostPath, std::string& alias, std::string& rest);

// The ANSI name of a host name: its own ANSI form, or the alias of a long
// one, which the process keeps from then on.
std::string SystemNameOfHostName(const std::string& hostName);

// The host name of a name that begins with the alias of a stem: the stem,
// then the rest of the name in its host form; empty when the name begins
// with no alias this process gave.
std::string HostNameOfAlias(std::string_view name);

}  // namespace vpl::platform

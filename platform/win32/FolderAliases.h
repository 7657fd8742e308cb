#pragma once
// Internal to the platform layer: short names for long host folders. The
// system builds its paths in buffers of MAX_PATH bytes, and a folder's
// Windows path grows five bytes for every character 1252 lacks, so a
// folder whose Windows path would take more than half of MAX_PATH is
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

#include <string>
#include <string_view>

namespace vpl::platform {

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

}  // namespace vpl::platform

#pragma once
// Internal to the platform layer: the names of the host's files in the
// system's ANSI code page, and back, losing none. A character 1252 has is
// its byte, as in every text. Any other (and a byte that is not UTF-8, and
// the two bytes that would be read otherwise: a backslash, which separates
// Windows names, and the escape byte itself) becomes an escape: the byte
// 0x81, which 1252 leaves undefined, then four base-36 digits that name the
// character, or U+DC00 plus the byte for a byte that is not UTF-8. The
// escape holds no separator, dot or wildcard, survives any case mapping
// (its digits are read in either case) and sorts by character; a program
// that keeps the ANSI name opens, lists, saves and moves the host's file.

#include <cstddef>
#include <string>
#include <string_view>

namespace vpl::platform {

// The ANSI form of a host name or path (slashes stay as they are).
std::string HostNameToAnsi(std::string_view hostName);
// The host form of an ANSI name. An escape byte that begins no escape of
// HostNameToAnsi's stands for itself, as any other byte does.
std::string AnsiNameToHost(std::string_view ansiName);
// The bytes of the first character of an ANSI name: an escape's five, or
// one (none for an empty name).
size_t AnsiCharacterLength(std::string_view ansiName);

}  // namespace vpl::platform

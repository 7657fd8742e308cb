#pragma once
// Where the user's folders (Library, Textures, Exports) and the log live:
// the program's folder when a file can be made there, else the user's own
// data folder, so that a program installed read-only still keeps its work.

#include "foundation/uu/UUDirectory.h"
#include "platform/win32/kernel.h"

#include <string>

// The string-table id of the Library's name.
constexpr UINT kVPLLibraryString = 102;

// False when neither folder can be had.
bool VPLGetUserFoldersBase(UUDirectory& directory);
// The folder a start that cannot have either names: the user's own data
// folder, whether or not it stands, or the program's where the user has
// none.
std::string VPLUserFoldersBaseWanted();

// The folder the program's settings are kept in, whether or not it
// stands; empty where the user has no home to hold it.
std::string VPLSettingsFolderWanted();

// What keeps the folder wanted from being had: the folder itself where
// something stands under its name, else the nearest folder above it that
// stands, which would not take it; the path given when none does below
// the root. A path too long for the computer (the error given) is named
// itself.
std::string VPLFolderThatRefuses(const std::string& wanted, DWORD error);

// The path as this machine names it, every character as the file system
// holds it, for the lines written to standard error and the log; the path
// as it stands when it has no such name.
std::string VPLHostPathText(const char* path);
// The same path in the program's code page, for the boxes, which show
// every character of it again.
std::string VPLHostPathName(const char* path);

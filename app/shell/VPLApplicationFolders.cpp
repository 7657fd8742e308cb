// The application's user folders and its log.

#include "app/objects/VPLPreferences.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLExportWorkFiles.h"
#include "app/shell/VPLLibraryLock.h"
#include "app/shell/VPLLibrarySketches.h"
#include "app/shell/VPLShellAlert.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "app/shell/VPLTextureCollectionFromFile.h"
#include "app/shell/VPLUserFolders.h"
#include "foundation/af/AFError.h"
#include "foundation/uu/UUFileSystem.h"
#include "mm/stage/MMStageWindow.h"
#include "platform/directx/SoundLibraryLog.h"
#include "platform/win32/kernel.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT kTexturesString = 103;
constexpr UINT kExportsString = 104;
constexpr UINT kNoDiskSpaceMessage = 111;
constexpr int32_t kNameCapacity = 260;

// The sound library's complaints (a machine without a sound card) belong
// in the log, not on the terminal of whoever started the program.
void WriteSoundLibraryLine(const char* line) {
  if (VPLCurrentApplication != nullptr) VPLCurrentApplication->WriteLogLine(line);
}

}  // namespace

bool VPLApplication::WriteLogLine(const char* text) {
  std::lock_guard<std::mutex> guard(mLogLock);
  return mLog.WriteLine(text);
}

// The folder's name in the user folders base: the one that stands there,
// else one made. When neither can be had, what refused it and the
// system's reason are said: what stands under the name, or else the base
// that would not take the new folder.
bool VPLApplication::FindOrMakeFolder(UINT nameId, UUDirectory& folder) {
  char name[kNameCapacity];
  if (LoadStringA(nullptr, nameId, name, kNameCapacity) <= 0) return true;
  if (UUGetSubdirectory(mUserFoldersBase, name, folder) ||
      UUCreateDirectory(mUserFoldersBase, name, folder)) {
    return true;
  }
  const DWORD error = GetLastError();
  char path[kUUPathCapacity];
  if (error != ERROR_ALREADY_EXISTS) {
    SayFolderRefused(mUserFoldersBase.Text(), error);
  } else {
    SayFolderRefused(UUMakeFilePath(path, mUserFoldersBase, name) ? path : name, error);
  }
  return false;
}

// The folder that holds the user's folders and the log, which opens
// first, so that whatever else keeps the start back is written there too.
bool VPLApplication::OpenUserFoldersBase() {
  if (!VPLGetUserFoldersBase(mUserFoldersBase)) {
    const DWORD error = GetLastError();
    SayFolderRefused(VPLFolderThatRefuses(VPLUserFoldersBaseWanted(), error).c_str(), error);
    return ShowWhyItCannotRun();
  }
  OpenLog();
  vpl::platform::SetSoundLibraryLog(&WriteSoundLibraryLine);
  return true;
}

// Only the Library, and the folder that holds it, are needed to draw: one
// that cannot be had ends the start. Without Textures the child paints with the plain paints;
// without Exports an export ends in the creation screen's notice.
bool VPLApplication::SetUpUserFolders() {
  UUDirectory library;
  if (!FindOrMakeFolder(kVPLLibraryString, library) || !HoldLibrary(library) ||
      !OpenLibrary(library)) {
    return ShowWhyItCannotRun();
  }
  UUDirectory textures;
  if (FindOrMakeFolder(kTexturesString, textures)) LoadUserTextures(textures);
  if (FindOrMakeFolder(kExportsString, mExportsFolder)) ClearExportWorkFiles();
  return true;
}

// What an export of an earlier run left when it was cut short goes: the
// Library held, the folder is this run's. One that stays, or that may stay
// unseen, is no reason to stop, but whoever looks after the machine finds
// it in the log.
void VPLApplication::ClearExportWorkFiles() {
  for (const VPLExportWorkFiles::Kept& kept : VPLExportWorkFiles::ClearAtTheStart(mExportsFolder)) {
    const std::string line =
        "The work file \"" + VPLHostPathText(kept.mPath.c_str()) + "\" of an export cannot be " +
        (kept.mSeen ? "removed: " : "looked for: ") + AFFormatSystemError(kept.mError);
    WriteLogLine(line.c_str());
  }
}

// A Library the start made, or found where it found none at its
// beginning, reached meanwhile by a copy that came another way (a link or
// a second mount), is that copy's: this start says it is in use.
bool VPLApplication::HoldLibrary(const UUDirectory& library) {
  if (VPLLibraryLock::HoldTheLibrary(library)) return true;
  SayFolderRefused(library.Text(), ERROR_SHARING_VIOLATION);
  return false;
}

// A log that cannot be written is no reason to stop, but whoever looks for
// it is told once, on standard error, where it should be and why it is not.
void VPLApplication::OpenLog() {
  if (mLog.Open(mUserFoldersBase)) return;
  const DWORD error = GetLastError();
  std::fprintf(stderr, "The log cannot be written in \"%s\": %s\n",
               VPLHostPathText(mUserFoldersBase.Text()).c_str(), AFFormatSystemError(error));
}

// The library opens on the sketchbook the child used last, or on the one
// that took its work when the child may no longer write in it; settings
// that name no book the library holds open the first one. Its current
// sketch holds the child's work until a save stores it elsewhere. Every
// book the start did not open, whichever it tried, is named once it has
// chosen.
bool VPLApplication::OpenLibrary(const UUDirectory& folder) {
  mLibrary = std::make_unique<VPLSketchbookLibrary>(folder);
  const bool loaded = mLibrary->Load(true);
  const DWORD error = GetLastError();
  if (loaded) mLibrary->SelectSketchbookToStart();
  for (const VPLSketchbookLibrary::PassedOver& book : mLibrary->GetBooksPassedOver())
    SayFolderRefused(book.mPath.c_str(), book.mError);
  if (!loaded) {
    SayFolderRefused(folder.Text(), error);
    return false;
  }
  VPLNoteSketchOfTheWork(VPLLibrarySketches(*mLibrary).GetCurrentSketchName());
  return true;
}

// A folder that cannot be listed leaves the child the plain paints.
void VPLApplication::LoadUserTextures(const UUDirectory& folder) {
  if (mUserTextures != nullptr && !mUserTextures->Load(folder))
    SayFolderRefused(folder.Text(), GetLastError());
}

// The folder and the system's reason, on standard error and in the log,
// for whoever looks after the machine; the last one is kept for the box
// of a start that cannot go on.
void VPLApplication::SayFolderRefused(const char* path, DWORD error) {
  SayRefused(VPLHostPathText(path), VPLHostPathName(path), error);
}

void VPLApplication::SayRefused(const std::string& folderText, const std::string& folderName,
                                DWORD error) {
  mRefusedFolder = folderText;
  mRefusedFolderName = folderName;
  mRefusedError = error;
  const std::string line =
      "The folder \"" + mRefusedFolder + "\" cannot be used: " + AFFormatSystemError(error);
  std::fprintf(stderr, "%s\n", line.c_str());
  WriteLogLine(line.c_str());
}

// A child must not see the program vanish without a word, and whoever
// reads the box must be sent to what stands in the way: the folder, or a
// full disk only when the system said the disk is full.
bool VPLApplication::ShowWhyItCannotRun() {
  const HWND owner = mMainWindow != nullptr ? mMainWindow->GetHandle() : nullptr;
  if (mRefusedError == ERROR_DISK_FULL) {
    VPLShowStringAlert(kNoDiskSpaceMessage, owner);
    return false;
  }
  const std::string text = "The folder \"" + mRefusedFolderName +
                           "\" cannot be read or written, so the program cannot run.\n"
                           "The system says: " +
                           AFFormatSystemError(mRefusedError);
  VPLShowTextAlert(text.c_str(), owner);
  return false;
}

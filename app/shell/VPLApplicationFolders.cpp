// The application's user folders and its log.

#include "app/objects/VPLPreferences.h"
#include "app/shell/VPLApplication.h"
#include "app/shell/VPLShellAlert.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "app/shell/VPLTextureCollectionFromFile.h"
#include "app/shell/VPLUserFolders.h"
#include "foundation/uu/UUFileSystem.h"
#include "mm/stage/MMStageWindow.h"
#include "platform/directx/SoundLibraryLog.h"

namespace {

constexpr UINT kLibraryString = 102;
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

bool VPLApplication::FindOrMakeFolder(UINT nameId, UUDirectory& folder) {
  char name[kNameCapacity];
  if (LoadStringA(nullptr, nameId, name, kNameCapacity) <= 0) return true;
  if (UUGetSubdirectory(mUserFoldersBase, name, folder) ||
      UUCreateDirectory(mUserFoldersBase, name, folder)) {
    return true;
  }
  return ShowNoDiskSpace();
}

// Every folder the program cannot do without ends the start with message
// 111: a child must not see the program vanish without a word.
bool VPLApplication::SetUpUserFolders() {
  if (!VPLGetUserFoldersBase(mUserFoldersBase)) {
    VPLShowStringAlert(kNoDiskSpaceMessage, nullptr);
    return false;
  }
  mLog.Open(mUserFoldersBase);
  vpl::platform::SetSoundLibraryLog(&WriteSoundLibraryLine);
  UUDirectory library;
  UUDirectory textures;
  return FindOrMakeFolder(kLibraryString, library) && OpenLibrary(library) &&
         FindOrMakeFolder(kTexturesString, textures) && LoadUserTextures(textures) &&
         FindOrMakeFolder(kExportsString, mExportsFolder);
}

// The library opens on the sketchbook the child used last; a number the
// library no longer holds opens the first one.
bool VPLApplication::OpenLibrary(const UUDirectory& folder) {
  mLibrary = std::make_unique<VPLSketchbookLibrary>(folder);
  if (!mLibrary->Load(true)) return ShowNoDiskSpace();
  int32_t number = 0;
  if (mPreferences != nullptr) mPreferences->GetSketchbookNumber(number);
  if (number < 0 || number >= mLibrary->GetSketchbookCount()) number = 0;
  mLibrary->SelectSketchbookAt(number);
  return true;
}

bool VPLApplication::LoadUserTextures(const UUDirectory& folder) {
  return mUserTextures == nullptr || mUserTextures->Load(folder) || ShowNoDiskSpace();
}

bool VPLApplication::ShowNoDiskSpace() {
  VPLShowStringAlert(kNoDiskSpaceMessage,
                     mMainWindow != nullptr ? mMainWindow->GetHandle() : nullptr);
  return false;
}

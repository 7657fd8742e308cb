#pragma once
// The program's application object: it opens the data files, makes the
// main window, the preferences, the user's folders with the log and the
// sketchbook library, the texture collections and the stage, runs the main
// thread's message loop and closes it all again. Every part of the program
// reaches the log, the library and the exports folder through it.

#include "app/shell/VPLLogFile.h"
#include "foundation/af/AFApplication.h"
#include "foundation/uu/UUDirectory.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class MMStageWindow;
class RU3DTextureCollectionFromCreditsScript;
class RU3DTextureCollectionFromString;
class VPLPreferences;
class VPLLibrarySketches;
class VPLSketchbookLibrary;
class VPLStage;
class VPLTextureCollectionFromFile;
class VPLTextureCollectionFromSketchHandle;

class VPLApplication : public AFApplication {
 public:
  // The flags are the framework's; -1 takes its defaults.
  VPLApplication(ALAllocator* allocator, int32_t flags);
  ~VPLApplication() override;

  void Quit() override;
  bool Initialize() override;
  void Terminate() override;
  bool OpenDefault() override;
  // The program opens no documents: its arguments are options.
  bool OpenDocument(const UUDirectory& directory, const char* fileName) override;
  void CloseAllWindows() override;
  void RunMessageLoop() override;

  // Writes the text and CR LF to the log; each part only after the one
  // before it was written. From the stage thread as well.
  bool WriteLogLine(const char* text);
  // The folder of the user's folders, and the log in it; false (after a
  // box that names the folder that refuses it) when it cannot be had.
  bool OpenUserFoldersBase();
  // The Library, Textures and Exports folders; false (after a box that
  // names the folder, or message 111 for a full disk) when the Library
  // cannot be had, and the program cannot run.
  bool SetUpUserFolders();

  VPLStage* GetStage() const { return mStage; }
  VPLSketchbookLibrary* GetSketchbookLibrary() const { return mLibrary.get(); }
  VPLPreferences* GetPreferences() const { return mPreferences.get(); }
  // The sketches' thumbnails as textures (collection 4).
  VPLTextureCollectionFromSketchHandle* GetSketchTextures() const { return mSketchTextures.get(); }
  MMStageWindow* GetMainWindow() const { return mMainWindow; }
  const UUDirectory& GetExportsFolder() const { return mExportsFolder; }
  const UUDirectory& GetUserFoldersBase() const { return mUserFoldersBase; }

 private:
  bool FindOrMakeFolder(UINT nameId, UUDirectory& folder);
  void ClearExportWorkFiles();
  bool HoldLibrary(const UUDirectory& library);
  bool OpenPreferences();
  bool OpenLibrary(const UUDirectory& folder);
  void LoadUserTextures(const UUDirectory& folder);
  void OpenLog();
  void SayFolderRefused(const char* path, DWORD error);
  void SayRefused(const std::string& folderText, const std::string& folderName, DWORD error);
  void FillServices();
  void EmptyServices();
  bool ShowWhyItCannotRun();
  void TakeMessages();
  void KeepClosingWhileTheSessionEnds();

  std::atomic<bool> mQuit{false};
  UINT_PTR mCloseTimer = 0;
  VPLStage* mStage = nullptr;
  std::unique_ptr<VPLPreferences> mPreferences;
  std::unique_ptr<VPLSketchbookLibrary> mLibrary;
  // The creation area's way into the library's current sketch.
  std::unique_ptr<VPLLibrarySketches> mLibrarySketches;
  std::unique_ptr<RU3DTextureCollectionFromString> mTextTextures;
  std::unique_ptr<RU3DTextureCollectionFromCreditsScript> mCreditsTextures;
  std::unique_ptr<VPLTextureCollectionFromSketchHandle> mSketchTextures;
  std::unique_ptr<VPLTextureCollectionFromFile> mUserTextures;
  int32_t mSoundSetIndex = 0;
  UUDirectory mUserFoldersBase;
  UUDirectory mExportsFolder;
  // The last folder said to be refused, as the lines and the box name it,
  // and the system's reason.
  std::string mRefusedFolder;
  std::string mRefusedFolderName;
  DWORD mRefusedError = ERROR_SUCCESS;
  MMStageWindow* mMainWindow = nullptr;
  // The stage's thread and the sound library's write lines too.
  std::mutex mLogLock;
  VPLLogFile mLog;
};

// The program's one application object; null outside its life.
extern VPLApplication* VPLCurrentApplication;

// A termination request (a logout, a shutdown, Ctrl+C) closes the window as
// the child's close does; from then on for the rest of the process nobody
// is there to answer a question, so the screens keep the work without
// asking and let the window close at once. From any thread.
void VPLEndSession();
bool VPLSessionEnding();
// A save at the session's end that could not store the child's work names
// the sketch file it was for (empty when there was none); the program's
// end then says so and fails. From any thread.
void VPLNoteSessionSaveFailed(const std::string& sketchName);
// The sketch a save at the session's end could not store; nothing when
// every such save stored the work.
std::optional<std::string> VPLSessionSaveFailure();
// Work its own sketch could not take (empty when there was none) was kept
// in another: the log says so. From the program's own threads.
void VPLNoteWorkKeptElsewhere(const std::string& refused, const std::string& kept);
// Work its own book refused went to the sketch `kept`, in the Library's
// book `number`, whose folder is named `book`: that book becomes the one
// used last, which the next start opens, and the end names the sketch.
// Every save that keeps work so comes here. From any thread.
void VPLKeepSketchbookForTheNextStart(int32_t number, const std::string& book,
                                      const std::string& kept);
// The sketch a save of the run last kept the work in, in place of its own;
// empty when none.
std::string VPLWorkKeptElsewhere();
// The sketch file that holds the child's work on disk: the current sketch
// once the start opened the Library, then the one the creation area read,
// or the one a save of the run stored the work in last (its own, or
// another book's when its own refused it), which every end that says the
// work was saved names. Empty before the start opened the Library: an end
// then has no work to speak of. From any thread.
void VPLNoteSketchOfTheWork(const std::string& sketch);
std::string VPLSketchOfTheWork();
void VPLResetSessionEndingForTest();

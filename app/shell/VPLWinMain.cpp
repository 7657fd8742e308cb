#include "app/shell/VPLWinMain.h"

#include "app/shell/VPLApplication.h"
#include "app/shell/VPLLibraryLock.h"
#include "app/shell/VPLLogFile.h"
#include "app/shell/VPLMovieModule.h"
#include "app/shell/VPLPoolSize.h"
#include "app/shell/VPLProgramValues.h"
#include "app/shell/VPLShellAlert.h"
#include "app/shell/VPLUserFolders.h"
#include "app/shell/VPLWorkAtTheEnd.h"
#include "foundation/af/AFMemoryPool.h"
#include "foundation/al/ALAllocator.h"
#include "foundation/uu/UUDirectory.h"
#include "foundation/uu/UUDisplayMode.h"
#include "platform/win32/ProgramStart.h"
#include "platform/win32/user.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr char kSemaphoreName[] = "VPL3DSemaphore";
constexpr uint64_t kMinimumMemory = 0x2A00000;
constexpr uint64_t kMinimumDiskSpace = 5000000;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
constexpr int32_t kScreenBits = 16;
constexpr UINT kScreenMessage = 109;
constexpr UINT kNoDiskSpaceMessage = 111;
constexpr int kEnded = 0;
constexpr int kFailed = 1;

// Closes the semaphore on every way out, so that a start that stopped
// early never keeps the next one from running.
struct HandleCloser {
  void operator()(void* handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// A termination request closes the window as the child's close would.
BOOL EndOnRequest(DWORD) {
  VPLEndSession();
  return TRUE;
}

void ReadOpenGLFirst(const char* commandLine, int showCommand) {
  if (showCommand == 0 || commandLine == nullptr) return;
  if (commandLine[0] == 'o' || commandLine[0] == 'O') VPLOpenGLFirst = 1;
}

bool HasEnoughMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return uint64_t{status.dwAvailPageFile} + status.dwAvailPhys >= kMinimumMemory;
}

// A query that fails passes: the space cannot be known, so it is not held
// against the start.
bool HasEnoughDiskSpace() {
  UUDirectory folder;
  DWORD sectorsPerCluster = 0;
  DWORD bytesPerSector = 0;
  DWORD freeClusters = 0;
  DWORD totalClusters = 0;
  if (!VPLGetUserFoldersBase(folder) ||
      !GetDiskFreeSpaceA(folder.Text(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                         &totalClusters)) {
    return true;
  }
  return uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters >= kMinimumDiskSpace;
}

// A start's failure begins its log anew; a run's end is added to the
// running program's log, or to the log as it stands when there is none.
void WriteToLog(const char* text, bool anew) {
  if (!anew && VPLCurrentApplication != nullptr && VPLCurrentApplication->WriteLogLine(text))
    return;
  UUDirectory folder;
  VPLLogFile log;
  if (!VPLGetUserFoldersBase(folder)) return;
  if (anew ? log.Open(folder) : log.OpenToAdd(folder)) log.WriteLine(text);
}

void AddToTheLog(const char* text) { WriteToLog(text, false); }

void SayOfTheEnd(const std::string& word) {
  const std::string text = "The session ended, and the work " + word;
  std::fprintf(stderr, "%s\n", text.c_str());
  AddToTheLog(text.c_str());
}

// A session's end keeps the child's work without asking. What no save of
// the run stored (the creation screen's save failed, or another screen was
// up) is written from the copy held after the last change. Work that could
// not be stored is said, with where it was to go, and the run fails:
// status 0 means the work is on disk. Work its own book could not take
// went to a new book, which is said. It is the process's one end: a grace
// that runs out meanwhile neither saves beside it nor says a second line,
// nor turns its status into another.
bool KeptTheWorkAtTheEnd() {
  if (!VPLSessionEnding()) return true;
  const std::optional<std::string> lost = VPLWorkAtTheEnd::SketchLostAtTheSessionEnd();
  if (lost) {
    SayOfTheEnd("could not be saved" + (lost->empty() ? "" : " to \"" + *lost + '"'));
    return false;
  }
  const std::string kept = VPLWorkAtTheEnd::SketchKeptElsewhereAtTheSessionEnd();
  if (!kept.empty()) SayOfTheEnd("was saved to \"" + kept + '"');
  return true;
}

// A program that cannot open its display must not run on unseen, holding
// the Library: the reason goes to the person and to this start's log, and
// the start fails. Every thread of the program that touches X comes after
// this step; the console's request thread, started before it, touches none.
bool OpensItsDisplay() {
  std::string failure;
  vpl::platform::ReportTo(AddToTheLog);
  vpl::platform::SaveWithoutTheDisplay(VPLWorkAtTheEnd::SaveWithoutTheDisplay);
  vpl::platform::WatchTheServerUntilTheStartIsOver();
  if (vpl::platform::StartDisplayOnMainThread(failure)) return true;
  VPLShowTextAlert(failure.c_str(), nullptr);
  WriteToLog(failure.c_str(), true);
  return false;
}

// True when the run ended as the person (or the session) asked.
bool RunOnScreen(VPLApplication& application) {
  const UUDisplayMode mode(UUPoint{kScreenWidth, kScreenHeight}, kScreenBits, true);
  if (!mode.Apply()) {
    VPLShowStringAlert(kScreenMessage, nullptr);
    return false;
  }
  const bool ran = application.Run() && !application.HasFailed();
  UUDisplayMode::Restore();
  return ran;
}

int RunWithPool() {
  AFMemoryPool pool(kVPLPoolSize);
  if (pool.GetHeap() == nullptr) {
    VPLShowStringAlert(kVPLOutOfMemoryMessage, nullptr);
    return kFailed;
  }
  ALSetOutOfMemoryHandler(VPLOutOfMemoryHandler);
  bool ran = false;
  {
    std::unique_ptr<VPLApplication> application(new (&pool) VPLApplication(&pool, -1));
    VPLMovieModule movies;
    VPLQuickTimeStarted = movies.Start() ? 1 : 0;
    ran = RunOnScreen(*application);
    movies.Stop();
  }
  ALSetOutOfMemoryHandler(nullptr);
  return ran ? kEnded : kFailed;
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showCommand) {
  const OwnedHandle semaphore(CreateSemaphoreA(nullptr, 0, 1, kSemaphoreName));
  if (GetLastError() == ERROR_ALREADY_EXISTS) return kEnded;
  VPLLibraryLock libraryLock;
  if (!libraryLock.Take()) return kEnded;
  SetConsoleCtrlHandler(EndOnRequest, TRUE);
  ReadOpenGLFirst(commandLine, showCommand);
  if (!HasEnoughMemory()) {
    VPLShowStringAlert(kVPLOutOfMemoryMessage, nullptr);
    return kFailed;
  }
  if (!HasEnoughDiskSpace()) {
    VPLShowStringAlert(kNoDiskSpaceMessage, nullptr);
    return kFailed;
  }
  if (!OpensItsDisplay()) return kFailed;
  const int result = RunWithPool();
  // A run that ended before its first frame showed ends its start too.
  vpl::platform::TheStartIsOver();
  SetConsoleCtrlHandler(EndOnRequest, FALSE);
  vpl::platform::BeginTheProgramsEnd();
  const int status = KeptTheWorkAtTheEnd() ? result : kFailed;
  vpl::platform::TheProgramsEndIsSaid(status);
  return status;
}

void VPLOutOfMemoryHandler() { VPLShowStringAlert(kVPLOutOfMemoryMessage, nullptr); }

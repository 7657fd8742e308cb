// The program itself, started as a process from a folder of the test's own
// (a copy of the program beside the build's data files): a second copy
// ends silently, also on the same Library from another runtime folder,
// whatever the data folder's mode at each start and however its data
// folder reaches that Library, and a lock file that cannot be opened keeps
// no start back; a killed one leaves no lock behind; started as an
// ordinary user, it goes on without the folders a child does not need to
// draw, names every book it does not open, names the Library and the
// reason in its box and lines when it cannot have it, says once that its
// log cannot be written, and removes the work files an export cut short
// left, and only those, where the child may, naming the others; a damaged data file stops the start
// with its box, which goes with a program killed alone; a headless run
// logs the 3D device it got and says what the machine lacks, and the run
// script says at once when there is no display; on a real X display it
// opens its 800 x 600 window, named as every window manager reads it,
// makes its folders and log, ends cleanly when the window is closed, and a
// termination request ends the run as a close does, keeping the block a
// child just made.

#include "app/objects/VPLPreferences.h"
#include "app/shell/VPLExportWorkFiles.h"
#include "app/shell/VPLLibrarySketches.h"
#include "app/shell/VPLSketchbookLibrary.h"
#include "app/shell/VPLUserFolders.h"
#include "platform/win32/PathMapping.h"
#include "platform/win32/RegistryStore.h"
#include "platform/win32/kernel.h"
#include "platform/win32/testhooks.h"
#include "tests/app/creation/AreaSupport.h"
#include "tests/app/shell/ShellTestFolder.h"
#include "tests/app/shell/SketchTestSupport.h"
#include "tests/app/shell/XServerProcess.h"
#include "tests/support/BoundedWait.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/OwnChild.h"
#include "tests/support/ScopedVariable.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Status) would rename what the others declare.
#include "tests/support/XWindowWatch.h"

#include <X11/Xauth.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr auto kGenerousWait = std::chrono::seconds(60);
// The grace a terminated program has to end by itself: past the wait, so
// that a close that never ends fails the wait rather than being cut short.
constexpr char kEndGraceSeconds[] = "120";
constexpr int kEnded = 0;
constexpr int kProgramFailed = 1;
// A child that could not become the program ends as a shell's command
// that could not run.
constexpr int kCouldNotStart = 127;
constexpr char kNoDiskSpaceText[] = "Not enough hard drive space to run 'Vantry's Plorvia 3D'";
constexpr char kDataErrorText[] = "A program data error was detected";
constexpr char kSmallScreenText[] = "requires a screen resolution of at least 800x600";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr const char* kDataFiles[] = {"Hd.mms",    "vpl3d.MMP", "vpl3d.MMA",
                                      "vpl3d.MMF", "vpl3d.MMX", "vpl3d.MMM"};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramFolder : public ShellTestFolder {
 public:
  // The copy goes to the folder of that name in the test's folder.
  explicit ProgramFolder(const char* what, const fs::path& folder = "program")
      : ShellTestFolder(what), mFolder(folder) {
    const fs::path built(VPL3D_PROGRAM);
    fs::copy_file(built, Program());
    for (const char* name : kDataFiles)
      fs::create_symlink(built.parent_path() / name, Dir() / name);
  }
  fs::path Dir() const { return Path() / mFolder; }
  fs::path Program() const {
    fs::create_directories(Dir());
    return Dir() / "vpl3d";
  }
  fs::path ErrorOutput() const { return Path() / "stderr.txt"; }
  // The folder and all it holds are the ordinary user's while it stands.
  void HandToOrdinaryUser() { mHanded.emplace(Path()); }

 private:
  fs::path mFolder;
  std::optional<vpl::test::HandedToOrdinaryUser> mHanded;
};

// In the child that becomes a program of the test's: the program ends with
// the test program, however a test returned (an assertion that failed
// before the test ended it), so that none outlives its test program. A
// change of user clears it, and so comes first.
bool EndsWithTheTest(pid_t test) {
  return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == test;
}

// Starts the command with its standard error in the file.
pid_t SpawnWithErrorsIn(const fs::path& errors, const std::vector<std::string>& command) {
  const std::string errorFile = errors.string();
  std::vector<char*> argv;
  for (const std::string& item : command) argv.push_back(const_cast<char*>(item.c_str()));
  argv.push_back(nullptr);
  const pid_t test = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int output = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0 || dup2(output, 2) < 0 || !EndsWithTheTest(test)) _exit(kCouldNotStart);
  execvp(argv[0], argv.data());
  _exit(kCouldNotStart);
}

// Starts the command with its standard error in the folder's file.
pid_t SpawnCommand(const ProgramFolder& folder, const std::vector<std::string>& command) {
  return SpawnWithErrorsIn(folder.ErrorOutput(), command);
}

pid_t Spawn(const ProgramFolder& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> command{folder.Program().string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return SpawnCommand(folder, command);
}

using Deadline = std::chrono::steady_clock::time_point;
using vpl::test::ScopedVariable;

Deadline GenerousDeadline() { return std::chrono::steady_clock::now() + kGenerousWait; }

// The exit code, or -1 when the program did not end by the deadline (it is
// killed).
int WaitForExit(pid_t pid, Deadline deadline = GenerousDeadline()) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      std::max(deadline - std::chrono::steady_clock::now(), Deadline::duration::zero()));
  const int status = vpl::test::StatusWithin(pid, left);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string LogHeading() {
  return "Vantry's Plorvia 3D Log File\r\n" + std::string(41, '=') + "\r\n";
}

std::string LogPrefix() { return LogHeading() + "Windows NT or 2000 detected\r\n"; }

constexpr char kLogName[] = "Vantry's Plorvia 3D.log";

std::string LogOf(const ProgramFolder& folder) { return ReadFile(folder.Dir() / kLogName); }

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The log once it names a device: the interface, the separator and the
// device's description, each line ended by CR LF.
bool NamesADevice(const std::string& log) {
  const std::string separatorLine = "\r\n----------\r\n";
  const size_t separator = log.find(separatorLine);
  return separator != std::string::npos && log.size() > separator + separatorLine.size() + 2 &&
         log.substr(log.size() - 2) == "\r\n";
}

// Waits, on the changes programs make in the folders, until the test
// holds, the programs no longer run or the deadline passed; true when it
// held, if only at the end.
bool WaitUntilInEach(const std::vector<fs::path>& watched, const std::function<bool()>& running,
                     const std::function<bool()>& test, Deadline deadline) {
  const int changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  for (const fs::path& folder : watched) {
    inotify_add_watch(changes, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE);
  }
  bool held = test();
  while (!held && std::chrono::steady_clock::now() < deadline && running()) {
    pollfd watch{changes, POLLIN, 0};
    if (poll(&watch, 1, 1000) > 0) {
      char events[4096];
      while (read(changes, events, sizeof events) > 0) {
      }
    }
    held = test();
  }
  close(changes);
  return held || test();
}

// The same on the changes the program makes in the folder, until it ended.
bool WaitUntilIn(const fs::path& watched, pid_t program, const std::function<bool()>& test,
                 Deadline deadline = GenerousDeadline()) {
  return WaitUntilInEach(
      {watched}, [program] { return vpl::test::ChildRuns(program); }, test, deadline);
}

// The same on the changes in the program's own folder.
bool WaitUntil(const ProgramFolder& folder, pid_t program, const std::function<bool()>& test) {
  return WaitUntilIn(folder.Dir(), program, test);
}

fs::path ExportsOf(const ProgramFolder& folder) { return folder.Dir() / "Exports"; }

// Waits until the copy holds the lock: Exports, the last folder, is made
// once it does.
bool WaitUntilLocked(const ProgramFolder& folder, pid_t program) {
  return WaitUntil(folder, program, [&] { return fs::is_directory(ExportsOf(folder)); });
}

// Ends a program that runs on by itself.
void Kill(pid_t program) { vpl::test::EndChild(program); }

TEST(VPL3DProgramTest, ASecondCopyEndsSilentlyWithZero) {
  ProgramFolder folder("second");
  setenv("VPL3D_TEST", "1", 1);
  const HANDLE first = CreateSemaphoreA(nullptr, 0, 1, "VPL3DSemaphore");
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  const pid_t second = Spawn(folder, {});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second), kEnded);
  EXPECT_EQ(ReadFile(folder.ErrorOutput()).find("Vantry"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.Dir() / "Library"));
  CloseHandle(first);
}

TEST(VPL3DProgramTest, AKilledCopyLeavesNoLockAndTheNextStartsAndMakesExportsAgain) {
  ProgramFolder folder("killed");
  setenv("VPL3D_TEST", "1", 1);
  const pid_t first = Spawn(folder, {});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitUntilLocked(folder, first));
  Kill(first);
  fs::remove(ExportsOf(folder));
  const pid_t next = Spawn(folder, {});
  ASSERT_GT(next, 0);
  EXPECT_TRUE(WaitUntilLocked(folder, next)) << ReadFile(folder.ErrorOutput());
  Kill(next);
}

// The runtime folder the semaphore lives in, for the test's life.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const fs::path& folder)
      : mVariable("XDG_RUNTIME_DIR", (fs::create_directories(folder), folder.c_str())) {}

 private:
  ScopedVariable mVariable;
};

TEST(VPL3DProgramTest, ASecondCopyOnTheSameLibraryEndsSilentlyWhateverItsRuntimeFolder) {
  ProgramFolder folder("samelibrary");
  setenv("VPL3D_TEST", "1", 1);
  pid_t first = -1;
  {
    RuntimeFolder runtime(folder.Path() / "run1");
    first = Spawn(folder, {});
  }
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitUntil(folder, first, [&] { return NamesADevice(LogOf(folder)); }));
  // The first copy's movie export under way.
  std::ofstream(ExportsOf(folder) / kVPLMovieWorkFile) << "frames";
  RuntimeFolder runtime(folder.Path() / "run2");
  const pid_t second = Spawn(folder, {});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second), kEnded);
  EXPECT_EQ(ReadFile(folder.ErrorOutput()).find("Vantry"), std::string::npos);
  EXPECT_TRUE(vpl::test::ChildRuns(first));
  EXPECT_TRUE(fs::exists(ExportsOf(folder) / kVPLMovieWorkFile));
  Kill(first);
}

// Starts the program as the ordinary user, as a child at the family's
// computer starts it, with its standard error in the file given (the
// folder's own when none is), after what the child is to do first.
pid_t SpawnAsOrdinaryUser(const ProgramFolder& folder, const fs::path& errors = {},
                          const std::function<bool()>& first = {},
                          const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command{folder.Program().string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const std::string errorFile = (errors.empty() ? folder.ErrorOutput() : errors).string();
  std::vector<char*> argv;
  for (const std::string& item : command) argv.push_back(const_cast<char*>(item.c_str()));
  argv.push_back(nullptr);
  const pid_t test = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int output = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0 || dup2(output, 2) < 0 || (first && !first()) ||
      !vpl::test::DropToOrdinaryUser() || !EndsWithTheTest(test))
    _exit(vpl::test::kCouldNotDropRoot);
  execve(argv[0], argv.data(), environ);
  _exit(vpl::test::kCouldNotDropRoot);
}

// The Textures folder, holding a picture of the child's, of the mode; the
// program's folder is the user's own and keeps the user folders.
fs::path TexturesOfMode(ProgramFolder& folder, fs::perms mode) {
  fs::create_directories(folder.Dir() / "Textures");
  std::ofstream(folder.Dir() / "Textures" / "Cat.bmp") << "the child's picture";
  folder.HandToOrdinaryUser();
  fs::permissions(folder.Dir() / "Textures", mode);
  return folder.Dir();
}

// A file where the folder should be, in the program's folder.
fs::path FileNamed(ProgramFolder& folder, const char* name) {
  std::ofstream(folder.Dir() / name) << "a file where the folder should be";
  folder.HandToOrdinaryUser();
  return folder.Dir();
}

// The program installed read-only, and its data folder one the user
// cannot write, holding every user folder but the one named and the log
// of an earlier run, which stays the user's to write.
fs::path ReadOnlyDataFolderWithout(ProgramFolder& folder, const char* missing) {
  const fs::path data = folder.Path() / "data" / "vpl3d";
  for (const char* name : {"Library", "Textures", "Exports"}) {
    if (std::string(name) != missing) fs::create_directories(data / name);
  }
  std::ofstream(data / kLogName) << "";
  folder.HandToOrdinaryUser();
  vpl::test::MakeRootsWithMode(folder.Dir(), 0755);
  fs::permissions(data, fs::perms(0555));
  return data;
}

// The settings folder, of the mode, holding its store or not; the
// program's folder is the user's own and keeps the user folders.
fs::path SettingsOfMode(ProgramFolder& folder, fs::perms mode, bool withItsStore) {
  const fs::path settings = folder.Path() / "config" / "vpl3d";
  fs::create_directories(settings);
  if (withItsStore) {
    sketch_test::WriteHostFile((settings / "registry").string(), vpl::platform::EncodeRegistry({}));
  }
  folder.HandToOrdinaryUser();
  fs::permissions(settings, mode);
  return folder.Dir();
}

struct UserFolderCase {
  const char* name;
  // Arranges the folders and answers where the user folders are.
  std::function<fs::path(ProgramFolder&)> arrange;
};

// Textures and Exports are not needed to draw: a start that cannot list or
// make them goes on, with the plain paints, and no box says the disk is
// full. Nor is a settings folder that stands, whatever its mode and
// whether its store is there: what the program cannot read or keep there
// holds until it ends. It has got past its folders once it names its 3D
// device.
TEST(VPL3DProgramTest, AFolderTheChildDoesNotNeedToDrawKeepsNoStartBack) {
  const std::vector<UserFolderCase> cases = {
      {"Textures of mode 000", [](auto& f) { return TexturesOfMode(f, fs::perms::none); }},
      {"Textures of mode 300", [](auto& f) { return TexturesOfMode(f, fs::perms(0300)); }},
      {"a file named Textures", [](auto& f) { return FileNamed(f, "Textures"); }},
      {"no Textures in a data folder that cannot be written",
       [](auto& f) { return ReadOnlyDataFolderWithout(f, "Textures"); }},
      {"no Exports in a data folder that cannot be written",
       [](auto& f) { return ReadOnlyDataFolderWithout(f, "Exports"); }},
      {"settings of mode 555 without their store",
       [](auto& f) { return SettingsOfMode(f, fs::perms(0555), false); }},
      {"settings of mode 555 with their store",
       [](auto& f) { return SettingsOfMode(f, fs::perms(0555), true); }},
      {"settings of mode 000 without their store",
       [](auto& f) { return SettingsOfMode(f, fs::perms::none, false); }},
      {"settings of mode 000 with their store",
       [](auto& f) { return SettingsOfMode(f, fs::perms::none, true); }},
  };
  // Side by side, each in its folder, since each waits for the intro.
  setenv("VPL3D_TEST", "1", 1);
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<fs::path> bases;
  std::vector<pid_t> programs;
  for (const UserFolderCase& c : cases) {
    const std::string what = "spare" + std::to_string(folders.size());
    folders.push_back(std::make_unique<ProgramFolder>(what.c_str()));
    bases.push_back(c.arrange(*folders.back()));
    programs.push_back(SpawnAsOrdinaryUser(*folders.back()));
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(cases[n].name);
    ASSERT_GT(programs[n], 0);
    const fs::path log = bases[n] / kLogName;
    EXPECT_TRUE(WaitUntil(*folders[n], programs[n], [&] { return NamesADevice(ReadFile(log)); }))
        << ReadFile(folders[n]->ErrorOutput());
    Kill(programs[n]);
    EXPECT_EQ(ReadFile(folders[n]->ErrorOutput()).find(kNoDiskSpaceText), std::string::npos);
  }
}

// What exports of an earlier run left when they were cut short, and files
// of the child's own of names like theirs.
constexpr const char* kExportWorkFiles[] = {kVPLMovieWorkFile, kVPLPictureWorkFile,
                                            kVPLDiskProbeWorkFile};
constexpr const char* kChildsExports[] = {"tempMovie.mov", "Movie 1.mov", "tempPicture 2.bmp",
                                          "vpljpeg.probe.jpg"};

struct WorkFilesCase {
  const char* name;
  fs::perms exportsMode;
  bool workFilesGo;
  // What the log says of each one that stays; null when none stays.
  const char* logSays;
};

// The line of the log that names a work file the start left, and why.
std::string KeptWorkFileLine(const char* name, const char* says) {
  return std::string("/Exports/") + name + "\" of an export cannot be " + says +
         ": Access is denied.\r\n";
}

// An export cut short (the display lost, a kill, a crash) left its work
// files in Exports: the next start removes them, and nothing of the
// child's. Where the child may not change Exports they stay, the log says
// which and why, and the start goes on; where it may not even look, the
// log says each may stay unseen, and why.
TEST(VPL3DProgramTest, TheWorkFilesOfAnExportCutShortGoAtTheNextStart) {
  const WorkFilesCase cases[] = {
      {"Exports the child's own", fs::perms(0755), true, nullptr},
      {"Exports the child may not change", fs::perms(0555), false, "removed"},
      {"Exports the child may not look into", fs::perms::none, false, "looked for"},
  };
  setenv("VPL3D_TEST", "1", 1);
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<pid_t> programs;
  for (const WorkFilesCase& c : cases) {
    const std::string what = "leftovers" + std::to_string(folders.size());
    folders.push_back(std::make_unique<ProgramFolder>(what.c_str()));
    const fs::path exports = ExportsOf(*folders.back());
    fs::create_directories(exports);
    for (const char* name : kExportWorkFiles) std::ofstream(exports / name) << "cut short";
    for (const char* name : kChildsExports) std::ofstream(exports / name) << "the child's";
    folders.back()->HandToOrdinaryUser();
    fs::permissions(exports, c.exportsMode);
    programs.push_back(SpawnAsOrdinaryUser(*folders.back()));
  }
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(cases[n].name);
    ASSERT_GT(programs[n], 0);
    const ProgramFolder& folder = *folders[n];
    EXPECT_TRUE(WaitUntil(folder, programs[n], [&] { return NamesADevice(LogOf(folder)); }))
        << ReadFile(folder.ErrorOutput());
    Kill(programs[n]);
    // Looked into as the child's own again: a test not run by root may not
    // look into a folder of mode 000 either.
    fs::permissions(ExportsOf(folder), fs::perms(0755));
    const std::string log = LogOf(folder);
    for (const char* name : kExportWorkFiles) {
      EXPECT_EQ(fs::exists(ExportsOf(folder) / name), !cases[n].workFilesGo) << name;
      EXPECT_EQ(CountOf(log, "/Exports/" + std::string(name) + "\" of an export"),
                cases[n].logSays != nullptr ? 1u : 0u)
          << log;
      if (cases[n].logSays != nullptr)
        EXPECT_EQ(CountOf(log, KeptWorkFileLine(name, cases[n].logSays)), 1u) << log;
    }
    for (const char* name : kChildsExports) EXPECT_TRUE(fs::exists(ExportsOf(folder) / name));
  }
}

struct LibraryCase {
  const char* name;
  std::function<fs::path(ProgramFolder&)> arrange;
  // What refuses: the Library, or the folder that would not take one.
  bool libraryRefuses;
  const char* reason;
  // The book in the Library the start passes over for the same reason.
  const char* bookPassedOver = nullptr;
  // Whether the path of the log fits the host's limit.
  bool logFits = true;
};

constexpr char kBookName[] = "Sketchbook 1";

// A book made at the time in the Library, with a sketch or without.
fs::path PutBookIn(const fs::path& library, const std::string& name, uint8_t time,
                   bool withASketch = true) {
  const fs::path book = library / name;
  fs::create_directories(book);
  sketch_test::WriteHostFile((book / "SketchbookIcon").string(), {time, 0, 0, 0, 0, 0, 0, 0});
  if (withASketch) {
    sketch_test::WriteHostFile(
        (book / "Sketch 1").string(),
        sketch_test::SketchBytes(time, sketch_test::kSketchSignature, 0, 1, 1, 4, 4));
  }
  return book;
}

// The only book of the Library, of the mode, with a sketch or without; the
// program's folder is the user's own and keeps the user folders.
fs::path BookOfMode(ProgramFolder& folder, fs::perms mode, bool withASketch = true) {
  const fs::path book = PutBookIn(folder.Dir() / "Library", kBookName, 10, withASketch);
  folder.HandToOrdinaryUser();
  fs::permissions(book, mode);
  return book;
}

// The line that names a folder the program cannot use and the reason.
std::string RefusedLine(const fs::path& folder, const char* reason) {
  return "The folder \"" + folder.string() + "\" cannot be used: " + reason;
}

// The box of a start that cannot have the folder, as standard error keeps it.
std::string CannotRunBox(const std::string& folder, const std::string& reason) {
  return "] The folder \"" + folder +
         "\" cannot be read or written, so the program cannot run.\n"
         "The system says: " +
         reason;
}

// The program installed read-only, and a data home of the user's own of
// the bytes, near the host's path of 4096 bytes: at 4,063 its Library fits,
// the first file of a book made in it does not; at 4,080 the Library fits,
// but the paths of its "." and ".." do not, nor does a book made in it.
fs::path DataHomeNearThePathLimit(ProgramFolder& folder, size_t bytes) {
  const fs::path home = vpl::test::CyrillicPathOfBytes((folder.Path() / "data").string(), bytes);
  fs::create_directories(home);
  folder.HandToOrdinaryUser();
  vpl::test::MakeRootsWithMode(folder.Dir(), 0755);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  return home / "vpl3d";
}

// Without its Library the program cannot run: standard error and the log
// name the folder that refuses (the Library, or the folder that will not
// take a new one) and the system's reason, the one of the step that
// failed, never one of the steps that cleaned up after it, and the box
// names that folder and that it cannot be read or written, where it said
// the disk was full. A book the start passes over is named with its own
// reason.
TEST(VPL3DProgramTest, ALibraryThatCannotBeHadEndsTheStartNamingTheFolderAndWhy) {
  const std::vector<LibraryCase> cases = {
      {"Library of mode 000",
       [](auto& f) {
         fs::create_directories(f.Dir() / "Library");
         f.HandToOrdinaryUser();
         fs::permissions(f.Dir() / "Library", fs::perms::none);
         return f.Dir();
       },
       true, "Access is denied."},
      {"a file named Library", [](auto& f) { return FileNamed(f, "Library"); }, true,
       "Cannot create a file when that file already exists."},
      {"no Library in a data folder that cannot be written",
       [](auto& f) { return ReadOnlyDataFolderWithout(f, "Library"); }, false, "Access is denied."},
      {"Library of mode 555 with its only book of mode 300",
       [](auto& f) {
         BookOfMode(f, fs::perms(0300));
         fs::permissions(f.Dir() / "Library", fs::perms(0555));
         return f.Dir();
       },
       true, "Access is denied."},
      {"Library of mode 555 with its only book of mode 555, without a sketch",
       [](auto& f) {
         BookOfMode(f, fs::perms(0555), false);
         fs::permissions(f.Dir() / "Library", fs::perms(0555));
         return f.Dir();
       },
       true, "Access is denied.", kBookName},
      {"Library of mode 555 with its only book of mode 444, listed but not passed through",
       [](auto& f) {
         BookOfMode(f, fs::perms(0444));
         fs::permissions(f.Dir() / "Library", fs::perms(0555));
         return f.Dir();
       },
       true, "Access is denied.", kBookName},
      {"a data home of 4,063 bytes in Cyrillic",
       [](auto& f) { return DataHomeNearThePathLimit(f, 4063); }, true,
       "The filename or extension is too long."},
      {"a data home of 4,080 bytes in Cyrillic",
       [](auto& f) { return DataHomeNearThePathLimit(f, 4080); }, true,
       "The filename or extension is too long.", nullptr, false},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder("library");
    const fs::path base = c.arrange(folder);
    const pid_t program = SpawnAsOrdinaryUser(folder);
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    const std::string errors = ReadFile(folder.ErrorOutput());
    const fs::path refused = c.libraryRefuses ? base / "Library" : base;
    const std::string line = RefusedLine(refused, c.reason);
    EXPECT_EQ(CountOf(errors, CannotRunBox(refused.string(), c.reason)), 1u) << errors;
    EXPECT_EQ(errors.find(kNoDiskSpaceText), std::string::npos) << errors;
    EXPECT_NE(errors.find(line + "\n"), std::string::npos) << errors;
    if (c.logFits)
      EXPECT_NE(ReadFile(base / kLogName).find(line + "\r\n"), std::string::npos);
    else
      EXPECT_NE(errors.find("The log cannot be written in"), std::string::npos) << errors;
    if (c.bookPassedOver != nullptr) {
      const std::string book = RefusedLine(base / "Library" / c.bookPassedOver, c.reason);
      EXPECT_NE(errors.find(book + "\n"), std::string::npos) << errors;
    }
  }
}

// A data home of names in Cyrillic, deeper than the host's path of 4096
// bytes once each of its letters is spelt in the ANSI code page.
fs::path DeepCyrillicFolder() {
  fs::path folder = "data";
  for (int depth = 0; depth < 18; ++depth) folder /= vpl::test::LongHostNames().front();
  return folder;
}

// The program installed read-only, and no data folder of its own where
// the user's data folder cannot be written, however deep, or where its
// name is longer than the computer takes: the start ends with the box that
// names the folder that would not take its own, or the one too long, and
// why, never the one of a full disk.
TEST(VPL3DProgramTest, ADataFolderThatCannotBeMadeEndsTheStartNamingIt) {
  const struct {
    const char* name;
    fs::path data;
    bool stands;
    const char* reason;
  } cases[] = {
      {"a data home of mode 555", "data", true, "Access is denied."},
      {"a deep data home of mode 555", DeepCyrillicFolder(), true, "Access is denied."},
      {"a data home of a name too long", std::string(300, 'd'), false,
       "The filename or extension is too long."},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder("nodatafolder");
    const fs::path data = folder.Path() / c.data;
    if (c.stands) fs::create_directories(data);
    folder.HandToOrdinaryUser();
    vpl::test::MakeRootsWithMode(folder.Dir(), 0755);
    if (c.stands) fs::permissions(data, fs::perms(0555));
    const ScopedVariable dataHome("XDG_DATA_HOME", data.c_str());
    const pid_t program = SpawnAsOrdinaryUser(folder);
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    const std::string errors = ReadFile(folder.ErrorOutput());
    const fs::path refused = c.stands ? data : data / "vpl3d";
    EXPECT_NE(errors.find(RefusedLine(refused, c.reason) + "\n"), std::string::npos) << errors;
    EXPECT_EQ(CountOf(errors, CannotRunBox(refused.string(), c.reason)), 1u) << errors;
    EXPECT_EQ(errors.find(kNoDiskSpaceText), std::string::npos) << errors;
    if (c.stands) fs::permissions(data, fs::perms::owner_all);
  }
}

struct SettingsCase {
  const char* name;
  // Arranges the environment the program starts in and answers the
  // folder that refuses the settings' folder; empty where this machine has
  // no such folder to offer.
  std::function<std::string(ProgramFolder&, std::vector<std::unique_ptr<ScopedVariable>>&)> arrange;
};

// The home of the account the program runs as, which a start without
// HOME keeps its settings in, where it does not stand.
std::string MissingAccountHome() {
  const passwd* account = getpwuid(vpl::test::RunsAsRoot() ? vpl::test::kOrdinaryUserId : getuid());
  return account != nullptr && !fs::exists(account->pw_dir) ? account->pw_dir : "";
}

// A folder the ordinary user may not write in, in the test's folder.
fs::path LockedFolder(ProgramFolder& folder, const fs::path& name) {
  const fs::path locked = folder.Path() / name;
  fs::create_directories(locked);
  folder.HandToOrdinaryUser();
  fs::permissions(locked, fs::perms(0555));
  return locked;
}

// A folder's name of 60 characters, none of which Windows-1252 spells.
std::string SixtyCharactersOutside1252() {
  const std::string masha = "\xD0\x9C\xD0\xB0\xD1\x88\xD0\xB0";  // Маша
  std::string name;
  for (int i = 0; i < 15; ++i) name += masha;
  return name;
}

// A folder of settings the program cannot make ends the start with the box
// that names the folder that refuses it (the nearest that stands, not the
// one that does not) and the system's reason, never a damaged program's,
// and standard error and the log name it too. Started without HOME (nor a
// folder of settings of its own), the program keeps its settings in the
// home the user's account names, which the ordinary user's account has
// none of: that folder is named as it is.
TEST(VPL3DProgramTest, ASettingsFolderThatCannotBeMadeEndsTheStartNamingIt) {
  const std::vector<SettingsCase> cases = {
      {"no HOME",
       [](auto&, auto& variables) {
         variables.push_back(std::make_unique<ScopedVariable>("HOME", nullptr));
         variables.push_back(std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", nullptr));
         const std::string home = MissingAccountHome();
         return home.empty() ? home : home + "/.config/vpl3d";
       }},
      {"a folder of settings under one that cannot be written",
       [](auto& f, auto& variables) {
         const fs::path locked = LockedFolder(f, "locked");
         variables.push_back(
             std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", (locked / "config").c_str()));
         return locked.string();
       }},
      {"a home whose .config cannot be written, without vpl3d",
       [](auto& f, auto& variables) {
         const fs::path config = LockedFolder(f, fs::path("home") / ".config");
         variables.push_back(std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", nullptr));
         variables.push_back(std::make_unique<ScopedVariable>("HOME", (f.Path() / "home").c_str()));
         return config.string();
       }},
      {"a folder of settings of 60 characters outside Windows-1252 that cannot be written",
       [](auto& f, auto& variables) {
         const fs::path locked = LockedFolder(f, SixtyCharactersOutside1252());
         variables.push_back(std::make_unique<ScopedVariable>("XDG_CONFIG_HOME", locked.c_str()));
         return locked.string();
       }},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder("nosettings");
    folder.HandToOrdinaryUser();
    pid_t program = -1;
    std::string refused;
    {
      std::vector<std::unique_ptr<ScopedVariable>> variables;
      refused = c.arrange(folder, variables);
      if (!refused.empty()) program = SpawnAsOrdinaryUser(folder);
    }
    if (refused.empty()) continue;
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    const std::string errors = ReadFile(folder.ErrorOutput());
    EXPECT_EQ(CountOf(errors, CannotRunBox(refused, "Access is denied.")), 1u) << errors;
    EXPECT_EQ(errors.find(kDataErrorText), std::string::npos) << errors;
    const std::string line = RefusedLine(refused, "Access is denied.");
    EXPECT_NE(errors.find(line + "\n"), std::string::npos) << errors;
    EXPECT_NE(LogOf(folder).find(line + "\r\n"), std::string::npos) << LogOf(folder);
  }
}

// A folder the child may not write in, whose Windows path is longer than
// the platform spells in full: ten Cyrillic names of eight letters, five
// bytes each in the ANSI code page, or three Latin ones of 50 letters.
fs::path LongCyrillicFolder() {
  fs::path folder;
  for (int depth = 0; depth < 10; ++depth) folder /= vpl::test::ForeignHostNames().front();
  return folder;
}
fs::path LongLatinFolder() {
  const std::string name = "The drawings of every holiday the family ever had";
  return fs::path(name) / name / name;
}

// The folder the start wants, as its variable names a missing folder.
struct WantedFolder {
  const char* variable;
  // Whether the program's own folder is the child's: a data folder is
  // only wanted where the program may not write beside itself.
  bool programFolderWritable;
};

// A missing folder of settings or data under one the child may not write
// in (mode 555) ends the start with the box that names the folder that
// refuses, and the system's reason, however long its path: one that is
// spelt from an alias is named by its own path all the same, not by the
// missing folder's.
TEST(VPL3DProgramTest, AMissingFolderUnderOneThatRefusesNamesTheOneThatRefusesHoweverLong) {
  const WantedFolder wanted[] = {{"XDG_CONFIG_HOME", true}, {"XDG_DATA_HOME", false}};
  const struct {
    const char* name;
    fs::path refusing;
  } refusals[] = {
      {"a short path", "locked"},
      {"a long path of Cyrillic names", LongCyrillicFolder()},
      {"a long path of Latin names", LongLatinFolder()},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const WantedFolder& w : wanted) {
    for (const auto& r : refusals) {
      SCOPED_TRACE(std::string(w.variable) + ", " + r.name);
      ProgramFolder folder("refusingabove");
      folder.HandToOrdinaryUser();
      const fs::path refusing = LockedFolder(folder, r.refusing);
      if (!w.programFolderWritable) vpl::test::MakeRootsWithMode(folder.Dir(), 0755);
      pid_t program = -1;
      {
        const ScopedVariable home(w.variable, (refusing / "missing").c_str());
        program = SpawnAsOrdinaryUser(folder);
      }
      ASSERT_GT(program, 0);
      EXPECT_EQ(WaitForExit(program), kProgramFailed);
      const std::string errors = ReadFile(folder.ErrorOutput());
      EXPECT_EQ(CountOf(errors, CannotRunBox(refusing.string(), "Access is denied.")), 1u)
          << errors;
      EXPECT_NE(errors.find(RefusedLine(refusing, "Access is denied.") + "\n"), std::string::npos)
          << errors;
    }
  }
}

// A log a parent restored with sudo cannot be written: the run goes on,
// and says so once.
TEST(VPL3DProgramTest, ALogThatCannotBeWrittenIsSaidOnceOnStandardError) {
  ProgramFolder folder("log");
  setenv("VPL3D_TEST", "1", 1);
  std::ofstream(folder.Dir() / kLogName) << "an earlier run's log";
  folder.HandToOrdinaryUser();
  vpl::test::MakeRootsWithMode(folder.Dir() / kLogName, 0600);
  const pid_t program = SpawnAsOrdinaryUser(folder);
  ASSERT_GT(program, 0);
  EXPECT_TRUE(WaitUntilLocked(folder, program)) << ReadFile(folder.ErrorOutput());
  Kill(program);
  const std::string errors = ReadFile(folder.ErrorOutput());
  const std::string line =
      "The log cannot be written in \"" + folder.Dir().string() + "\": Access is denied.\n";
  EXPECT_EQ(CountOf(errors, "The log cannot be written"), 1u) << errors;
  EXPECT_NE(errors.find(line), std::string::npos) << errors;
}

struct LockCase {
  const char* name;
  std::function<void(const fs::path&)> refuse;
};

// A lock file an earlier version left, which a parent then restored as
// another user's, hides no running copy: the start goes on.
TEST(VPL3DProgramTest, ALockFileThatCannotBeOpenedKeepsNoStartBack) {
  const std::vector<LockCase> cases = {
      {"root's, of mode 600", [](auto& lock) { vpl::test::MakeRootsWithMode(lock, 0600); }},
      {"of mode 000", [](auto& lock) { fs::permissions(lock, fs::perms::none); }},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder("lockfile");
    const fs::path lock = folder.Dir() / "vpl3d.lock";
    std::ofstream(lock) << "";
    folder.HandToOrdinaryUser();
    c.refuse(lock);
    const pid_t program = SpawnAsOrdinaryUser(folder);
    ASSERT_GT(program, 0);
    EXPECT_TRUE(WaitUntilLocked(folder, program)) << ReadFile(folder.ErrorOutput());
    Kill(program);
  }
}

struct SharedLibraryCase {
  const char* name;
  // The user folder the data folder lacks at the first start, or "".
  const char* missing;
  fs::perms atFirstStart;
  fs::perms atSecondStart;
};

// Whatever the data folder's mode at each start (one where no file can be
// made beside the Library, 555, or 311, which the child may pass through
// but not read) and whether the Library stands yet, a copy started beside
// a running one with another runtime folder finds the Library taken: it
// ends at once without a word, and the first runs on.
TEST(VPL3DProgramTest, ASecondCopyEndsSilentlyWhateverTheDataFoldersModeAtEachStart) {
  const std::vector<SharedLibraryCase> cases = {
      {"555", "", fs::perms(0555), fs::perms(0555)},
      {"311", "", fs::perms(0311), fs::perms(0311)},
      {"311, without a Library", "Library", fs::perms(0311), fs::perms(0311)},
      {"755, then 311", "", fs::perms(0755), fs::perms(0311)},
      {"311, then 755", "", fs::perms(0311), fs::perms(0755)},
      {"755, then 000", "", fs::perms(0755), fs::perms::none},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const SharedLibraryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder("nolockfile");
    fs::create_directories(folder.Path() / "run1");
    fs::create_directories(folder.Path() / "run2");
    const fs::path data = ReadOnlyDataFolderWithout(folder, c.missing);
    fs::permissions(data, c.atFirstStart);
    pid_t first = -1;
    {
      RuntimeFolder runtime(folder.Path() / "run1");
      first = SpawnAsOrdinaryUser(folder);
    }
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntil(folder, first, [&] { return NamesADevice(ReadFile(data / kLogName)); }))
        << ReadFile(folder.ErrorOutput());
    fs::permissions(data, c.atSecondStart);
    const fs::path errors = folder.Path() / "second.txt";
    RuntimeFolder runtime(folder.Path() / "run2");
    const pid_t second = SpawnAsOrdinaryUser(folder, errors);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), kEnded);
    EXPECT_EQ(ReadFile(errors).find("Vantry"), std::string::npos) << ReadFile(errors);
    EXPECT_TRUE(vpl::test::ChildRuns(first));
    Kill(first);
    fs::permissions(data, fs::perms::owner_all);
  }
}

// In a child just forked: a mount namespace of its own (with a user
// namespace of its own where the user may not make one alone), and in it
// the folder mounted a second time at the place given. Nothing of it
// reaches the test's namespace, and it ends with its last process.
bool MountAgainInOwnNamespace(const char* folder, const char* at) {
  const bool entered = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
  return entered && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount(folder, at, nullptr, MS_BIND, nullptr) == 0;
}

// Whether a child of the test may mount a folder a second time.
bool MountsAgain(const fs::path& folder) {
  const pid_t child = fork();
  if (child == 0) _exit(MountAgainInOwnNamespace(folder.c_str(), folder.c_str()) ? 0 : 1);
  const int status = vpl::test::StatusWithin(child);
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SpeltCase {
  const char* name;
  // Makes, in the test's folder, the data home the second copy is given,
  // which reaches the first copy's (given) another way; answers it.
  std::function<fs::path(const fs::path& test, const fs::path& firstHome)> arrange;
  // The second copy's data home holds a Library of its own, the first
  // copy's mounted on it a second time.
  bool mountsTheLibrary;
};

// The Library of the data home.
fs::path LibraryIn(const fs::path& home) { return home / "vpl3d" / "Library"; }

std::vector<SpeltCase> SpeltCases(bool mounts) {
  SpeltCase mounted{"the Library mounted a second time",
                    [](const fs::path& test, const fs::path&) {
                      fs::create_directories(LibraryIn(test / "mounted"));
                      return test / "mounted";
                    },
                    true};
  // Where the test may mount nothing, the data home is reached through
  // the link /proc keeps to each process's root.
  SpeltCase throughProc{"the data home reached through /proc",
                        [](const fs::path&, const fs::path& first) {
                          return "/proc/self/root" / first.relative_path();
                        },
                        false};
  return {
      {"a link to the Library, which the first copy made",
       [](const fs::path& test, const fs::path& first) {
         fs::create_directories(test / "linked" / "vpl3d");
         fs::create_directory_symlink(LibraryIn(first), LibraryIn(test / "linked"));
         return test / "linked";
       },
       false},
      {"a link to the data home",
       [](const fs::path& test, const fs::path& first) {
         fs::create_directory_symlink(first, test / "link");
         return test / "link";
       },
       false},
      {"a path through a folder and back, with . and doubled slashes",
       [](const fs::path& test, const fs::path& first) {
         fs::create_directories(test / "other");
         return fs::path((test / "other").string() + "/..//./" + first.filename().string());
       },
       false},
      mounts ? mounted : throughProc,
  };
}

// However a second copy's data folder reaches the Library a running copy
// uses, which the first made at its start, the second finds it taken: it
// ends at once without a word, and the first runs on.
TEST(VPL3DProgramTest, ASecondCopyEndsSilentlyHoweverItsDataFolderReachesTheLibrary) {
  setenv("VPL3D_TEST", "1", 1);
  const std::vector<SpeltCase> cases = SpeltCases(MountsAgain(fs::temp_directory_path()));
  // The first copies side by side, each in its folder, since each waits
  // for the intro.
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<fs::path> secondHomes;
  std::vector<pid_t> firsts;
  for (const SpeltCase& c : cases) {
    const std::string what = "spelt" + std::to_string(folders.size());
    folders.push_back(std::make_unique<ProgramFolder>(what.c_str()));
    ProgramFolder& folder = *folders.back();
    fs::create_directories(folder.Path() / "run1");
    fs::create_directories(folder.Path() / "run2");
    secondHomes.push_back(c.arrange(folder.Path(), folder.Path() / "data"));
    fs::permissions(ReadOnlyDataFolderWithout(folder, "Library"), fs::perms(0755));
    const RuntimeFolder runtime(folder.Path() / "run1");
    firsts.push_back(SpawnAsOrdinaryUser(folder));
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(cases[n].name);
    const ProgramFolder& folder = *folders[n];
    ASSERT_GT(firsts[n], 0);
    const fs::path log = folder.Path() / "data" / "vpl3d" / kLogName;
    EXPECT_TRUE(WaitUntil(folder, firsts[n], [&] { return NamesADevice(ReadFile(log)); }))
        << ReadFile(folder.ErrorOutput());
    const fs::path errors = folder.Path() / "second.txt";
    const std::string library = LibraryIn(folder.Path() / "data").string();
    const std::string mountPoint = LibraryIn(secondHomes[n]).string();
    std::function<bool()> mountFirst;
    if (cases[n].mountsTheLibrary)
      mountFirst = [&] { return MountAgainInOwnNamespace(library.c_str(), mountPoint.c_str()); };
    const RuntimeFolder runtime(folder.Path() / "run2");
    const ScopedVariable dataHome("XDG_DATA_HOME", secondHomes[n].c_str());
    const pid_t second = SpawnAsOrdinaryUser(folder, errors, mountFirst);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), kEnded);
    EXPECT_EQ(ReadFile(errors).find("Vantry"), std::string::npos) << ReadFile(errors);
    EXPECT_TRUE(vpl::test::ChildRuns(firsts[n]));
    Kill(firsts[n]);
  }
}

// The program copied into a folder whose name the ANSI code page lacks
// (CJK, an emoji, a byte that is not UTF-8, Cyrillic) starts there: it
// reads its data files, and makes its folders and log beside itself, or,
// when it cannot make a file there, in a data folder of such a name.
TEST(VPL3DProgramTest, AFolderOfAnyNameHoldsTheProgramAndItsData) {
  // 日本 😀 café (its é in Latin-1) / Загрузки; データ 😀.
  const fs::path foreign = fs::path("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 caf\xE9") /
                           "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xBA\xD0\xB8";
  const std::string dataName = "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF \xF0\x9F\x98\x80";
  setenv("VPL3D_TEST", "1", 1);
  const ProgramFolder beside("foreign-beside", foreign);
  const ProgramFolder data("foreign-data", foreign);
  fs::create_directory(data.Dir() / "vpl3d-write-test.tmp");
  const struct {
    const ProgramFolder& folder;
    fs::path userFolders;
  } runs[] = {{beside, beside.Dir()}, {data, data.Path() / dataName / "vpl3d"}};
  std::vector<pid_t> programs;
  for (const auto& run : runs) {
    const ScopedVariable dataHome("XDG_DATA_HOME", (run.folder.Path() / dataName).c_str());
    const ScopedVariable config("XDG_CONFIG_HOME", (run.folder.Path() / "config").c_str());
    const RuntimeFolder runtime(run.folder.Path() / "run");
    programs.push_back(Spawn(run.folder, {}));
  }
  for (size_t n = 0; n < programs.size(); ++n) {
    SCOPED_TRACE(runs[n].userFolders);
    ASSERT_GT(programs[n], 0);
    const fs::path log = runs[n].userFolders / kLogName;
    EXPECT_TRUE(WaitUntil(runs[n].folder, programs[n], [&] { return NamesADevice(ReadFile(log)); }))
        << ReadFile(runs[n].folder.ErrorOutput());
    Kill(programs[n]);
    EXPECT_TRUE(fs::exists(runs[n].userFolders / "Library" / "Sketchbook 1" / "Sketch 1"));
    EXPECT_TRUE(fs::is_directory(runs[n].userFolders / "Exports"));
  }
}

// The folders a family's program and data may be kept in whose Windows
// paths, spelt out, would pass MAX_PATH: the desktop of a Russian session,
// and two long names deep in each script (and in Latin letters, as long).
std::vector<fs::path> LongFolders() {
  // Рабочий стол/Новая папка/Программы для детей/Плорвия 3D
  std::vector<fs::path> folders = {
      fs::path("\xD0\xA0\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x87\xD0\xB8\xD0\xB9 "
               "\xD1\x81\xD1\x82\xD0\xBE\xD0\xBB") /
      "\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F \xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0" /
      "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B "
      "\xD0\xB4\xD0\xBB\xD1\x8F \xD0\xB4\xD0\xB5\xD1\x82\xD0\xB5\xD0\xB9" /
      "\xD0\x9F\xD0\xBB\xD0\xBE\xD1\x80\xD0\xB2\xD0\xB8\xD1\x8F 3D"};
  for (const std::string& name : vpl::test::LongHostNames())
    folders.push_back(fs::path(name) / name);
  return folders;
}

// A copy of the program the ordinary user starts from a folder of the
// name, and where it should keep the user folders.
struct OrdinaryUserRun {
  std::unique_ptr<ProgramFolder> folder;
  fs::path name;
  bool readOnly;
  pid_t program;

  fs::path Data() const { return folder->Path() / "data" / name; }
  fs::path Config() const { return folder->Path() / "config" / name; }
  fs::path Base() const { return readOnly ? Data() / "vpl3d" : folder->Dir(); }
  // Starts the copy with the arguments, its data and settings folders of
  // the name too, with its standard error in the file given.
  pid_t Spawn(const fs::path& errors, const std::vector<std::string>& arguments = {}) const {
    const ScopedVariable dataHome("XDG_DATA_HOME", Data().c_str());
    const ScopedVariable configHome("XDG_CONFIG_HOME", Config().c_str());
    return SpawnAsOrdinaryUser(*folder, errors, {}, arguments);
  }
};

// Writable, the copy keeps its folders beside itself; read-only, in the
// data folder. The folders named are made for the ordinary user too.
OrdinaryUserRun ArrangeForOrdinaryUser(const char* what, const fs::path& name, bool readOnly,
                                       const std::vector<fs::path>& folders = {}) {
  OrdinaryUserRun run{std::make_unique<ProgramFolder>(what, name), name, readOnly, -1};
  fs::create_directories(run.Data());
  fs::create_directories(run.Config());
  for (const fs::path& folder : folders) fs::create_directories(run.folder->Path() / folder);
  run.folder->HandToOrdinaryUser();
  if (readOnly) vpl::test::MakeRootsWithMode(run.folder->Dir(), 0755);
  return run;
}

OrdinaryUserRun StartInLongFolder(const fs::path& name, bool readOnly) {
  OrdinaryUserRun run = ArrangeForOrdinaryUser(readOnly ? "longread" : "longwrite", name, readOnly);
  run.program = run.Spawn(run.folder->ErrorOutput());
  return run;
}

// A program in a long folder of any script starts, as the child starts
// it: copied there where the child may write, it keeps the Library, a
// first sketch saved in it, Exports and its log beside itself; installed
// there read-only, it keeps them in a data folder (XDG_DATA_HOME) of such
// a name. It has got past its folders once its log names its 3D device,
// and a second copy on the same Library ends silently.
TEST(VPL3DProgramTest, ALongFolderOfAnyScriptHoldsTheProgramAndItsData) {
  setenv("VPL3D_TEST", "1", 1);
  for (const fs::path& name : LongFolders()) {
    // The two side by side, each in its folder, since each waits for the intro.
    OrdinaryUserRun runs[] = {StartInLongFolder(name, false), StartInLongFolder(name, true)};
    for (OrdinaryUserRun& run : runs) {
      SCOPED_TRACE(run.Base());
      ASSERT_GT(run.program, 0);
      const fs::path log = run.Base() / kLogName;
      EXPECT_TRUE(WaitUntil(*run.folder, run.program, [&] { return NamesADevice(ReadFile(log)); }))
          << ReadFile(run.folder->ErrorOutput());
      const fs::path secondErrors = run.folder->Path() / "second.txt";
      const pid_t second = run.Spawn(secondErrors);
      ASSERT_GT(second, 0);
      EXPECT_EQ(WaitForExit(second), kEnded) << ReadFile(secondErrors);
      Kill(run.program);
      EXPECT_TRUE(fs::exists(run.Base() / "Library" / "Sketchbook 1" / "Sketch 1"));
      EXPECT_TRUE(fs::is_directory(run.Base() / "Exports"));
    }
  }
}

// Whether a signal sent to the program waits to be delivered.
bool Pending(pid_t program, int signal) {
  std::ifstream status("/proc/" + std::to_string(program) + "/status");
  const std::string heading = "ShdPnd:";
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(heading))
      return (std::stoull(line.substr(heading.size()), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Sends each signal once the one before was delivered: a signal still
// waiting would take in the same one sent again.
void Request(pid_t program, const std::vector<int>& signals) {
  const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  for (size_t n = 0; n < signals.size(); ++n) {
    while (n > 0 && Pending(program, signals[n - 1]) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    vpl::test::SignalChild(program, signals[n]);
  }
}

std::string SignalsName(const std::vector<int>& signals) {
  static const std::map<int, std::string> kNames = {
      {SIGTERM, "Term"}, {SIGINT, "Int"}, {SIGHUP, "Hup"}};
  std::string name;
  for (const int signal : signals) name += kNames.at(signal);
  return name;
}

// The Library's current sketch through the program's own sketch reader
// and writer, in a creation area over the test's tables.
class CurrentSketch {
 public:
  // The program's Library folder, made as the program makes it.
  static UUDirectory LibraryOf(const ProgramFolder& folder) {
    fs::create_directories(folder.Dir() / "Library");
    return UUDirectory(vpl::platform::ToWindowsPath(folder.Dir() / "Library").c_str());
  }

  explicit CurrentSketch(const ProgramFolder& folder)
      : mLibrary(LibraryOf(folder)), mLoaded(mLibrary.Load(true)) {}

  // The sketch's path on this machine, as the program's lines name it.
  std::string Path() const {
    if (!mLoaded) return {};
    return VPLHostPathText(mSketches.GetCurrentSketchName().c_str());
  }

  // The objects the sketch holds as a creation area opens it.
  size_t Objects() {
    if (!mLoaded) return 0;
    area_support::AreaWorld world(area_support::AreaTables(), 1, &mSketches);
    return world.Creation().GetUserObjects().size();
  }

 private:
  VPLSketchbookLibrary mLibrary;
  bool mLoaded;
  VPLLibrarySketches mSketches{mLibrary};
};

// A book the start does not open, and the reason standard error and the
// log give.
struct PassedOverCase {
  const char* name;
  // Arranges the Library; answers the book passed over, in the Library of
  // the data folder.
  std::function<fs::path(ProgramFolder&)> arrange;
  const char* reason;
  // The book the start makes to draw in, where none of the Library opens.
  const char* made = nullptr;
};

// Two books in the program's folder, the user's own: "Sketchbook 2" the
// one the settings name as the child's last, with a sketch that is a link
// into a folder of root's the child may not enter.
fs::path LastBookHoldingALinkIntoRootsFolder(ProgramFolder& folder) {
  const fs::path library = folder.Dir() / "Library";
  BookOfMode(folder, fs::perms::owner_all);
  const fs::path last = PutBookIn(library, "Sketchbook 2", 20);
  fs::create_directories(folder.Path() / "roots");
  fs::create_symlink(folder.Path() / "roots" / "Sketch 2", last / "Sketch 2");
  fs::create_directories(folder.Path() / "config" / "vpl3d");
  vpl::platform::RestartRegistryStore();
  VPLPreferences::SetSketchbookFromAnyThread(1, "Sketchbook 2");
  vpl::platform::RestartRegistryStore();
  folder.HandToOrdinaryUser();
  vpl::test::MakeRootsWithMode(folder.Path() / "roots", 0700);
  return last;
}

// Two books in the data folder, the user's own, the newer renamed to a
// name of the bytes: where the data folder is deep enough, its path passes
// the host's 4096 bytes, else the system's buffers.
fs::path BookRenamedLong(const fs::path& data, size_t bytes) {
  const fs::path library = data / "Library";
  PutBookIn(library, kBookName, 10);
  PutBookIn(library, "Sketchbook 2", 20);
  const vpl::test::HandedToOrdinaryUser handed(data);
  const std::string name(bytes, 'x');
  const int opened = open(library.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(renameat(opened, "Sketchbook 2", opened, name.c_str()), 0) << strerror(errno);
  close(opened);
  return library / name;
}

// A path past the host's limit cannot be removed by its name: the book
// gets a short one back.
void ShortenForRemoval(const fs::path& book) {
  if (book.string().size() < PATH_MAX) return;
  const int opened = open(book.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  renameat(opened, book.filename().c_str(), opened, "long");
  close(opened);
}

// A book the start does not open, whichever it is and whatever the
// reason, is named on standard error and in the log with the system's
// reason, once: the only book the child may not list (mode 000, or 300:
// it may write in it), beside which the start opens a new book where it
// said the disk had no room and failed; the book used last, holding a link
// into a folder of root's; a book whose path is longer than the
// computer's paths. The start runs on.
TEST(VPL3DProgramTest, ABookTheStartDoesNotOpenIsNamedWithTheReason) {
  const PassedOverCase cases[] = {
      {"the only book, of mode 000", [](auto& f) { return BookOfMode(f, fs::perms::none); },
       "Access is denied.", "Sketchbook 2"},
      {"the only book, of mode 300", [](auto& f) { return BookOfMode(f, fs::perms(0300)); },
       "Access is denied.", "Sketchbook 2"},
      {"the book used last, holding a link into a folder of root's",
       LastBookHoldingALinkIntoRootsFolder, "Access is denied."},
      {"a book renamed past the host's paths, in a data folder that fits",
       [](auto& f) { return BookRenamedLong(DataHomeNearThePathLimit(f, 3900), 200); },
       "The filename or extension is too long."},
      {"a book renamed past the system's paths",
       [](auto& f) {
         f.HandToOrdinaryUser();
         return BookRenamedLong(f.Dir(), 240);
       },
       "The filename or extension is too long."},
  };
  setenv("VPL3D_TEST", "1", 1);
  for (const PassedOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder("passedover");
    const fs::path book = c.arrange(folder);
    const fs::path data = book.parent_path().parent_path();
    const pid_t program = SpawnAsOrdinaryUser(folder);
    ASSERT_GT(program, 0);
    EXPECT_TRUE(WaitUntilIn(data, program, [&] { return fs::is_directory(data / "Exports"); }))
        << ReadFile(folder.ErrorOutput());
    Kill(program);
    const std::string errors = ReadFile(folder.ErrorOutput());
    const std::string line = RefusedLine(book, c.reason);
    EXPECT_EQ(errors.find(kNoDiskSpaceText), std::string::npos);
    EXPECT_EQ(CountOf(errors, line + "\n"), 1u) << errors;
    EXPECT_EQ(CountOf(ReadFile(data / kLogName), line + "\r\n"), 1u);
    if (c.made != nullptr) EXPECT_TRUE(fs::exists(data / "Library" / c.made / "Sketch 1"));
    ShortenForRemoval(book);
  }
}

// The built data file beside the program replaced by a copy cut short.
void CutShort(const ProgramFolder& folder, const char* file) {
  const fs::path data = folder.Dir() / file;
  const std::string whole = ReadFile(fs::read_symlink(data));
  fs::remove(data);
  std::ofstream(data, std::ios::binary) << whole.substr(0, whole.size() - whole.size() / 4);
}

void RestoreDataFile(const ProgramFolder& folder, const char* file) {
  fs::remove(folder.Dir() / file);
  fs::create_symlink(fs::path(VPL3D_PROGRAM).parent_path() / file, folder.Dir() / file);
}

struct DamagedCase {
  const char* file;
  const char* kind;
};

// Each data file cut short: the start ends with the error box naming the
// file's kind and its path on this machine, before any window, and fails.
TEST(VPL3DProgramTest, ADataFileCutShortEndsTheStartWithItsErrorBox) {
  const std::vector<DamagedCase> cases = {{"Hd.mms", "script"},
                                          {"vpl3d.MMP", "picture resource"},
                                          {"vpl3d.MMA", "sound resource"},
                                          {"vpl3d.MMF", "film resource"},
                                          {"vpl3d.MMX", "texture resource"},
                                          {"vpl3d.MMM", "model resource"}};
  setenv("VPL3D_TEST", "1", 1);
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<pid_t> programs;
  for (const DamagedCase& c : cases) {
    const std::string what = "damaged" + std::to_string(folders.size());
    folders.push_back(std::make_unique<ProgramFolder>(what.c_str()));
    CutShort(*folders.back(), c.file);
    programs.push_back(Spawn(*folders.back(), {}));
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(cases[n].file);
    ASSERT_GT(programs[n], 0);
    EXPECT_EQ(WaitForExit(programs[n]), kProgramFailed);
    const std::string errors = ReadFile(folders[n]->ErrorOutput());
    const std::string path = (folders[n]->Dir() / cases[n].file).string();
    EXPECT_NE(errors.find("[Application Error] "), std::string::npos) << errors;
    EXPECT_NE(errors.find(std::string(cases[n].kind) + " file '" + path + "'."), std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(folders[n]->Dir() / "Library"));
  }
}

struct HeadlessCase {
  const char* name;
  const char* argument;
  const char* missingModules;
  const char* deviceLines;  // after the log's heading; null: the log ends there
  const char* message;      // the one box the run shows; null: none
  bool endsByItself;        // as a failed start, else it runs on
};

TEST(VPL3DProgramTest, AHeadlessRunLogsItsDeviceAndSaysWhatTheMachineLacks) {
  constexpr const char* kDirect3D = "Direct3D 7\r\n----------\r\n";
  const std::vector<HeadlessCase> cases = {
      {"Direct3D", "", "", kDirect3D, nullptr, false},
      {"OpenGL asked for", "o", "", "OpenGL 1.1\r\n----------\r\n", nullptr, false},
      {"OpenGL asked for but missing", "o", "OPENGL32.DLL", kDirect3D, "No pictures can be made.",
       true},
      {"no 3D at all", "", "OPENGL32.DLL;DDRAW.DLL", nullptr, "Cannot draw in 3D here.", true},
      {"no movie module", "", "qtmlClient.dll", kDirect3D,
       "could not start its movie maker, so movies cannot be exported.", false},
  };
  // The runs go side by side, each in its folder, since each waits for
  // the intro.
  setenv("VPL3D_TEST", "1", 1);
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<pid_t> programs;
  for (const HeadlessCase& c : cases) {
    const std::string what = "headless" + std::to_string(folders.size());
    folders.push_back(std::make_unique<ProgramFolder>(what.c_str()));
    setenv("VPL3D_MISSING_MODULES", c.missingModules, 1);
    programs.push_back(Spawn(*folders.back(), {c.argument}));
    unsetenv("VPL3D_MISSING_MODULES");
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    const HeadlessCase& c = cases[n];
    SCOPED_TRACE(c.name);
    const ProgramFolder& folder = *folders[n];
    const pid_t program = programs[n];
    ASSERT_GT(program, 0);
    if (c.endsByItself) {
      EXPECT_EQ(WaitForExit(program), kProgramFailed);
    } else {
      EXPECT_TRUE(WaitUntil(folder, program, [&] { return NamesADevice(LogOf(folder)); }));
      Kill(program);
    }
    const std::string log = LogOf(folder);
    const std::string expected = LogPrefix() + (c.deviceLines != nullptr ? c.deviceLines : "");
    EXPECT_EQ(log.substr(0, expected.size()), expected);
    if (c.deviceLines != nullptr) {
      EXPECT_TRUE(NamesADevice(log)) << log;
      // Nothing but the device's one line of description follows.
      EXPECT_EQ(log.find("\r\n", expected.size()), log.size() - 2) << log;
    } else {
      EXPECT_EQ(log, expected);
    }
    const std::string errors = ReadFile(folder.ErrorOutput());
    const std::string box = "[Vantry's Plorvia 3D] ";
    if (c.message == nullptr) {
      EXPECT_EQ(errors.find(box), std::string::npos) << errors;
    } else {
      const size_t shown = errors.find(c.message);
      EXPECT_NE(shown, std::string::npos) << errors;
      EXPECT_EQ(errors.find(box, errors.find(box) + 1), std::string::npos) << errors;
    }
  }
}

// A sound card that cannot be opened (here through ALSA, on a card no
// machine has): the sound library's complaints go to the program's log,
// never to the terminal of whoever started it.
TEST(VPL3DProgramTest, TheSoundLibrarysComplaintsGoToTheLogNotTheTerminal) {
  ProgramFolder folder("soundlibrary");
  setenv("VPL3D_TEST", "1", 1);
  const ScopedVariable alsa("SDL_AUDIODRIVER", "alsa");
  const ScopedVariable noCard("AUDIODEV", "hw:99");
  const pid_t program = Spawn(folder, {});
  ASSERT_GT(program, 0);
  const auto complained = [&] { return LogOf(folder).find("\r\nALSA lib ") != std::string::npos; };
  EXPECT_TRUE(WaitUntil(folder, program, complained)) << LogOf(folder);
  Kill(program);
  const std::string errors = ReadFile(folder.ErrorOutput());
  EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
}

struct NoDisplayCase {
  const char* display;  // null: none is named
  const char* failure;
};

// A start that finds no display ends at once with a word that names it, on
// standard error and in its log, where it ran on unseen holding the Library.
TEST(VPL3DProgramTest, ADisplayThatCannotBeOpenedEndsTheStartWithItsName) {
  setenv("VPL3D_TEST", "1", 1);
  const ScopedVariable anyDriver("SDL_VIDEODRIVER", nullptr);
  const ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
  for (const NoDisplayCase& c :
       {NoDisplayCase{nullptr, "Cannot open a display: DISPLAY is not set"},
        NoDisplayCase{":987",
                      "Cannot open the display \":987\": no display server answers there"}}) {
    SCOPED_TRACE(c.failure);
    ProgramFolder folder("nodisplay");
    const ScopedVariable display("DISPLAY", c.display);
    const pid_t program = Spawn(folder, {});
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    EXPECT_NE(ReadFile(folder.ErrorOutput()).find(c.failure), std::string::npos)
        << ReadFile(folder.ErrorOutput());
    const std::string lines = LogHeading() + c.failure;
    EXPECT_EQ(LogOf(folder).substr(0, lines.size()), lines);
    EXPECT_FALSE(fs::exists(folder.Dir() / "Library"));
  }
}

struct RunScriptCase {
  const char* name;
  const char* driver;   // SDL_VIDEODRIVER; null: none is asked for
  const char* display;  // DISPLAY; null: none is named
  const char* failure;  // null: the script goes on to its setup
};

// scripts/run, in a copy of the project whose setup only marks that it
// ran: it fails either way, with or without its setup.
struct RunScriptRun {
  bool setupRan;
  std::string errors;
};
RunScriptRun RunTheRunScript(const char* driver, const char* display) {
  ProgramFolder folder("runscript");
  const fs::path scripts = folder.Path() / "project" / "scripts";
  fs::create_directories(scripts);
  fs::copy_file(VPL3D_RUN_SCRIPT, scripts / "run");
  std::ofstream(scripts / "setup") << "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n";
  fs::permissions(scripts / "setup", fs::perms::owner_exec, fs::perm_options::add);
  const ScopedVariable driverVariable("SDL_VIDEODRIVER", driver);
  const ScopedVariable displayVariable("DISPLAY", display);
  const pid_t script = SpawnCommand(folder, {(scripts / "run").string()});
  EXPECT_GT(script, 0);
  EXPECT_EQ(WaitForExit(script), kProgramFailed);
  return {fs::exists(scripts / "setup.ran"), ReadFile(folder.ErrorOutput())};
}

// scripts/run says first that no display can be opened, in the program's
// words, before the setup and the build that take minutes; a run asked to
// draw unseen needs none and goes on.
TEST(VPL3DProgramTest, TheRunScriptSaysFirstThatNoDisplayCanBeOpened) {
  const ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
  for (const RunScriptCase& c :
       {RunScriptCase{"no display", nullptr, nullptr, "Cannot open a display: DISPLAY is not set"},
        RunScriptCase{"one that does not answer", nullptr, ":987",
                      "Cannot open the display \":987\""},
        RunScriptCase{"unseen", "offscreen", nullptr, nullptr}}) {
    SCOPED_TRACE(c.name);
    const RunScriptRun run = RunTheRunScript(c.driver, c.display);
    EXPECT_EQ(run.setupRan, c.failure == nullptr) << run.errors;
    if (c.failure != nullptr)
      EXPECT_NE(run.errors.find(c.failure), std::string::npos) << run.errors;
  }
}

// The X server's view of the program, its windows and the pixels of its
// window, which covers the screen of the program's size.
class XWatch : public vpl::test::XWindowWatch {
 public:
  using XWindowWatch::XWindowWatch;

  Window WaitForWindow(const char* title) { return WaitForMap(title, kGenerousWait); }
  bool WaitUntilGone(Window window) { return XWindowWatch::WaitUntilGone(window, kGenerousWait); }
  std::vector<uint32_t> Capture() { return Pixels(XRectangle{0, 0, kWindowWidth, kWindowHeight}); }
};

// A rectangle of the window, in its pixels.
struct WindowArea {
  int left;
  int top;
  int width;
  int height;
};

// The creation screen's palette: the select and primitive tools' buttons
// and their colours (sky and grape).
constexpr WindowArea kSelectButtonArea{15, 17, 60, 36};
// How far a drawn colour may lie from its own, and the share of a button
// it fills at least.
constexpr int kColourDistance = 70;
constexpr double kButtonFilled = 0.3;
constexpr uint32_t kSelectColour = 0x4FC3F7;
constexpr WindowArea kPrimitiveButton{93, 66, 60, 36};
constexpr uint32_t kPrimitiveColour = 0x9C6BFF;
// The tools' options under the palette, and the share of them that
// differs between any two tools' (a spinning preview changes less).
constexpr WindowArea kToolOptions{14, 210, 132, 66};
constexpr double kOtherOptions = 0.15;
// Off every object and control: a click there skips the intro and does
// nothing on the creation screen.
constexpr int kRestX = 790;
constexpr int kRestY = 300;
// A drag on the meadow that makes a block with the primitive tool.
constexpr int kDragFromX = 450;
constexpr int kDragFromY = 350;
constexpr int kDragToX = 560;
constexpr int kDragToY = 420;
constexpr int kDragSteps = 12;
// Where the pointer goes after the drag, clear of the block, and how far
// round it the program's pointer shows.
constexpr WindowArea kPastTheDrag{660, 210, 80, 80};

bool Near(uint32_t colour, uint32_t wanted) {
  int distance = 0;
  for (int shift : {0, 8, 16}) {
    const int difference =
        static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF);
    distance += difference * difference;
  }
  return distance <= kColourDistance * kColourDistance;
}

// The share of the area's pixels (every fourth) that pass the test.
double ShareOf(const WindowArea& area, const std::function<bool(size_t)>& test) {
  int passed = 0;
  int all = 0;
  for (int y = area.top; y < area.top + area.height; y += 4) {
    for (int x = area.left; x < area.left + area.width; x += 4) {
      ++all;
      passed += test(static_cast<size_t>(y) * kWindowWidth + static_cast<size_t>(x)) ? 1 : 0;
    }
  }
  return static_cast<double>(passed) / all;
}

double ChangedShare(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                    const WindowArea& area) {
  if (before.empty() || after.empty()) return 0.0;
  return ShareOf(area, [&](size_t at) { return before[at] != after[at]; });
}

// Whether the creation screen's palette shows.
bool ShowsThePalette(const std::vector<uint32_t>& shown) {
  const auto coloured = [&](const WindowArea& area, uint32_t colour) {
    return !shown.empty() &&
           ShareOf(area, [&](size_t at) { return Near(shown[at], colour); }) > kButtonFilled;
  };
  return coloured(kSelectButtonArea, kSelectColour) && coloured(kPrimitiveButton, kPrimitiveColour);
}

// Real input through xdotool, on the program's window; true when it ran.
bool Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& item : command) argv.push_back(item.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  const int status = vpl::test::StatusWithin(pid, kGenerousWait);
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program on the X display, its window covering the screen, driven
// as a child drives it.
class ProgramOnX {
 public:
  explicit ProgramOnX(XWatch& x) : mX(x) {}

  bool MoveTo(int x, int y) { return Xdotool({"mousemove", std::to_string(x), std::to_string(y)}); }
  bool Button(const char* action) { return Xdotool({action, "1"}); }
  bool ClickAt(int x, int y) { return MoveTo(x, y) && Button("click"); }

  // Waits until the test holds for what the window shows.
  bool WaitUntilShown(
      const std::function<bool(const std::vector<uint32_t>&)>& test,
      const std::function<void()>& meanwhile = [] {}) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (std::chrono::steady_clock::now() < deadline) {
      if (test(mX.Capture())) return true;
      meanwhile();
      std::this_thread::yield();
    }
    return false;
  }

  // Past the intro (a click skips it) until the palette shows.
  bool ReachCreationScreen() {
    return WaitUntilShown(ShowsThePalette, [this] { ClickAt(kRestX, kRestY); });
  }

  // The primitive tool, once its options have taken the panel.
  bool ChoosePrimitiveTool() {
    const std::vector<uint32_t> before = mX.Capture();
    const WindowArea& button = kPrimitiveButton;
    if (!ClickAt(button.left + button.width / 2, button.top + button.height / 2)) return false;
    MoveTo(kRestX, kRestY);
    return WaitUntilShown([&](const std::vector<uint32_t>& shown) {
      return ChangedShare(before, shown, kToolOptions) > kOtherOptions;
    });
  }

  // A block dragged out on the meadow. The program takes its input in
  // order: once it draws its pointer where it went after the drag, it has
  // taken the drag in, and a request sent next cannot overtake it.
  bool DragABlock() {
    const std::vector<uint32_t> before = mX.Capture();
    if (!MoveTo(kDragFromX, kDragFromY) || !Button("mousedown")) return false;
    for (int step = 1; step <= kDragSteps; ++step) {
      MoveTo(kDragFromX + (kDragToX - kDragFromX) * step / kDragSteps,
             kDragFromY + (kDragToY - kDragFromY) * step / kDragSteps);
    }
    if (!Button("mouseup")) return false;
    MoveTo(kPastTheDrag.left + kPastTheDrag.width / 2, kPastTheDrag.top + kPastTheDrag.height / 2);
    return WaitUntilShown([&](const std::vector<uint32_t>& shown) {
      return ChangedShare(before, shown, kPastTheDrag) > 0.0;
    });
  }

 private:
  XWatch& mX;
};

// A logout, a shutdown, Ctrl+C or kill while a child's block, just made,
// is not saved yet: the window closes as the child's close would and the
// program ends as after a run, the block saved, its files closed and its
// lock free. The requests after the first (a session manager's SIGTERM and
// SIGHUP at once, Ctrl+C twice) change nothing.
class VPL3DProgramTerminationTest : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(VPL3DProgramTerminationTest, KeepsTheBlockJustMadeOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  const std::vector<int>& signals = GetParam();
  ProgramFolder folder(("terminated" + SignalsName(signals)).c_str());
  setenv("VPL3D_TEST", "1", 1);
  const ScopedVariable grace("VPL3D_END_GRACE_S", kEndGraceSeconds);
  XWatch x;
  ASSERT_TRUE(x.IsOpen());
  const pid_t program = Spawn(folder, {});
  ASSERT_GT(program, 0);
  const Window window = x.WaitForWindow("VPL3D");
  ASSERT_NE(window, 0u) << ReadFile(folder.ErrorOutput());
  ProgramOnX child(x);
  ASSERT_TRUE(child.ReachCreationScreen());
  ASSERT_TRUE(child.ChoosePrimitiveTool());
  ASSERT_TRUE(child.DragABlock());
  Request(program, signals);
  EXPECT_EQ(WaitForExit(program), kEnded) << ReadFile(folder.ErrorOutput());
  EXPECT_EQ(CurrentSketch(folder).Objects(), 1u);
  fs::remove(ExportsOf(folder));
  const pid_t next = Spawn(folder, {});
  ASSERT_GT(next, 0);
  EXPECT_TRUE(WaitUntilLocked(folder, next)) << ReadFile(folder.ErrorOutput());
  Kill(next);
}

INSTANTIATE_TEST_SUITE_P(VPL3DProgramTest, VPL3DProgramTerminationTest,
                         ::testing::Values(std::vector<int>{SIGTERM}, std::vector<int>{SIGINT},
                                           std::vector<int>{SIGHUP},
                                           std::vector<int>{SIGTERM, SIGHUP},
                                           std::vector<int>{SIGTERM, SIGTERM},
                                           std::vector<int>{SIGINT, SIGINT}),
                         [](const auto& info) { return SignalsName(info.param); });

// The program's window opens and, closed, ends the run with 0.
void ExpectOpensAndEndsWhenClosed(XWatch& x, const ProgramFolder& folder, pid_t program) {
  ASSERT_GT(program, 0);
  const Window window = x.WaitForWindow("VPL3D");
  ASSERT_NE(window, 0u) << ReadFile(folder.ErrorOutput());
  x.Close(window);
  EXPECT_EQ(WaitForExit(program), kEnded) << ReadFile(folder.ErrorOutput());
}

struct RunCase {
  const char* argument;
  const char* api;
};

TEST(VPL3DProgramTest, RunsInItsWindowAndEndsWhenClosedOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  for (const RunCase& c : {RunCase{"", "Direct3D 7"}, RunCase{"o", "OpenGL 1.1"}}) {
    SCOPED_TRACE(c.api);
    ProgramFolder folder("run");
    setenv("VPL3D_TEST", "1", 1);
    XWatch x;
    ASSERT_TRUE(x.IsOpen());
    const pid_t program = Spawn(folder, {c.argument});
    ASSERT_GT(program, 0);
    const Window window = x.WaitForWindow("VPL3D");
    ASSERT_NE(window, 0u) << ReadFile(folder.ErrorOutput());
    const std::optional<XRectangle> area = x.AreaOf(window);
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(area->width, kWindowWidth);
    EXPECT_EQ(area->height, kWindowHeight);
    // Every window manager reads its name, as the older ones read it too.
    EXPECT_TRUE(x.WaitForNames(window, "VPL3D"));
    x.Close(window);
    EXPECT_EQ(WaitForExit(program), kEnded) << ReadFile(folder.ErrorOutput());
    for (const char* name : {"Library", "Textures", "Exports"}) {
      EXPECT_TRUE(fs::is_directory(folder.Dir() / name)) << name;
    }
    // A first start gives the child a sketchbook with a blank sketch.
    EXPECT_TRUE(fs::is_regular_file(folder.Dir() / "Library" / "Sketchbook 1" / "Sketch 1"));
    const std::string log = ReadFile(folder.Dir() / kLogName);
    const std::string driverLines = LogPrefix() + c.api + "\r\n----------\r\n";
    EXPECT_EQ(log.substr(0, driverLines.size()), driverLines);
    EXPECT_GT(log.size(), driverLines.size() + 2);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  }
}

TEST(VPL3DProgramTest, AScreenSmallerThan800By600GetsItsMessageOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  ProgramFolder folder("small");
  setenv("VPL3D_TEST", "1", 1);
  // A server of its own, whose number it takes as it opens its socket: a
  // second run beside this one cannot take the same.
  const shell_test::XServerProcess server({"-screen", "0", "640x480x24"});
  ASSERT_TRUE(server.IsUp());
  const ScopedVariable display("DISPLAY", server.Name().c_str());
  const pid_t program = SpawnCommand(folder, {folder.Program().string()});
  ASSERT_GT(program, 0);
  EXPECT_EQ(WaitForExit(program), kProgramFailed);
  EXPECT_NE(ReadFile(folder.ErrorOutput()).find(kSmallScreenText), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.Dir() / "Library"));
}

// A display that drops the first connections (a server that resets as its
// last client leaves) is tried again and the window opens; one that keeps
// refusing ends the start with its name.
TEST(VPL3DProgramTest, ADisplayThatRefusesAtFirstIsTriedAgainOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  {
    ProgramFolder folder("refusedfirst");
    const ScopedVariable refusals("VPL3D_REFUSED_VIDEO_STARTS", "3");
    XWatch x;
    ASSERT_TRUE(x.IsOpen());
    ExpectOpensAndEndsWhenClosed(x, folder, Spawn(folder, {}));
  }
  ProgramFolder folder("refusedalways");
  const ScopedVariable refusals("VPL3D_REFUSED_VIDEO_STARTS", "1000000");
  const pid_t program = Spawn(folder, {});
  ASSERT_GT(program, 0);
  EXPECT_EQ(WaitForExit(program), kProgramFailed);
  const std::string failure = std::string("Cannot open the display \"") + std::getenv("DISPLAY");
  EXPECT_NE(ReadFile(folder.ErrorOutput()).find(failure), std::string::npos)
      << ReadFile(folder.ErrorOutput());
  EXPECT_NE(LogOf(folder).find(failure), std::string::npos);
}

// From the start to the creation screen (its log names the 3D device then),
// every X event is taken on the main thread: another thread that took one
// could take the window's map and leave the program waiting on a black
// window. The platform tells the first one taken elsewhere in its debug
// output.
TEST(VPL3DProgramTest, TakesEveryXEventOnTheMainThreadOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  const ScopedVariable debug("VPL3D_DEBUG", "1");
  for (const RunCase& c : {RunCase{"", "Direct3D 7"}, RunCase{"o", "OpenGL 1.1"}}) {
    SCOPED_TRACE(c.api);
    ProgramFolder folder("events");
    const pid_t program = Spawn(folder, {c.argument});
    ASSERT_GT(program, 0);
    EXPECT_TRUE(WaitUntil(folder, program, [&] { return NamesADevice(LogOf(folder)); }));
    Kill(program);
    EXPECT_EQ(ReadFile(folder.ErrorOutput()).find("taken off the main thread"), std::string::npos)
        << ReadFile(folder.ErrorOutput());
  }
}

// An X server that serves no indirect GL (the default of current servers)
// refuses every context of a client told to draw indirectly: GL is
// advertised, yet none can be had. Both starts say so and end.
TEST(VPL3DProgramTest, AGLTheServerRefusesGetsItsMessageOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  setenv("LIBGL_ALWAYS_INDIRECT", "1", 1);
  std::vector<std::unique_ptr<ProgramFolder>> folders;
  std::vector<pid_t> programs;
  for (const char* argument : {"", "o"}) {
    folders.push_back(std::make_unique<ProgramFolder>(argument[0] ? "refused-o" : "refused"));
    programs.push_back(Spawn(*folders.back(), {argument}));
  }
  unsetenv("LIBGL_ALWAYS_INDIRECT");
  for (size_t n = 0; n < programs.size(); ++n) {
    ASSERT_GT(programs[n], 0);
    EXPECT_EQ(WaitForExit(programs[n]), kProgramFailed);
    const std::string errors = ReadFile(folders[n]->ErrorOutput());
    EXPECT_NE(errors.find("Cannot draw in 3D here."), std::string::npos) << errors;
  }
}

// A parent, a session manager or the memory killer ends the program alone
// while its box shows (the one a damaged data file ends the start with):
// the box goes with it, and the next start opens.
TEST(VPL3DProgramTest, ABoxGoesWithAProgramKilledAloneAndTheNextStartOpensOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  ProgramFolder folder("boxkilled");
  CutShort(folder, "vpl3d.MMA");
  XWatch x;
  ASSERT_TRUE(x.IsOpen());
  // Outside tests, the box shows on the display.
  unsetenv("VPL3D_TEST");
  const pid_t program = Spawn(folder, {});
  setenv("VPL3D_TEST", "1", 1);
  ASSERT_GT(program, 0);
  const Window box = x.WaitForWindow("Application Error");
  ASSERT_NE(box, 0u) << ReadFile(folder.ErrorOutput());
  Kill(program);
  ASSERT_TRUE(x.WaitUntilGone(box));
  RestoreDataFile(folder, "vpl3d.MMA");
  ExpectOpensAndEndsWhenClosed(x, folder, Spawn(folder, {}));
}

// The program pointed at an X server of the test's own.
class OwnDisplay {
 public:
  explicit OwnDisplay(const std::vector<std::string>& arguments)
      : mServer(arguments), mDisplay("DISPLAY", mServer.Name().c_str()) {}
  shell_test::XServerProcess& Server() { return mServer; }
  std::string Name() const { return mServer.Name(); }
  std::string Failure(const char* why) const {
    return "Cannot open the display \"" + Name() + "\": " + why;
  }

 private:
  shell_test::XServerProcess mServer;
  ScopedVariable mDisplay;
};

// A server that takes the connection and never answers (one stopped, say)
// ends the start within its patience, with the display's name, where Xlib
// alone would wait for ever holding the Library.
TEST(VPL3DProgramTest, ADisplayThatNeverAnswersEndsTheStartWithItsNameOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  OwnDisplay display({});
  ASSERT_TRUE(display.Server().IsUp());
  display.Server().Pause();
  ProgramFolder folder("silent");
  const pid_t program = Spawn(folder, {});
  ASSERT_GT(program, 0);
  EXPECT_EQ(WaitForExit(program), kProgramFailed);
  const std::string failure = display.Failure("it did not answer");
  EXPECT_NE(ReadFile(folder.ErrorOutput()).find(failure), std::string::npos)
      << ReadFile(folder.ErrorOutput());
  EXPECT_NE(LogOf(folder).find(failure), std::string::npos) << LogOf(folder);
  EXPECT_FALSE(fs::exists(folder.Dir() / "Library"));
  display.Server().Resume();
}

// scripts/run, on a server that takes the connection and never answers,
// says so within the program's own patience rather than waiting for ever.
TEST(VPL3DProgramTest, TheRunScriptSaysADisplayNeverAnswersOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  const ScopedVariable noWayland("WAYLAND_DISPLAY", nullptr);
  OwnDisplay display({});
  ASSERT_TRUE(display.Server().IsUp());
  display.Server().Pause();
  const RunScriptRun run = RunTheRunScript(nullptr, display.Server().Name().c_str());
  EXPECT_FALSE(run.setupRan);
  const std::string failure = display.Failure("it did not answer within 10 seconds");
  EXPECT_NE(run.errors.find(failure), std::string::npos) << run.errors;
  display.Server().Resume();
}

// What the line of an end met before the start opened the Library says
// of the work: there was none yet.
constexpr char kNoSketchOpenYet[] = "; no sketch was open yet";

// Whether standard error and the log each hold the line once it ended.
void ExpectTheLineSaid(const fs::path& errors, const fs::path& log, const std::string& line) {
  EXPECT_NE(ReadFile(errors).find(line + "\n"), std::string::npos) << ReadFile(errors);
  EXPECT_NE(ReadFile(log).find(line + "\r\n"), std::string::npos) << ReadFile(log);
}

void ExpectTheLineSaid(const ProgramFolder& folder, const std::string& line) {
  ExpectTheLineSaid(folder.ErrorOutput(), folder.Dir() / kLogName, line);
}

// The steps of the start on the display, in their order.
constexpr const char* kStartSteps[] = {"probed", "opened", "met", "loaded", "window", "device"};

// Lets the start on from every step it stands at but the one given.
void LetGoBut(const fs::path& steps, const std::string& held) {
  for (const char* step : kStartSteps) {
    if (step != held) fs::remove(steps / step);
  }
}

// Lets the start, held at each step on the display, on from every step
// but the one given; true once it stands there.
bool StandsAt(const fs::path& steps, const std::string& step) {
  LetGoBut(steps, step);
  return fs::exists(steps / step);
}

// Waits until the start stands at the step given.
bool ReachStep(const fs::path& steps, pid_t program, const std::string& step) {
  return WaitUntilIn(steps, program, [&] { return StandsAt(steps, step); });
}

// How a start held at a step on its display is ended: its server stops
// answering there, or a request to end comes (a logout in the program's
// first seconds), which finds no window to close.
enum class HeldStartEnd { kServerStops, kRequestToEnd };

struct HeldStartCase {
  const char* step;
  HeldStartEnd end;
};

// A server that answers and then stops, just after the probe's answer or
// just after SDL's own open, would leave Xlib waiting for ever in the
// start's next request: the start ends within its patience, with the
// display's name. A request to end there ends the program when its grace
// is over. Either ends with status 1, and says no sketch was open yet,
// not that the work was saved. The start waits at each step until the
// test lets it on.
TEST(VPL3DProgramTest, AServerThatStopsDuringTheStartEndsItWithItsNameOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  const ScopedVariable grace("VPL3D_END_GRACE_S", nullptr);
  for (const HeldStartCase& c : {HeldStartCase{"probed", HeldStartEnd::kServerStops},
                                 HeldStartCase{"opened", HeldStartEnd::kServerStops},
                                 HeldStartCase{"probed", HeldStartEnd::kRequestToEnd}}) {
    const bool stops = c.end == HeldStartEnd::kServerStops;
    SCOPED_TRACE(std::string(c.step) + (stops ? ", the server stops" : ", a request to end"));
    OwnDisplay display({});
    ASSERT_TRUE(display.Server().IsUp());
    ProgramFolder folder("stopped");
    const ScopedVariable steps("VPL3D_START_STEPS", folder.Dir().c_str());
    const pid_t program = Spawn(folder, {});
    ASSERT_GT(program, 0);
    const bool reached = ReachStep(folder.Dir(), program, c.step);
    if (stops) {
      display.Server().Pause();
      fs::remove(folder.Dir() / c.step);
    } else {
      vpl::test::SignalChild(program, SIGTERM);
    }
    EXPECT_TRUE(reached);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    const std::string line =
        stops ? display.Failure("it did not answer within 15 seconds")
              : "The program did not end within 5 seconds of the request to end it (signal 15)";
    ExpectTheLineSaid(folder, line + kNoSketchOpenYet);
    EXPECT_FALSE(fs::exists(folder.Dir() / "Library"));
    display.Server().Resume();
  }
}

// Where the ordinary user's program keeps its folders: a copy of its own
// beside itself, an install it may not write in its data folder.
struct UserPathCase {
  const char* name;
  bool readOnly;
};

constexpr UserPathCase kUserPaths[] = {{"a copy of its own", false}, {"installed read-only", true}};

// The ordinary user's program started with the arguments on a server of
// the test's own that the test kills or stops, its start held at each step
// on the display.
class StartOnADyingServer {
 public:
  StartOnADyingServer(const char* what, bool readOnly,
                      const std::vector<std::string>& arguments = {})
      : mDisplay({}), mRun(ArrangeForOrdinaryUser(what, "program", readOnly, {kSteps})) {
    const ScopedVariable steps("VPL3D_START_STEPS", Steps().c_str());
    if (mDisplay.Server().IsUp()) mRun.program = mRun.Spawn(mRun.folder->ErrorOutput(), arguments);
  }

  pid_t Program() const { return mRun.program; }
  bool Reach(const std::string& step) { return ReachStep(Steps(), mRun.program, step); }
  bool StandsAt(const std::string& step) const { return ::StandsAt(Steps(), step); }
  // Lets the start on from the step it stands at, and from each later one.
  void LetGo() { LetGoBut(Steps(), ""); }
  void KillTheServer() { mDisplay.Server().Kill(); }
  void StopTheServer() { mDisplay.Server().Pause(); }
  // The program's exit code, once it ended by the deadline (-1 when it did
  // not end by itself, a signal too), let on from each step.
  int LetGoUntilTheEnd(Deadline deadline = GenerousDeadline()) {
    WaitUntilIn(
        Steps(), mRun.program,
        [this] {
          LetGo();
          return false;
        },
        deadline);
    return WaitForExit(mRun.program, deadline);
  }
  std::string Failure(const char* why) const { return mDisplay.Failure(why); }
  // Where the start makes the file of the step it stands at.
  fs::path Steps() const { return mRun.folder->Path() / kSteps; }
  std::string LostLine() const {
    return "The display \"" + mDisplay.Name() + "\" was lost: its server went away";
  }
  // What a line says of the work on disk, in the first sketch the start
  // made.
  std::string SavedToTheFirstSketch() const {
    return "; the work was saved to \"" +
           (mRun.Base() / "Library" / "Sketchbook 1" / "Sketch 1").string() + '"';
  }
  // Whether standard error and the log each hold the line, or a line that
  // begins so.
  void ExpectItsLine(const std::string& line) const {
    const std::string errors = ReadFile(mRun.folder->ErrorOutput());
    const std::string log = ReadFile(mRun.Base() / kLogName);
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }

 private:
  static constexpr char kSteps[] = "steps";

  OwnDisplay mDisplay;
  OrdinaryUserRun mRun;
};

// A server that dies while the start meets it, the start held there:
// before SDL's video opens it (the display is then not there to open),
// before the GL library loads, and once it loaded. Wherever the ordinary
// user's program keeps its folders, the start ends with status 1 and its
// line on standard error and in the log, never by a signal (a write to
// the connection gone, or the GL library's fault on it).
TEST(VPL3DProgramTest, AServerThatDiesAtAStepOfTheStartEndsItWithItsLineOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  for (const UserPathCase& path : kUserPaths) {
    for (const std::string step : {"probed", "met", "loaded"}) {
      SCOPED_TRACE(std::string(path.name) + ", held at " + step);
      StartOnADyingServer start("died", path.readOnly);
      ASSERT_GT(start.Program(), 0);
      const bool reached = start.Reach(step);
      start.KillTheServer();
      EXPECT_TRUE(reached);
      EXPECT_EQ(start.LetGoUntilTheEnd(), kProgramFailed);
      // Once the library is loaded, the start opens the Library and its
      // sketch before it asks the display again.
      const std::map<std::string, std::string> lines = {
          {"probed", start.Failure("no display server answers there")},
          {"met", start.LostLine() + kNoSketchOpenYet},
          {"loaded", start.LostLine() + "; the work was saved"}};
      start.ExpectItsLine(lines.at(step));
    }
  }
}

// Moments spread over the GL library's load, the part of the start where
// the library speaks to the server on its own, and a server that dies at
// any of them: the start ends with status 1 and its line, wherever the
// ordinary user's program keeps its folders. The load is timed on this
// machine first, held at its steps; the time waited before each kill is
// the moment itself, not a wait for a state, and any moment must give the
// same end.
constexpr int kMomentsInTheLoad = 2;

std::chrono::steady_clock::duration TimeToLoadGL(const UserPathCase& path) {
  StartOnADyingServer start("loading", path.readOnly);
  if (start.Program() <= 0 || !start.Reach("met")) return {};
  const auto from = std::chrono::steady_clock::now();
  const bool loaded = start.Reach("loaded");
  const auto took = std::chrono::steady_clock::now() - from;
  start.KillTheServer();
  EXPECT_TRUE(loaded);
  EXPECT_EQ(start.LetGoUntilTheEnd(), kProgramFailed);
  start.ExpectItsLine(start.LostLine() + "; the work was saved");
  return took;
}

TEST(VPL3DProgramTest, AServerThatDiesAtAnyMomentOfTheGLLoadEndsTheStartWithItsLineOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  const auto load = TimeToLoadGL(kUserPaths[0]);
  for (const UserPathCase& path : kUserPaths) {
    for (int moment = 1; moment <= kMomentsInTheLoad; ++moment) {
      SCOPED_TRACE(std::string(path.name) + ", moment " + std::to_string(moment));
      StartOnADyingServer start("dying", path.readOnly);
      ASSERT_GT(start.Program(), 0);
      ASSERT_TRUE(start.Reach("met"));
      start.LetGo();
      std::this_thread::sleep_for(load * moment / (kMomentsInTheLoad + 1));
      start.KillTheServer();
      EXPECT_EQ(start.LetGoUntilTheEnd(), kProgramFailed);
      start.ExpectItsLine(start.LostLine() + "; ");
    }
  }
}

// The steps of the start after the GL library's load where a server stops:
// before the program made anything on it, once its window is made, and
// once a window's 3D device is made.
constexpr const char* kLaterStartSteps[] = {"loaded", "window", "device"};

// How a desktop names its display: X alone, as scripts/test asks for it,
// or, as a desktop session of Wayland does, a Wayland display beside the
// X one and no driver asked for; SDL finds no Wayland server by that name
// and reaches the display through X all the same.
struct DesktopCase {
  const char* name;
  const char* wayland;  // WAYLAND_DISPLAY; null: none is named
  const char* driver;   // SDL_VIDEODRIVER; null: none is asked for
};
constexpr DesktopCase kDesktops[] = {{"X alone", nullptr, "x11"},
                                     {"Wayland named too", "vpl-no-wayland", nullptr}};

// A server that stops answering at a later step of the start, on either
// path to the 3D device, would leave the program waiting inside Xlib for
// ever: the start ends within its patience, with status 1 and the line of
// a server that did not answer, naming the sketch that holds the work, on
// standard error and in the log of the ordinary user's program installed
// read-only, however the desktop names its display. Every case runs at
// once, each on a server of its own, and all end within one bound.
TEST(VPL3DProgramTest, AServerThatStopsAtALaterStepOfTheStartEndsItWithItsLineOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  struct StoppedStart {
    std::string name;
    const char* step;
    std::unique_ptr<StartOnADyingServer> start;
    bool stopped = false;
  };
  // Each goes on beside the others (the 3D device only past the intro),
  // and its server stops once it stands at its step: the steps of the
  // display's open and the GL library's load are watched, and a start held
  // there long would end, so those started first go on while the next
  // ones' servers start.
  std::vector<StoppedStart> starts;
  const auto stopAtTheStep = [](StoppedStart& c) {
    if (!c.stopped && c.start->StandsAt(c.step)) {
      c.start->StopTheServer();
      c.stopped = true;
    }
    if (c.stopped) c.start->LetGo();
    return c.stopped;
  };
  const auto stopEachAtItsStep = [&] {
    bool all = true;
    for (StoppedStart& c : starts) all = stopAtTheStep(c) && all;
    return all;
  };
  for (const DesktopCase& desktop : kDesktops) {
    const ScopedVariable wayland("WAYLAND_DISPLAY", desktop.wayland);
    const ScopedVariable driver("SDL_VIDEODRIVER", desktop.driver);
    for (const RunCase& path : {RunCase{"", "Direct3D 7"}, RunCase{"o", "OpenGL 1.1"}}) {
      for (const char* step : kLaterStartSteps) {
        const std::string folder = std::string("stopped-") + step + path.argument +
                                   (desktop.wayland != nullptr ? "-wayland" : "");
        starts.push_back({std::string(desktop.name) + ", " + path.api + ", stopped at " + step,
                          step,
                          std::make_unique<StartOnADyingServer>(
                              folder.c_str(), true, std::vector<std::string>{path.argument})});
        stopEachAtItsStep();
      }
    }
  }
  std::vector<fs::path> steps;
  for (const StoppedStart& c : starts) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.start->Program(), 0);
    steps.push_back(c.start->Steps());
  }
  WaitUntilInEach(
      steps,
      [&] {
        return std::all_of(starts.begin(), starts.end(), [](const StoppedStart& c) {
          return c.stopped || vpl::test::ChildRuns(c.start->Program());
        });
      },
      stopEachAtItsStep, GenerousDeadline());
  const Deadline deadline = GenerousDeadline();
  for (StoppedStart& c : starts) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.stopped);
    EXPECT_EQ(c.start->LetGoUntilTheEnd(deadline), kProgramFailed);
    c.start->ExpectItsLine(c.start->Failure("it did not answer within 15 seconds") +
                           c.start->SavedToTheFirstSketch());
  }
}

// An authority file whose one cookie a server given it asks of its clients.
bool WriteACookie(const fs::path& path) {
  std::string name = "MIT-MAGIC-COOKIE-1";
  std::string cookie = "0123456789abcdef";
  Xauth entry{};
  entry.family = FamilyWild;
  entry.name = name.data();
  entry.name_length = static_cast<unsigned short>(name.size());
  entry.data = cookie.data();
  entry.data_length = static_cast<unsigned short>(cookie.size());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = XauWriteAuth(file, &entry) == 1;
  return std::fclose(file) == 0 && written;
}

// A server that lets no one in without its cookie says why, and will say so
// again: the start ends with its word, not after seconds of the same word
// from Xlib (it prints the server's word at each try).
TEST(VPL3DProgramTest, ARefusedAuthorizationEndsTheStartWithTheServersWordOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  ProgramFolder folder("refusedauth");
  const fs::path serverCookies = folder.Path() / "server-cookies";
  const fs::path programCookies = folder.Path() / "program-cookies";
  ASSERT_TRUE(WriteACookie(serverCookies));
  std::ofstream(programCookies).flush();
  OwnDisplay display({"-auth", serverCookies.string()});
  ASSERT_TRUE(display.Server().IsUp());
  const ScopedVariable cookies("XAUTHORITY", programCookies.c_str());
  const pid_t program = Spawn(folder, {});
  ASSERT_GT(program, 0);
  EXPECT_EQ(WaitForExit(program), kProgramFailed);
  const std::string serverWord = "Authorization required";
  const std::string failure = display.Failure("it refused the connection: ") + serverWord;
  const std::string errors = ReadFile(folder.ErrorOutput());
  EXPECT_NE(errors.find(failure), std::string::npos) << errors;
  // The program's word alone: Xlib's, at the one try it is given, is not
  // the terminal's.
  EXPECT_EQ(CountOf(errors, serverWord), 1u) << errors;
  EXPECT_NE(LogOf(folder).find(failure), std::string::npos) << LogOf(folder);
}

// A server that serves no GL at all: both starts say so before anything
// shows, rather than after the intro.
TEST(VPL3DProgramTest, AServerWithoutGLSaysSoBeforeAnythingShowsOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  OwnDisplay display({"-extension", "GLX"});
  ASSERT_TRUE(display.Server().IsUp());
  for (const RunCase& c : {RunCase{"", "Direct3D 7"}, RunCase{"o", "OpenGL 1.1"}}) {
    SCOPED_TRACE(c.api);
    ProgramFolder folder("noglx");
    XWatch x(display.Server().Name().c_str());
    ASSERT_TRUE(x.IsOpen());
    const pid_t program = Spawn(folder, {c.argument});
    ASSERT_GT(program, 0);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    EXPECT_NE(ReadFile(folder.ErrorOutput()).find("Cannot draw in 3D here."), std::string::npos)
        << ReadFile(folder.ErrorOutput());
    EXPECT_FALSE(x.SawAMap());
  }
}

// The program on a server of the test's own, started by the ordinary
// user, a block made on its creation screen and not saved yet; the
// program's id.
pid_t StartAndMakeABlock(OwnDisplay& display, ProgramFolder& folder) {
  XWatch x(display.Server().Name().c_str());
  if (!x.IsOpen()) return -1;
  folder.HandToOrdinaryUser();
  const pid_t program = SpawnAsOrdinaryUser(folder);
  if (program <= 0) return -1;
  ProgramOnX child(x);
  const bool made = x.WaitForWindow("VPL3D") != 0 && child.ReachCreationScreen() &&
                    child.ChoosePrimitiveTool() && child.DragABlock();
  if (!made) Kill(program);
  return made ? program : -1;
}

// What the line of an end says of work on disk: the sketch that holds it.
std::string SavedTo(const CurrentSketch& sketch) {
  return "; the work was saved to \"" + sketch.Path() + '"';
}

// A server that dies under a running program (killed, or crashed) ends it
// with a word in its log and on standard error, as the program's other
// ends are told, and the block the child just made is in the sketch the
// word names.
TEST(VPL3DProgramTest, AServerThatDiesEndsTheRunWithAWordAndTheBlockSavedOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  ProgramFolder folder("serverdied");
  std::string lost;
  {
    OwnDisplay display({});
    ASSERT_TRUE(display.Server().IsUp());
    const pid_t program = StartAndMakeABlock(display, folder);
    ASSERT_GT(program, 0) << ReadFile(folder.ErrorOutput());
    display.Server().Kill();
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    lost = "The display \"" + display.Server().Name() + "\" was lost: its server went away";
  }
  // Read once the test's own display is named again: the reader's 3D
  // drawing, started on the dead server, would stay refused for the
  // tests after this one.
  CurrentSketch sketch(folder);
  ExpectTheLineSaid(folder, lost + SavedTo(sketch));
  EXPECT_EQ(sketch.Objects(), 1u);
}

// A server that stopped answering holds the program inside Xlib, where a
// termination request cannot reach its close: when the grace is over the
// block the child just made is saved all the same, and the program ends
// with a word on standard error and in its log that names its sketch.
TEST(VPL3DProgramTest, ARequestToEndOnAStoppedServerSavesTheBlockAfterTheGraceOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  const ScopedVariable grace("VPL3D_END_GRACE_S", nullptr);
  ProgramFolder folder("serverstopped");
  {
    OwnDisplay display({});
    ASSERT_TRUE(display.Server().IsUp());
    const pid_t program = StartAndMakeABlock(display, folder);
    ASSERT_GT(program, 0) << ReadFile(folder.ErrorOutput());
    display.Server().Pause();
    vpl::test::SignalChild(program, SIGTERM);
    EXPECT_EQ(WaitForExit(program), kProgramFailed);
    display.Server().Resume();
  }
  CurrentSketch sketch(folder);
  ExpectTheLineSaid(
      folder, "The program did not end within 5 seconds of the request to end it (signal 15)" +
                  SavedTo(sketch));
  EXPECT_EQ(sketch.Objects(), 1u);
}

// Another client of the display: a window of its own that takes the
// focus, as a person's choice of it does, and the map another client
// makes (twm's icon, xdotool).
class OtherClient {
 public:
  OtherClient() : mDisplay(XOpenDisplay(nullptr)), mHandler(XSetErrorHandler(PassOver)) {}
  ~OtherClient() {
    if (mDisplay != nullptr) XCloseDisplay(mDisplay);
    XSetErrorHandler(mHandler);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  Display* display() const { return mDisplay; }
  // The window named so anywhere under the root, framed or not; 0 when
  // there is none.
  Window FindTitled(const char* title) {
    return FindTitledUnder(DefaultRootWindow(mDisplay), title);
  }
  // Its own window, a small box in the screen's middle, shown and given
  // the focus; 0 when it does not show within the bound.
  Window TakeTheFocus() {
    constexpr XRectangle kPlace{250, 260, 300, 80};
    XSelectInput(mDisplay, DefaultRootWindow(mDisplay), SubstructureNotifyMask);
    mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), kPlace.x, kPlace.y,
                                  kPlace.width, kPlace.height, 0, 0, 0);
    XStoreName(mDisplay, mWindow, "Log out");
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
    if (!vpl::test::WaitUntil([&] { return Shows(mWindow); }, kGenerousWait)) return 0;
    XSetInputFocus(mDisplay, mWindow, RevertToParent, CurrentTime);
    XSync(mDisplay, False);
    return mWindow;
  }
  void Map(Window window) {
    XMapWindow(mDisplay, window);
    XSync(mDisplay, False);
  }
  // Waits, within the bound, for the window's program to ask the desktop
  // to iconify it, as a window manager hears it; the client hears such
  // requests from the start of TakeTheFocus.
  bool AskedToIconify(Window window) {
    const Atom changeState = XInternAtom(mDisplay, "WM_CHANGE_STATE", False);
    bool asked = false;
    return vpl::test::WaitUntil(
        [&] {
          while (!asked && XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            asked = event.type == ClientMessage && event.xclient.window == window &&
                    event.xclient.message_type == changeState &&
                    event.xclient.data.l[0] == IconicState;
          }
          return asked;
        },
        kGenerousWait);
  }
  void Unmap(Window window) {
    XUnmapWindow(mDisplay, window);
    XSync(mDisplay, False);
  }
  Window Focus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    return focus;
  }
  bool Shows(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(mDisplay, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

 private:
  // A window the search meets may be gone by the time it is asked its
  // name; the error is the search's to pass over.
  static int PassOver(Display*, XErrorEvent*) { return 0; }
  Window FindTitledUnder(Window parent, const char* title) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(mDisplay, parent, &root, &up, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int n = 0; n < count && found == 0; ++n) {
      char* name = nullptr;
      if (XFetchName(mDisplay, children[n], &name) != 0 && name != nullptr) {
        if (std::string(name) == title) found = children[n];
        XFree(name);
      }
      if (found == 0) found = FindTitledUnder(children[n], title);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* mDisplay;
  XErrorHandler mHandler;
  Window mWindow = 0;
};

// The program minimizes itself as another window takes the focus, and on
// the OpenGL path gives its display up. The desktop then takes the window
// off the screen and maps it again without giving it the focus (a window
// manager's icon, another client): the window shows its picture again
// within a second, and the focus stays where it is. The desktop's steps
// are the test's own, in that order, on a display no window manager runs.
TEST(VPL3DProgramTest, AWindowMappedAgainWithoutTheFocusShowsItsPictureOnXDisplay) {
  if (std::getenv("VPL3D_XVFB") == nullptr) GTEST_SKIP() << "needs scripts/test's X display";
  setenv("VPL3D_TEST", "1", 1);
  ProgramFolder folder("mappedagain");
  OwnDisplay display({});
  ASSERT_TRUE(display.Server().IsUp());
  OtherClient other;
  ASSERT_NE(other.display(), nullptr);
  XWatch x;
  ASSERT_TRUE(x.IsOpen());
  const pid_t program = Spawn(folder, {"o"});
  ASSERT_GT(program, 0);
  ProgramOnX child(x);
  ASSERT_TRUE(child.ReachCreationScreen()) << ReadFile(folder.ErrorOutput());
  // The creation screen's window, which the intro's made way for.
  const Window window = other.FindTitled("VPL3D");
  ASSERT_TRUE(other.Shows(window));
  const Window focus = other.TakeTheFocus();
  ASSERT_NE(focus, 0u);
  ASSERT_TRUE(other.AskedToIconify(window));
  other.Unmap(window);
  ASSERT_TRUE(vpl::test::WaitUntil([&] { return !other.Shows(window); }, kGenerousWait));
  other.Map(window);
  EXPECT_TRUE(child.WaitUntilShown(ShowsThePalette));
  EXPECT_EQ(other.Focus(), focus);
  Kill(program);
}

}  // namespace

#include "platform/opengl/OpenGLDriverModules.h"

#include "platform/opengl/opengl.h"
#include "tests/platform/opengl/GLPixelFormat.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gnu/libc-version.h>
#include <link.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/BoundedWait.h"
#include "tests/support/DesktopTestSupport.h"
#include "tests/support/OwnChild.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

using vpl::test::kGLPixelFlags;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#elif defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

// The hidden case runs only in a program started by the cases below, which
// name in this variable whether it leaks a block of ours.
constexpr char kCaseVariable[] = "VPL3D_LEAK_CHECK_CASE";
constexpr char kHiddenCase[] = "OpenGLDriverModulesTest.HiddenCaseOfTheLeakCheck";
constexpr char kLeaking[] = "leaking";
constexpr char kUnloaded[] = "unloaded before the leak check:";
// A size no block of the GL driver has, so that the report shows whose it is.
constexpr size_t kLeakedBytes = 77;
constexpr int kDriverWindowSide = 16;

using Clear = void (*)(GLbitfield);

// GL brought up as the program brings it up, and ended again: a shown
// window's picture drawn through a GL context; the callback is called while
// the context is current. The library is opened before any window, as the
// 3D drivers open it, so that only the window holds the driver and its end
// lets go of it.
void DrawWithOpenGL(const std::function<void()>& whileUp) {
  const auto clear =
      reinterpret_cast<Clear>(GetProcAddress(LoadLibraryA("OPENGL32.DLL"), "glClear"));
  ASSERT_NE(clear, nullptr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.lpszClassName = "OpenGLDriverModulesTestWindow";
  RegisterClassA(&windowClass);
  HWND window =
      CreateWindowExA(0, windowClass.lpszClassName, "GL", WS_POPUP | WS_VISIBLE, 0, 0,
                      kDriverWindowSide, kDriverWindowSide, nullptr, nullptr, nullptr, nullptr);
  HDC dc = GetDC(window);
  vpl::test::DrainMessages();
  const PIXELFORMATDESCRIPTOR wanted{.nSize = sizeof(PIXELFORMATDESCRIPTOR),
                                     .nVersion = 1,
                                     .dwFlags = kGLPixelFlags,
                                     .iPixelType = PFD_TYPE_RGBA,
                                     .cColorBits = 24,
                                     .cDepthBits = 16};
  EXPECT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &wanted), nullptr));
  HGLRC context = wglCreateContext(dc);
  EXPECT_TRUE(wglMakeCurrent(dc, context));
  clear(GL_COLOR_BUFFER_BIT);
  EXPECT_TRUE(SwapBuffers(dc));
  whileUp();
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(context));
  ReleaseDC(window, dc);
  DestroyWindow(window);
  vpl::test::DrainMessages();
}

std::set<std::string> LoadedModules() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        static_cast<std::set<std::string>*>(found)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// The modules loaded while GL was up, for the hidden case's last look.
std::set<std::string>* gLoadedWhileUp = nullptr;

// Run at exit after the GL libraries' own teardown and before the leak
// check: every module GL brought in is still there to hold what it keeps.
void TellModulesUnloaded() {
  const std::set<std::string> now = LoadedModules();
  for (const std::string& name : *gLoadedWhileUp) {
    if (now.count(name) == 0) std::fprintf(stderr, "%s %s\n", kUnloaded, name.c_str());
  }
}

// A block of ours that nothing points to any more.
[[gnu::noinline]] void LeakABlockOfOurs() {
  [[maybe_unused]] static void* volatile block;
  block = std::malloc(kLeakedBytes);
  block = nullptr;
}

TEST(OpenGLDriverModulesTest, HiddenCaseOfTheLeakCheck) {
  const char* leakCase = std::getenv(kCaseVariable);
  if (leakCase == nullptr) GTEST_SKIP() << "run by the leak check's cases";
  // Registered before GL is up, so run after what GL registers.
  gLoadedWhileUp = new std::set<std::string>;
  std::atexit(TellModulesUnloaded);
  DrawWithOpenGL([leakCase] {
    *gLoadedWhileUp = LoadedModules();
    if (std::strcmp(leakCase, kLeaking) == 0) LeakABlockOfOurs();
  });
}

struct ChildRun {
  int status = -1;
  std::string errors;
};

// The environment of the run, with the leak checker on and the suite's own
// suppressions, and none of GoogleTest's settings (a shard would skip it).
// The checker leaves the threads' dynamic TLS unread, as in the whole
// suite: its tracer may otherwise read a block of a module the GL driver
// let go, and crash, whether anything leaked or not. The suppressions'
// path is quoted: the options part at the spaces, colons and commas a
// checkout's path may hold.
std::vector<std::string> ChildEnvironment(const char* leakCase) {
  std::vector<std::string> environment{
      std::string("ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0"),
      std::string("LSAN_OPTIONS=suppressions=\"") + VPL_LSAN_SUPPRESSIONS + "\"",
      std::string(kCaseVariable) + "=" + leakCase};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "ASAN_OPTIONS" && name != "LSAN_OPTIONS" && name != kCaseVariable &&
        name.rfind("GTEST_", 0) != 0) {
      environment.push_back(entry);
    }
  }
  return environment;
}

// This program again, on the hidden case only; its exit status and what it
// wrote to standard error.
ChildRun RunHiddenCase(const char* leakCase) {
  const std::filesystem::path errors =
      std::filesystem::temp_directory_path() / (std::string("leak-check-") + leakCase);
  std::vector<std::string> arguments{"/proc/self/exe",
                                     std::string("--gtest_filter=") + kHiddenCase};
  std::vector<std::string> environment = ChildEnvironment(leakCase);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ChildRun run;
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  const int status = started ? vpl::test::StatusWithin(pid, vpl::test::kProgramRunBound) : -1;
  if (status >= 0 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  std::ifstream file(errors);
  std::ostringstream text;
  text << file.rdbuf();
  run.errors = text.str();
  return run;
}

struct LeakCheckCase {
  const char* name;
  bool leaksABlockOfOurs;

  friend void PrintTo(const LeakCheckCase& leakCase, std::ostream* out) { *out << leakCase.name; }
};

class OpenGLLeakCheckTest : public ::testing::TestWithParam<LeakCheckCase> {};

// With GL brought up and ended, the checker reports a block of ours leaked
// while GL was up, and nothing besides: the driver is still loaded when it looks,
// so a block the driver keeps for itself is still the driver's, not a
// leak whose stack no line can name.
TEST_P(OpenGLLeakCheckTest, ReportsOurLeaksAndNoneOfTheDriverUnderTheLeakChecker) {
  if (!kLeakChecked) GTEST_SKIP() << "needs the leak checker";
  const ChildRun run = RunHiddenCase(GetParam().name);
  EXPECT_THAT(run.errors, Not(HasSubstr(kUnloaded)));
  if (GetParam().leaksABlockOfOurs) {
    EXPECT_NE(run.status, 0);
    const std::string onlyOurs = "SUMMARY: AddressSanitizer: " + std::to_string(kLeakedBytes) +
                                 " byte(s) leaked in 1 allocation(s).";
    EXPECT_THAT(run.errors, HasSubstr(onlyOurs));
    EXPECT_THAT(run.errors, HasSubstr("LeakABlockOfOurs"));
  } else {
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.errors, Not(HasSubstr("LeakSanitizer")));
  }
}

INSTANTIATE_TEST_SUITE_P(GLUp, OpenGLLeakCheckTest,
                         ::testing::Values(LeakCheckCase{"clean", false},
                                           LeakCheckCase{kLeaking, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A copy, in the test's own folder, of a small module beside the C
// library: a module kept stays loaded for the life of the process, so each
// run of the test needs modules that no run before it loaded.
std::string FreshModule(const char* systemModule, const char* copyName) {
  Dl_info library{};
  if (dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &library) == 0) return {};
  const std::filesystem::path copy = std::filesystem::temp_directory_path() / copyName;
  std::error_code error;
  std::filesystem::copy_file(std::filesystem::path(library.dli_fname).parent_path() / systemModule,
                             copy, error);
  return error ? std::string() : copy.string();
}

// A module loaded before the call stays loaded when its last handle is
// closed; one loaded after it is unloaded as usual.
TEST(OpenGLDriverModulesTest, ModulesLoadedBeforeStayLoaded) {
  const std::string keptPath = FreshModule("libanl.so.1", "kept.so");
  const std::string notKeptPath = FreshModule("libutil.so.1", "not-kept.so");
  ASSERT_FALSE(keptPath.empty());
  ASSERT_FALSE(notKeptPath.empty());
  const char* const kKept = keptPath.c_str();
  const char* const kNotKept = notKeptPath.c_str();
  ASSERT_EQ(dlopen(kKept, RTLD_LAZY | RTLD_NOLOAD), nullptr) << "already loaded";
  ASSERT_EQ(dlopen(kNotKept, RTLD_LAZY | RTLD_NOLOAD), nullptr) << "already loaded";
  void* kept = dlopen(kKept, RTLD_LAZY);
  ASSERT_NE(kept, nullptr) << dlerror();
  vpl::platform::KeepLoadedModules();
  void* notKept = dlopen(kNotKept, RTLD_LAZY);
  ASSERT_NE(notKept, nullptr) << dlerror();
  dlclose(kept);
  dlclose(notKept);
  EXPECT_NE(dlopen(kKept, RTLD_LAZY | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(dlopen(kNotKept, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

}  // namespace

// The probe against a server of the test's own, listening where Xlib looks
// first (the abstract socket of its display number) and answering the
// connection's opening with hand-made bytes.

#include "platform/win32/XDisplayProbe.h"

#include <X11/Xauth.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/BoundedWait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using vpl::platform::XDisplayAnswer;
using vpl::platform::XDisplayPatience;
using vpl::platform::XDisplayProbe;
using vpl::test::GetWithin;
using namespace std::chrono_literals;

constexpr auto kGenerousPatience = 60000ms;
// A probe given that patience has its answer by then, whatever its server does.
constexpr auto kProbeBound = kGenerousPatience + vpl::test::kWaitBound;
constexpr auto kShortPatience = 300ms;
// One try to connect: the cases below have their server listening already,
// or none at all.
constexpr auto kOneTry = 0ms;
constexpr XDisplayPatience kGenerously{.toConnect = kGenerousPatience,
                                       .toAnswer = kGenerousPatience};
constexpr int kFirstNumber = 4000;
constexpr int kLastNumber = 4999;
constexpr size_t kRequestHeaderSize = 12;
constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";
constexpr char kCookie[] = "0123456789abcdef";

enum class Reply { kAnswer, kDrop, kKeepStill, kAnswerWhenLetGo };
constexpr bool kListensLater = false;

// One connection served on a thread: its opening read whole, then the
// answer written (at once, or once the test lets it go), the connection
// dropped, or nothing said until the end.
class FakeXServer {
 public:
  // On the first free display number of the range. One that listens later
  // holds its number meanwhile, and refuses every connection.
  explicit FakeXServer(bool listens = true) {
    for (int number = kFirstNumber; number <= kLastNumber && mName.empty(); ++number) {
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + 1, path.data(), path.size());
      mListening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const auto length = static_cast<socklen_t>(sizeof(sa_family_t) + 1 + path.size());
      if (bind(mListening, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
          (!listens || Listen())) {
        mName = ":" + std::to_string(number);
        mNumber = std::to_string(number);
      } else {
        close(mListening);
      }
    }
  }
  ~FakeXServer() {
    {
      std::lock_guard lock(mMutex);
      mEnding = true;
    }
    mChanged.notify_all();
    shutdown(mListening, SHUT_RDWR);
    mServing.reset();
    close(mListening);
  }
  FakeXServer(const FakeXServer&) = delete;
  FakeXServer& operator=(const FakeXServer&) = delete;

  const std::string& Name() const { return mName; }
  const std::string& Number() const { return mNumber; }
  bool Listen() { return listen(mListening, 1) == 0; }

  void Serve(Reply reply, const std::vector<uint8_t>& answer) {
    mServing = std::make_unique<vpl::test::BoundedThread>([this, reply, answer] {
      const int connection = accept(mListening, nullptr, nullptr);
      if (connection < 0) return;
      ReadOpening(connection);
      if (reply == Reply::kKeepStill || reply == Reply::kAnswerWhenLetGo) {
        std::unique_lock lock(mMutex);
        mOpened = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mEnding || mLetGo; });
      }
      if (reply == Reply::kAnswer || (reply == Reply::kAnswerWhenLetGo && mLetGo)) {
        write(connection, answer.data(), answer.size());
      }
      close(connection);
    });
  }
  // Whether the opening came within the bound.
  bool WaitForOpening() {
    std::unique_lock lock(mMutex);
    return mChanged.wait_for(lock, vpl::test::kWaitBound, [this] { return mOpened; });
  }
  void LetGo() {
    {
      std::lock_guard lock(mMutex);
      mLetGo = true;
    }
    mChanged.notify_all();
  }
  // Joins the serving thread, so that its opening can be read.
  const std::vector<uint8_t>& Opening() {
    mServing->Join("the server to read the opening and answer");
    return mOpening;
  }

 private:
  void ReadOpening(int connection) {
    mOpening.resize(kRequestHeaderSize);
    if (!ReadAll(connection, mOpening.data(), kRequestHeaderSize)) return;
    const size_t nameLength = size_t{mOpening[6]} | size_t{mOpening[7]} << 8;
    const size_t dataLength = size_t{mOpening[8]} | size_t{mOpening[9]} << 8;
    const size_t rest = (nameLength + 3) / 4 * 4 + (dataLength + 3) / 4 * 4;
    mOpening.resize(kRequestHeaderSize + rest);
    ReadAll(connection, mOpening.data() + kRequestHeaderSize, rest);
  }
  static bool ReadAll(int connection, uint8_t* bytes, size_t count) {
    for (ssize_t got = 0; count > 0; bytes += got, count -= static_cast<size_t>(got)) {
      got = read(connection, bytes, count);
      if (got <= 0) return false;
    }
    return true;
  }

  int mListening = -1;
  std::string mName;
  std::string mNumber;
  std::unique_ptr<vpl::test::BoundedThread> mServing;
  std::vector<uint8_t> mOpening;
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mEnding = false;
  bool mOpened = false;
  bool mLetGo = false;
};

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> header, const char* text, size_t padded) {
  std::vector<uint8_t> bytes(header);
  bytes.insert(bytes.end(), text, text + std::strlen(text));
  bytes.resize(header.size() + padded, 0);
  return bytes;
}

struct AnswerCase {
  const char* what;
  Reply reply;
  std::vector<uint8_t> answer;
  std::chrono::milliseconds toAnswer;
  XDisplayAnswer expected;
  const char* reason;
};

TEST(XDisplayProbeTest, TellsHowTheServerAnswered) {
  const AnswerCase cases[] = {
      {"accepted",
       Reply::kAnswer,
       {1, 0, 11, 0, 0, 0, 0, 0},
       kGenerousPatience,
       XDisplayAnswer::kAccepted,
       ""},
      {"failed, with its reason's length", Reply::kAnswer,
       Bytes({0, 22, 11, 0, 0, 0, 6, 0}, "Authorization required", 24), kGenerousPatience,
       XDisplayAnswer::kRefused, "Authorization required"},
      {"asked for more authentication", Reply::kAnswer,
       Bytes({2, 0, 0, 0, 0, 0, 3, 0}, "Invalid key\n", 12), kGenerousPatience,
       XDisplayAnswer::kRefused, "Invalid key"},
      {"dropped", Reply::kDrop, {}, kGenerousPatience, XDisplayAnswer::kUnknown, ""},
      {"cut short",
       Reply::kAnswer,
       {0, 22, 11, 0},
       kGenerousPatience,
       XDisplayAnswer::kUnknown,
       ""},
      {"silent", Reply::kKeepStill, {}, kShortPatience, XDisplayAnswer::kSilent, ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeXServer server;
    ASSERT_FALSE(server.Name().empty());
    server.Serve(c.reply, c.answer);
    const XDisplayProbe probe(server.Name() + ".0", {.toConnect = kOneTry, .toAnswer = c.toAnswer});
    EXPECT_EQ(probe.Answer(), c.expected);
    EXPECT_EQ(probe.Reason(), c.reason);
  }
}

// The connection a server took is handed on standing at its first request:
// the server's description after the answer's header is read with it,
// however long. Handed on once, it is the taker's to close.
TEST(XDisplayProbeTest, HandsOnTheConnectionItWasGivenAtItsFirstRequest) {
  FakeXServer server;
  ASSERT_FALSE(server.Name().empty());
  server.Serve(Reply::kAnswer, {1, 0, 11, 0, 0, 0, 2, 0, 'd', 'e', 's', 'c', 'r', 'i', 'b', 'e'});
  XDisplayProbe probe(server.Name(), kGenerously);
  EXPECT_EQ(probe.Answer(), XDisplayAnswer::kAccepted);
  const int connection = probe.TakeConnection();
  ASSERT_GE(connection, 0);
  EXPECT_EQ(probe.TakeConnection(), -1);
  server.Opening();
  uint8_t left = 0;
  EXPECT_EQ(read(connection, &left, 1), 0) << "the answer went on with " << left;
  close(connection);
}

// A server asking for more authentication sends what words it likes, up
// to a quarter of a megabyte: they are shown as one line of printable text,
// whatever comes first.
std::vector<uint8_t> AskingForMore(const std::string& words) {
  constexpr size_t kHeaderSize = 8;
  const size_t units = (words.size() + 3) / 4;
  std::vector<uint8_t> bytes(kHeaderSize + units * 4, 0);
  bytes[0] = 2;
  bytes[6] = static_cast<uint8_t>(units & 0xFF);
  bytes[7] = static_cast<uint8_t>(units >> 8);
  std::copy(words.begin(), words.end(), bytes.begin() + kHeaderSize);
  return bytes;
}

TEST(XDisplayProbeTest, ShowsARefusalAsOneLineOfPrintableText) {
  constexpr size_t kMostWords = 0xFFFF * 4;
  const std::string longest = std::string(vpl::platform::kLongestXRefusal, 'x');
  const struct {
    const char* what;
    std::string words;
    std::string shown;
  } cases[] = {
      {"starting with NUL", std::string("\0\0No protocol specified", 23), "No protocol specified"},
      {"with terminal escapes", "\x1b]0;owned\x07\x1b[2JGo\x1b[31m away\r\n",
       "]0;owned [2JGo [31m away"},
      {"over lines", "First line\nsecond\tline\n", "First line second line"},
      {"outside ASCII", "Zugriff verweigert \xc3\xa4\xff!", "Zugriff verweigert !"},
      {"a quarter of a megabyte", std::string(kMostWords, 'x'), longest + "..."},
      {"only control characters", std::string("\0\x01\x1b\n", 4), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeXServer server;
    ASSERT_FALSE(server.Name().empty());
    server.Serve(Reply::kAnswer, AskingForMore(c.words));
    const XDisplayProbe probe(server.Name(), {.toConnect = kOneTry, .toAnswer = kGenerousPatience});
    EXPECT_EQ(probe.Answer(), XDisplayAnswer::kRefused);
    EXPECT_EQ(probe.Reason(), c.shown);
  }
}

// The opening speaks the protocol's version 11 in little-endian order and
// carries the cookie the authority file holds for this machine's display.
TEST(XDisplayProbeTest, OpensWithTheCookieOfTheAuthorityFile) {
  FakeXServer server;
  ASSERT_FALSE(server.Name().empty());
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  Xauth entry{};
  entry.family = FamilyLocal;
  entry.address = host;
  entry.address_length = static_cast<unsigned short>(std::strlen(host));
  std::string number = server.Number();
  entry.number = number.data();
  entry.number_length = static_cast<unsigned short>(number.size());
  entry.name = const_cast<char*>(kCookieName);
  entry.name_length = static_cast<unsigned short>(std::strlen(kCookieName));
  entry.data = const_cast<char*>(kCookie);
  entry.data_length = static_cast<unsigned short>(std::strlen(kCookie));
  const std::string cookies = ::testing::TempDir() + "cookies";
  FILE* file = std::fopen(cookies.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(XauWriteAuth(file, &entry), 1);
  std::fclose(file);
  setenv("XAUTHORITY", cookies.c_str(), 1);
  server.Serve(Reply::kAnswer, {1, 0, 11, 0, 0, 0, 0, 0});
  EXPECT_EQ(XDisplayProbe(server.Name(), kGenerously).Answer(), XDisplayAnswer::kAccepted);
  unsetenv("XAUTHORITY");
  const std::vector<uint8_t> expected = {
      'l', 0,   11,  0,   0,   0,   18,  0,   16,  0,   0,   0,   'M', 'I', 'T', '-',
      'M', 'A', 'G', 'I', 'C', '-', 'C', 'O', 'O', 'K', 'I', 'E', '-', '1', 0,   0,
      '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  EXPECT_EQ(server.Opening(), expected);
}

// Two probes at once, on threads of their own, each asking a server of its
// own, with nothing between them: a probe left behind by a display that
// kept silent and the next start's probe. libXau names the authority file
// (from HOME here) in one buffer of its own, which their lookups of the
// cookie take turns to write.
TEST(XDisplayProbeTest, TwoProbesAtOnceLookUpTheirCookiesInTurn) {
  unsetenv("XAUTHORITY");
  setenv("HOME", ::testing::TempDir().c_str(), 1);
  FakeXServer first;
  FakeXServer second;
  ASSERT_FALSE(first.Name().empty());
  ASSERT_FALSE(second.Name().empty());
  for (FakeXServer* server : {&first, &second}) {
    server->Serve(Reply::kAnswer, {1, 0, 11, 0, 0, 0, 0, 0});
  }
  const auto ask = [](const FakeXServer& server) {
    return std::async(std::launch::async,
                      [&server] { return XDisplayProbe(server.Name(), kGenerously).Answer(); });
  };
  auto firstAnswer = ask(first);
  auto secondAnswer = ask(second);
  // A probe that never answers (a lock never let go) cannot be waited for.
  EXPECT_EQ(GetWithin(firstAnswer, "a probe's answer", kProbeBound), XDisplayAnswer::kAccepted);
  EXPECT_EQ(GetWithin(secondAnswer, "a probe's answer", kProbeBound), XDisplayAnswer::kAccepted);
}

// A name the probe does not read, or a display where nothing listens, is
// left to Xlib, which says what it finds.
TEST(XDisplayProbeTest, LeavesToXlibWhatItCannotReach) {
  for (const char* name : {"", "0", "host::0", ":x", ":0x", ":123456", "ftp/host:0", ":65000"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(XDisplayProbe(name, {.toConnect = kOneTry, .toAnswer = kGenerousPatience}).Answer(),
              XDisplayAnswer::kUnknown);
  }
}

// A server still starting has no socket yet: the probe looks for it again
// within the time to connect, and finds it once it listens.
std::atomic<bool> gMissed = false;

TEST(XDisplayProbeTest, FindsAServerThatListensLateOnLookingAgain) {
  FakeXServer server(kListensLater);
  ASSERT_FALSE(server.Name().empty());
  gMissed = false;
  vpl::platform::SetXDisplayProbeMissedHookForTest([] { gMissed = true; });
  auto answered = std::async(
      std::launch::async, [&server] { return XDisplayProbe(server.Name(), kGenerously).Answer(); });
  const bool missed = vpl::test::WaitUntil([] { return gMissed.load(); });
  EXPECT_TRUE(server.Listen());
  server.Serve(Reply::kAnswer, {1, 0, 11, 0, 0, 0, 0, 0});
  EXPECT_TRUE(missed);
  EXPECT_EQ(GetWithin(answered, "the probe's answer", kProbeBound), XDisplayAnswer::kAccepted);
  vpl::platform::SetXDisplayProbeMissedHookForTest(nullptr);
}

// A server that took the connection at the last moment of the time to
// connect still has its whole time to answer.
TEST(XDisplayProbeTest, AServerGetsItsTimeToAnswerFromTheConnection) {
  FakeXServer server;
  ASSERT_FALSE(server.Name().empty());
  server.Serve(Reply::kAnswerWhenLetGo, {1, 0, 11, 0, 0, 0, 0, 0});
  auto answered = std::async(std::launch::async, [&server] {
    return XDisplayProbe(server.Name(), {.toConnect = kOneTry, .toAnswer = kGenerousPatience})
        .Answer();
  });
  EXPECT_TRUE(server.WaitForOpening());
  server.LetGo();
  EXPECT_EQ(GetWithin(answered, "the probe's answer", kProbeBound), XDisplayAnswer::kAccepted);
}

}  // namespace

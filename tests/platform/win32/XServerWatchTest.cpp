// The watch against a server of the test's own, the other end of a socket
// pair, which reads each question and answers it or keeps still.

#include "platform/win32/XServerWatch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/BoundedWait.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>

namespace {

using vpl::platform::XServerWatch;
using vpl::test::BoundedThread;
using vpl::test::GetWithin;
using namespace std::chrono_literals;

constexpr auto kTimeToAnswer = 500ms;
constexpr auto kAnyTimeToAnswer = std::chrono::milliseconds(vpl::test::kWaitBound);
constexpr size_t kQuestionSize = 4;
constexpr size_t kUnitSize = 32;
constexpr uint8_t kGetInputFocus = 43;
constexpr uint8_t kReply = 1;
// An event every client gets, asked for or not: a keyboard's new mapping.
constexpr uint8_t kMappingNotify = 34;
constexpr int kQuestionsAnswered = 3;

std::atomic<int> gWatchExpiries{0};

void CountWatchExpiry() { ++gWatchExpiries; }

// The two ends of a connection: the watch's, and the server's.
struct Connection {
  Connection() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()); }
  ~Connection() {
    if (ends[1] >= 0) close(ends[1]);
  }
  int Watch() const { return ends[0]; }
  int Server() const { return ends[1]; }

  std::array<int, 2> ends{-1, -1};
};

// Reads one question; false once the watch's end is gone.
bool ReadQuestion(int server, uint8_t& opcode) {
  uint8_t question[kQuestionSize];
  if (read(server, question, sizeof question) != static_cast<ssize_t>(sizeof question)) {
    return false;
  }
  opcode = question[0];
  return true;
}

// False once the watch's end is gone.
bool Send(int server, uint8_t type) {
  const uint8_t unit[kUnitSize] = {type};
  return send(server, unit, sizeof unit, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof unit);
}

// A server that answers each question, an event of every client's before
// the answer, asks nothing of a watch: it is asked again a moment after
// each answer, for as long as it stands, and goes at once when called off.
TEST(XServerWatchTest, AsksAgainAfterEachAnswerAndNeverExpiresWhileAnswered) {
  gWatchExpiries = 0;
  Connection connection;
  std::promise<void> answered;
  BoundedThread server([&] {
    uint8_t opcode = 0;
    for (int n = 1; ReadQuestion(connection.Server(), opcode); ++n) {
      EXPECT_EQ(opcode, kGetInputFocus);
      if (!Send(connection.Server(), kMappingNotify) || !Send(connection.Server(), kReply)) return;
      if (n == kQuestionsAnswered) answered.set_value();
    }
  });
  {
    const XServerWatch watch(connection.Watch(), kAnyTimeToAnswer, CountWatchExpiry);
    EXPECT_EQ(answered.get_future().wait_for(vpl::test::kWaitBound), std::future_status::ready);
  }
  server.Join("the server to find the watch gone");
  EXPECT_EQ(gWatchExpiries, 0);
}

// A server that keeps a question waiting past the patience ends the
// process; the watch, called off while it still waits, goes at once.
TEST(XServerWatchTest, ExpiresWhenAnAnswerDoesNotComeAndGoesWhileItWaits) {
  gWatchExpiries = 0;
  Connection connection;
  auto watch = std::make_unique<XServerWatch>(connection.Watch(), kTimeToAnswer, CountWatchExpiry);
  uint8_t opcode = 0;
  EXPECT_TRUE(ReadQuestion(connection.Server(), opcode));
  EXPECT_TRUE(vpl::test::WaitUntil([] { return gWatchExpiries != 0; }));
  auto gone = std::async(std::launch::async, [&watch] { watch.reset(); });
  GetWithin(gone, "the watch to go while its question waits");
  EXPECT_EQ(gWatchExpiries, 1);
}

}  // namespace

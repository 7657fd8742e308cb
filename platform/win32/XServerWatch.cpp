#include "platform/win32/XServerWatch.h"

#include "platform/win32/Watchdog.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace vpl::platform {
namespace {

// A question every server answers at once, whatever its extensions:
// GetInputFocus, in the connection's order (little-endian, as the probe
// opened it). Its answer is one unit of the protocol.
constexpr uint8_t kGetInputFocus[] = {43, 0, 1, 0};
constexpr size_t kUnitSize = 32;
constexpr uint8_t kError = 0;
constexpr uint8_t kReply = 1;
// Often enough that a server that stopped is found soon after, seldom
// enough that the watch costs the start nothing.
constexpr auto kBetweenQuestions = std::chrono::seconds(1);

bool ReadUnit(int connection, uint8_t* unit) {
  for (size_t left = kUnitSize; left > 0;) {
    const ssize_t got = read(connection, unit + (kUnitSize - left), left);
    if (got <= 0) return false;
    left -= static_cast<size_t>(got);
  }
  return true;
}

// False when the connection ended: the server went, or the watch was
// called off. An event the server sends every client (a keyboard's new
// mapping) may come before the answer.
bool AskedAndAnswered(int connection) {
  if (send(connection, kGetInputFocus, sizeof kGetInputFocus, MSG_NOSIGNAL) !=
      static_cast<ssize_t>(sizeof kGetInputFocus)) {
    return false;
  }
  uint8_t unit[kUnitSize];
  do {
    if (!ReadUnit(connection, unit)) return false;
  } while (unit[0] != kReply && unit[0] != kError);
  return true;
}

bool AnsweredWithin(int connection, std::chrono::milliseconds patience, void (*expire)()) {
  const Watchdog answer(patience, expire);
  return AskedAndAnswered(connection);
}

}  // namespace

XServerWatch::XServerWatch(int connection, std::chrono::milliseconds patience, void (*expire)())
    : mConnection(connection), mThread(&XServerWatch::Watch, this, patience, expire) {}

// The connection shut wakes a question that waits for its answer.
XServerWatch::~XServerWatch() {
  {
    const std::lock_guard lock(mMutex);
    mOff = true;
  }
  mCalledOff.notify_all();
  shutdown(mConnection, SHUT_RDWR);
  mThread.join();
  close(mConnection);
}

void XServerWatch::Watch(std::chrono::milliseconds patience, void (*expire)()) {
  while (AnsweredWithin(mConnection, patience, expire) && WaitForTheNextQuestion()) {
  }
}

bool XServerWatch::WaitForTheNextQuestion() {
  std::unique_lock lock(mMutex);
  return !mCalledOff.wait_for(lock, kBetweenQuestions, [this] { return mOff; });
}

}  // namespace vpl::platform

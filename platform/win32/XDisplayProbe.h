#pragma once
// Internal to the platform layer: how an X display answers a connection of
// our own, asked before Xlib's open, which waits with no limit on a display
// that takes the connection and never answers (a stopped server, a stuck
// forwarded display). The probe speaks only the connection's first
// exchange, over a plain socket, on a thread of its own that is left behind
// when the display keeps silent; it touches no Xlib state.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vpl::platform {

enum class XDisplayAnswer {
  kAccepted,  // the server took the connection
  kRefused,   // the server turned it down and said why
  kSilent,    // connected, but no answer came in the time given
  kUnknown,   // no connection was made or kept: no server there yet, a reset,
              // or a name the probe does not read
};

// The server's first answer to a connection's setup, read whole through
// `read`, which fills all the bytes asked for or fails: kUnknown when the
// answer breaks off, and the server's words with a refusal, shown as one
// line of printable text: at most a line's length, every run of spaces,
// control characters and bytes outside ASCII one space.
inline constexpr size_t kLongestXRefusal = 200;  // characters, then "..." if cut
struct XSetupAnswer {
  XDisplayAnswer answer = XDisplayAnswer::kUnknown;
  std::string reason;
};
XSetupAnswer ReadXSetupAnswer(const std::function<bool(uint8_t* bytes, size_t count)>& read);

struct XDisplayPatience {
  // A display with no server listening yet is tried again until then.
  std::chrono::milliseconds toConnect;
  // A server that took the connection has this long, from then, to answer.
  std::chrono::milliseconds toAnswer;
};

// Asks the display named as DISPLAY names it ("[host]:number[.screen]",
// with an optional "protocol/" before the host). A connection the server
// took is held until the probe goes, or whoever took it closes it, so that
// the server, seeing its last client leave, does not reset under the open
// that follows.
class XDisplayProbe {
 public:
  XDisplayProbe(const std::string& name, XDisplayPatience patience);
  ~XDisplayProbe();
  XDisplayProbe(const XDisplayProbe&) = delete;
  XDisplayProbe& operator=(const XDisplayProbe&) = delete;

  XDisplayAnswer Answer() const { return mAnswer; }
  // The server's words, for kRefused.
  const std::string& Reason() const { return mReason; }
  // For kAccepted, the connection, standing at its first request, handed
  // on: the caller closes it. -1 for any other answer, and once taken.
  int TakeConnection();

 private:
  XDisplayAnswer mAnswer = XDisplayAnswer::kUnknown;
  std::string mReason;
  int mConnection = -1;
};

// Tests: a function the probe calls each time it finds no server listening
// and is to try again (null: none).
void SetXDisplayProbeMissedHookForTest(void (*hook)());

}  // namespace vpl::platform

#include "platform/win32/XDisplayProbe.h"

#include "platform/win32/XAuthorityLock.h"

#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vpl::platform {
namespace {

// The protocol's address families for the authority file, and the one
// kind of authorization sent.
constexpr unsigned short kFamilyInternet = 0;
constexpr unsigned short kFamilyInternet6 = 6;
constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";
constexpr int kFirstTcpPort = 6000;
constexpr int kLastTcpPort = 65535;
constexpr size_t kMostNumberDigits = 5;
constexpr char kLocalSocketFolder[] = "/tmp/.X11-unix/X";
constexpr uint8_t kLittleEndian = 'l';
constexpr uint8_t kMajorVersion = 11;
constexpr size_t kAnswerHeaderSize = 8;
constexpr uint8_t kStatusFailed = 0;
constexpr uint8_t kStatusSuccess = 1;
// A refusal's words as shown: printable ASCII, at most one line's worth.
constexpr uint8_t kLastPrintable = 0x7E;
constexpr char kCutMark[] = "...";

using Clock = std::chrono::steady_clock;
constexpr auto kTryAgain = std::chrono::milliseconds(100);
// A last try begun just before the time to connect is up still counts.
constexpr auto kLastTryGrace = std::chrono::seconds(1);

std::atomic<void (*)()> gMissedHook{nullptr};

struct DisplayAddress {
  bool local;
  std::string host;
  std::string number;
};

// "[protocol/][host]:number[.screen]"; null for a name the probe does not
// read (a "::" name, a protocol it does not speak).
std::optional<DisplayAddress> ReadDisplayName(const std::string& name) {
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = name.substr(0, colon);
  std::string protocol;
  if (const size_t slash = host.find('/'); slash != std::string::npos) {
    protocol = host.substr(0, slash);
    host.erase(0, slash + 1);
  }
  const size_t end = name.find_first_not_of("0123456789", colon + 1);
  const std::string number = name.substr(colon + 1, end - colon - 1);
  if (number.empty() || number.size() > kMostNumberDigits) return std::nullopt;
  if (end != std::string::npos && name[end] != '.') return std::nullopt;
  if (!host.empty() && host.back() == ':') return std::nullopt;
  const bool local = protocol == "unix" || (protocol.empty() && (host.empty() || host == "unix"));
  if (!local && (host.empty() || (protocol != "" && protocol != "tcp"))) return std::nullopt;
  return DisplayAddress{.local = local, .host = host, .number = number};
}

// The server's socket in the abstract namespace first, then in the file
// system, as Xlib looks for it.
int ConnectLocal(const std::string& number) {
  const std::string path = kLocalSocketFolder + number;
  for (const size_t offset : {size_t{1}, size_t{0}}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (offset + path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int socketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    if (socketFd >= 0 &&
        connect(socketFd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      return socketFd;
    }
    if (socketFd >= 0) close(socketFd);
  }
  return -1;
}

int ConnectTcp(const std::string& host, const std::string& number) {
  const int port = kFirstTcpPort + std::stoi(number);
  if (port > kLastTcpPort) return -1;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int socketFd = -1;
  for (const addrinfo* each = found; each != nullptr && socketFd < 0; each = each->ai_next) {
    socketFd = socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, each->ai_protocol);
    if (socketFd >= 0 && connect(socketFd, each->ai_addr, each->ai_addrlen) != 0) {
      close(socketFd);
      socketFd = -1;
    }
  }
  freeaddrinfo(found);
  return socketFd;
}

struct AuthorityAddress {
  unsigned short family;
  std::string address;
};

// What the authority file knows the server by: this machine's name for a
// local socket or a loopback address, else the peer's address.
AuthorityAddress AuthorityAddressOf(int socketFd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  getpeername(socketFd, reinterpret_cast<sockaddr*>(&peer), &length);
  if (peer.ss_family == AF_INET) {
    const auto* inet = reinterpret_cast<const sockaddr_in*>(&peer);
    if ((ntohl(inet->sin_addr.s_addr) >> 24) != IN_LOOPBACKNET) {
      return {kFamilyInternet, std::string(reinterpret_cast<const char*>(&inet->sin_addr), 4)};
    }
  } else if (peer.ss_family == AF_INET6) {
    const auto* inet6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    if (!IN6_IS_ADDR_LOOPBACK(&inet6->sin6_addr)) {
      return {kFamilyInternet6, std::string(reinterpret_cast<const char*>(&inet6->sin6_addr), 16)};
    }
  }
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  return {FamilyLocal, host};
}

void AppendPadded(std::vector<uint8_t>& bytes, const std::string& part) {
  bytes.insert(bytes.end(), part.begin(), part.end());
  bytes.resize((bytes.size() + 3) / 4 * 4, 0);
}

void AppendLength(std::vector<uint8_t>& bytes, size_t length) {
  bytes.push_back(static_cast<uint8_t>(length & 0xFF));
  bytes.push_back(static_cast<uint8_t>(length >> 8));
}

// The connection's opening, with the cookie the authority file holds for
// the display, if any.
std::vector<uint8_t> SetupRequest(int socketFd, const std::string& number) {
  const AuthorityAddress address = AuthorityAddressOf(socketFd);
  char* types[] = {const_cast<char*>(kCookieName)};
  const int typeLengths[] = {static_cast<int>(std::strlen(kCookieName))};
  const XAuthorityLock turn;
  Xauth* cookie = XauGetBestAuthByAddr(
      address.family, static_cast<unsigned short>(address.address.size()), address.address.data(),
      static_cast<unsigned short>(number.size()), number.data(), 1, types, typeLengths);
  std::string name;
  std::string data;
  if (cookie != nullptr) {
    name.assign(cookie->name, cookie->name_length);
    data.assign(cookie->data, cookie->data_length);
    XauDisposeAuth(cookie);
  }
  std::vector<uint8_t> bytes{kLittleEndian, 0, kMajorVersion, 0, 0, 0};
  AppendLength(bytes, name.size());
  AppendLength(bytes, data.size());
  bytes.insert(bytes.end(), {0, 0});
  AppendPadded(bytes, name);
  AppendPadded(bytes, data);
  return bytes;
}

bool ReadAll(int socketFd, uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t got = read(socketFd, bytes, count);
    if (got <= 0) return false;
    bytes += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// What the probe's thread found; the connection is closed with it unless
// taken.
struct Outcome {
  explicit Outcome(XSetupAnswer found) : setup(std::move(found)) {}
  Outcome(Outcome&& other) noexcept
      : setup(std::move(other.setup)), connection(std::exchange(other.connection, -1)) {}
  Outcome& operator=(Outcome&&) = delete;
  ~Outcome() {
    if (connection >= 0) close(connection);
  }

  XSetupAnswer setup;
  int connection = -1;
};

int Connect(const DisplayAddress& address) {
  return address.local ? ConnectLocal(address.number) : ConnectTcp(address.host, address.number);
}

// A server still starting, or resetting, has no socket yet or drops the
// connection it took: it is tried again until the time is up.
int ConnectBy(const DisplayAddress& address, Clock::time_point deadline) {
  for (;;) {
    const int socketFd = Connect(address);
    if (socketFd >= 0 || Clock::now() + kTryAgain >= deadline) return socketFd;
    if (void (*missed)() = gMissedHook.load()) missed();
    std::this_thread::sleep_for(kTryAgain);
  }
}

// `connecting` is kept once the connection is made or given up.
Outcome Ask(const std::string& name, Clock::time_point connectBy, std::promise<void>& connecting) {
  const std::optional<DisplayAddress> address = ReadDisplayName(name);
  const int socketFd = address ? ConnectBy(*address, connectBy) : -1;
  connecting.set_value();
  if (socketFd < 0) return Outcome{XSetupAnswer{}};
  const std::vector<uint8_t> request = SetupRequest(socketFd, address->number);
  const bool sent = send(socketFd, request.data(), request.size(), MSG_NOSIGNAL) ==
                    static_cast<ssize_t>(request.size());
  const auto read = [socketFd](uint8_t* bytes, size_t count) {
    return ReadAll(socketFd, bytes, count);
  };
  Outcome outcome(sent ? ReadXSetupAnswer(read) : XSetupAnswer{});
  outcome.connection = socketFd;
  return outcome;
}

// The server's words go to standard error and the log as one line of
// printable text: a hostile or broken server may send up to a quarter of a
// megabyte, control characters and terminal escapes included. Each run of
// other bytes (line ends, NULs, escapes, bytes outside ASCII) becomes one
// space, so that words on both sides of it stay apart.
std::string ShownReason(const std::vector<uint8_t>& words) {
  std::string shown;
  bool apart = false;
  for (const uint8_t byte : words) {
    if (byte <= ' ' || byte > kLastPrintable) {
      apart = !shown.empty();
      continue;
    }
    if (shown.size() + (apart ? 1 : 0) >= kLongestXRefusal) return shown + kCutMark;
    if (apart) shown += ' ';
    apart = false;
    shown += static_cast<char>(byte);
  }
  return shown;
}

}  // namespace

// The rest of the answer follows the header, read whole: the server's
// description when it took the connection, which then stands at its first
// request; a refusal's reason, its length in the second byte when the
// server failed the connection, the whole rest when it asks for more
// authentication.
XSetupAnswer ReadXSetupAnswer(const std::function<bool(uint8_t*, size_t)>& read) {
  uint8_t header[kAnswerHeaderSize];
  if (!read(header, sizeof header)) return {};
  std::vector<uint8_t> rest(size_t{uint16_t(header[6] | header[7] << 8)} * 4);
  if (!read(rest.data(), rest.size())) return {};
  if (header[0] == kStatusSuccess) return {XDisplayAnswer::kAccepted, {}};
  if (header[0] == kStatusFailed) rest.resize(std::min<size_t>(header[1], rest.size()));
  return {XDisplayAnswer::kRefused, ShownReason(rest)};
}

// The server's time to answer counts from the connection, however long it
// took to reach: one that opens its socket late and answers moments later
// is not given up for the time spent before it listened.
XDisplayProbe::XDisplayProbe(const std::string& name, XDisplayPatience patience) {
  const Clock::time_point connectBy = Clock::now() + patience.toConnect;
  auto promise = std::make_shared<std::promise<Outcome>>();
  auto connecting = std::make_shared<std::promise<void>>();
  std::future<Outcome> answered = promise->get_future();
  std::future<void> connected = connecting->get_future();
  std::thread([name, connectBy, promise, connecting] {
    promise->set_value(Ask(name, connectBy, *connecting));
  }).detach();
  if (connected.wait_until(connectBy + kLastTryGrace) != std::future_status::ready ||
      answered.wait_for(patience.toAnswer) != std::future_status::ready) {
    mAnswer = XDisplayAnswer::kSilent;
    return;
  }
  Outcome outcome = answered.get();
  mAnswer = outcome.setup.answer;
  mReason = std::move(outcome.setup.reason);
  if (mAnswer == XDisplayAnswer::kAccepted) mConnection = std::exchange(outcome.connection, -1);
}

XDisplayProbe::~XDisplayProbe() {
  if (mConnection >= 0) close(mConnection);
}

int XDisplayProbe::TakeConnection() { return std::exchange(mConnection, -1); }

void SetXDisplayProbeMissedHookForTest(void (*hook)()) { gMissedHook.store(hook); }

}  // namespace vpl::platform

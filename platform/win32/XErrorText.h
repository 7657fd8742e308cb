#pragma once
// Internal to the platform layer: a failed X request in words, with the
// names Xlib knows for the error and the request (those of the core
// protocol, and of the extensions Xlib has met on the connection), and its
// numbers always, so that a request Xlib cannot name is still known.

#include <cstdint>
#include <string>

struct _XDisplay;

namespace vpl::platform {

struct XFailedRequest {
  uint8_t error;
  uint8_t major;
  uint8_t minor;
  unsigned long resource;
};

// Calls no request: it may run inside an error handler.
std::string XFailureText(_XDisplay* display, const XFailedRequest& failed);

}  // namespace vpl::platform

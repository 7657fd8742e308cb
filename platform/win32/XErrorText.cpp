// A failed X request named from Xlib's error database and the extensions
// the connection holds, as Xlib's own report of an error names it.

#include "platform/win32/XErrorText.h"

#include <cstdio>

// Last: Xlib's macros (None, Bool, Status...) must not reach the headers
// above. The extensions Xlib has met are in its display's own record.
#include <X11/Xlibint.h>

namespace vpl::platform {
namespace {

// The core protocol's requests have the numbers below this; each
// extension's requests share the major number the server gave it.
constexpr int kFirstExtensionRequest = 128;
constexpr int kTextCapacity = 256;

// What Xlib's error database says under the name; empty when it says
// nothing.
std::string Looked(Display* display, const char* kind, const std::string& name) {
  char text[kTextCapacity] = "";
  XGetErrorDatabaseText(display, kind, name.c_str(), "", text, kTextCapacity);
  return text;
}

const char* ExtensionOf(Display* display, int major) {
  for (const _XExtension* extension = display->ext_procs; extension != nullptr;
       extension = extension->next) {
    if (extension->codes.major_opcode == major) return extension->name;
  }
  return nullptr;
}

// "X_UnmapWindow", "MIT-SHM X_ShmPutImage", or as much as Xlib knows.
std::string RequestName(Display* display, const XFailedRequest& failed) {
  if (failed.major < kFirstExtensionRequest) {
    return Looked(display, "XRequest", std::to_string(failed.major));
  }
  const char* extension = ExtensionOf(display, failed.major);
  if (extension == nullptr) return std::string();
  const std::string kind = std::string("XRequest.") + extension;
  const std::string request = Looked(display, kind.c_str(), std::to_string(failed.minor));
  return request.empty() ? extension : std::string(extension) + " " + request;
}

std::string ErrorName(Display* display, int error) {
  char text[kTextCapacity] = "";
  XGetErrorText(display, error, text, kTextCapacity);
  return text[0] != '\0' ? text : "error " + std::to_string(error);
}

}  // namespace

std::string XFailureText(_XDisplay* display, const XFailedRequest& failed) {
  const std::string name = RequestName(display, failed);
  char resource[kTextCapacity];
  std::snprintf(resource, sizeof resource, "0x%lx", failed.resource);
  return "The X request " + (name.empty() ? std::string() : name + " ") + "(" +
         std::to_string(failed.major) + "." + std::to_string(failed.minor) +
         ") failed: " + ErrorName(display, failed.error) + ", on resource " + resource;
}

}  // namespace vpl::platform

#include "platform/win32/XAuthorityLock.h"

#include <mutex>

namespace vpl::platform {
namespace {

// Recursive: an open of a display inside another's hold waits for nobody.
std::recursive_mutex gAuthorityLock;

}  // namespace

XAuthorityLock::XAuthorityLock() { gAuthorityLock.lock(); }

XAuthorityLock::~XAuthorityLock() { gAuthorityLock.unlock(); }

}  // namespace vpl::platform

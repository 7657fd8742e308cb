#pragma once
// Internal to the platform layer: libXau's turn. libXau keeps the authority
// file's name in one buffer of its own, which every lookup of a display's
// cookie writes again. The display probe's thread looks one up, and so does
// SDL's open of the display, and a probe left behind on a silent display may
// still do so while a later one runs: each holds this while libXau works
// for it. Xlib's display lock
// (XConnectionLock.h) cannot serve: it belongs to a connection, and here
// there is none yet.

namespace vpl::platform {

class XAuthorityLock {
 public:
  XAuthorityLock();
  ~XAuthorityLock();
  XAuthorityLock(const XAuthorityLock&) = delete;
  XAuthorityLock& operator=(const XAuthorityLock&) = delete;
};

}  // namespace vpl::platform

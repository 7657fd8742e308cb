#pragma once
// Internal to the platform layer: a top-level window's name as every
// window manager reads it. SDL writes the UTF-8 name the newer window
// managers read, but the one the older ones read (WM_NAME) in the
// locale's own encoding: under a UTF-8 locale that is an encoding no window
// manager knows, and under one that spells only ASCII its bytes are the
// UTF-8 ones, taken for Latin-1, so such a window manager shows the window
// untitled, or its name garbled. Here the window's name and its icon's are
// written as the conventions between X clients ask, Latin-1 where it spells
// the name and compound text elsewhere, beside the UTF-8 ones, with the
// program's class where the window has none.
//
// The requests go through the connection's XCB side, each checked there: a
// window gone meanwhile fails them for the caller alone, whatever handler
// of Xlib's errors is in place, or none.

#include <string>

struct _XDisplay;

namespace vpl::platform {

// The program's class of windows, as WM_CLASS names it.
inline constexpr char kWindowClassName[] = "vpl3d";
inline constexpr char kWindowClass[] = "Vpl3d";

// The caller holds the connection (XConnectionLock.h) where other threads
// share it. False when the window is gone.
bool NameXWindow(_XDisplay* display, unsigned long window, const std::string& utf8Name);
// Whether the window bears every name NameXWindow writes, as it writes
// them, and a class.
bool HasEveryName(_XDisplay* display, unsigned long window, const std::string& utf8Name);
// Whether SDL named the window so, in its UTF-8 name or, where the locale
// left that out, in the bytes of its WM_NAME, whatever their encoding.
bool BearsTheName(_XDisplay* display, unsigned long window, const std::string& utf8Name);

}  // namespace vpl::platform

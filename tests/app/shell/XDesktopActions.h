#pragma once
// Another client of the test's X server, acting on the program's window as
// a person's other programs, a window manager or a change of the screen's
// setting would: a window mapped over it and gone again, the window hidden
// and shown again, given another size, the screen made smaller, the pointer
// moved, or moved and clicked as a mouse does. Every request is flushed to
// the server at once. The screen gets its size back when the actions end.

#include "platform/win32/user.h"

#include <cstdint>
#include <memory>
#include <vector>

struct _XDisplay;

namespace shell_test {

// Main thread: the program's own connection answered and its events
// taken, so that the program knows what the server did before.
void LetTheProgramHear();

class XDesktopActions {
 public:
  // What RestoreScreen gives back, held in the server's own terms.
  struct ScreenSetting;

  XDesktopActions();
  ~XDesktopActions();
  XDesktopActions(const XDesktopActions&) = delete;
  XDesktopActions& operator=(const XDesktopActions&) = delete;

  bool IsOpen() const { return mDisplay != nullptr; }

  // A plain window of the colour (0x00RRGGBB) over the screen's area, as a
  // message box of another program; Uncover takes it away again.
  void Cover(const RECT& area, uint32_t colour);
  void Uncover();
  // What the screen shows at the point, 0x00RRGGBB.
  uint32_t ScreenPixel(POINT at);
  // What the whole screen shows once the server took what the program's
  // own connection sent, 0x00RRGGBB, top row first; empty when the server
  // gives no picture.
  std::vector<uint32_t> ScreenPicture();
  // The window taken off the screen and put back, as a minimise and a
  // restore do; false when the server did not take it off.
  bool HideAndShow(unsigned long window);
  void Resize(unsigned long window, int width, int height);
  // The window's size as the server has it.
  SIZE SizeOf(unsigned long window);
  // The pointer to a point of the screen.
  void MovePointer(POINT to);
  // The pointer led through points of the window, each a motion of the
  // server's own as a mouse makes it, all sent before one is answered; then
  // the left button pressed and released at a point of the window.
  void Stroke(unsigned long window, const std::vector<POINT>& points);
  void Click(unsigned long window, POINT at);
  // The screen's size, as a change of the display's resolution makes it:
  // its output takes a mode of the size and the screen the size. The
  // server answers sizes up to the one it started with; false when the
  // screen's size was changed already or cannot be.
  bool ResizeScreen(int width, int height);
  // The size and the mode the screen had before ResizeScreen.
  void RestoreScreen();

 private:
  std::vector<uint32_t> ScreenPixels(POINT at, int width, int height);
  // Where the window's top left corner is on the screen.
  POINT OriginOf(unsigned long window);
  // A motion of the pointer to a point of the screen, not yet sent.
  void FakeMotion(POINT origin, POINT to);

  _XDisplay* mDisplay;
  unsigned long mCover = 0;
  std::unique_ptr<ScreenSetting> mSavedScreen;
};

}  // namespace shell_test

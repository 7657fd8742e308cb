// Message boxes: the text on standard error, and a real SDL box when a
// display exists, otherwise an answer a test can script.

#include "platform/win32/BoxFont.h"
#include "platform/win32/BoxTextFit.h"
#include "platform/win32/BoxTextInLocale.h"
#include "platform/win32/BoxWindowNaming.h"
#include "platform/win32/Desktop.h"
#include "platform/win32/ForkedChildren.h"
#include "platform/win32/HostNames.h"
#include "platform/win32/MessageBoxEnd.h"
#include "platform/win32/TestSwitches.h"
#include "platform/win32/testhooks.h"
#include "platform/win32/user.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::mutex gBoxMutex;
// Xlib's look-up of the locale's fonts is not its connections' own.
std::mutex gFontMutex;
std::atomic<bool> gClosedToEnd{false};
int gScriptedAnswer = 0;
int gBoxCount = 0;
std::string gLastCaption;
std::string gLastText;

struct Button {
  int id;
  const char* label;
};

std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

bool DisplayExists() {
  if (vpl::platform::ReadTestSwitch(vpl::platform::TestSwitch::kHeadless) != nullptr ||
      vpl::platform::DesktopUnavailable())
    return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    return false;
  }
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

Uint32 SdlFlagsOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

// The desktop's box draws each line of its text as it comes, as wide as it
// is, and grows as tall as its lines: the text is made to fit the screen.
std::string FittedText(const std::string& text) {
  std::lock_guard lock(gFontMutex);
  const vpl::platform::BoxFont font;
  return vpl::platform::FitBoxText(text, font.LineWidth(), font.MostLines(),
                                   [&font](std::string_view line) { return font.Width(line); });
}

// Answers 0 when SDL could not show the box. Its texts are UTF-8.
int ShowSdlBox(const char* text, const char* caption, UINT type) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (const Button& button : ButtonsOf(type)) {
    buttons.push_back({0, button.id, button.label});
  }
  buttons.front().flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  buttons.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  const SDL_MessageBoxData data{
      SdlFlagsOf(type), nullptr, caption, text, static_cast<int>(buttons.size()),
      buttons.data(),   nullptr};
  int answer = 0;
  return SDL_ShowMessageBox(&data, &answer) == 0 ? answer : 0;
}

}  // namespace

namespace vpl::platform {

void CloseMessageBoxesToEnd() {
  gClosedToEnd = true;
  EndWatchedHelpers();
}

void SetMessageBoxAnswer(int answer) {
  std::lock_guard lock(gBoxMutex);
  gScriptedAnswer = answer;
}

int MessageBoxCount() {
  std::lock_guard lock(gBoxMutex);
  return gBoxCount;
}

std::string LastMessageBoxCaption() {
  std::lock_guard lock(gBoxMutex);
  return gLastCaption;
}

std::string LastMessageBoxText() {
  std::lock_guard lock(gBoxMutex);
  return gLastText;
}

}  // namespace vpl::platform

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  text = text ? text : "";
  caption = caption ? caption : "Error";
  int scripted;
  {
    std::lock_guard lock(gBoxMutex);
    ++gBoxCount;
    gLastCaption = caption;
    gLastText = text;
    scripted = gScriptedAnswer;
  }
  // The system's texts are in its code page, a name it cannot spell
  // escaped as a file's name is: the host's own text gives every character.
  const std::string hostText = vpl::platform::AnsiNameToHost(text);
  const std::string hostCaption = vpl::platform::AnsiNameToHost(caption);
  // The text goes to standard error as well, so that what the person was
  // told stays on record wherever the program was started from.
  std::fprintf(stderr, "[%s] %s\n", hostCaption.c_str(), hostText.c_str());
  std::fflush(stderr);
  // SDL shows the box in a helper it forks, and waits for it.
  if (DisplayExists() && !gClosedToEnd) {
    const std::string fitted = FittedText(vpl::platform::BoxTextInLocale(hostText));
    const vpl::platform::BoxWindowNaming naming(hostCaption);
    const vpl::platform::HelperWatch watch;
    const int answer = ShowSdlBox(fitted.c_str(), hostCaption.c_str(), type);
    if (answer != 0 && !gClosedToEnd) return answer;
  }
  // The escape button is the last.
  if (gClosedToEnd) return ButtonsOf(type).back().id;
  // A box that cannot be shown answers 0, as on Windows: a caller never
  // takes it for a person's answer. Tests script the person's answer.
  return scripted;
}

/*
 * Shows OK boxes captioned with the program's name from the string table, using a text given
 * directly, a string-table id or an entry of the program's string list.
 */
#include "app/shell/VPLShellAlert.h"

#include "app/objects/VPLScript.h"

namespace {

constexpr UINT kProgramNameString = 101;
constexpr MMResourceId kStringListScript = 8;
constexpr int kTextCapacity = 1024;
constexpr int kCaptionCapacity = 256;

}  // namespace

void VPLShowTextAlert(const char* text, HWND owner) {
  char caption[kCaptionCapacity];
  // A missing program name leaves the caption empty rather than unset.
  if (LoadStringA(nullptr, kProgramNameString, caption, kCaptionCapacity) <= 0) caption[0] = '\0';
  MessageBoxA(owner, text, caption, MB_OK | MB_ICONASTERISK);
}

void VPLShowStringAlert(UINT id, HWND owner) {
  char text[kTextCapacity];
  // LoadStringA cuts longer text to the buffer, and an id without text shows no box.
  if (LoadStringA(nullptr, id, text, kTextCapacity) > 0) VPLShowTextAlert(text, owner);
}

void VPLShowStringListAlert(int16_t entry, HWND owner) {
  const VPLScript strings(kStringListScript, kVPLStringList);
  const char* text = strings.GetTagString(entry);
  if (text != nullptr && text[0] != '\0') VPLShowTextAlert(text, owner);
}

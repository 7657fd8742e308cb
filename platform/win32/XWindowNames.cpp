#include "platform/win32/XWindowNames.h"

#include <cstdlib>
#include <memory>
#include <optional>

// Last: Xlib's macros (None, Bool, Status...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

namespace vpl::platform {
namespace {

constexpr uint32_t kLongestName = 4096;

struct FreeWithC {
  void operator()(void* block) const { std::free(block); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeWithC>;

xcb_atom_t AtomOf(Display* display, const char* name) {
  return static_cast<xcb_atom_t>(XInternAtom(display, name, False));
}

// Null when the window is gone.
PropertyReply GetProperty(Display* display, Window window, xcb_atom_t property) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window), property,
                       XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestName / 4);
  xcb_generic_error_t* error = nullptr;
  PropertyReply reply(xcb_get_property_reply(connection, cookie, &error));
  std::free(error);
  return reply;
}

bool ChangeProperty(Display* display, Window window, xcb_atom_t property, xcb_atom_t type,
                    const void* bytes, size_t size) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE,
                                              static_cast<xcb_window_t>(window), property, type, 8,
                                              static_cast<uint32_t>(size), bytes));
  std::free(error);
  return error == nullptr;
}

bool SetUtf8Property(Display* display, Window window, const char* name, const std::string& text) {
  return ChangeProperty(display, window, AtomOf(display, name), AtomOf(display, "UTF8_STRING"),
                        text.data(), text.size());
}

struct EncodedName {
  xcb_atom_t encoding;
  std::string bytes;
};

// The bytes a UTF-8 sequence takes, from its first.
size_t SequenceLength(unsigned char first) {
  if (first >= 0xF0) return 4;
  if (first >= 0xE0) return 3;
  return first >= 0xC0 ? 2 : 1;
}

// The Latin-1 letter the sequence at the byte spells, where it spells one
// that compound text carries as it is (not a control); -1 elsewhere.
int Latin1At(const std::string& text, size_t at) {
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return first;
  if ((first != 0xC2 && first != 0xC3) || at + 1 >= text.size()) return -1;
  const int letter = ((first & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
  return letter >= 0xA0 ? letter : -1;
}

// Latin-1 (STRING) where it spells the whole name; compound text elsewhere,
// its Latin-1 letters as they are and each run of others in a UTF-8
// segment, which compound text allows: no locale of the program's is
// needed to spell it, as Xlib's own conversion needs one.
EncodedName Encode(Display* display, const std::string& utf8Name) {
  constexpr char kUtf8Segment[] = "\x1b%G";
  constexpr char kSegmentEnd[] = "\x1b%@";
  std::string bytes;
  bool inSegment = false;
  bool latin1 = true;
  for (size_t at = 0; at < utf8Name.size();) {
    const int letter = Latin1At(utf8Name, at);
    const size_t length = letter >= 0x80 ? 2
                          : letter >= 0  ? 1
                                         : SequenceLength(static_cast<unsigned char>(utf8Name[at]));
    if ((letter >= 0) == inSegment) bytes += inSegment ? kSegmentEnd : kUtf8Segment;
    inSegment = letter < 0;
    latin1 = latin1 && !inSegment;
    bytes += inSegment ? utf8Name.substr(at, length) : std::string(1, static_cast<char>(letter));
    at += length;
  }
  if (inSegment) bytes += kSegmentEnd;
  return {latin1 ? xcb_atom_t{XA_STRING} : AtomOf(display, "COMPOUND_TEXT"), bytes};
}

bool SetInterClientNames(Display* display, Window window, const EncodedName& name) {
  return ChangeProperty(display, window, XA_WM_NAME, name.encoding, name.bytes.data(),
                        name.bytes.size()) &&
         ChangeProperty(display, window, XA_WM_ICON_NAME, name.encoding, name.bytes.data(),
                        name.bytes.size());
}

bool SetClassWhereNone(Display* display, Window window) {
  const PropertyReply had = GetProperty(display, window, XA_WM_CLASS);
  if (had == nullptr) return false;
  if (xcb_get_property_value_length(had.get()) > 0) return true;
  const std::string hint = std::string(kWindowClassName) + '\0' + kWindowClass + '\0';
  return ChangeProperty(display, window, XA_WM_CLASS, XA_STRING, hint.data(), hint.size());
}

}  // namespace

bool NameXWindow(Display* display, unsigned long window, const std::string& utf8Name) {
  return SetInterClientNames(display, window, Encode(display, utf8Name)) &&
         SetUtf8Property(display, window, "_NET_WM_NAME", utf8Name) &&
         SetUtf8Property(display, window, "_NET_WM_ICON_NAME", utf8Name) &&
         SetClassWhereNone(display, window);
}

// The property's bytes, of the type given (any for XCB_ATOM_NONE); none
// when the window has none so, or is gone.
std::optional<std::string> BytesOf(Display* display, Window window, xcb_atom_t property,
                                   xcb_atom_t type) {
  const PropertyReply reply = GetProperty(display, window, property);
  if (reply == nullptr || reply->format != 8 || (type != XCB_ATOM_NONE && reply->type != type)) {
    return std::nullopt;
  }
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

bool HasEveryName(Display* display, unsigned long window, const std::string& utf8Name) {
  const EncodedName name = Encode(display, utf8Name);
  const xcb_atom_t utf8 = AtomOf(display, "UTF8_STRING");
  const std::optional<std::string> windowClass =
      BytesOf(display, window, XA_WM_CLASS, XCB_ATOM_NONE);
  return BytesOf(display, window, XA_WM_NAME, name.encoding) == name.bytes &&
         BytesOf(display, window, XA_WM_ICON_NAME, name.encoding) == name.bytes &&
         BytesOf(display, window, AtomOf(display, "_NET_WM_NAME"), utf8) == utf8Name &&
         BytesOf(display, window, AtomOf(display, "_NET_WM_ICON_NAME"), utf8) == utf8Name &&
         windowClass.has_value() && !windowClass->empty();
}

bool BearsTheName(Display* display, unsigned long window, const std::string& utf8Name) {
  return BytesOf(display, window, AtomOf(display, "_NET_WM_NAME"),
                 AtomOf(display, "UTF8_STRING")) == utf8Name ||
         BytesOf(display, window, XA_WM_NAME, XCB_ATOM_NONE) == utf8Name;
}

}  // namespace vpl::platform

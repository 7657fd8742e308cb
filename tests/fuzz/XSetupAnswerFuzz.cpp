// Reads an X server's first answer from the input, as the display probe
// reads it off its socket: the read ends, an acceptance carries no words,
// and a refusal's words come from what was given, shown as one line of
// printable text.

#include "platform/win32/XDisplayProbe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using vpl::platform::kLongestXRefusal;
using vpl::platform::ReadXSetupAnswer;
using vpl::platform::XDisplayAnswer;
using vpl::platform::XSetupAnswer;

namespace {

constexpr char kCutMark[] = "...";

// Printable ASCII within a line's length, words apart by single spaces,
// none at either end.
bool ShownAsOneLine(const std::string& reason) {
  if (reason.size() > kLongestXRefusal + std::strlen(kCutMark)) return false;
  if (!reason.empty() && (reason.front() == ' ' || reason.back() == ' ')) return false;
  if (reason.find("  ") != std::string::npos) return false;
  return std::all_of(reason.begin(), reason.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  const auto read = [&](uint8_t* bytes, size_t count) {
    if (count > size - at) return false;
    if (count > 0) std::memcpy(bytes, data + at, count);
    at += count;
    return true;
  };
  const XSetupAnswer answer = ReadXSetupAnswer(read);
  if (answer.reason.size() > size) std::abort();
  if (answer.answer != XDisplayAnswer::kRefused && !answer.reason.empty()) std::abort();
  if (!ShownAsOneLine(answer.reason)) std::abort();
  return 0;
}

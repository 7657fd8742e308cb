// Reads an X server's first answer from the input, as the display probe
// reads it off its socket: the read ends, an acceptance carries no words,
// and a refusal's words come from what was given.

#include "platform/win32/XDisplayProbe.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using vpl::platform::ReadXSetupAnswer;
using vpl::platform::XDisplayAnswer;
using vpl::platform::XSetupAnswer;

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
  return 0;
}

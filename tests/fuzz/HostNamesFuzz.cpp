// Takes the input as a host name, which must come back whole from its ANSI
// form, and as an ANSI name (a name a damaged sketch may hold), whose host
// form must come back whole in turn. Neither ANSI form holds a backslash
// that the host name did not put there as an escape.

#include "platform/win32/HostNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void ExpectRoundTrip(const std::string& host) {
  const std::string ansi = vpl::platform::HostNameToAnsi(host);
  if (ansi.find('\\') != std::string::npos) std::abort();
  if (vpl::platform::AnsiNameToHost(ansi) != host) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  ExpectRoundTrip(input);
  ExpectRoundTrip(vpl::platform::AnsiNameToHost(input));
  for (size_t i = 0; i < input.size(); ++i) {
    if (vpl::platform::AnsiCharacterLength(std::string_view(input).substr(i)) == 0) std::abort();
  }
  return 0;
}

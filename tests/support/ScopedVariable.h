#pragma once
// An environment variable set (or taken away, when null) for a scope; the
// programs started meanwhile inherit it. Made and ended while the test has
// no other thread that reads the environment.

#include <cstdlib>
#include <optional>
#include <string>

namespace vpl::test {

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : mName(name) {
    if (const char* before = std::getenv(name)) mBefore = before;
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() {
    mBefore ? setenv(mName.c_str(), mBefore->c_str(), 1) : unsetenv(mName.c_str());
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string mName;
  std::optional<std::string> mBefore;
};

}  // namespace vpl::test

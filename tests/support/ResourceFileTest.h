#pragma once
// A test of resource files in the temporary directory: each starts and ends
// with the error state clear, and the files it named go at its end.

#include "foundation/af/AFError.h"
#include "tests/support/ResourceFileFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resource_fixtures {

class ResourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override { AFClearError(); }
  void TearDown() override {
    for (const std::string& name : mNames) Remove(name);
    AFClearError();
  }
  // A name of the running test's own, removed at its end.
  std::string Name(const char* what) {
    mNames.push_back(UniqueName(what));
    return mNames.back();
  }

 private:
  std::vector<std::string> mNames;
};

}  // namespace resource_fixtures

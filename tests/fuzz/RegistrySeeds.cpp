// Writes the registry fuzzer's seed corpus with the store's own writer: an
// empty store, and one holding keys under both roots with a value of each
// kind the program stores.

#include "platform/win32/RegistryStore.h"
#include "platform/win32/registry.h"
#include "tests/fuzz/SeedFiles.h"

#include <cstdio>
#include <string>

namespace {

using vpl::platform::RegistryKey;
using vpl::platform::RegistryTree;
using vpl::platform::RegistryValue;

RegistryTree Settings() {
  RegistryTree tree;
  RegistryKey& program = tree.mRoots[0].mSubkeys["Software"].mSubkeys["Corvane Software"];
  program.mValues["Library"] = RegistryValue{REG_SZ, {'C', ':', '\\', 'L', 0}};
  program.mValues["Save automatically"] = RegistryValue{REG_DWORD, {1, 0, 0, 0}};
  program.mSubkeys["Pictures"].mValues["Last"] = RegistryValue{REG_BINARY, {0, 255, 7}};
  tree.mRoots[1].mSubkeys["Software"].mValues["Installed"] = RegistryValue{REG_DWORD, {2, 0, 0, 0}};
  return tree;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", arguments[0]);
    return 2;
  }
  const std::string directory = arguments[1];
  return WriteSeedFile(directory, "empty", vpl::platform::EncodeRegistry(RegistryTree())) &&
                 WriteSeedFile(directory, "settings", vpl::platform::EncodeRegistry(Settings()))
             ? 0
             : 1;
}

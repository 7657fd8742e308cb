// Reads the input as the registry's store file, writes the keys and values
// it gave and reads that again: a store read as far as it is sound writes a
// store that reads back whole, with the same keys and values.

#include "platform/win32/RegistryStore.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using vpl::platform::RegistryKey;

bool SameKey(const RegistryKey& a, const RegistryKey& b) {
  if (a.mValues.size() != b.mValues.size() || a.mSubkeys.size() != b.mSubkeys.size()) return false;
  for (auto x = a.mValues.begin(), y = b.mValues.begin(); x != a.mValues.end(); ++x, ++y) {
    if (x->first != y->first || x->second.mType != y->second.mType ||
        x->second.mData != y->second.mData) {
      return false;
    }
  }
  for (auto x = a.mSubkeys.begin(), y = b.mSubkeys.begin(); x != a.mSubkeys.end(); ++x, ++y) {
    if (x->first != y->first || !SameKey(x->second, y->second)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool damaged = false;
  const vpl::platform::RegistryTree tree =
      vpl::platform::DecodeRegistry(std::vector<uint8_t>(data, data + size), damaged);
  const std::vector<uint8_t> bytes = vpl::platform::EncodeRegistry(tree);
  if (bytes.empty()) std::abort();
  bool damagedAgain = false;
  const vpl::platform::RegistryTree again = vpl::platform::DecodeRegistry(bytes, damagedAgain);
  if (damagedAgain) std::abort();
  for (int root = 0; root < vpl::platform::kRegistryRootCount; ++root) {
    if (!SameKey(tree.mRoots[root], again.mRoots[root])) std::abort();
  }
  return 0;
}

#pragma once
// A callback that counts its calls, for tests of what calls back.

#include "foundation/uu/UUCallback.h"

class CountingCallback : public UUCallback {
 public:
  explicit CountingCallback(int& count) : mCount(count) {}
  void Invoke() override { ++mCount; }

 private:
  int& mCount;
};

#pragma once
// The program's own memory pool, of the program's size, as the current
// allocator while it lives: what a test or a benchmark reads is then held
// where the program holds it, and refused where the program refuses it.
// Whatever was taken from it must be freed before it ends.

#include "app/shell/VPLPoolSize.h"
#include "foundation/af/AFMemoryPool.h"
#include "foundation/al/ALAllocator.h"

class ProgramPool {
 public:
  ProgramPool() { ALGlobalAllocator = &mPool; }
  ~ProgramPool() { ALGlobalAllocator = mSaved; }
  ProgramPool(const ProgramPool&) = delete;
  ProgramPool& operator=(const ProgramPool&) = delete;

  // The most the pool has held at once since it was made.
  uint32_t GetPeakBytesInUse() const { return mPool.GetPeakBytesInUse(); }

 private:
  AFMemoryPool mPool{kVPLPoolSize};
  ALAllocator* mSaved = ALGlobalAllocator;
};

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>
#include <vector>

#include "foundation/af/AFBufferedInputFromAsyncFile.h"
#include "foundation/al/ALMilliseconds.h"
#include "foundation/uu/UUInputStream.h"
#include "foundation/uu/UUMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 1000-byte file image whose byte k is k mod 251; the region under test
// starts at 100. The manager's thread is not started: tests drive the
// pulse step themselves.
class AFBufferedInputFromAsyncFileTest : public testing::Test {
 protected:
  AFBufferedInputFromAsyncFileTest() : mFile(1000), mStream(nullptr, 0) {
    for (size_t k = 0; k < mFile.size(); ++k) mFile[k] = static_cast<uint8_t>(k % 251);
    mStream = UUMemory(mFile.data(), static_cast<int32_t>(mFile.size()));
  }
  uint8_t At(int32_t regionPosition) const {
    return mFile[static_cast<size_t>(100 + regionPosition)];
  }

  Bytes mFile;
  UUMemory mStream;
  ALCriticalSection mFileLock;
  AFPulseTaskManager mManager;
  Bytes mRing = Bytes(16);
};

TEST_F(AFBufferedInputFromAsyncFileTest, PrefilledShortRegionNeedsNoRead) {
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 8, mStream, 100, 10, mFileLock,
                                     true);
  EXPECT_EQ(input.Pulse(), INT_MAX);
  int32_t position = -1;
  mStream.Tell(&position);
  EXPECT_EQ(position, 0);
  const uint8_t* bytes = nullptr;
  EXPECT_EQ(input.Peek(&bytes), 10);
  input.Stop();
}

TEST_F(AFBufferedInputFromAsyncFileTest, EmptyRegionIsAtItsEnd) {
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 8, mStream, 100, 0, mFileLock,
                                     false);
  EXPECT_TRUE(input.AtEnd());
  EXPECT_EQ(input.Pulse(), INT_MAX);
  input.Stop();
}

TEST_F(AFBufferedInputFromAsyncFileTest, RingFillsInChunksWrapsAndWakesAfterConsume) {
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 6, mStream, 100, 40, mFileLock,
                                     false);
  EXPECT_EQ(input.Pulse(), 0);    // 6
  EXPECT_EQ(input.Pulse(), 0);    // 12
  EXPECT_EQ(input.Pulse(), 250);  // 16: the ring is full
  EXPECT_EQ(input.Pulse(), 250);  // nothing more fits

  const uint8_t* bytes = nullptr;
  ASSERT_EQ(input.Peek(&bytes), 16);
  EXPECT_EQ(bytes[0], At(0));
  input.Consume(10);
  EXPECT_LE(input.GetDueTime(), static_cast<int32_t>(ALMilliseconds()));  // woken at once
  EXPECT_EQ(input.Pulse(), 0);  // 6 more, up to the ring's end... then its start
  EXPECT_EQ(input.Pulse(), 250);
  ASSERT_EQ(input.Peek(&bytes), 6);  // only up to the end of the ring
  EXPECT_EQ(bytes[5], At(15));
  input.Consume(6);
  ASSERT_EQ(input.Peek(&bytes), 10);
  EXPECT_EQ(bytes, mRing.data());
  EXPECT_EQ(bytes[0], At(16));
  input.Stop();
}

// As the pulse thread does, which is not running in these tests: one step
// and the due time it answers.
int32_t PulseAsTheThreadDoes(AFBufferedInputFromAsyncFile& input) {
  const int32_t delay = input.Pulse();
  input.CallAgainIn(delay);
  return delay;
}

// Pulses as the thread does until the task has nothing to do but wait;
// false when it is still busy after more pulses than a test's ring needs.
bool PulseUntilIdle(AFBufferedInputFromAsyncFile& input) {
  constexpr int kMostPulses = 100;
  for (int pulses = 0; pulses < kMostPulses; ++pulses) {
    if (PulseAsTheThreadDoes(input) != 0) return true;
  }
  return false;
}

bool IsWoken(const AFBufferedInputFromAsyncFile& input) {
  return input.GetDueTime() <= static_cast<int32_t>(ALMilliseconds());
}

// The task sleeps on a full ring until the reader has made room for half
// of it, by consuming or by seeking forward inside the ring; a seek out of
// the ring wakes it at once.
TEST_F(AFBufferedInputFromAsyncFileTest, TheTaskIsWokenWhenHalfTheRingIsFree) {
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 6, mStream, 100, 60, mFileLock,
                                     false);
  ASSERT_TRUE(PulseUntilIdle(input));
  EXPECT_FALSE(IsWoken(input));
  input.Consume(7);
  EXPECT_FALSE(IsWoken(input));  // room for less than half the ring
  input.Consume(1);
  EXPECT_TRUE(IsWoken(input));
  ASSERT_TRUE(PulseUntilIdle(input));
  input.Consume(3);
  EXPECT_FALSE(IsWoken(input));
  EXPECT_EQ(input.Seek(16), 16);  // forward inside the ring
  EXPECT_TRUE(IsWoken(input));
  ASSERT_TRUE(PulseUntilIdle(input));
  EXPECT_EQ(input.Seek(40), 40);  // past the ring: emptied
  EXPECT_TRUE(IsWoken(input));
  input.Stop();
}

// A ring the caller has filled leaves the task nothing to do: it is added
// asleep, and the reader making room wakes it.
TEST_F(AFBufferedInputFromAsyncFileTest, APrefilledFullRingLeavesTheTaskAsleepUntilThereIsRoom) {
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 4, mStream, 100, 40, mFileLock,
                                     true);
  EXPECT_EQ(input.GetDueTime(), INT_MAX);
  EXPECT_EQ(mManager.EarliestDue(), INT_MAX);
  input.Consume(8);
  EXPECT_TRUE(IsWoken(input));
  input.Stop();
}

// A memory stream that counts its reads and runs a step inside each.
class WatchedMemory : public UUMemory {
 public:
  using UUMemory::UUMemory;
  bool Read(void* buffer, uint32_t n) override {
    ++mReads;
    if (mDuringRead) mDuringRead();
    return UUMemory::Read(buffer, n);
  }
  int mReads = 0;
  std::function<void()> mDuringRead;
};

// While the reader fills the ring itself the task stands aside and comes
// back within a moment; meanwhile the reader's moves wake nobody. Once the
// task has read again, the reader's moves wake it as before.
TEST_F(AFBufferedInputFromAsyncFileTest, ATaskStandingAsideForTheReaderIsNotWokenByIt) {
  WatchedMemory stream(mFile.data(), static_cast<int32_t>(mFile.size()));
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 4, stream, 100, 60, mFileLock,
                                     false);
  constexpr int32_t kAtOnce = 0;
  constexpr int32_t kSoon = 1;
  int32_t answered = kAtOnce;
  stream.mDuringRead = [&] { answered = input.Pulse(); };
  input.Fill();
  stream.mDuringRead = nullptr;
  EXPECT_EQ(answered, kSoon);
  const int32_t due = input.GetDueTime();
  input.Consume(16);
  EXPECT_EQ(input.GetDueTime(), due);

  ASSERT_TRUE(PulseUntilIdle(input));
  input.Consume(8);
  EXPECT_TRUE(IsWoken(input));
  input.Stop();
}

TEST_F(AFBufferedInputFromAsyncFileTest, AWaitingReaderFillsAllTheRoomInOneReadNotInChunks) {
  WatchedMemory stream(mFile.data(), static_cast<int32_t>(mFile.size()));
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 4, stream, 100, 40, mFileLock,
                                     false);
  input.Fill();
  const uint8_t* bytes = nullptr;
  ASSERT_EQ(input.Peek(&bytes), 16);
  EXPECT_EQ(stream.mReads, 1);
  input.Consume(10);
  input.Fill();  // the room runs from the ring's end round to its start
  ASSERT_EQ(input.Peek(&bytes), 6);
  input.Consume(6);
  ASSERT_EQ(input.Peek(&bytes), 10);
  EXPECT_EQ(bytes[9], At(25));
  EXPECT_EQ(stream.mReads, 2);
  input.Stop();
}

TEST_F(AFBufferedInputFromAsyncFileTest, SeekKeepsBufferedBytesAndEmptiesOtherwise) {
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 16, mStream, 100, 40, mFileLock,
                                     false);
  input.Fill();
  const uint8_t* bytes = nullptr;
  input.Consume(4);
  EXPECT_EQ(input.Seek(9), 9);
  ASSERT_EQ(input.Peek(&bytes), 7);
  EXPECT_EQ(bytes[0], At(9));

  EXPECT_EQ(input.Seek(2), 2);  // before the read position: emptied
  EXPECT_EQ(input.Peek(&bytes), 0);
  input.Fill();
  ASSERT_EQ(input.Peek(&bytes), 14);
  EXPECT_EQ(bytes[0], At(2));

  EXPECT_EQ(input.Seek(500), 40);  // clamped to the region
  EXPECT_TRUE(input.AtEnd());
  input.Stop();
}

// A read that fails ends the input at what was read and keeps its error,
// so a damaged file is told from its end; the shared stream is left clear
// for the other readers.
TEST_F(AFBufferedInputFromAsyncFileTest, FailedReadEndsTheInputAndKeepsItsError) {
  // The region claims 30 bytes past the end of the file.
  auto* input = new AFBufferedInputFromAsyncFile(mManager, mRing.data(), 16, 16, mStream, 980, 50,
                                                 mFileLock, false);
  UUInputFromBufferedInput reader(input);
  Bytes out(50);
  // Memory streams deliver nothing on a failed read: only 16 bytes arrive.
  EXPECT_EQ(reader.Read(out.data(), 50, true), 16u);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(input->GetError(), kUUErrorMemoryOverrun);
  EXPECT_EQ(mStream.GetError(), kUUNoError);
  EXPECT_EQ(out[15], mFile[995]);
}

// Another reader of the shared stream left it failed, further on: this
// input still reads its own bytes, never the ring's old contents, and
// leaves the other reader's error where it was.
TEST_F(AFBufferedInputFromAsyncFileTest, AnotherReadersErrorIsLeftToIt) {
  constexpr uint8_t kStale = 0xEE;
  std::fill(mRing.begin(), mRing.end(), kStale);
  ASSERT_TRUE(mStream.Seek(600, kUUSeekFromStart, nullptr));
  mStream.SetError(kUUErrorShortRead);
  AFBufferedInputFromAsyncFile input(mManager, mRing.data(), 16, 16, mStream, 100, 16, mFileLock,
                                     false);
  input.Fill();
  const uint8_t* bytes = nullptr;
  ASSERT_EQ(input.Peek(&bytes), 16);
  EXPECT_TRUE(std::equal(bytes, bytes + 16, mFile.begin() + 100));
  EXPECT_EQ(input.GetError(), kUUNoError);
  EXPECT_EQ(mStream.GetError(), kUUErrorShortRead);
  input.Stop();
}

TEST_F(AFBufferedInputFromAsyncFileTest, PulseThreadFeedsAWaitingReader) {
  Bytes ring(64);
  mManager.Start();
  auto* input = new AFBufferedInputFromAsyncFile(mManager, ring.data(), 64, 24, mStream, 100, 900,
                                                 mFileLock, false);
  {
    UUInputFromBufferedInput reader(input);  // owns, stops and deletes the input
    Bytes out(900);
    size_t got = 0;
    while (!reader.AtEnd()) {
      const uint32_t n = reader.Read(out.data() + got, 7, true);
      ASSERT_GT(n, 0u) << "a waiting read gave nothing before the end";
      got += n;
    }
    ASSERT_EQ(got, 900u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), mFile.begin() + 100));
  }
  mManager.Stop();
}

TEST(AFPlatformCheckTest, ThePlatformRunsPulseThreads) { EXPECT_EQ(AFPlatformCheck(), 0); }

}  // namespace

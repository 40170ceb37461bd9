#include "filters/timeshift/CStreamRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>
#include <random>
#include <thread>

namespace brisk {
namespace {

std::vector<uint8_t> Bytes(int n, int seed) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    v[static_cast<size_t>(i)] = static_cast<uint8_t>(seed * 31 + i * 7);
  }
  return v;
}

constexpr int32_t kCap = CStreamRing::kCapacity;

TEST(StreamRingTest, ExactFitThenEverythingIsDropped) {
  CStreamRing ring;
  auto big = Bytes(kCap - 10, 1);
  ring.Write(big.data(), kCap - 10);
  auto ten = Bytes(10, 2);
  ring.Write(ten.data(), 10);
  EXPECT_EQ(ring.freeBytes(), 0);
  EXPECT_EQ(ring.usedBytes(), kCap);
  uint8_t one = 0;
  ring.Write(&one, 1);
  EXPECT_EQ(ring.usedBytes(), kCap);
  std::vector<uint8_t> out(kCap);
  ASSERT_TRUE(ring.Read(out.data(), kCap));
  EXPECT_TRUE(std::equal(big.begin(), big.end(), out.begin()));
  EXPECT_TRUE(std::equal(ten.begin(), ten.end(), out.begin() + (kCap - 10)));
}

TEST(StreamRingTest, WrapAroundKeepsOrderAndReadsAreAllOrNothing) {
  CStreamRing ring;
  auto first = Bytes(kCap - 100, 1);
  ring.Write(first.data(), kCap - 100);
  std::vector<uint8_t> out(kCap);
  ASSERT_TRUE(ring.Read(out.data(), kCap - 200));  // read position near the end
  auto crossing = Bytes(1000, 3);                  // write crosses the end
  ring.Write(crossing.data(), 1000);
  EXPECT_EQ(ring.usedBytes(), 1100);
  std::vector<uint8_t> tail(2000, 0xEE);
  EXPECT_FALSE(ring.Read(tail.data(), 1101));  // more than held: nothing moves
  EXPECT_EQ(tail[0], 0xEE);
  EXPECT_EQ(ring.usedBytes(), 1100);
  ASSERT_TRUE(ring.Read(tail.data(), 1100));  // read crosses the end
  EXPECT_TRUE(std::equal(first.end() - 100, first.end(), tail.begin()));
  EXPECT_TRUE(std::equal(crossing.begin(), crossing.end(), tail.begin() + 100));
  EXPECT_EQ(ring.freeBytes() + ring.usedBytes(), kCap);
}

TEST(StreamRingTest, FreePlusUsedIsCapacityUnderRandomTraffic) {
  CStreamRing ring;
  std::mt19937 random(7);
  std::vector<uint8_t> buffer(300000);
  std::deque<uint8_t> model;
  for (int step = 0; step < 2000; ++step) {
    int n = static_cast<int>(random() % 300000);
    if (random() % 2 == 0) {
      auto data = Bytes(n, step);
      const bool fits = n <= ring.freeBytes();
      ring.Write(data.data(), n);
      if (fits) {
        model.insert(model.end(), data.begin(), data.end());
      }
    } else {
      const bool enough = n <= ring.usedBytes();
      ASSERT_EQ(ring.Read(buffer.data(), n), enough);
      if (enough) {
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + n, model.begin()));
        model.erase(model.begin(), model.begin() + n);
      }
    }
    ASSERT_EQ(ring.freeBytes() + ring.usedBytes(), kCap);
    ASSERT_EQ(ring.usedBytes(), static_cast<int32_t>(model.size()));
  }
}

TEST(StreamRingTest, HeaderSharesTheStorageAndResetClearsIt) {
  CStreamRing ring;
  auto header = Bytes(100, 9);
  ring.SetHeader(header.data(), 100);
  EXPECT_TRUE(ring.headerFlag());
  std::vector<uint8_t> out(200, 0);
  EXPECT_EQ(ring.ReadHeader(out.data(), 200), 100);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), out.begin()));
  auto data = Bytes(50, 4);
  ring.Write(data.data(), 50);  // the first write lands on the header
  EXPECT_EQ(ring.ReadHeader(out.data(), 50), 50);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  ring.Reset();
  EXPECT_FALSE(ring.headerFlag());
  EXPECT_EQ(ring.headerLength(), 0);
  EXPECT_EQ(ring.usedBytes(), 0);
}

TEST(StreamRingTest, WaitForDataEndsOnWriteOrStop) {
  CStreamRing ring;
  ManualResetEvent stop;
  uint8_t byte = 1;
  std::vector<uint8_t> out(4);
  EXPECT_FALSE(ring.Read(out.data(), 4));  // resets the data event
  auto waiter = std::async(std::launch::async, [&] { return ring.WaitForData(stop, 10000); });
  ring.Write(&byte, 1);
  ASSERT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_TRUE(waiter.get());

  EXPECT_FALSE(ring.Read(out.data(), 4));
  auto stopped = std::async(std::launch::async, [&] { return ring.WaitForData(stop, 10000); });
  stop.Set();
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(stopped.get());
  EXPECT_FALSE(ring.WaitForData(stop, 0));  // stop wins while set
  const uint8_t three[] = {2, 3, 4};
  ring.Write(three, 3);                        // now holds what the failed read asked for
  EXPECT_FALSE(ring.WaitForData(stop, 1000));  // stop wins over it too
}

// The data event is set by a write that makes the ring non-empty, or by a
// write that gives a reader who found too little what it asked for; a write
// into a ring that already holds data, with no reader waiting for it, leaves
// the event alone. WaitForData with no time to wait shows whether it is set.
TEST(StreamRingTest, DataEventFollowsTheEmptyEdgeAndTheWaitingReader) {
  struct Case {
    const char* what;
    int32_t held;      // bytes in the ring before the step
    int32_t readSize;  // a read attempt before the one-byte write (0: none)
    bool wakes;
  };
  const Case cases[] = {
      {"first write into an empty ring", 0, 0, true},
      {"write into a holding ring, nobody waiting", 10, 0, false},
      {"write that completes what a failed read asked for", 10, 11, true},
      {"write that leaves a failed read still short", 10, 100, false},
      {"write after a read that succeeded", 10, 4, false},
      {"write after a read of an empty ring", 0, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStreamRing ring;
    ManualResetEvent stop;
    auto bytes = Bytes(c.held + 4, 1);
    std::vector<uint8_t> out(100);
    if (c.held > 0) {
      ring.Write(bytes.data(), c.held + 4);
      ASSERT_TRUE(ring.Read(out.data(), 4));  // resets the event, leaves held bytes
      ASSERT_EQ(ring.usedBytes(), c.held);
    }
    if (c.readSize > 0) {
      ring.Read(out.data(), c.readSize);
    }
    uint8_t one = 7;
    ring.Write(&one, 1);
    EXPECT_EQ(ring.WaitForData(stop, 0), c.wakes);
  }
}

// One writer and one reader on their own threads, the reader doing what
// "Mpeg Out" does (Read, and WaitForData while it fails). In every round the
// writer puts in exactly one read's worth in uneven pieces and then waits
// for the reader to take it, so the round's last write must wake a reader
// that already found the ring holding too little; a lost wake-up leaves the
// reader waiting out its long time-out and the test fails on the bounded
// wait. The bytes must come out in the order they went in.
TEST(StreamRingTest, WriterAndReaderThreadsLoseNoWakeUpAndNoByte) {
  constexpr int32_t kRead = 4096;
  constexpr int kRounds = 3000;
  const int32_t pieces[] = {1, 1316, 700, 2079};  // sums to 4096
  CStreamRing ring;
  ManualResetEvent stop;
  std::atomic<int> roundsRead{0};
  auto pattern = [](int64_t at) { return static_cast<uint8_t>(at * 131 + (at >> 9)); };
  auto reader = std::async(std::launch::async, [&] {
    std::vector<uint8_t> buffer(kRead);
    int64_t at = 0;
    for (int r = 0; r < kRounds; ++r) {
      while (!ring.Read(buffer.data(), kRead)) {
        if (!ring.WaitForData(stop, 20000)) {
          return false;
        }
      }
      for (int32_t i = 0; i < kRead; ++i, ++at) {
        if (buffer[static_cast<size_t>(i)] != pattern(at)) {
          return false;
        }
      }
      roundsRead.store(r + 1, std::memory_order_release);
    }
    return true;
  });
  std::vector<uint8_t> piece(kRead);
  int64_t at = 0;
  for (int r = 0; r < kRounds; ++r) {
    for (int32_t n : pieces) {
      for (int32_t i = 0; i < n; ++i) {
        piece[static_cast<size_t>(i)] = pattern(at + i);
      }
      ring.Write(piece.data(), n);
      at += n;
    }
    // Only the writer's own pace: the next round starts once this one is read.
    while (roundsRead.load(std::memory_order_acquire) <= r &&
           reader.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      std::this_thread::yield();
    }
  }
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(reader.get());
  EXPECT_EQ(ring.usedBytes(), 0);
}

// Reset and the header may come from another thread while both sides copy;
// they wait for the copies in hand, and the counts stay whole.
TEST(StreamRingTest, ResetAndHeaderWhileBothSidesCopy) {
  CStreamRing ring;
  std::atomic<bool> done{false};
  auto writer = std::async(std::launch::async, [&] {
    auto block = Bytes(1316, 5);
    while (!done.load(std::memory_order_acquire)) {
      ring.Write(block.data(), 1316);
    }
  });
  auto reader = std::async(std::launch::async, [&] {
    std::vector<uint8_t> buffer(0x20000);
    while (!done.load(std::memory_order_acquire)) {
      ring.Read(buffer.data(), 0x20000);
    }
  });
  auto header = Bytes(188, 6);
  std::vector<uint8_t> out(188);
  for (int i = 0; i < 200; ++i) {
    ring.Reset();
    ring.SetHeader(header.data(), 188);
    EXPECT_EQ(ring.ReadHeader(out.data(), 188), 188);
    const int32_t used = ring.usedBytes();
    EXPECT_GE(used, 0);
    EXPECT_LE(used, kCap);
  }
  done.store(true, std::memory_order_release);
  writer.get();
  reader.get();
  // Held bytes always come in whole blocks and go in whole reads.
  EXPECT_EQ(ring.freeBytes() + ring.usedBytes(), kCap);
  EXPECT_EQ(ring.usedBytes() % 4, 0);
}

}  // namespace
}  // namespace brisk

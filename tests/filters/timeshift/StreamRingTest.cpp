#include "filters/timeshift/CStreamRing.h"

#include <gtest/gtest.h>

#include <deque>
#include <future>
#include <random>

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
}

}  // namespace
}  // namespace brisk

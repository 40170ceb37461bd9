/*
 * Checks MemoryAllocator's contract: properties validated and locked while committed, aligned and
 * distinct buffers with a writable prefix, and GetBuffer blocking until a sample comes back. It
 * also checks that Decommit wakes waiters while outstanding samples stay valid, and that
 * recommitting keeps the pool. A buffer returns to the pool when its last SamplePtr is reset.
 */
#include "graph/Allocator.h"

#include <gtest/gtest.h>

#include <future>

namespace brisk {
namespace {

using namespace std::chrono_literals;

// Uses EXPECT so a setup failure is reported, but the allocator is returned either way.
std::shared_ptr<MemoryAllocator> Committed(AllocatorProperties props) {
  auto a = MemoryAllocator::Create();
  AllocatorProperties actual;
  EXPECT_EQ(a->SetProperties(props, &actual), S_OK);
  EXPECT_EQ(a->Commit(), S_OK);
  return a;
}

TEST(AllocatorTest, PropertiesAreCheckedAndFixedWhileCommitted) {
  auto a = MemoryAllocator::Create();
  AllocatorProperties actual;
  // The fields are {buffers, size, align, prefix}; an alignment of 3 is rejected, and Commit
  // before valid properties gives VFW_E_SIZENOTSET.
  EXPECT_EQ(a->SetProperties({2, 100, 3, 0}, &actual), VFW_E_BADALIGN);
  EXPECT_EQ(a->Commit(), VFW_E_SIZENOTSET);
  EXPECT_EQ(a->SetProperties({2, 100, 0, 8}, &actual), S_OK);
  EXPECT_EQ(actual.cbAlign, 1);  // no alignment means 1
  EXPECT_EQ(a->Commit(), S_OK);
  // Once committed, properties cannot change until Decommit.
  EXPECT_EQ(a->SetProperties({3, 100, 1, 0}, &actual), VFW_E_ALREADY_COMMITTED);
}

TEST(AllocatorTest, BuffersAreAlignedAndDistinct) {
  // Three 1000-byte buffers with 64-byte-aligned data and a 16-byte prefix in front; the memset
  // below writes across both the prefix and the buffer.
  auto a = Committed({3, 1000, 64, 16});
  SamplePtr s[3];
  for (auto& sample : s) {
    ASSERT_EQ(a->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sample->data()) % 64, 0u);
    EXPECT_EQ(sample->GetSize(), 1000);
    std::memset(sample->data() - 16, 0xAB, 1016);  // prefix and buffer are ours
  }
  EXPECT_NE(s[0]->data(), s[1]->data());
  SamplePtr none;
  // With all three buffers out, kNoWait returns VFW_E_TIMEOUT instead of blocking.
  EXPECT_EQ(a->GetBuffer(&none, nullptr, nullptr, Allocator::kNoWait), VFW_E_TIMEOUT);
}

TEST(AllocatorTest, GetBufferWaitsForAReleasedSample) {
  auto a = Committed({1, 64, 1, 0});
  SamplePtr held;
  ASSERT_EQ(a->GetBuffer(&held, nullptr, nullptr, 0), S_OK);
  REFERENCE_TIME t0 = 5, t1 = 6;
  auto waiter = std::async(std::launch::async, [&] {
    SamplePtr next;
    // The times passed in are stamped on the sample it gets; the waiter checks the start of 5.
    HRESULT hr = a->GetBuffer(&next, &t0, &t1, 0);
    REFERENCE_TIME s = 0, e = 0;
    return hr == S_OK && next->GetTime(&s, &e) == S_OK && s == 5 ? S_OK : E_FAIL;
  });
  EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);  // still blocked
  // Dropping the only SamplePtr returns its buffer and wakes the waiter.
  held.reset();
  ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(waiter.get(), S_OK);
}

TEST(AllocatorTest, DecommitReleasesAWaiterAndKeepsOutstandingMemory) {
  auto a = Committed({1, 64, 1, 0});
  SamplePtr held;
  ASSERT_EQ(a->GetBuffer(&held, nullptr, nullptr, 0), S_OK);
  auto waiter = std::async(std::launch::async, [&] {
    SamplePtr next;
    return a->GetBuffer(&next, nullptr, nullptr, 0);
  });
  a->Decommit();
  ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
  // Decommit wakes the blocked GetBuffer with VFW_E_NOT_COMMITTED. The held sample still counts in
  // Outstanding and stays writable until it is reset.
  EXPECT_EQ(waiter.get(), VFW_E_NOT_COMMITTED);
  std::memset(held->data(), 1, 64);  // still valid until it comes back
  EXPECT_EQ(a->Outstanding(), 1);
  held.reset();
  EXPECT_EQ(a->Outstanding(), 0);
  // Committing again gives fresh buffers.
  EXPECT_EQ(a->Commit(), S_OK);
  EXPECT_EQ(a->GetBuffer(&held, nullptr, nullptr, 0), S_OK);
}

TEST(AllocatorTest, RecommitWhileSamplesAreOutKeepsThePool) {
  auto a = Committed({2, 64, 1, 0});
  SamplePtr one;
  ASSERT_EQ(a->GetBuffer(&one, nullptr, nullptr, 0), S_OK);
  // Decommit and Commit while one sample is out; once it comes back, both buffers are available
  // without waiting.
  a->Decommit();
  ASSERT_EQ(a->Commit(), S_OK);
  one.reset();
  SamplePtr x, y;
  EXPECT_EQ(a->GetBuffer(&x, nullptr, nullptr, Allocator::kNoWait), S_OK);
  EXPECT_EQ(a->GetBuffer(&y, nullptr, nullptr, Allocator::kNoWait), S_OK);
}

}  // namespace
}  // namespace brisk

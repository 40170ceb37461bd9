// Throughput of the time-shift ring with one producer and one consumer
// thread, beside a memcpy of the same bytes and two yardstick rings in the
// same run: a plain mutex and condition variable ring, and a lock-free
// single-producer single-consumer ring (AnchorRings.h).
//
// The producer writes the way the input pin does: blocks of the given size,
// one after another as fast as it can, never asking for room; a block that
// does not fit is dropped. The consumer reads 128 KiB buffers, all or
// nothing, as the parser does (the time-shift ring through Read and
// WaitForData, like SyncReadAligned), until 256 MiB have come out. The time
// runs from the first write to that last read. Each byte is copied twice (in
// and out, on two cores), so the rate is compared with one memcpy pass over
// the same bytes. The producer offers more than any of these rings can
// carry, so blocks are dropped while the ring is full: "dropped" counts them
// per run and "dropped_pct" as a share of the blocks offered. After a drop
// the producer yields the processor before its next block, so that on a
// shared machine it does not starve the consumer by dropping in a loop. Every case
// runs 5 times; the summary gives medians.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/filters/timeshift/AnchorRings.h"
#include "filters/timeshift/CStreamRing.h"

namespace brisk::bench {
namespace {

constexpr int64_t kDeliveredBytes = 256ll << 20;  // 256 MiB
constexpr int32_t kReadSize = 0x20000;
constexpr uint32_t kStarvedReadMs = 5000;
constexpr int kRepetitions = 5;

// The time-shift ring, read as "Mpeg Out" reads it.
class TardixRing {
 public:
  // False when the block was (or may have been) dropped: the ring's own
  // Write says nothing, and room only grows between this look and its own.
  bool Write(const uint8_t* source, int32_t n) {
    const bool fits = n <= ring_.freeBytes();
    ring_.Write(source, n);
    return fits;
  }
  bool Read(uint8_t* destination, int32_t n) {
    while (!ring_.Read(destination, n)) {
      if (!ring_.WaitForData(stop_, kStarvedReadMs)) {
        return ring_.Read(destination, n);
      }
    }
    return true;
  }
  void Finish() { stop_.Set(); }
  int32_t usedBytes() const { return ring_.usedBytes(); }

 private:
  CStreamRing ring_;
  ManualResetEvent stop_;
};

// The yardsticks, with a way to tell the reader that no more is coming.
class Mutex {
 public:
  bool Write(const uint8_t* source, int32_t n) { return ring_.Write(source, n); }
  bool Read(uint8_t* destination, int32_t n) {
    while (!ring_.Read(destination, n, 1)) {
      if (finished_.load(std::memory_order_acquire)) {
        return ring_.Read(destination, n, 0);
      }
    }
    return true;
  }
  void Finish() { finished_.store(true, std::memory_order_release); }
  int32_t usedBytes() { return ring_.usedBytes(); }

 private:
  MutexRing ring_;
  std::atomic<bool> finished_{false};
};

class Spsc {
 public:
  bool Write(const uint8_t* source, int32_t n) { return ring_.Write(source, n); }
  bool Read(uint8_t* destination, int32_t n) {
    while (!ring_.Read(destination, n, 1)) {
      if (finished_.load(std::memory_order_acquire)) {
        return ring_.Read(destination, n, 0);
      }
    }
    return true;
  }
  void Finish() { finished_.store(true, std::memory_order_release); }
  int32_t usedBytes() const { return ring_.usedBytes(); }

 private:
  SpscRing ring_;
  std::atomic<bool> finished_{false};
};

template <typename Ring>
void RingTransfer(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> source(static_cast<size_t>(block), 0x5A);
  std::vector<uint8_t> sink(kReadSize);
  int64_t offered = 0;
  int64_t dropped = 0;
  for (auto _ : state) {
    auto ring = std::make_unique<Ring>();
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    int64_t got = 0;
    std::chrono::steady_clock::time_point end;
    std::thread consumer([&] {
      while (!go.load(std::memory_order_acquire)) {
        std::this_thread::yield();
      }
      while (got < kDeliveredBytes && ring->Read(sink.data(), kReadSize)) {
        got += kReadSize;
      }
      end = std::chrono::steady_clock::now();
      done.store(true, std::memory_order_release);
    });
    int64_t blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    go.store(true, std::memory_order_release);
    while (!done.load(std::memory_order_acquire)) {
      if (!ring->Write(source.data(), block)) {
        // The block is lost; the next one comes after the processor has
        // been offered to others, as an encoder's next block would.
        std::this_thread::yield();
      }
      ++blocks;
    }
    ring->Finish();
    consumer.join();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    benchmark::DoNotOptimize(sink.data());
    // What the ring took is what came out plus what is still in it.
    const int64_t accepted = got + ring->usedBytes();
    offered += blocks;
    dropped += blocks - accepted / block;
  }
  state.SetBytesProcessed(state.iterations() * kDeliveredBytes);
  state.counters["dropped"] =
      benchmark::Counter(static_cast<double>(dropped), benchmark::Counter::kAvgIterations);
  state.counters["dropped_pct"] =
      benchmark::Counter(offered > 0 ? 100.0 * static_cast<double>(dropped) / offered : 0.0);
}

void Memcpy(benchmark::State& state) {
  const auto block = static_cast<size_t>(state.range(0));
  // The same working set as the ring: 2 MiB written in block-sized pieces.
  std::vector<uint8_t> source(block, 0x5A);
  std::vector<uint8_t> target(CStreamRing::kCapacity + block);
  for (auto _ : state) {
    size_t at = 0;
    for (int64_t done = 0; done + static_cast<int64_t>(block) <= kDeliveredBytes;
         done += static_cast<int64_t>(block)) {
      std::memcpy(target.data() + at, source.data(), block);
      at += block;
      if (at + block > CStreamRing::kCapacity) {
        at = 0;
      }
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * (kDeliveredBytes / static_cast<int64_t>(block)) *
                          static_cast<int64_t>(block));
}

const char* const kRings[] = {"Tardix", "Mutex", "Spsc"};

void RegisterAll() {
  benchmark::RegisterBenchmark("Memcpy", Memcpy)
      ->Arg(1316)
      ->Arg(65536)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
  void (*const transfers[])(benchmark::State&) = {RingTransfer<TardixRing>, RingTransfer<Mutex>,
                                                  RingTransfer<Spsc>};
  for (size_t i = 0; i < std::size(kRings); ++i) {
    benchmark::RegisterBenchmark((std::string("Ring/") + kRings[i]).c_str(), transfers[i])
        ->Arg(1316)
        ->Arg(65536)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }
}

// Keeps the medians and prints each ring against memcpy after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
        continue;
      }
      Median& m = medians_[run.run_name.function_name][run.run_name.args];
      m.rate = run.counters.at("bytes_per_second");
      if (auto d = run.counters.find("dropped"); d != run.counters.end()) {
        m.dropped = d->second;
        m.droppedPct = run.counters.at("dropped_pct");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nmedians of %d runs (GB/s = 1e9 bytes/s)\n", kRepetitions);
    for (const char* size : {"1316", "65536"}) {
      const double memcpy = medians_["Memcpy"][size].rate;
      std::printf("%s-byte writes: memcpy %.1f GB/s\n", size, memcpy / 1e9);
      for (const char* ring : kRings) {
        const Median& m = medians_[std::string("Ring/") + ring][size];
        std::printf(
            "  %-7s %5.1f GB/s  %.3f x memcpy  dropped %.0f blocks per run (%.1f %% of offered)\n",
            ring, m.rate / 1e9, memcpy > 0 ? m.rate / memcpy : 0.0, m.dropped, m.droppedPct);
      }
      std::printf("  goal for Tardix: %.1f x memcpy\n", std::string(size) == "1316" ? 0.3 : 0.4);
    }
  }

 private:
  struct Median {
    double rate = 0;
    double dropped = 0;
    double droppedPct = 0;
  };
  std::map<std::string, std::map<std::string, Median>> medians_;
};

}  // namespace
}  // namespace brisk::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  brisk::bench::RegisterAll();
  brisk::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// Throughput of the time-shift ring with one producer and one consumer
// thread, against a plain memcpy of the same bytes in the same run.
//
// The producer writes blocks of the given size (waiting for room instead of
// dropping, so every byte counts); the consumer reads 128 KiB buffers, as
// the parser does. Each byte is copied twice (in and out), so the ring's
// throughput is compared with one memcpy pass over the same bytes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "filters/timeshift/CStreamRing.h"

namespace {

constexpr int64_t kBytesPerRun = 256ll << 20;  // 256 MiB
constexpr int32_t kReadSize = 0x20000;

void RingTransfer(benchmark::State& state) {
  const auto block = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> source(static_cast<size_t>(block), 0x5A);
  std::vector<uint8_t> sink(kReadSize);
  for (auto _ : state) {
    brisk::CStreamRing ring;
    brisk::ManualResetEvent stop;
    const int64_t blocks = kBytesPerRun / block;
    const int64_t total = blocks * block;
    std::thread consumer([&] {
      int64_t got = 0;
      while (got + kReadSize <= total) {
        if (ring.Read(sink.data(), kReadSize)) {
          got += kReadSize;
        } else {
          ring.WaitForData(stop, 100);
        }
      }
    });
    for (int64_t i = 0; i < blocks; ++i) {
      while (ring.freeBytes() < block) {
        std::this_thread::yield();
      }
      ring.Write(source.data(), block);
    }
    consumer.join();
    benchmark::DoNotOptimize(sink.data());
  }
  state.SetBytesProcessed(state.iterations() * (kBytesPerRun / block) * block);
}

void Memcpy(benchmark::State& state) {
  const auto block = static_cast<size_t>(state.range(0));
  // The same working set as the ring: 2 MiB written in block-sized pieces.
  std::vector<uint8_t> source(block, 0x5A);
  std::vector<uint8_t> target(brisk::CStreamRing::kCapacity + block);
  for (auto _ : state) {
    size_t at = 0;
    for (int64_t done = 0; done + static_cast<int64_t>(block) <= kBytesPerRun;
         done += static_cast<int64_t>(block)) {
      std::memcpy(target.data() + at, source.data(), block);
      at += block;
      if (at + block > brisk::CStreamRing::kCapacity) {
        at = 0;
      }
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(state.iterations() * (kBytesPerRun / static_cast<int64_t>(block)) *
                          static_cast<int64_t>(block));
}

BENCHMARK(RingTransfer)->Arg(1316)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Memcpy)->Arg(1316)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the ring/memcpy throughput ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      const size_t slash = name.find('/');
      const std::string size = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
      (name.rfind("Ring", 0) == 0 ? ring_ : memcpy_)[size] = run.counters.at("bytes_per_second");
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [size, rate] : ring_) {
      auto m = memcpy_.find(size);
      if (m != memcpy_.end() && m->second > 0) {
        std::printf("ring/memcpy throughput at %s-byte writes: %.2f (goal %.1f)\n", size.c_str(),
                    rate / m->second, size == "1316" ? 0.2 : 0.4);
      }
    }
  }

 private:
  std::map<std::string, double> ring_;
  std::map<std::string, double> memcpy_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// Frames per second of the tiled 4:2:0 to YUY2 conversion, beside a memcpy
// from the same input frame (1.5 bytes per pixel) into the same output frame
// (2 bytes per pixel), with the ratios printed at the end.
//
// "hot" converts one frame over and over, so input and output stay in the
// processor's cache; "stream" walks through enough frames that input and
// output together fill at least four times the last-level cache the system
// reports (so every frame comes from memory, as in a capture stream).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filters/colour/CacheSize.h"
#include "filters/colour/TiledConverter.h"

namespace brisk {
namespace {

struct FrameSize {
  std::uint32_t width;
  std::uint32_t height;
};

const FrameSize kSizes[] = {{720, 576}, {720, 480}};

struct Rotation {
  const char* name;
  std::size_t cachesToFill;  // 0: one frame
};

const Rotation kRotations[] = {{"hot", 0}, {"stream", 4}};

std::size_t FrameBytes(FrameSize size) {
  return TiledFrameBytes(size.width, size.height, size.width, false) +
         std::size_t{size.width} * size.height * 2;
}

// Frames in the rotation: one, or enough to fill the caches asked for.
std::size_t FramesOf(FrameSize size, const Rotation& rotation) {
  if (rotation.cachesToFill == 0) {
    return 1;
  }
  const std::size_t bytes = rotation.cachesToFill * LastLevelCacheBytes();
  return (bytes + FrameBytes(size) - 1) / FrameBytes(size);
}

struct Free {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, Free>;

Buffer Allocate(std::size_t size) {
  void* p = nullptr;
  if (posix_memalign(&p, 64, size) != 0) {
    std::abort();
  }
  return Buffer(static_cast<std::uint8_t*>(p));
}

// `count` input frames of random bytes and `count` output frames.
struct Frames {
  Frames(FrameSize size, std::size_t count)
      : inBytes(TiledFrameBytes(size.width, size.height, size.width, false)),
        outBytes(std::size_t{size.width} * size.height * 2) {
    std::mt19937 random(1);
    for (std::size_t i = 0; i < count; ++i) {
      in.push_back(Allocate(inBytes));
      out.push_back(Allocate(outBytes));
      for (std::size_t b = 0; b + 4 <= inBytes; b += 4) {
        const std::uint32_t word = random();
        std::memcpy(in.back().get() + b, &word, 4);
      }
      std::memset(out.back().get(), 0, outBytes);
    }
  }
  std::size_t inBytes;
  std::size_t outBytes;
  std::vector<Buffer> in;
  std::vector<Buffer> out;
};

void Account(benchmark::State& state, const Frames& frames) {
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(frames.inBytes + frames.outBytes));
}

void Convert(benchmark::State& state, FrameSize size, std::size_t count, TiledKernel kernel,
             TiledStores stores) {
  Frames frames(size, count);
  std::size_t i = 0;
  for (auto _ : state) {
    if (!ConvertTiledToYuy2(kernel, stores, frames.in[i].get(), frames.inBytes, size.width,
                            size.height, size.width, false, frames.out[i].get(),
                            2 * std::size_t{size.width})) {
      state.SkipWithError("conversion refused");
      break;
    }
    benchmark::DoNotOptimize(frames.out[i].get());
    benchmark::ClobberMemory();
    i = (i + 1) % count;
  }
  Account(state, frames);
}

// Fills each output frame from its input frame with memcpy: the input once
// and its start again for the last quarter of the output, so that it touches
// the same bytes as the conversion (1.5 + 2 bytes per pixel).
void Memcpy(benchmark::State& state, FrameSize size, std::size_t count) {
  Frames frames(size, count);
  const std::size_t rest = frames.outBytes - frames.inBytes;
  std::size_t i = 0;
  for (auto _ : state) {
    std::uint8_t* out = frames.out[i].get();
    const std::uint8_t* in = frames.in[i].get();
    std::memcpy(out, in, frames.inBytes);
    std::memcpy(out + frames.inBytes, in, rest);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
    i = (i + 1) % count;
  }
  Account(state, frames);
}

struct Variant {
  const char* name;
  TiledKernel kernel;
  TiledStores stores;
};

const Variant kVariants[] = {
    {"scalar", TiledKernel::kScalar, TiledStores::kCached},
    {"sse2", TiledKernel::kSse2, TiledStores::kCached},
    {"sse2_nt", TiledKernel::kSse2, TiledStores::kStreaming},
    {"avx2", TiledKernel::kAvx2, TiledStores::kCached},
    {"avx2_nt", TiledKernel::kAvx2, TiledStores::kStreaming},
    {"auto", TiledKernel::kAuto, TiledStores::kDefault},
};

// The store mode the caller picks when it says whether the next filter reads
// each frame at once: in the hot rotation the frame stays in the cache as if
// it were read at once; in the stream rotation nobody reads it soon.
TiledStores Told(FrameSize size, const Rotation& rotation) {
  return ChooseTiledStores(size.width, size.height, rotation.cachesToFill == 0);
}

std::string Group(FrameSize size, const Rotation& rotation) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + "/" + rotation.name;
}

void RegisterAll() {
  for (const FrameSize& size : kSizes) {
    for (const Rotation& rotation : kRotations) {
      const std::string group = Group(size, rotation);
      const std::size_t frames = FramesOf(size, rotation);
      benchmark::RegisterBenchmark(("memcpy/" + group).c_str(), Memcpy, size, frames)
          ->Unit(benchmark::kMicrosecond);
      for (const Variant& v : kVariants) {
        if (!TiledKernelSupported(v.kernel)) {
          continue;
        }
        benchmark::RegisterBenchmark((std::string(v.name) + "/" + group).c_str(), Convert, size,
                                     frames, v.kernel, v.stores)
            ->Unit(benchmark::kMicrosecond);
      }
      benchmark::RegisterBenchmark(("told/" + group).c_str(), Convert, size, frames,
                                   TiledKernel::kAuto, Told(size, rotation))
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

// Keeps the processor time per frame of each run (run with
// --benchmark_repetitions=5 for medians of 5) and prints the median frames
// per second and the ratio to the median memcpy of the same group. "auto" is
// the filter's own choice of kernel and stores; "told" the choice when the
// caller says whether the next filter reads the frame at once.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
        continue;
      }
      // Processor time: one thread, so it is the real time on a quiet machine
      // and is not stretched when other programs share the processor.
      const double seconds = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      times_[run.run_name.function_name].push_back(seconds);
    }
  }

  void PrintSummary() {
    std::printf(
        "\nmedian frames per second, and time per frame against memcpy of the same bytes\n");
    std::printf("last-level cache %.0f MiB\n",
                static_cast<double>(LastLevelCacheBytes()) / (1 << 20));
    for (const FrameSize& size : kSizes) {
      for (const Rotation& rotation : kRotations) {
        const std::string group = Group(size, rotation);
        const double memcpy = Median("memcpy/" + group);
        if (memcpy == 0) {
          continue;
        }
        const std::size_t frames = FramesOf(size, rotation);
        std::printf("%-16s memcpy %8.0f fps  (%zu frames, %.0f MiB)\n", group.c_str(), 1.0 / memcpy,
                    frames, static_cast<double>(frames * FrameBytes(size)) / (1 << 20));
        for (const Variant& v : kVariants) {
          const double t = Median(std::string(v.name) + "/" + group);
          if (t > 0) {
            std::printf("%-16s %-7s %7.0f fps  %5.2fx memcpy\n", "", v.name, 1.0 / t, t / memcpy);
          }
        }
        const double told = Median("told/" + group);
        std::printf("%-16s %-7s %7.0f fps  %5.2fx memcpy  (%s stores, next filter %s)\n", "",
                    "told", 1.0 / told, told / memcpy,
                    Told(size, rotation) == TiledStores::kCached ? "cached" : "streaming",
                    rotation.cachesToFill == 0 ? "reads at once" : "does not read soon");
      }
    }
    std::printf("auto runs %s\n", TiledKernelName(BestTiledKernel()));
  }

 private:
  double Median(const std::string& name) {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) {
      return 0;
    }
    std::vector<double>& t = it->second;
    std::sort(t.begin(), t.end());
    const std::size_t n = t.size();
    return n % 2 == 1 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
  }

  std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace brisk

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  brisk::RegisterAll();
  brisk::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();
  return 0;
}

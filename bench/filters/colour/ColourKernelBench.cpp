// Frames per second of the tiled 4:2:0 to YUY2 conversion, beside a memcpy
// from the same input frame (1.5 bytes per pixel) into the same output frame
// (2 bytes per pixel), with the ratios printed at the end.
//
// "hot" converts one frame over and over, so input and output stay in the
// processor's cache; "stream" walks through 16 frames (about 23 MB at
// 720 x 576), as a capture stream does, so every frame comes from further out.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
  std::size_t frames;
};

const Rotation kRotations[] = {{"hot", 1}, {"stream", 16}};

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
      for (std::size_t b = 0; b < inBytes; ++b) {
        in.back().get()[b] = static_cast<std::uint8_t>(random());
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

std::string Group(FrameSize size, const Rotation& rotation) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + "/" + rotation.name;
}

void RegisterAll() {
  for (const FrameSize& size : kSizes) {
    for (const Rotation& rotation : kRotations) {
      const std::string group = Group(size, rotation);
      benchmark::RegisterBenchmark(("memcpy/" + group).c_str(), Memcpy, size, rotation.frames)
          ->Unit(benchmark::kMicrosecond);
      for (const Variant& v : kVariants) {
        if (!TiledKernelSupported(v.kernel)) {
          continue;
        }
        benchmark::RegisterBenchmark((std::string(v.name) + "/" + group).c_str(), Convert, size,
                                     rotation.frames, v.kernel, v.stores)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

// Keeps the best time per frame of each benchmark (over repetitions) and
// prints frames per second and the ratio to the memcpy of the same group.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
        continue;
      }
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      const std::string name = run.run_name.function_name;
      auto [it, added] = best_.emplace(name, seconds);
      if (!added && seconds < it->second) {
        it->second = seconds;
      }
    }
  }

  void PrintSummary() const {
    std::printf("\nframes per second, and time per frame against the memcpy of the same bytes\n");
    for (const FrameSize& size : kSizes) {
      for (const Rotation& rotation : kRotations) {
        const std::string group = Group(size, rotation);
        const auto memcpy = best_.find("memcpy/" + group);
        if (memcpy == best_.end()) {
          continue;
        }
        std::printf("%-16s memcpy %8.0f fps\n", group.c_str(), 1.0 / memcpy->second);
        for (const Variant& v : kVariants) {
          const auto it = best_.find(std::string(v.name) + "/" + group);
          if (it != best_.end()) {
            std::printf("%-16s %-7s %7.0f fps  %5.2fx memcpy\n", "", v.name, 1.0 / it->second,
                        it->second / memcpy->second);
          }
        }
      }
    }
    std::printf("auto runs %s\n", TiledKernelName(BestTiledKernel()));
  }

 private:
  std::map<std::string, double> best_;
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

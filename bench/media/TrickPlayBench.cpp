// Trick play at rate 8 on a recording of the virtual box (the DVD format,
// MPEG-2 720 x 576): how fast the position moves against wall time.
// "x_realtime" should be 8 within 10 %.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/media/BoxRecording.h"
#include "components/Components.h"
#include "media/Player.h"

namespace brisk {
namespace {

constexpr int kSeconds = 30;

void TrickPlayRate8(benchmark::State& state) {
  static const std::string clip = bench::RecordBoxClip("brisk-bench-trick", kSeconds);
  if (clip.empty()) {
    state.SkipWithError("recording the clip failed");
    return;
  }
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  Player player(registry);
  player.SetStillSupport(true);
  if (Failed(player.Open(clip))) {
    state.SkipWithError("the clip does not open");
    return;
  }
  double moved = 0;
  double wall = 0;
  for (auto _ : state) {
    player.Pause();
    player.Seek(0);
    const auto start = std::chrono::steady_clock::now();
    player.SetTrick(8, false);
    // 2 s of wall time: 16 s of the recording at rate 8.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int64_t position = player.GetPosition();
    const auto end = std::chrono::steady_clock::now();
    player.Pause();  // ends trick play
    moved += static_cast<double>(position) / 1e7;
    wall += std::chrono::duration<double>(end - start).count();
  }
  state.counters["x_realtime"] = benchmark::Counter(moved / wall);
  state.counters["duration_s"] =
      benchmark::Counter(static_cast<double>(player.GetDuration()) / 1e7);
  player.Close();
}
BENCHMARK(TrickPlayRate8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace brisk

BENCHMARK_MAIN();

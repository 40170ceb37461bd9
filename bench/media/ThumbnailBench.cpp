// The browser's thumbnails on recordings of the virtual box (DVD format).
//
// ThumbnailOfTenMinuteRecording: one thumbnail job on a 10-minute recording
// against `ffmpeg -frames:v 1` writing the same frame as a BMP, side by side
// in each iteration; "ratio" (ours / ffmpeg) should be at most 1.0.
//
// ListTwoHundredRecordings: a folder of 200 recordings with no thumbnails.
// The time is the listing call alone; "all_thumbnails_s" is how long the
// background queue takes until every tile has its thumbnail, and
// "longest_pump_ms" the longest the caller's thread spent handling one
// round of notifications.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "bench/media/BoxRecording.h"
#include "components/ComponentIds.h"
#include "components/Components.h"
#include "media/MediaBrowser.h"
#include "media/ThumbnailCache.h"
#include "platform/EventLoop.h"

namespace brisk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The registry is captured by reference, so it must outlive every job that calls the factory; each
// call asks it for a new CLSID_MediaDet instance.
DetectorFactory Factory(ClassRegistry& registry) {
  return [&registry] {
    std::shared_ptr<Unknown> detector;
    registry.CreateInstance(CLSID_MediaDet, &detector);
    return detector;
  };
}

// Errors are ignored; a folder that cannot be cleared or made shows up later as a failed thumbnail
// or listing.
fs::path FreshFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / name;
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  return folder;
}

void ThumbnailOfTenMinuteRecording(benchmark::State& state) {
  // Static, so the 600-second clip is found or recorded once per process, on the first run of this
  // benchmark.
  static const std::string clip = bench::RecordBoxClip("brisk-bench-thumbnail", 600);
  if (clip.empty()) {
    state.SkipWithError("recording the clip failed");
    return;
  }
  // Asks the shell whether an ffmpeg program is on the search path.
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
    state.SkipWithError("no ffmpeg program to compare with");
    return;
  }
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  const fs::path folder = FreshFolder("brisk-bench-thumbnails");
  const ThumbnailPaths paths{clip, (folder / "ours.bmp").string()};
  const std::string theirs = (folder / "ffmpeg.bmp").string();
  const std::string command =
      "ffmpeg -nostdin -v error -y -i '" + clip + "' -frames:v 1 '" + theirs + "'";
  double ours = 0;
  double ffmpeg = 0;
  for (auto _ : state) {
    // Removed first, so each iteration's job has to write the thumbnail again.
    fs::remove(paths.thumbnail);
    const auto start = Clock::now();
    const HRESULT hr = ThumbnailJob::Make(paths, Factory(registry), [] { return false; });
    const auto middle = Clock::now();
    const int status = std::system(command.c_str());
    const auto end = Clock::now();
    if (hr != S_OK || status != 0) {
      state.SkipWithError("a thumbnail was not written");
      return;
    }
    ours += Seconds(start, middle);
    ffmpeg += Seconds(middle, end);
    // Only our job's time counts as the iteration time; ffmpeg's time goes into the counters
    // alone.
    state.SetIterationTime(Seconds(start, middle));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = benchmark::Counter(ours / n * 1000);
  state.counters["ffmpeg_ms"] = benchmark::Counter(ffmpeg / n * 1000);
  // Both sums cover the same iterations, so their quotient equals the ratio of the averages.
  state.counters["ratio"] = benchmark::Counter(ours / ffmpeg);
  // Compares the byte sizes of the last two outputs: 1 when they match, else 0.
  state.counters["same_size"] =
      benchmark::Counter(fs::file_size(paths.thumbnail) == fs::file_size(theirs) ? 1 : 0);
}
BENCHMARK(ThumbnailOfTenMinuteRecording)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

// Counts tile updates; the wait below ends when 200 have come.
class CountingDisplay : public BrowserDisplay {
 public:
  void TileChanged(int, const BrowserTile&) override { ++changed; }
  int changed = 0;
};

void ListTwoHundredRecordings(benchmark::State& state) {
  static const std::string clip = bench::RecordBoxClip("brisk-bench-browse", 2);
  if (clip.empty()) {
    state.SkipWithError("recording the clip failed");
    return;
  }
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  const fs::path videos = FreshFolder("brisk-bench-browse-videos");
  for (int i = 0; i < 200; ++i) {
    // Hard links give 200 listed recordings that all share the one file's data on disk.
    fs::create_hard_link(clip, videos / ("DVD_0101_" + std::to_string(100000 + i) + ".mpg"));
  }
  const fs::path data = FreshFolder("brisk-bench-browse-data");
  double all = 0;
  double longestPump = 0;
  for (auto _ : state) {
    // Clearing the data folder leaves an empty thumbnail cache, so every iteration makes all 200
    // thumbnails.
    fs::remove_all(data);
    const std::string cache = PrepareThumbnailFolder(data.string());
    EventLoop loop;
    CountingDisplay display;
    MediaBrowser browser(loop, display, cache, Factory(registry));
    const auto start = Clock::now();
    browser.ShowVideos(videos.string(), "");
    const auto listed = Clock::now();
    state.SetIterationTime(Seconds(start, listed));
    if (browser.tiles().size() != 200) {
      state.SkipWithError("the folder did not list");
      return;
    }
    // The caller's side: notifications handled as they come.
    struct Signal {
      std::mutex mutex;
      std::condition_variable posted;
      bool any = false;
    };
    auto signal = std::make_shared<Signal>();  // outlives a wake-up under way
    // The flag is set under the mutex so that a wake-up that arrives while ProcessPending runs is
    // not lost: the next wait sees any already true and returns at once.
    loop.SetWakeup([signal] {
      std::lock_guard lock(signal->mutex);
      signal->any = true;
      signal->posted.notify_all();
    });
    while (display.changed < 200) {
      {
        std::unique_lock lock(signal->mutex);
        // Waits up to 30 seconds for the next notification.
        if (!signal->posted.wait_for(lock, std::chrono::seconds(30), [&] { return signal->any; })) {
          break;  // a job failed: its tile keeps the default picture
        }
        // Cleared before the pump, so anything posted during ProcessPending causes another round.
        signal->any = false;
      }
      const auto pumpStart = Clock::now();
      loop.ProcessPending();
      longestPump = std::max(longestPump, Seconds(pumpStart, Clock::now()));
    }
    // Cleared before the loop is destroyed, so no wake-up is delivered to a loop that is gone.
    loop.SetWakeup({});
    if (display.changed != 200) {
      state.SkipWithError("not every thumbnail was made");
      return;
    }
    // Measured from before the listing, so it includes the listing time.
    all += Seconds(start, Clock::now());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["all_thumbnails_s"] = benchmark::Counter(all / n);
  // The maximum over all iterations, not an average.
  state.counters["longest_pump_ms"] = benchmark::Counter(longestPump * 1000);
}
BENCHMARK(ListTwoHundredRecordings)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

}  // namespace
}  // namespace brisk

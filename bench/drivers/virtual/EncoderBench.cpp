// The virtual box's encoder at work: pictures and their sound encoded and
// multiplexed as each built-in record format asks, one picture per iteration
// on one core, on the test card and on snow (the hardest picture the box
// makes). Counters: "fps" pictures per second, "x_realtime" the speed against
// the format's frame rate, "video_Mbps" the coded video's bitrate over the
// run, "of_format" that against the format's video bitrate (the average for
// variable bitrate), "peak_1s_Mbps" the most video bits in any one second of
// pictures (variable bitrate must stay at or below the format's peak) and
// "stream_Mbps" the whole multiplexed stream.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/drivers/virtual/FormatSettings.h"
#include "drivers/virtual/MpegEncoder.h"
#include "drivers/virtual/Scene.h"
#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "record/RecordFormatDefaults.h"

namespace brisk {
namespace {

// The most bits in any `window` consecutive pictures.
int64_t PeakWindow(const std::vector<int64_t>& bytesPerPicture, size_t window) {
  int64_t sum = 0;
  int64_t peak = 0;
  for (size_t i = 0; i < bytesPerPicture.size(); ++i) {
    sum += bytesPerPicture[i];
    if (i >= window) {
      sum -= bytesPerPicture[i - window];
    }
    if (i + 1 >= window) {
      peak = std::max(peak, sum);
    }
  }
  return peak * 8;
}

void EncodeFormat(benchmark::State& state, const RecordFormat& format, Scene::Picture content) {
  const StreamConfig config = StreamConfig::From(bench::SettingsOf(format.params), true);
  Scene scene;
  scene.picture = content;
  scene.input = "TV";
  scene.title = "Halvard 1";
  scene.detail = "49.75 MHZ";
  scene.theme = 1;
  scene.sound = Scene::Sound::kTone;
  scene.toneHz = 330;
  TestCardRenderer renderer(config.width, config.height, config.fpsNum, config.fpsDen);
  int64_t bytes = 0;
  std::string error;
  std::unique_ptr<MpegEncoder> encoder = CreateMpegEncoder(&error);
  if (!encoder ||
      !encoder->Open(
          config, [&bytes](const uint8_t*, size_t n) { bytes += static_cast<int64_t>(n); },
          &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<int16_t> sound(static_cast<size_t>(encoder->audioFrameSize()) * config.audioChannels);
  std::vector<int64_t> videoPerPicture;
  int64_t soundFrames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int64_t k = encoder->picturesEncoded();
    PlanarFrame picture;
    encoder->NextPicture(&picture);
    renderer.Render(scene, k, 0, picture);
    const int64_t videoBefore = encoder->videoBytesEncoded();
    encoder->EncodePicture();
    videoPerPicture.push_back(encoder->videoBytesEncoded() - videoBefore);
    const int64_t wanted = (k + 1) * config.audioRate * config.fpsDen / config.fpsNum;
    while (soundFrames < wanted) {
      SoundGenerator::Generate(scene, sound.data(), encoder->audioFrameSize(), config.audioChannels,
                               config.audioRate, soundFrames, config.dualChannel);
      encoder->EncodeAudio(sound.data());
      soundFrames += encoder->audioFrameSize();
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  encoder->Finish();
  const double fps = static_cast<double>(config.fpsNum) / config.fpsDen;
  const auto pictures = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double encoded = static_cast<double>(state.iterations()) / seconds;
  const double video = static_cast<double>(encoder->videoBytesEncoded()) * 8 * fps / pictures;
  state.counters["fps"] = benchmark::Counter(encoded);
  state.counters["x_realtime"] = benchmark::Counter(encoded / fps);
  state.counters["video_Mbps"] = benchmark::Counter(video / 1e6);
  state.counters["of_format"] =
      benchmark::Counter(video / static_cast<double>(config.videoBitrate));
  state.counters["peak_1s_Mbps"] = benchmark::Counter(
      static_cast<double>(PeakWindow(videoPerPicture, static_cast<size_t>(fps + 0.5))) / 1e6);
  state.counters["stream_Mbps"] =
      benchmark::Counter(static_cast<double>(bytes) * 8 * fps / 1e6 / pictures);
  char label[96];
  std::snprintf(
      label, sizeof label, "%dx%d %s %s %s %.2f Mbit/s%s", config.width, config.height,
      config.mpeg2Video ? "MPEG-2" : "MPEG-1", config.MuxerName(), config.vbr ? "VBR" : "CBR",
      static_cast<double>(config.videoBitrate) / 1e6,
      config.vbr ? (" peak " + std::to_string(config.peakBitrate / 1000) + " kbit/s").c_str() : "");
  state.SetLabel(label);
}

const int kRegistered = [] {
  const std::pair<const char*, Scene::Picture> pictures[] = {{"Card", Scene::Picture::kTestCard},
                                                             {"Snow", Scene::Picture::kNoise}};
  for (const auto& [name, picture] : pictures) {
    for (const RecordFormat& format : BuiltInRecordFormats()) {
      const Scene::Picture content = picture;
      benchmark::RegisterBenchmark(
          (std::string("Encode") + name + "/" + format.FormatName).c_str(),
          [format, content](benchmark::State& state) { EncodeFormat(state, format, content); })
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    }
  }
  return 0;
}();

}  // namespace
}  // namespace brisk

BENCHMARK_MAIN();

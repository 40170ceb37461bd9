// The virtual box's encoder at work: test card pictures and their sound
// encoded and multiplexed as each built-in record format asks, one picture per
// iteration on one core. "x_realtime" is the speed against the format's frame
// rate.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "drivers/virtual/MpegStreamEncoder.h"
#include "drivers/virtual/Scene.h"
#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "record/RecordFormatDefaults.h"

namespace brisk {
namespace {

EncoderSettings SettingsOf(const EncoderParams& e) {
  EncoderSettings s;
  s.streamType = e.bStreamOutputMode;
  s.sizeCode = e.bVideoResolution;
  s.tvFormat = 1;  // 576 lines, 25 fps
  s.encodingMode = e.bEncodingMode;
  s.videoBitrate = e.wVideoBitrate;
  s.variance = static_cast<uint32_t>(e.bVariance);
  s.gopN = e.wNGOPSize;
  s.gopM = e.wMGOPSize;
  s.closedGop = static_cast<uint32_t>(e.bClosedGOP);
  s.audioSampling = e.bAudioSamplingRate;
  s.audioDataRate = e.bAudioDataRate;
  s.audioOutputMode = e.bAudioOutputMode;
  return s;
}

void EncodeFormat(benchmark::State& state, const RecordFormat& format, Scene::Picture content) {
  const StreamConfig config = StreamConfig::From(SettingsOf(format.params), true);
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
  auto encoder = std::make_unique<MpegStreamEncoder>();
  std::string error;
  if (!encoder->Open(
          config, [&bytes](const uint8_t*, size_t n) { bytes += static_cast<int64_t>(n); },
          &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<int16_t> sound(static_cast<size_t>(encoder->audioFrameSize()) * config.audioChannels);
  int64_t soundFrames = 0;
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int64_t k = encoder->picturesEncoded();
    PlanarFrame picture;
    encoder->NextPicture(&picture);
    renderer.Render(scene, k, 0, picture);
    encoder->EncodePicture();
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
  const double encoded = static_cast<double>(state.iterations()) / seconds;
  state.counters["fps"] = benchmark::Counter(encoded);
  state.counters["x_realtime"] = benchmark::Counter(encoded / fps);
  state.counters["Mbit/s_out"] =
      benchmark::Counter(static_cast<double>(bytes) * 8 * fps / 1e6 /
                         static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
  state.SetLabel(std::to_string(config.width) + "x" + std::to_string(config.height) + " " +
                 (config.mpeg2Video ? "MPEG-2" : "MPEG-1") + " " + config.MuxerName());
}

const int kRegistered = [] {
  for (const RecordFormat& format : BuiltInRecordFormats()) {
    benchmark::RegisterBenchmark(("Encode/" + format.FormatName).c_str(),
                                 [format](benchmark::State& state) {
                                   EncodeFormat(state, format, Scene::Picture::kTestCard);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  }
  // The hardest picture the box makes: snow between stations.
  for (const RecordFormat& format : BuiltInRecordFormats()) {
    if (format.FormatName == "DVD") {
      benchmark::RegisterBenchmark("EncodeSnow/DVD",
                                   [format](benchmark::State& state) {
                                     EncodeFormat(state, format, Scene::Picture::kNoise);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    }
  }
  return 0;
}();

}  // namespace
}  // namespace brisk

BENCHMARK_MAIN();

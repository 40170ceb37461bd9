// Trick play at rate 8 on a recording of the virtual box (the DVD format,
// MPEG-2 720 x 576): how fast the position moves against wall time.
// "x_realtime" should be 8 within 10 %.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "components/Components.h"
#include "drivers/virtual/MpegStreamEncoder.h"
#include "drivers/virtual/Scene.h"
#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "media/Player.h"
#include "record/RecordFormatDefaults.h"

namespace brisk {
namespace {

constexpr int kSeconds = 30;

EncoderSettings SettingsOf(const EncoderParams& e) {
  EncoderSettings s;
  s.streamType = e.bStreamOutputMode;
  s.sizeCode = e.bVideoResolution;
  s.tvFormat = 1;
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

// Records kSeconds of the box's test card in the DVD format; empty on failure.
std::string RecordClip() {
  const std::string path =
      (std::filesystem::temp_directory_path() / "brisk-bench-trick.mpg").string();
  RecordFormat dvd;
  for (const RecordFormat& f : BuiltInRecordFormats()) {
    if (f.FormatName == "DVD") {
      dvd = f;
    }
  }
  const StreamConfig config = StreamConfig::From(SettingsOf(dvd.params), true);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return {};
  }
  Scene scene;
  scene.picture = Scene::Picture::kTestCard;
  scene.input = "TV";
  scene.title = "Halvard 1";
  scene.sound = Scene::Sound::kTone;
  scene.toneHz = 330;
  TestCardRenderer renderer(config.width, config.height, config.fpsNum, config.fpsDen);
  MpegStreamEncoder encoder;
  std::string error;
  bool ok = encoder.Open(
      config, [file](const uint8_t* data, size_t n) { std::fwrite(data, 1, n, file); }, &error);
  std::vector<int16_t> sound(static_cast<size_t>(encoder.audioFrameSize()) * config.audioChannels);
  int64_t soundFrames = 0;
  const int64_t pictures = int64_t{kSeconds} * config.fpsNum / config.fpsDen;
  for (int64_t k = 0; ok && k < pictures; ++k) {
    PlanarFrame picture;
    encoder.NextPicture(&picture);
    renderer.Render(scene, k, 0, picture);
    ok = encoder.EncodePicture();
    const int64_t wanted = (k + 1) * config.audioRate * config.fpsDen / config.fpsNum;
    while (ok && soundFrames < wanted) {
      SoundGenerator::Generate(scene, sound.data(), encoder.audioFrameSize(), config.audioChannels,
                               config.audioRate, soundFrames, config.dualChannel);
      ok = encoder.EncodeAudio(sound.data());
      soundFrames += encoder.audioFrameSize();
    }
  }
  ok = encoder.Finish() && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok ? path : std::string();
}

void TrickPlayRate8(benchmark::State& state) {
  static const std::string clip = RecordClip();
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

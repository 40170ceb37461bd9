/*
 * Records a clip of the virtual box and keeps it in the temporary folder for later runs.
 * RecordBoxClip builds the path from the name and length and returns it at once if that file
 * exists; otherwise Record writes the clip under a ".part" name, which is then renamed into place.
 * Record takes the built-in "DVD" format, turns its parameters into a stream configuration, and
 * feeds the encoder test-card pictures, each followed by enough tone frames to keep the sound
 * level with the pictures. The encoder's output callback writes straight to the open file.
 */
#include "bench/media/BoxRecording.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "bench/drivers/virtual/FormatSettings.h"
#include "drivers/virtual/MpegEncoder.h"
#include "drivers/virtual/Scene.h"
#include "drivers/virtual/SoundGenerator.h"
#include "drivers/virtual/StreamConfig.h"
#include "drivers/virtual/TestCardRenderer.h"
#include "record/RecordFormatDefaults.h"

namespace brisk::bench {
namespace {

// Picks the last built-in format named "DVD"; if there is none, dvd stays default-constructed.
bool Record(const std::string& path, int seconds) {
  RecordFormat dvd;
  for (const RecordFormat& f : BuiltInRecordFormats()) {
    if (f.FormatName == "DVD") {
      dvd = f;
    }
  }
  const StreamConfig config = StreamConfig::From(SettingsOf(dvd.params), true);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  Scene scene;
  scene.picture = Scene::Picture::kTestCard;
  scene.input = "TV";
  scene.title = "Halvard 1";
  scene.sound = Scene::Sound::kTone;
  scene.toneHz = 330;
  TestCardRenderer renderer(config.width, config.height, config.fpsNum, config.fpsDen);
  std::string error;
  std::unique_ptr<MpegEncoder> made = CreateMpegEncoder(&error);
  if (!made) {
    std::fclose(file);
    return false;
  }
  MpegEncoder& encoder = *made;
  bool ok = encoder.Open(
      config, [file](const uint8_t* data, size_t n) { std::fwrite(data, 1, n, file); }, &error);
  std::vector<int16_t> sound(static_cast<size_t>(encoder.audioFrameSize()) * config.audioChannels);
  int64_t soundFrames = 0;
  // For example, 600 seconds at 25/1 frames per second gives 15000 pictures.
  const int64_t pictures = int64_t{seconds} * config.fpsNum / config.fpsDen;
  for (int64_t k = 0; ok && k < pictures; ++k) {
    PlanarFrame picture;
    encoder.NextPicture(&picture);
    renderer.Render(scene, k, 0, picture);
    ok = encoder.EncodePicture();
    // The sound samples due by the end of picture k. At 48000 Hz and 25/1 fps this is 1920 after
    // the first picture, so with 1152-sample audio frames the loop encodes two frames (2304
    // samples) and the next picture needs only one more.
    const int64_t wanted = (k + 1) * config.audioRate * config.fpsDen / config.fpsNum;
    while (ok && soundFrames < wanted) {
      // soundFrames is passed as the start position, so each frame carries on the tone where the
      // last one ended.
      SoundGenerator::Generate(scene, sound.data(), encoder.audioFrameSize(), config.audioChannels,
                               config.audioRate, soundFrames, config.dualChannel);
      ok = encoder.EncodeAudio(sound.data());
      soundFrames += encoder.audioFrameSize();
    }
  }
  // Finish is called ahead of the && so the encoder is closed even after a failure; the file is
  // likewise always closed.
  ok = encoder.Finish() && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace

std::string RecordBoxClip(const std::string& name, int seconds) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(seconds) + "s.mpg");
  std::error_code error;
  // If the check itself fails, error is set and the result is false, so the clip is recorded
  // again.
  if (std::filesystem::exists(path, error)) {
    return path.string();
  }
  // Made under another name and renamed once whole, so a run cut short
  // leaves nothing that a later run would take for the clip.
  const std::string partial = path.string() + ".part";
  if (!Record(partial, seconds)) {
    std::filesystem::remove(partial, error);
    return {};
  }
  std::filesystem::rename(partial, path, error);
  // A failed rename gives an empty path, as a failed recording does.
  return error ? std::string() : path.string();
}

}  // namespace brisk::bench

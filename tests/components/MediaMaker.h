#pragma once

// Small media files made by the tests with libavcodec and libavformat.
// Picture n of a file is a flat grey of luma LumaOfFrame(n) (with a small
// moving box), so a test can tell which picture a renderer shows.

#include <filesystem>
#include <string>

namespace brisk::test {

enum class MediaKind {
  kMpeg1System,     // MPEG-1 video + MPEG audio layer 2 in an MPEG-1 system stream
  kMpeg2Program,    // MPEG-2 video + layer 2 in an MPEG-2 program stream
  kMpeg2Transport,  // MPEG-2 video + layer 2 in a transport stream
  kAviMpeg4,        // MPEG-4 video + PCM in AVI
  kWav,             // PCM in WAVE
  kMp3,             // MPEG audio layer 3 (layer 2 when no layer 3 encoder exists)
  kWma,             // Windows Media audio in ASF
};

struct MediaRecipe {
  MediaKind kind = MediaKind::kMpeg1System;
  int width = 160;
  int height = 120;
  int frames = 25;
  int fps = 25;
  bool audio = true;
  int sampleRate = 44100;
  double audioSeconds = 1.0;  // audio-only kinds
};

int LumaOfFrame(int n);
// Writes the file; false (with a message on stderr) when FFmpeg fails.
bool MakeMedia(const std::filesystem::path& path, const MediaRecipe& wanted);
// The elementary bytes of an MPEG-2 program stream (no file), for live tests.
std::string MakeProgramStreamBytes(const MediaRecipe& wanted);

}  // namespace brisk::test

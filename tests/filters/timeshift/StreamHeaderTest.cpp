// Every stream header of Ostrand.so is the start of a stream of its row's
// configuration: the right container, video codec and frame size.

extern "C" {
#include <libavformat/avformat.h>
}

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "filters/timeshift/StreamHeaderTable.h"

namespace brisk {
namespace {

using FindResource = int (*)(int, const char*, const uint8_t**, uint32_t*);

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<Reader*>(opaque);
  size_t n = std::min(static_cast<size_t>(size), r->size - r->pos);
  if (n == 0) {
    return AVERROR_EOF;
  }
  std::memcpy(buf, r->data + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

FindResource OpenOstrand() {
  auto exe = std::filesystem::read_symlink("/proc/self/exe");
  void* module = dlopen((exe.parent_path() / "Ostrand.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  return module ? reinterpret_cast<FindResource>(dlsym(module, "OstrandFindResource")) : nullptr;
}

TEST(StreamHeaderTest, TableLookupTakesTheFirstMatchingRow) {
  EXPECT_EQ(FindStreamHeaderRow(10, 1, 720, 480), 22);
  EXPECT_EQ(StreamHeaderTable[22].resourceId, 501);
  EXPECT_EQ(FindStreamHeaderRow(11, 0, 352, 240), 21);
  EXPECT_EQ(FindStreamHeaderRow(10, 1, 720, 576), 1);  // before row 11
  EXPECT_EQ(FindStreamHeaderRow(1, 0, 720, 576), kStreamHeaderRows);
  EXPECT_EQ(FindStreamHeaderRow(0, 0, 720, 576), kStreamHeaderRows);
}

TEST(StreamHeaderTest, EveryHeaderProbesAsItsConfiguration) {
  FindResource find = OpenOstrand();
  ASSERT_NE(find, nullptr);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_NE(find(501, "RT_RCDATA", &data, &size), 0);
  EXPECT_NE(find(500, "MPEG_RESOURCE", &data, &size), 0);
  av_log_set_level(AV_LOG_QUIET);
  for (const StreamHeaderRow& row : StreamHeaderTable) {
    ASSERT_EQ(find(row.resourceId, "MPEG_RESOURCE", &data, &size), 0) << row.resourceId;
    Reader reader{data, size};
    auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
    AVIOContext* io = avio_alloc_context(buffer, 4096, 0, &reader, ReadPacket, nullptr, nullptr);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    ASSERT_EQ(avformat_open_input(&format, nullptr, nullptr, nullptr), 0) << row.resourceId;
    EXPECT_GE(avformat_find_stream_info(format, nullptr), 0);
    EXPECT_STREQ(format->iformat->name, "mpeg") << row.resourceId;
    int videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ASSERT_GE(videoIndex, 0);
    const AVCodecParameters* video = format->streams[videoIndex]->codecpar;
    const bool mpeg1 = row.streamType == 2 || row.streamType == 11;
    EXPECT_EQ(video->codec_id, mpeg1 ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_MPEG2VIDEO)
        << row.resourceId;
    EXPECT_EQ(video->width, row.width) << row.resourceId;
    EXPECT_EQ(video->height, row.height) << row.resourceId;
    int audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(audioIndex, 0);
    const int rate = row.audioRateCode == 1 ? 48000 : row.audioRateCode == 2 ? 32000 : 44100;
    EXPECT_EQ(format->streams[audioIndex]->codecpar->sample_rate, rate) << row.resourceId;
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
}

}  // namespace
}  // namespace brisk

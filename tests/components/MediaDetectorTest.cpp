/*
 * Tests the media detector, which opens a file and lists its streams. It reports the current
 * stream's type, format and frame rate, and renders a picture at a given time to a bitmap file or
 * into a buffer. A parameterized test runs this for MPEG-1 system, MPEG-2 program and AVI MPEG-4
 * clips. A second test covers a missing file, a text file, an audio-only file and a truncated
 * video.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "components/Components.h"
#include "graph/MediaGuids.h"
#include "tests/components/MediaMaker.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

using test::MediaKind;

// Uses EXPECT rather than ASSERT, so a failed creation returns null for the caller to check.
std::shared_ptr<IMediaDet> MakeDetector(ClassRegistry& registry) {
  RegisterComponents(registry);
  std::shared_ptr<IMediaDet> detector;
  EXPECT_EQ(registry.Create(CLSID_MediaDet, &detector), S_OK);
  return detector;
}

class MediaDetectorTest : public ::testing::TestWithParam<MediaKind> {};

TEST_P(MediaDetectorTest, WritesTheFirstPictureAsABitmapFile) {
  test::TempDir dir;
  test::MediaRecipe wanted;
  wanted.kind = GetParam();
  wanted.frames = 10;
  const auto video = dir.path() / "Clip.MPG";
  ASSERT_TRUE(test::MakeMedia(video, wanted));
  ClassRegistry registry;
  auto detector = MakeDetector(registry);
  ASSERT_NE(detector, nullptr);
  ASSERT_EQ(detector->put_Filename(video.string()), S_OK);
  int32_t streams = 0;
  ASSERT_EQ(detector->get_OutputStreams(&streams), S_OK);
  ASSERT_EQ(streams, 2);
  // The thumbnail worker's walk: the first video stream and its size.
  int32_t found = -1;
  // The loop stops at the first video stream, leaving it as the current stream that
  // get_StreamMediaType reads below.
  for (int32_t i = 0; i < streams && found < 0; ++i) {
    ASSERT_EQ(detector->put_CurrentStream(i), S_OK);
    Guid major;
    ASSERT_EQ(detector->get_StreamType(&major), S_OK);
    if (major == MEDIATYPE_Video) {
      found = i;
    }
  }
  ASSERT_GE(found, 0);
  MediaType mt;
  ASSERT_EQ(detector->get_StreamMediaType(&mt), S_OK);
  ASSERT_EQ(mt.formattype, FORMAT_VideoInfo);
  // 88 bytes is the size of a VIDEOINFOHEADER format block.
  ASSERT_GE(mt.format.size(), 88u);
  VideoInfoHeader vih;
  ASSERT_TRUE(mt.GetFormat(vih));
  EXPECT_EQ(vih.bmiHeader.biWidth, wanted.width);
  EXPECT_EQ(vih.bmiHeader.biHeight, wanted.height);
  double rate = 0;
  ASSERT_EQ(detector->get_FrameRate(&rate), S_OK);
  EXPECT_DOUBLE_EQ(rate, 25.0);

  const auto bmp = dir.path() / "Clip.bmp";
  ASSERT_EQ(
      detector->WriteBitmapBits(0.0, vih.bmiHeader.biWidth, vih.bmiHeader.biHeight, bmp.string()),
      S_OK);
  std::ifstream in(bmp, std::ios::binary);
  std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  // Rows are padded to 4 bytes, for example width 90 gives 270 bytes rounded up to 272.
  const size_t stride = (static_cast<size_t>(wanted.width) * 3 + 3) & ~size_t{3};
  // 14-byte file header, 40-byte info header, then the pixel rows.
  ASSERT_EQ(file.size(), 14 + 40 + stride * static_cast<size_t>(wanted.height));
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  uint32_t offset = 0;
  // Bytes 10 to 13 hold the pixel data offset, 14 + 40 = 54.
  std::memcpy(&offset, file.data() + 10, 4);
  EXPECT_EQ(offset, 54u);
  BitmapInfoHeader header;
  std::memcpy(&header, file.data() + 14, sizeof header);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biWidth, wanted.width);
  EXPECT_EQ(header.biHeight, wanted.height);
  // The bottom row is picture 0's grey.
  const int grey = static_cast<int>((test::LumaOfFrame(0) - 16) * 255.0 / 219.0 + 0.5);
  // 54 + 3 * 10 + 1 is the green byte of pixel 10 in BGR order.
  EXPECT_NEAR(file[54 + 3 * 10 + 1], grey, 4);

  // A picture further in, into a buffer.
  int32_t size = 0;
  // A first call with a null buffer returns only the size. At 25 frames a second, 0.2 s is picture
  // 5.
  ASSERT_EQ(detector->GetBitmapBits(0.2, &size, nullptr, 80, 60), S_OK);
  std::vector<uint8_t> packed(static_cast<size_t>(size));
  ASSERT_EQ(detector->GetBitmapBits(0.2, &size, packed.data(), 80, 60), S_OK);
  const int grey5 = static_cast<int>((test::LumaOfFrame(5) - 16) * 255.0 / 219.0 + 0.5);
  // The buffer is a 40-byte header followed by pixels, so byte 41 is the first pixel's green.
  EXPECT_NEAR(packed[40 + 1], grey5, 4);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaDetectorTest,
                         ::testing::Values(MediaKind::kMpeg1System, MediaKind::kMpeg2Program,
                                           MediaKind::kAviMpeg4));

TEST(MediaDetectorErrorsTest, FilesWithoutPicturesFailCleanly) {
  test::TempDir dir;
  ClassRegistry registry;
  auto detector = MakeDetector(registry);
  EXPECT_EQ(detector->put_Filename((dir.path() / "missing.mpg").string()), MakeResult(0x80070002));
  // streams starts at 5, so reading 0 proves the failed open left no streams.
  int32_t streams = 5;
  ASSERT_EQ(detector->get_OutputStreams(&streams), S_OK);
  EXPECT_EQ(streams, 0);

  std::ofstream(dir.path() / "notes.mpg") << "plain text, no pictures here\n";
  EXPECT_TRUE(Failed(detector->put_Filename((dir.path() / "notes.mpg").string())));

  test::MediaRecipe wanted;
  wanted.kind = MediaKind::kWav;
  ASSERT_TRUE(test::MakeMedia(dir.path() / "tone.wav", wanted));
  ASSERT_EQ(detector->put_Filename((dir.path() / "tone.wav").string()), S_OK);
  Guid major;
  ASSERT_EQ(detector->get_StreamType(&major), S_OK);
  EXPECT_EQ(major, MEDIATYPE_Audio);
  // An audio-only file is refused with VFW_E_INVALIDMEDIATYPE, and no bitmap file is created.
  EXPECT_EQ(detector->WriteBitmapBits(0, 90, 90, (dir.path() / "tone.bmp").string()),
            VFW_E_INVALIDMEDIATYPE);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "tone.bmp"));

  // A video cut short still gives its first picture or fails cleanly.
  wanted.kind = MediaKind::kMpeg2Program;
  ASSERT_TRUE(test::MakeMedia(dir.path() / "whole.mpg", wanted));
  std::filesystem::copy_file(dir.path() / "whole.mpg", dir.path() / "cut.mpg");
  // The copy is cut to 5000 bytes. The result of WriteBitmapBits is not checked, so the test only
  // needs the call to return.
  std::filesystem::resize_file(dir.path() / "cut.mpg", 5000);
  if (Succeeded(detector->put_Filename((dir.path() / "cut.mpg").string()))) {
    detector->WriteBitmapBits(0, 160, 120, (dir.path() / "cut.bmp").string());
  }
}

}  // namespace
}  // namespace brisk

/*
 * Checks MediaSample's timestamp result codes, its length limit, flags, type and media time, the
 * effect of Reset, and the video format block built by MakeVideoType.
 */
#include "graph/MediaSample.h"

#include <gtest/gtest.h>

#include "graph/MediaGuids.h"

namespace brisk {
namespace {

TEST(MediaSampleTest, TimesAndTheirResults) {
  uint8_t buffer[16];
  MediaSample s(buffer, 16);
  REFERENCE_TIME start = -1, stop = -1;
  // A fresh sample has no time, and GetTime says so with an error code.
  EXPECT_EQ(s.GetTime(&start, &stop), VFW_E_SAMPLE_TIME_NOT_SET);
  REFERENCE_TIME a = 100, b = 200;
  s.SetTime(&a, &b);
  EXPECT_EQ(s.GetTime(&start, &stop), S_OK);
  EXPECT_EQ(stop, 200);
  // Setting only a start gives VFW_S_NO_STOP_TIME, and the reported stop is start + 1, so 100
  // gives 101.
  s.SetTime(&a, nullptr);
  EXPECT_EQ(s.GetTime(&start, &stop), VFW_S_NO_STOP_TIME);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(stop, 101);
  // Passing null for both clears the time again.
  s.SetTime(nullptr, nullptr);
  EXPECT_EQ(s.GetTime(&start, &stop), VFW_E_SAMPLE_TIME_NOT_SET);
}

TEST(MediaSampleTest, LengthMarksTypeAndReset) {
  uint8_t buffer[16];
  MediaSample s(buffer, 16);
  // The length may equal the 16-byte buffer but not exceed it.
  EXPECT_EQ(s.SetActualDataLength(17), VFW_E_BUFFER_OVERFLOW);
  EXPECT_EQ(s.SetActualDataLength(16), S_OK);
  EXPECT_EQ(s.IsSyncPoint(), S_FALSE);
  s.SetSyncPoint(true);
  s.SetDiscontinuity(true);
  s.SetPreroll(true);
  EXPECT_EQ(s.IsSyncPoint(), S_OK);
  EXPECT_EQ(s.IsDiscontinuity(), S_OK);
  EXPECT_EQ(s.IsPreroll(), S_OK);
  std::optional<MediaType> type;
  EXPECT_EQ(s.GetMediaType(&type), S_FALSE);
  MediaType mt = MakePcmType(48000, 2, 16);
  s.SetMediaType(&mt);
  EXPECT_EQ(s.GetMediaType(&type), S_OK);
  EXPECT_EQ(*type, mt);
  int64_t m1 = 5, m2 = 9, o1 = 0, o2 = 0;
  s.SetMediaTime(&m1, &m2);
  EXPECT_EQ(s.GetMediaTime(&o1, &o2), S_OK);
  EXPECT_EQ(o2, 9);
  // Reset clears the length, flags, attached type and media time, but keeps the buffer.
  s.Reset();
  EXPECT_EQ(s.GetActualDataLength(), 0);
  EXPECT_EQ(s.IsSyncPoint(), S_FALSE);
  EXPECT_EQ(s.GetMediaType(&type), S_FALSE);
  EXPECT_EQ(s.GetMediaTime(&o1, &o2), VFW_E_SAMPLE_TIME_NOT_SET);
}

TEST(MediaTypeTest, VideoInfoBlockLayout) {
  MediaType mt = MakeVideoType(MEDIASUBTYPE_YUY2, 720, 480, 16, MakeFourCC('Y', 'U', 'Y', '2'), 0);
  // The format block is 88 bytes, and GetFormat reads it back as a VideoInfoHeader.
  ASSERT_EQ(mt.format.size(), 88u);
  VideoInfoHeader vih;
  ASSERT_TRUE(mt.GetFormat(vih));
  EXPECT_EQ(vih.rcSource.right, 720);
  EXPECT_EQ(vih.bmiHeader.biSize, 40u);
  // Image size is width x height x 2 bytes for 16 bits: 720 x 480 x 2 = 691200. The same value
  // becomes the sample size.
  EXPECT_EQ(vih.bmiHeader.biSizeImage, 720u * 480 * 2);
  EXPECT_EQ(mt.lSampleSize, 720u * 480 * 2);
  // The bitmap header starts at byte 48 of the block.
  EXPECT_EQ(mt.format[48], 40);
}

}  // namespace
}  // namespace brisk

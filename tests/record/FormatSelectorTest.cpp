/*
 * Checks how a selector position picks a format kind and then a format. Each band of ten positions
 * from 0 maps to DVD, VCD, SVCD and AVI in turn, and 40 or more maps to custom. MoveFormatSelector
 * sets recordFormat to the first listed format of the new kind and returns the kind in effect. It
 * leaves both unchanged when no format of that kind exists, and also in the AVI band.
 */
#include <gtest/gtest.h>

#include "record/FormatSelector.h"
#include "record/RecordFormatDefaults.h"

namespace brisk {
namespace {

TEST(FormatSelectorTest, PositionsMapToKinds) {
  const std::pair<int, int32_t> cases[] = {
      {0, kKindDvd},   {9, kKindDvd},  {10, kKindVcd}, {19, kKindVcd},    {20, kKindSvcd},
      {29, kKindSvcd}, {30, kKindAvi}, {39, kKindAvi}, {40, kKindCustom}, {500, kKindCustom},
  };
  for (const auto& [position, kind] : cases) {
    EXPECT_EQ(FormatKindAtPosition(position), kind) << position;
  }
}

TEST(FormatSelectorTest, SelectsTheFirstFormatOfTheKind) {
  RecordFormatList list;
  std::string recordFormat = "DVD";
  int32_t kind = kKindDvd;
  // Position 15 falls in the VCD band, and the default list supplies a format named "VCD".
  EXPECT_EQ(MoveFormatSelector(list, 15, recordFormat, kind), kKindVcd);
  EXPECT_EQ(recordFormat, "VCD");
  // No custom format yet: nothing changes.
  EXPECT_EQ(MoveFormatSelector(list, 45, recordFormat, kind), kKindVcd);
  EXPECT_EQ(recordFormat, "VCD");
  list.Add(CustomFormatDefaults("A"));
  list.Add(CustomFormatDefaults("B"));
  EXPECT_EQ(MoveFormatSelector(list, 45, recordFormat, kind), kKindCustom);
  EXPECT_EQ(recordFormat, "A");
  // The MPEG-4 position selects nothing, even when a format of kind 9 exists.
  list.Add(RecordFormat{kKindAvi, DefaultEncoderParams(kKindAvi), "Avi"});
  EXPECT_EQ(MoveFormatSelector(list, 35, recordFormat, kind), kKindCustom);
  EXPECT_EQ(recordFormat, "A");
  // SelectFormatByKind reaches the AVI format directly, even though the selector position does
  // not.
  EXPECT_TRUE(SelectFormatByKind(list, kKindAvi, recordFormat, kind));
  EXPECT_EQ(recordFormat, "Avi");
  // A kind with no format returns false and leaves kind at its last value.
  EXPECT_FALSE(SelectFormatByKind(list, 2, recordFormat, kind));
  EXPECT_EQ(kind, kKindAvi);
}

}  // namespace
}  // namespace brisk

/*
 * Checks Guid parsing and printing in braced registry form, plus field layout, equality, hashing
 * and ordering of Guid values.
 */
#include "graph/Guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Parse requires braces and accepts either case, and ToString always prints upper case. A missing
// brace, a short last group, a non-hex digit or a wrong separator makes Parse return nothing.
TEST(GuidTest, ParseAndPrintRegistryForm) {
  struct Case {
    const char* text;
    bool ok;
    const char* printed;
  } cases[] = {
      {"{D2185A40-0398-11D3-A53E-00A0C9EF506A}", true, "{D2185A40-0398-11D3-A53E-00A0C9EF506A}"},
      {"{d2185a40-0398-11d3-a53e-00a0c9ef506a}", true, "{D2185A40-0398-11D3-A53E-00A0C9EF506A}"},
      {"D2185A40-0398-11D3-A53E-00A0C9EF506A", false, ""},
      {"{D2185A40-0398-11D3-A53E-00A0C9EF506}", false, ""},
      {"{D2185A40-0398-11D3-A53E-00A0C9EF506G}", false, ""},
      {"{D2185A40+0398-11D3-A53E-00A0C9EF506A}", false, ""},
  };
  for (const Case& c : cases) {
    auto g = Guid::Parse(c.text);
    ASSERT_EQ(g.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(g->ToString(), c.printed);
    }
  }
}

TEST(GuidTest, FieldsCompareHashAndFourCC) {
  Guid g = *Guid::Parse("{0410FD12-9320-48B2-9EC5-0FB976127A4B}");
  EXPECT_EQ(g.data1, 0x0410FD12u);
  EXPECT_EQ(g.data2, 0x9320);
  EXPECT_EQ(g.data3, 0x48B2);
  EXPECT_EQ(g.data4[0], 0x9E);
  EXPECT_EQ(g.data4[7], 0x4B);
  EXPECT_EQ(MEDIASUBTYPE_YUY2.ToString(), "{32595559-0000-0010-8000-00AA00389B71}");
  EXPECT_EQ(MEDIASUBTYPE_IYUV.ToString(), "{56555949-0000-0010-8000-00AA00389B71}");
  // The set holds the video type twice, so equal Guids must hash and compare alike, leaving 2
  // entries.
  std::unordered_set<Guid> set{MEDIATYPE_Video, MEDIATYPE_Audio, MEDIATYPE_Video};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_TRUE(MEDIATYPE_Audio < MEDIATYPE_Video || MEDIATYPE_Video < MEDIATYPE_Audio);
  // A value-initialised Guid counts as null.
  EXPECT_TRUE(Guid{}.IsNull());
}

}  // namespace
}  // namespace brisk

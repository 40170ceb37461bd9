/*
 * Checks EncoderControl::ApplyRecordFormat against RecordingEncoder, a filter that exposes
 * IKsPropertySet, logs each Set call's property id in call order and keeps its payload bytes per
 * id. QuerySupported reports set support for every id except those handed to the constructor, so a
 * test can watch properties being skipped. Dvd() builds one fixed RecordFormat whose field values
 * are then found again, little-endian, in the recorded payloads.
 */
#include "device/EncoderControl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "graph/KsProperty.h"

namespace brisk {
namespace {

// Records the encoder properties set on it; some may be missing.
class RecordingEncoder : public BaseFilter, public IKsPropertySet {
 public:
  explicit RecordingEncoder(std::set<uint32_t> missing) : BaseFilter(Guid{}), missing_(missing) {}
  void* QueryInterface(const Guid& iid) override {
    // Only the property-set interface is answered here and other ids fall to BaseFilter; the NoSet
    // filter below lacks this branch, and that alone makes ApplyRecordFormat return false.
    return iid == IKsPropertySet::kIid ? static_cast<IKsPropertySet*>(this)
                                       : BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 0; }
  Pin* GetPin(int) override { return nullptr; }
  HRESULT Set(const Guid& set, uint32_t id, const void*, uint32_t, const void* data,
              uint32_t length) override {
    // A property outside the encoder set fails the test, but the call is still recorded and
    // succeeds.
    EXPECT_EQ(set, kEncoderPropertySet);
    auto* bytes = static_cast<const uint8_t*>(data);
    order.push_back(id);
    // A repeated id overwrites the earlier payload in sent, while order keeps every call.
    sent[id].assign(bytes, bytes + length);
    return S_OK;
  }
  HRESULT Get(const Guid&, uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t*) override {
    return E_NOTIMPL;
  }
  // An id listed as missing reports no support flags (0); every other id reports only
  // KSPROPERTY_SUPPORT_SET.
  HRESULT QuerySupported(const Guid&, uint32_t id, uint32_t* support) override {
    *support = missing_.contains(id) ? 0 : KSPROPERTY_SUPPORT_SET;
    return S_OK;
  }
  std::vector<uint32_t> order;
  std::map<uint32_t, std::vector<uint8_t>> sent;

 private:
  std::set<uint32_t> missing_;
};

RecordFormat Dvd() {
  RecordFormat f;
  f.FormatKind = 7;
  f.FormatName = "DVD";
  f.params.bStreamOutputMode = 10;
  f.params.bVideoResolution = 0;
  f.params.bEncodingMode = 1;
  f.params.wVideoBitrate = 0x1234;
  f.params.bVariance = 15000;
  f.params.dwMuxRate = 7;
  f.params.wNGOPSize = 15;
  f.params.wMGOPSize = 3;
  f.params.bAudioSamplingRate = 1;
  f.params.bAudioDataRate = 12;
  f.params.bClosedGOP = 1;
  return f;
}

TEST(EncoderControlTest, SendsTenPropertiesInOrderWithTheirLayouts) {
  RecordingEncoder encoder({});
  ASSERT_TRUE(EncoderControl(&encoder).ApplyRecordFormat(Dvd()));
  // With nothing missing, all ten ids go out in exactly this order.
  EXPECT_EQ(encoder.order, (std::vector<uint32_t>{0, 3, 6, 11, 12, 5, 13, 7, 1, 62}));
  // The one-byte bStreamOutputMode value 10 arrives widened to four little-endian bytes.
  EXPECT_EQ(encoder.sent[0], (std::vector<uint8_t>{10, 0, 0, 0}));
  // wNGOPSize 15 and wMGOPSize 3 travel together in one payload as two four-byte values.
  EXPECT_EQ(encoder.sent[6], (std::vector<uint8_t>{15, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(encoder.sent[5], (std::vector<uint8_t>{12}));
  // CBR/VBR, bitrate (16 bits), peak: 10 packed bytes.
  EXPECT_EQ(encoder.sent[1], (std::vector<uint8_t>{1, 0, 0, 0, 0x34, 0x12, 0x98, 0x3A, 0, 0}));
  EXPECT_EQ(encoder.sent[62], std::vector<uint8_t>(8, 0));
}

TEST(EncoderControlTest, SkipsWhatTheDeviceLacksAndKnowsTheLongBitrateBlock) {
  // Ids 62 and 13 report no support, so they must drop out while the other eight keep their
  // relative order.
  RecordingEncoder encoder({62, 13});
  // The true argument selects the 18-byte form of property 1 instead of the 10-byte one.
  ASSERT_TRUE(EncoderControl(&encoder).ApplyRecordFormat(Dvd(), true));
  EXPECT_EQ(encoder.order, (std::vector<uint32_t>{0, 3, 6, 11, 12, 5, 7, 1}));
  EXPECT_EQ(encoder.sent[1].size(), 18u);
  EXPECT_EQ(encoder.sent[1][10], 7);

  class NoSet : public BaseFilter {
   public:
    NoSet() : BaseFilter(Guid{}) {}
    int GetPinCount() override { return 0; }
    Pin* GetPin(int) override { return nullptr; }
  } plain;
  EXPECT_FALSE(EncoderControl(&plain).ApplyRecordFormat(Dvd()));
}

}  // namespace
}  // namespace brisk

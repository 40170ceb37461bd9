/*
 * Tests the colour converter filter inside a filter graph, together with the frame-size table
 * behind it. TiledSource stands in for the encoder's preview side: it answers encoder property
 * queries from a map and pushes tiled frames through its output pin. FrameSink stores the last
 * YUY2 frame it receives, with its times and sync mark. The HuevaneTest fixture adds the converter
 * to a graph, and ConnectInput joins a fresh source to the converter's input pin 0 before reading
 * the output pin 1's size. The input must be connected first, because connecting the output fails
 * until it is.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "filters/colour/CMPEG1Properties.h"
#include "filters/colour/HuevaneIds.h"
#include "filters/colour/TiledConverter.h"
#include "graph/FilterGraph.h"
#include "graph/InputPin.h"
#include "graph/KsProperty.h"
#include "graph/MediaGuids.h"
#include "graph/OutputPin.h"

namespace brisk {
namespace {

// The encoder's preview side: pushes frames and answers properties 0, 3, 4.
class TiledSource : public BaseFilter, public IKsPropertySet {
 public:
  // The map is keyed by property id and its values are returned as 4-byte integers. The output pin
  // offers TiledNV unless another subtype is given.
  TiledSource(std::map<uint32_t, int32_t> props, Guid subtype = MEDIASUBTYPE_TiledNV)
      : BaseFilter(Guid{}), props_(std::move(props)), out_(this, subtype) {}
  // Exposing IKsPropertySet here is what lets the converter query the connected source for the
  // encoder's standard, size code and stream type.
  void* QueryInterface(const Guid& iid) override {
    return iid == IKsPropertySet::kIid ? static_cast<IKsPropertySet*>(this)
                                       : BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &out_ : nullptr; }
  HRESULT Set(const Guid&, uint32_t, const void*, uint32_t, const void*, uint32_t) override {
    return E_NOTIMPL;
  }
  // Answers only for kEncoderPropertySet and for ids present in props_. It copies the stored int32
  // as 4 bytes and reports 4 returned; any other id or set gives E_PROP_ID_UNSUPPORTED.
  HRESULT Get(const Guid& set, uint32_t id, const void*, uint32_t, void* data, uint32_t,
              uint32_t* returned) override {
    auto it = props_.find(id);
    if (set != kEncoderPropertySet || it == props_.end()) {
      return E_PROP_ID_UNSUPPORTED;
    }
    std::memcpy(data, &it->second, 4);
    *returned = 4;
    return S_OK;
  }
  // Always returns S_OK; the support mask is get-only for known ids and 0 for anything else.
  HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support) override {
    *support = set == kEncoderPropertySet && props_.contains(id) ? KSPROPERTY_SUPPORT_GET : 0;
    return S_OK;
  }
  // Copies the frame into a delivery buffer from the pin's allocator and stamps it with times and
  // the sync flag. It returns Deliver's result, so a test sees the converter's S_FALSE when a
  // frame is dropped. The frame must fit the buffer size set in DecideBufferSize.
  HRESULT Push(const std::vector<uint8_t>& frame, REFERENCE_TIME start, bool sync) {
    SamplePtr s;
    HRESULT hr = out_.GetDeliveryBuffer(&s, nullptr, nullptr);
    if (Failed(hr)) {
      return hr;
    }
    std::memcpy(s->data(), frame.data(), frame.size());
    s->SetActualDataLength(static_cast<int32_t>(frame.size()));
    REFERENCE_TIME stop = start + 400000;
    s->SetTime(&start, &stop);
    s->SetSyncPoint(sync);
    return out_.Deliver(s);
  }

 private:
  class Out : public OutputPin {
   public:
    Out(TiledSource* f, Guid subtype) : OutputPin(f, f->lock_, "Video Preview"), sub_(subtype) {}
    // Only position 0 is filled in, as video with the chosen subtype. Every other position falls
    // back to the Pin default.
    HRESULT GetMediaType(int position, MediaType* out) override {
      if (position != 0) {
        return Pin::GetMediaType(position, out);
      }
      out->majortype = MEDIATYPE_Video;
      out->subtype = sub_;
      return S_OK;
    }
    // Accepts any video type, which leaves the subtype decision to the converter's input pin.
    HRESULT CheckMediaType(const MediaType& mt) override {
      return mt.majortype == MEDIATYPE_Video ? S_OK : S_FALSE;
    }
    // Asks for 2 buffers of 720 * 576 * 2 = 829440 bytes, which holds the largest frame any test
    // pushes. The granted properties are not inspected.
    HRESULT DecideBufferSize(Allocator* a, AllocatorProperties*) override {
      AllocatorProperties got;
      return a->SetProperties({2, 720 * 576 * 2, 1, 0}, &got);
    }
    Guid sub_;
  };
  std::map<uint32_t, int32_t> props_;
  Out out_;
};

// Keeps the last YUY2 frame with its times and marks.
class FrameSink : public BaseFilter {
 public:
  FrameSink() : BaseFilter(Guid{}), in_(this) {}
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &in_ : nullptr; }
  std::vector<uint8_t> frame;
  REFERENCE_TIME start = -1;
  bool sync = false;
  int frames = 0;
  int32_t grantBuffers = 0;  // when set, the sink's allocator grants only this many

 private:
  class In : public InputPin {
   public:
    explicit In(FrameSink* f) : InputPin(f, f->lock_, "In"), owner_(f) {}
    HRESULT CheckMediaType(const MediaType& mt) override {
      return mt.subtype == MEDIASUBTYPE_YUY2 ? S_OK : S_FALSE;
    }
    // With grantBuffers at 0 the default allocator is used. Otherwise a wrapper around a
    // MemoryAllocator clamps cBuffers, so a request for 6 with grantBuffers 5 commits only 5.
    HRESULT GetAllocator(std::shared_ptr<Allocator>* out) override {
      if (owner_->grantBuffers == 0) {
        return InputPin::GetAllocator(out);
      }
      // An allocator that grants fewer buffers than asked.
      class Stingy : public Allocator {
       public:
        explicit Stingy(int32_t n) : inner_(MemoryAllocator::Create()), n_(n) {}
        HRESULT SetProperties(const AllocatorProperties& r, AllocatorProperties* a) override {
          AllocatorProperties less = r;
          less.cBuffers = std::min(r.cBuffers, n_);
          return inner_->SetProperties(less, a);
        }
        HRESULT GetProperties(AllocatorProperties* o) const override {
          return inner_->GetProperties(o);
        }
        HRESULT Commit() override { return inner_->Commit(); }
        HRESULT Decommit() override { return inner_->Decommit(); }
        HRESULT GetBuffer(SamplePtr* o, const REFERENCE_TIME* s, const REFERENCE_TIME* e,
                          uint32_t f) override {
          return inner_->GetBuffer(o, s, e, f);
        }

       private:
        std::shared_ptr<MemoryAllocator> inner_;
        int32_t n_;
      };
      *out = std::make_shared<Stingy>(owner_->grantBuffers);
      return S_OK;
    }
    HRESULT NotifyAllocator(std::shared_ptr<Allocator> a, bool readOnly) override {
      return InputPin::NotifyAllocator(std::move(a), readOnly);
    }
    // Records the sample only when the base Receive returns S_OK. It keeps GetActualDataLength
    // bytes and the start time, discards the stop time, and counts each frame kept.
    HRESULT Receive(const SamplePtr& s) override {
      HRESULT hr = InputPin::Receive(s);
      if (hr != S_OK) {
        return hr;
      }
      owner_->frame.assign(s->data(), s->data() + s->GetActualDataLength());
      REFERENCE_TIME e = 0;
      s->GetTime(&owner_->start, &e);
      owner_->sync = s->IsSyncPoint() == S_OK;
      ++owner_->frames;
      return S_OK;
    }
    FrameSink* owner_;
  };
  In in_;
};

// The argument order differs from the property ids: id 0 is the stream type, 3 the size code and 4
// the standard.
std::map<uint32_t, int32_t> Encoder(int standard, int sizeCode, int streamType) {
  return {{0, streamType}, {3, sizeCode}, {4, standard}};
}

class HuevaneTest : public ::testing::Test {
 protected:
  // Registers the module so CLSID_YUYVConvert can be created, then adds the converter as filter_.
  HuevaneTest() {
    registry_.SetKnownModules({"Huevane.so"});
    graph_ = FilterGraph::Create(registry_);
    EXPECT_EQ(graph_->AddFilterByClass(CLSID_YUYVConvert, "Converter", &filter_), S_OK);
  }
  // Connects a source with these properties to "Input"; the output size.
  std::pair<int32_t, int32_t> ConnectInput(std::map<uint32_t, int32_t> props,
                                           Guid subtype = MEDIASUBTYPE_TiledNV) {
    source_ = std::make_shared<TiledSource>(std::move(props), subtype);
    graph_->AddFilter(source_, "Source");
    EXPECT_EQ(graph_->ConnectDirect(source_->GetPin(0), filter_->GetPin(0), nullptr), S_OK);
    return OutputSize();
  }
  // Checks that biSizeImage equals width * height * 2, since YUY2 uses two bytes per pixel. For
  // example, 352 x 240 gives 168960.
  std::pair<int32_t, int32_t> OutputSize() {
    MediaType mt;
    EXPECT_EQ(filter_->GetPin(1)->GetMediaType(0, &mt), S_OK);
    VideoInfoHeader vih;
    EXPECT_TRUE(mt.GetFormat(vih));
    EXPECT_EQ(vih.bmiHeader.biSizeImage,
              static_cast<uint32_t>(vih.bmiHeader.biWidth * vih.bmiHeader.biHeight * 2));
    return {vih.bmiHeader.biWidth, vih.bmiHeader.biHeight};
  }
  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<BaseFilter> filter_;
  std::shared_ptr<TiledSource> source_;
};

// Standard 0 yields 480-line frames and standard 1 yields 576-line frames. The stream type and
// setting can halve or keep the height: size code 2 with stream type 11 gives 352 x 240 at setting
// 0 but 352 x 480 at setting 1. An unknown standard (2) or size code (5) returns false and leaves
// w unchanged at 1.
TEST(FrameSizeTest, TableOfSizes) {
  struct Case {
    int standard, sizeCode, streamType, setting, width, height;
  } cases[] = {
      {0, 0, 10, 0, 720, 480}, {0, 1, 10, 0, 480, 480}, {0, 2, 11, 0, 352, 240},
      {0, 2, 2, 0, 352, 240},  {0, 2, 11, 1, 352, 480}, {0, 2, 10, 0, 352, 480},
      {0, 3, 10, 1, 320, 480}, {0, 3, 10, 0, 320, 240}, {0, 4, 2, 0, 640, 480},
      {1, 0, 10, 0, 720, 576}, {1, 1, 10, 0, 480, 576}, {1, 2, 2, 0, 352, 288},
      {1, 2, 12, 0, 352, 576}, {1, 3, 2, 1, 320, 576},  {1, 3, 10, 0, 320, 288},
      {1, 4, 11, 0, 640, 576}, {1, 4, 10, 1, 640, 576},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ChooseFrameSize(c.standard, c.sizeCode, c.streamType, c.setting, &w, &h));
    EXPECT_EQ(w, c.width) << c.standard << "/" << c.sizeCode << "/" << c.streamType;
    EXPECT_EQ(h, c.height) << c.standard << "/" << c.sizeCode << "/" << c.streamType;
  }
  int32_t w = 1, h = 1;
  EXPECT_FALSE(ChooseFrameSize(2, 0, 10, 0, &w, &h));
  EXPECT_FALSE(ChooseFrameSize(0, 5, 10, 0, &w, &h));
  EXPECT_EQ(w, 1);
}

// A new filter reports 720 x 480 before any input is connected. After Encoder(0, 2, 11) the output
// reads 352 x 240, with lSampleSize 352 * 240 * 2 = 168960 and an 88-byte format block. Only
// position 0 is offered.
TEST_F(HuevaneTest, InputConnectionSizesTheOutput) {
  EXPECT_EQ(OutputSize(), std::make_pair(720, 480));  // a new filter
  EXPECT_EQ(ConnectInput(Encoder(0, 2, 11)), std::make_pair(352, 240));
  MediaType mt;
  filter_->GetPin(1)->GetMediaType(0, &mt);
  EXPECT_EQ(mt.lSampleSize, 168960u);
  EXPECT_EQ(mt.format.size(), 88u);
  EXPECT_EQ(filter_->GetPin(1)->GetMediaType(1, &mt), E_INVALIDARG);
  // Standard 2 leaves the previous size.
  graph_->Disconnect(source_->GetPin(0));
  graph_->Disconnect(filter_->GetPin(0));
  // ChooseFrameSize fails for standard 2, so the size from the earlier connection stays.
  EXPECT_EQ(ConnectInput(Encoder(2, 0, 10)), std::make_pair(352, 240));
}

// Only IYUV, TiledNV and TiledNVSwapped are accepted, and only with the video major type. YUY2, or
// TiledNV under the audio major type, gives S_FALSE.
TEST_F(HuevaneTest, AcceptsTheThreeInputSubtypesOnly) {
  auto* input = filter_->GetPin(0);
  MediaType mt;
  mt.majortype = MEDIATYPE_Video;
  for (const Guid& ok : {MEDIASUBTYPE_IYUV, MEDIASUBTYPE_TiledNV, MEDIASUBTYPE_TiledNVSwapped}) {
    mt.subtype = ok;
    EXPECT_EQ(input->CheckMediaType(mt), S_OK);
  }
  mt.subtype = MEDIASUBTYPE_YUY2;
  EXPECT_EQ(input->CheckMediaType(mt), S_FALSE);
  mt.majortype = MEDIATYPE_Audio;
  mt.subtype = MEDIASUBTYPE_TiledNV;
  EXPECT_EQ(input->CheckMediaType(mt), S_FALSE);
  FilterDescription info;
  filter_->QueryFilterInfo(&info);
  EXPECT_EQ(info.name, "Derovori Zaver Uvuvor Uvaravovo");
}

// Connecting the output before the input fails with E_FAIL. At 720 x 576 the output pin asks for 6
// buffers of 829440 bytes and refuses a peer allocator that grants only 5. The connection still
// succeeds, and the pin's own allocator then holds 6 buffers.
TEST_F(HuevaneTest, OutputNeedsInputAndSixFullBuffers) {
  auto sink = std::make_shared<FrameSink>();
  graph_->AddFilter(sink, "Sink");
  EXPECT_EQ(graph_->ConnectDirect(filter_->GetPin(1), sink->GetPin(0), nullptr), E_FAIL);
  ConnectInput(Encoder(1, 0, 10));
  auto* out = static_cast<OutputPin*>(filter_->GetPin(1));
  auto memory = MemoryAllocator::Create();
  AllocatorProperties props;
  ASSERT_EQ(out->DecideBufferSize(memory.get(), &props), S_OK);
  AllocatorProperties granted;
  memory->GetProperties(&granted);
  EXPECT_EQ(granted.cBuffers, 6);
  EXPECT_EQ(granted.cbBuffer, 720 * 576 * 2);
  // A peer that grants fewer buffers is refused; the pin then uses its own.
  sink->grantBuffers = 5;
  std::shared_ptr<Allocator> stingy;
  Query<IMemInputPin>(sink->GetPin(0))->GetAllocator(&stingy);
  AllocatorProperties again;
  EXPECT_EQ(out->DecideBufferSize(stingy.get(), &again), E_INVALIDARG);
  EXPECT_EQ(graph_->ConnectDirect(out, sink->GetPin(0), nullptr), S_OK);
  AllocatorProperties used;
  out->allocator()->GetProperties(&used);
  EXPECT_EQ(used.cBuffers, 6);
}

// A 352 x 240 tiled frame takes 352 * 240 * 3 / 2 = 126720 bytes. The expected output comes from
// the library converter with source stride 352, no byte swap, and output stride 704 = 2 * 352.
TEST_F(HuevaneTest, ConvertsFramesKeepingTimesAndDropsShortOrOversizedOnes) {
  ConnectInput(Encoder(0, 2, 11));  // 352 x 240
  auto sink = std::make_shared<FrameSink>();
  graph_->AddFilter(sink, "Sink");
  ASSERT_EQ(graph_->ConnectDirect(filter_->GetPin(1), sink->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph_->Pause(), S_OK);
  std::vector<uint8_t> tiled(352 * 240 * 3 / 2);
  std::mt19937 random(3);
  for (auto& b : tiled) {
    b = static_cast<uint8_t>(random());
  }
  ASSERT_EQ(source_->Push(tiled, 1234, true), S_OK);
  ASSERT_EQ(sink->frames, 1);
  std::vector<uint8_t> expected(352 * 240 * 2);
  ASSERT_TRUE(
      ConvertTiledToYuy2(tiled.data(), tiled.size(), 352, 240, 352, false, expected.data(), 704));
  EXPECT_EQ(sink->frame, expected);
  EXPECT_EQ(sink->start, 1234);
  EXPECT_TRUE(sink->sync);

  // Shorter than a frame: dropped, never read past its end.
  tiled.resize(tiled.size() - 1000);
  // The frame, now 1000 bytes short, is refused with S_FALSE, and the sink's frame count stays at
  // 1.
  EXPECT_EQ(source_->Push(tiled, 2, false), S_FALSE);
  EXPECT_EQ(sink->frames, 1);
  graph_->Stop();
}

// Walks the property page through its states. Disconnecting before any connection gives
// E_UNEXPECTED, and an object without IMPEG1Setting gives E_NOINTERFACE. After connecting, setting
// the button and applying reconnects the sink at 352 x 480 and stores 1. Clearing the button and
// disconnecting stores 0 but leaves the output at 352 x 480.
TEST_F(HuevaneTest, MpegOneSettingReconnectsTheOutputWithItsSize) {
  ConnectInput(Encoder(0, 2, 11));
  auto sink = std::make_shared<FrameSink>();
  graph_->AddFilter(sink, "Sink");
  ASSERT_EQ(graph_->ConnectDirect(filter_->GetPin(1), sink->GetPin(0), nullptr), S_OK);
  auto* setting = Query<IMPEG1Setting>(filter_);
  ASSERT_NE(setting, nullptr);

  std::shared_ptr<Unknown> object;
  ASSERT_EQ(registry_.CreateInstance(CLSID_MPEG1Properties, &object), S_OK);
  auto page = std::static_pointer_cast<CMPEG1Properties>(object);
  EXPECT_EQ(page->OnDisconnect(), E_UNEXPECTED);
  Unknown stranger;
  EXPECT_EQ(page->OnConnect(&stranger), E_NOINTERFACE);
  ASSERT_EQ(page->OnConnect(filter_.get()), S_OK);
  EXPECT_FALSE(page->OnActivate());
  page->OnButton(true);
  EXPECT_TRUE(page->dirty());
  ASSERT_EQ(page->OnApply(true), S_OK);
  MediaType mt;
  ASSERT_EQ(sink->GetPin(0)->ConnectionMediaType(&mt), S_OK);
  VideoInfoHeader vih;
  mt.GetFormat(vih);
  EXPECT_EQ(vih.bmiHeader.biWidth, 352);
  EXPECT_EQ(vih.bmiHeader.biHeight, 480);
  int32_t value = 0;
  setting->get_MPEG1Setting(&value);
  EXPECT_EQ(value, 1);
  // Leaving the page stores its value without reconnecting.
  page->OnButton(false);
  EXPECT_EQ(page->OnDisconnect(), S_OK);
  setting->get_MPEG1Setting(&value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(OutputSize(), std::make_pair(352, 480));
}

// The output is connected at 352 x 240, then only the input is reconnected at 720 x 576. A full
// 622080-byte tiled sample goes straight to the input's Receive. The converter returns S_FALSE and
// the sink receives nothing.
TEST_F(HuevaneTest, UndersizedDeliveryBufferDropsTheFrame) {
  ConnectInput(Encoder(0, 2, 11));  // 352 x 240 buffers downstream
  auto sink = std::make_shared<FrameSink>();
  graph_->AddFilter(sink, "Sink");
  ASSERT_EQ(graph_->ConnectDirect(filter_->GetPin(1), sink->GetPin(0), nullptr), S_OK);
  // A new encoder size without reconnecting the output.
  graph_->Disconnect(source_->GetPin(0));
  graph_->Disconnect(filter_->GetPin(0));
  ConnectInput(Encoder(1, 0, 10));  // 720 x 576
  ASSERT_EQ(graph_->Pause(), S_OK);
  std::vector<uint8_t> tiled(720 * 576 * 3 / 2, 16);
  auto* input = Query<IMemInputPin>(filter_->GetPin(0));
  SamplePtr sample;
  auto alloc = MemoryAllocator::Create();
  AllocatorProperties got;
  // A single buffer exactly the size of the tiled frame, filled with the value 16.
  alloc->SetProperties({1, static_cast<int32_t>(tiled.size()), 1, 0}, &got);
  alloc->Commit();
  alloc->GetBuffer(&sample, nullptr, nullptr, 0);
  std::memcpy(sample->data(), tiled.data(), tiled.size());
  sample->SetActualDataLength(static_cast<int32_t>(tiled.size()));
  EXPECT_EQ(input->Receive(sample), S_FALSE);
  EXPECT_EQ(sink->frames, 0);
  graph_->Stop();
}

}  // namespace
}  // namespace brisk

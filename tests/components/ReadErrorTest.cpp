// A file whose reads fail part way through ends playback with an error
// event, not as if the file had ended there.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "components/ComponentIds.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"
#include "graph/Pin.h"
#include "tests/components/MediaMaker.h"

namespace brisk {
namespace {

// A file source whose reads beyond failAt fail, as on a disk with a bad
// sector or a share that went away.
class FailingSource : public BaseFilter, public IFileSourceFilter {
 public:
  // The source starts with the failAt given here; the test passes INT64_MAX so every read succeeds
  // while the graph is built, and only later narrows the limit with FailFrom.
  FailingSource(std::string bytes, int64_t failAt)
      : BaseFilter(Guid{}), pin_(this, std::move(bytes), failAt) {}
  void* QueryInterface(const Guid& iid) override {
    return iid == IFileSourceFilter::kIid ? static_cast<IFileSourceFilter*>(this)
                                          : BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  // From now on, reads beyond position fail.
  void FailFrom(int64_t position) { pin_.failAt = position; }
  // A file, not a live stream.
  HRESULT Load(const std::string&, const MediaType*) override { return S_OK; }
  // Reports a fixed name whatever Load was given, since Load stores nothing.
  HRESULT GetCurFile(std::string* path, MediaType*) override {
    *path = "damaged.mpg";
    return S_OK;
  }

 private:
  class Out : public Pin, public IAsyncReader {
   public:
    // The pin shares the filter's lock_ and keeps its own copy of the stream bytes; firstFailing
    // seeds the atomic limit.
    Out(FailingSource* f, std::string bytes, int64_t firstFailing)
        : Pin(f, f->lock_, "Output", PinDirection::kOutput),
          failAt(firstFailing),
          bytes_(std::move(bytes)) {}
    void* QueryInterface(const Guid& iid) override {
      return iid == IAsyncReader::kIid ? static_cast<IAsyncReader*>(this)
                                       : Pin::QueryInterface(iid);
    }
    // Offers one type only, an MPEG-2 program stream, at position 0; any other position gets Pin's
    // own answer.
    HRESULT GetMediaType(int position, MediaType* out) override {
      if (position != 0) {
        return Pin::GetMediaType(position, out);
      }
      *out = MakeStreamType(MEDIASUBTYPE_MPEG2_PROGRAM);
      return S_OK;
    }
    HRESULT CheckMediaType(const MediaType&) override { return S_OK; }
    // Uses the caller's allocator if one is offered, else makes a memory allocator; it applies the
    // requested properties and hands the allocator back even when SetProperties fails, passing
    // that result on.
    HRESULT RequestAllocator(std::shared_ptr<Allocator> preferred, AllocatorProperties* props,
                             std::shared_ptr<Allocator>* actual) override {
      auto allocator = preferred ? preferred : MemoryAllocator::Create();
      AllocatorProperties got;
      HRESULT hr = allocator->SetProperties(*props, &got);
      *actual = allocator;
      return hr;
    }
    // Only synchronous reads are provided; the queued and aligned reading calls refuse with
    // E_NOTIMPL.
    HRESULT Request(const SamplePtr&, uintptr_t) override { return E_NOTIMPL; }
    HRESULT WaitForNext(uint32_t, SamplePtr*, uintptr_t*) override { return E_NOTIMPL; }
    HRESULT SyncReadAligned(const SamplePtr&) override { return E_NOTIMPL; }
    // A read whose end passes failAt fails as a whole, even if part of it lies before the limit.
    // Otherwise it copies what exists: with 1000 bytes, reading 300 at 900 copies 100 and returns
    // S_FALSE for the short read, while a full read returns S_OK.
    HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) override {
      if (position + length > failAt.load()) {
        return MakeResult(0x8007001E);
      }
      const auto size = static_cast<int64_t>(bytes_.size());
      const int64_t n = std::max<int64_t>(0, std::min<int64_t>(length, size - position));
      std::memcpy(buffer, bytes_.data() + position, static_cast<size_t>(n));
      return n == length ? S_OK : S_FALSE;
    }
    // Reports the whole stream as both total and available, so the reader sees a complete file
    // even though part of it cannot be read.
    HRESULT Length(int64_t* total, int64_t* available) override {
      *total = *available = static_cast<int64_t>(bytes_.size());
      return S_OK;
    }
    HRESULT BeginFlush() override { return S_OK; }
    HRESULT EndFlush() override { return S_OK; }

    // Atomic so FailFrom on one thread and SyncRead on another can touch the limit without a data
    // race.
    std::atomic<int64_t> failAt;

   private:
    std::string bytes_;
  };
  Out pin_;
};

// Builds source, MPEG-2 splitter and whatever Render adds for each splitter output, with all reads
// allowed, then makes every read past the middle of the stream fail before running; completion
// must carry EC_ERRORABORT rather than a normal end.
TEST(ReadErrorTest, AFailingReadAbortsPlaybackWithAnError) {
  test::MediaRecipe wanted;
  wanted.frames = 50;
  const std::string stream = test::MakeProgramStreamBytes(wanted);
  // The size check makes sure the failing half holds a good deal of data, not a few trailing
  // bytes.
  ASSERT_GT(stream.size(), 40000u);
  ClassRegistry registry;
  registry.SetKnownModules({});
  RegisterComponents(registry);
  auto graph = FilterGraph::Create(registry);
  graph->SetSyncSource(nullptr);  // as fast as it goes
  auto source = std::make_shared<FailingSource>(stream, INT64_MAX);
  graph->AddFilter(source, "Source File");
  std::shared_ptr<BaseFilter> splitter;
  ASSERT_EQ(graph->AddFilterByClass(CLSID_Mpeg2Splitter, "Mpeg2 Splitter", &splitter), S_OK);
  ASSERT_EQ(graph->ConnectDirect(source->GetPin(0), splitter->GetPin(0), nullptr), S_OK);
  // Pin 0 is the splitter input just connected, so its outputs start at 1.
  for (int i = 1; i < splitter->GetPinCount(); ++i) {
    graph->Render(splitter->GetPin(i));
  }
  // Narrowing the limit only now lets connecting, which may read the stream to learn its layout,
  // succeed; from here any read ending past half the stream fails.
  source->FailFrom(static_cast<int64_t>(stream.size() / 2));
  ASSERT_EQ(graph->Run(), S_OK);
  int32_t code = 0;
  // The event code, not the return value, tells an error end from a normal one; WaitForCompletion
  // itself must return S_OK within 20 seconds.
  ASSERT_EQ(graph->WaitForCompletion(20000, &code), S_OK);
  EXPECT_EQ(code, EC_ERRORABORT);
  graph->Stop();
}

}  // namespace
}  // namespace brisk

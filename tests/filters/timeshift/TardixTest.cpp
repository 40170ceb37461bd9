/*
 * Drives the Tardix filter inside a FilterGraph, using the fakes: a FakeEncoder feeds "Mpeg In", a
 * test Sink may take "Dump", and a PullConsumer may pull from "Mpeg Out". The fixture builds the
 * graph from a registry that knows only Tardix.so and collects user messages in a locked list.
 * Encoder property values passed to Build decide the media type Tardix offers on "Dump" and the
 * stored stream header its reader hands out. Each test then checks one behaviour through the
 * graph: states, stop and flush, or a live push and pull.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "filters/timeshift/TardixIds.h"
#include "graph/FilterGraph.h"
#include "platform/UserMessage.h"
#include "tests/filters/timeshift/TardixFakes.h"
#include "tests/graph/TestFilters.h"

namespace brisk {
namespace {

using namespace std::chrono_literals;
using test::FakeEncoder;
using test::PullConsumer;

// Encoder properties: 0 stream type, 3 size code, 4 standard, 11 audio rate.
std::map<uint32_t, int32_t> Encoder(int type, int size, int standard, int audio) {
  // Id 41 starts at 1; the pause test below expects the filter to write 0 to it.
  return {{0, type}, {3, size}, {4, standard}, {11, audio}, {41, 1}};
}

// Looks the header up in Ostrand.so the same way StreamHeaderTest does. Returns an empty vector
// when the library, the symbol or the resource is missing, so callers check for empty.
std::vector<uint8_t> Resource(int id) {
  auto exe = std::filesystem::read_symlink("/proc/self/exe");
  void* module = dlopen((exe.parent_path() / "Ostrand.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  using Find = int (*)(int, const char*, const uint8_t**, uint32_t*);
  auto find = module ? reinterpret_cast<Find>(dlsym(module, "OstrandFindResource")) : nullptr;
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (find == nullptr || find(id, "MPEG_RESOURCE", &data, &size) != 0) {
    return {};
  }
  return {data, data + size};
}

class TardixTest : public ::testing::Test {
 protected:
  TardixTest() {
    registry_.SetKnownModules({"Tardix.so"});
    graph_ = FilterGraph::Create(registry_);
    // Each message is stored as "caption: text" under messagesLock_ so filter threads can report
    // while the test reads.
    SetUserMessageSink([this](const std::string& caption, const std::string& text) {
      std::lock_guard lock(messagesLock_);
      messages_.push_back(caption + ": " + text);
    });
  }
  ~TardixTest() override {
    // The graph goes first, so anything it reports while shutting down still reaches a sink whose
    // captured this and messages_ are alive. The sink is unhooked only after that.
    graph_.reset();
    SetUserMessageSink(nullptr);
  }
  std::shared_ptr<BaseFilter> AddTardix() {
    std::shared_ptr<BaseFilter> tardix;
    // EXPECT rather than ASSERT because the helper returns a value; on failure the caller gets a
    // null filter.
    EXPECT_EQ(graph_->AddFilterByClass(CLSID_Tardix, "Tardix", &tardix), S_OK);
    return tardix;
  }
  // Encoder → Tardix, and optionally Dump → sink and Mpeg Out → consumer.
  HRESULT Build(std::map<uint32_t, int32_t> props, bool dump, bool pull,
                Guid dumpType = MEDIASUBTYPE_MPEG2_PROGRAM) {
    encoder_ = std::make_shared<FakeEncoder>(std::move(props));
    tardix_ = AddTardix();
    graph_->AddFilter(encoder_, "Encoder");
    HRESULT hr = graph_->ConnectDirect(encoder_->GetPin(0), tardix_->GetPin(0), nullptr);
    if (Failed(hr)) {
      return hr;
    }
    if (dump) {
      sink_ = std::make_shared<test::Sink>(dumpType);
      graph_->AddFilter(sink_, "Sink");
      hr = graph_->ConnectDirect(tardix_->GetPin(1), sink_->GetPin(0), nullptr);
      if (Failed(hr)) {
        return hr;
      }
    }
    if (pull) {
      consumer_ = std::make_shared<PullConsumer>();
      graph_->AddFilter(consumer_, "Parser");
      hr = graph_->ConnectDirect(tardix_->GetPin(2), consumer_->GetPin(0), nullptr);
    }
    return hr;
  }
  std::vector<std::string> Messages() {
    std::lock_guard lock(messagesLock_);
    return messages_;
  }

  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<FakeEncoder> encoder_;
  std::shared_ptr<BaseFilter> tardix_;
  std::shared_ptr<test::Sink> sink_;
  std::shared_ptr<PullConsumer> consumer_;
  std::mutex messagesLock_;
  std::vector<std::string> messages_;
};

TEST_F(TardixTest, LoadsByClassIdWithItsPinsAndInterfaces) {
  auto tardix = AddTardix();
  ASSERT_NE(tardix, nullptr);
  ASSERT_EQ(tardix->GetPinCount(), 3);
  EXPECT_EQ(tardix->GetPin(0)->name(), "Mpeg In");
  EXPECT_EQ(tardix->GetPin(1)->name(), "Dump");
  EXPECT_EQ(tardix->GetPin(2)->name(), "Mpeg Out");
  EXPECT_EQ(tardix->GetPin(3), nullptr);
  EXPECT_NE(Query<ITardix>(tardix), nullptr);
  MediaType mt;
  EXPECT_EQ(tardix->GetPin(1)->GetMediaType(0, &mt), E_UNEXPECTED);  // "Mpeg In" unconnected
  EXPECT_EQ(tardix->GetPin(2)->GetMediaType(0, &mt), E_UNEXPECTED);

  std::vector<uint8_t> stream;
  auto* persist = Query<IPersistStream>(tardix);
  ASSERT_NE(persist, nullptr);
  ASSERT_EQ(persist->Save(&stream, true), S_OK);
  // Save writes a 24-byte record, and GetSizeMax reports the same 24.
  ASSERT_EQ(stream.size(), 24u);
  EXPECT_EQ(stream[0], '0');
  EXPECT_EQ(stream[1], 0);
  EXPECT_EQ(stream[22], ' ');
  uint64_t max = 0;
  persist->GetSizeMax(&max);
  EXPECT_EQ(max, 24u);

  // The settings page wants the filter and nothing else.
  std::shared_ptr<Unknown> page;
  ASSERT_EQ(registry_.CreateInstance(CLSID_TardixProperties, &page), S_OK);
  ClassEntry entry;
  ASSERT_TRUE(registry_.Find(CLSID_Tardix, &entry));
  EXPECT_EQ(entry.merit, MERIT_UNLIKELY);
  EXPECT_EQ(entry.pins.size(), 3u);
  // The registered pin name has no space, unlike the runtime pin name "Mpeg In".
  EXPECT_EQ(entry.pins[0].name, "MpegIn");
}

// Each case starts a fresh graph and message list. The Dump subtype follows the stream type: 11
// and 2 give MPEG-1 system, 10 and 0 give MPEG-2 program, and 1 gives transport. Transport has no
// header row, so "Mpeg Out" refuses the consumer with E_FAIL and one user message.
TEST_F(TardixTest, EncoderConfigurationChoosesTypeAndHeader) {
  struct Case {
    std::map<uint32_t, int32_t> props;
    Guid subtype;
    int resource;  // 0: no header
  } cases[] = {
      {Encoder(0, 0, 0, 1), MEDIASUBTYPE_MPEG2_PROGRAM, 501},   // row 22
      {Encoder(11, 2, 0, 0), MEDIASUBTYPE_MPEG1System, 541},    // 352 x 240
      {Encoder(10, 2, 0, 0), MEDIASUBTYPE_MPEG2_PROGRAM, 516},  // 352 x 480
      {Encoder(2, 3, 1, 2), MEDIASUBTYPE_MPEG1System, 506},     // 320 x 288
      {Encoder(1, 0, 1, 0), MEDIASUBTYPE_MPEG2_TRANSPORT, 0},
  };
  for (const Case& c : cases) {
    graph_ = FilterGraph::Create(registry_);
    messages_.clear();
    ASSERT_EQ(Build(c.props, true, false, c.subtype), S_OK);
    MediaType mt;
    ASSERT_EQ(tardix_->GetPin(1)->GetMediaType(0, &mt), S_OK);
    EXPECT_EQ(mt.subtype, c.subtype);
    // Equals the PullConsumer's default 0x20000 block.
    EXPECT_EQ(mt.lSampleSize, 131072u);
    // Dump offers exactly one type: position 1 ends the list and a negative position is rejected.
    EXPECT_EQ(tardix_->GetPin(1)->GetMediaType(1, &mt), VFW_S_NO_MORE_ITEMS);
    EXPECT_EQ(tardix_->GetPin(1)->GetMediaType(-1, &mt), E_INVALIDARG);

    consumer_ = std::make_shared<PullConsumer>();
    graph_->AddFilter(consumer_, "Parser");
    HRESULT hr = graph_->ConnectDirect(tardix_->GetPin(2), consumer_->GetPin(0), nullptr);
    if (c.resource == 0) {
      EXPECT_EQ(hr, E_FAIL);
      EXPECT_EQ(Messages(),
                std::vector<std::string>{"Message: Invalid input stream,connect fail!!!"});
      continue;
    }
    ASSERT_EQ(hr, S_OK) << c.resource;
    // Probing reads get the stored header, whatever the position, never more.
    std::vector<uint8_t> header = Resource(c.resource);
    ASSERT_FALSE(header.empty());
    std::vector<uint8_t> read(header.size() + 100, 0xCD);
    // Reading at offset 123456 with 100 bytes more than the header still returns S_OK. Only the
    // header's length is filled, and the 0xCD sentinel just after it stays untouched.
    EXPECT_EQ(consumer_->reader()->SyncRead(123456, static_cast<int32_t>(read.size()), read.data()),
              S_OK);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), read.begin())) << c.resource;
    EXPECT_EQ(read[header.size()], 0xCD);
    int64_t total = 0, available = 0;
    consumer_->reader()->Length(&total, &available);
    // Total and available come back as the same fixed figure here.
    EXPECT_EQ(total, 921270484992);
    EXPECT_EQ(available, 921270484992);
  }
}

TEST_F(TardixTest, EncoderWithoutPropertySetIsRefused) {
  auto encoder = std::make_shared<FakeEncoder>(Encoder(10, 0, 1, 0), false);
  auto tardix = AddTardix();
  graph_->AddFilter(encoder, "Encoder");
  // The missing property set makes Mpeg In refuse the encoder with E_FAIL and stay unconnected.
  EXPECT_EQ(graph_->ConnectDirect(encoder->GetPin(0), tardix->GetPin(0), nullptr), E_FAIL);
  EXPECT_FALSE(tardix->GetPin(0)->IsConnected());
  // A later encoder with the set connects fine.
  auto good = std::make_shared<FakeEncoder>(Encoder(10, 0, 1, 0));
  graph_->AddFilter(good, "Good");
  EXPECT_EQ(graph_->ConnectDirect(good->GetPin(0), tardix->GetPin(0), nullptr), S_OK);
}

TEST_F(TardixTest, PausedAnswersCantCueAndPauseOutOfRunningTellsTheEncoder) {
  ASSERT_EQ(Build(Encoder(10, 0, 1, 0), true, true), S_OK);
  ASSERT_EQ(graph_->Pause(), S_OK);
  FilterState state;
  // Tardix reports VFW_S_CANT_CUE while paused, and the graph passes that answer up as its own
  // state.
  EXPECT_EQ(tardix_->GetState(0, &state), VFW_S_CANT_CUE);
  EXPECT_EQ(graph_->GetState(0, &state), VFW_S_CANT_CUE);
  ASSERT_EQ(graph_->Run(), S_OK);
  EXPECT_EQ(tardix_->GetState(0, &state), S_OK);
  auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(graph_->Pause(), S_OK);
  // "Dump" is connected: the recording side gets at least 200 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);
  auto writes = encoder_->writes();
  // The encoder log holds exactly one write after Run and Pause: id 41 set to 0.
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], std::make_pair(41u, 0));
  graph_->Stop();
}

TEST_F(TardixTest, StopReleasesAWaitingReaderPromptly) {
  ASSERT_EQ(Build(Encoder(10, 0, 1, 0), false, true), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  // The ring is empty just after Run, so this read blocks.
  auto reader = std::async(std::launch::async, [&] { return consumer_->ReadBlock(); });
  EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);  // waiting for data
  graph_->Stop();
  // Well before the 5-second starvation limit.
  ASSERT_EQ(reader.wait_for(3s), std::future_status::ready);
  // A read freed by Stop returns no bytes.
  EXPECT_TRUE(reader.get().empty());

  // A parser that flushes before it stops frees its own waiting read.
  ASSERT_EQ(graph_->Run(), S_OK);
  auto flushed = std::async(std::launch::async, [&] { return consumer_->ReadBlock(); });
  EXPECT_EQ(flushed.wait_for(50ms), std::future_status::timeout);
  consumer_->reader()->BeginFlush();
  ASSERT_EQ(flushed.wait_for(3s), std::future_status::ready);
  EXPECT_TRUE(flushed.get().empty());
  // EndFlush before Stop takes the reader out of flushing for the rest of the run.
  consumer_->reader()->EndFlush();
  graph_->Stop();
}

// A live run: every block reaches "Dump" in order; the reader pulls whole
// 128 KiB buffers whose bytes are the input with whole blocks left out
// where the ring was full.
TEST_F(TardixTest, LiveStreamReachesDumpWholeAndTheReaderInOrder) {
  ASSERT_EQ(Build(Encoder(10, 0, 1, 0), true, true), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  constexpr int kBlocks = 400;
  constexpr int kSize = 1316 * 20;
  std::vector<std::vector<uint8_t>> blocks;
  for (int b = 0; b < kBlocks; ++b) {
    // Each block's first two bytes hold its index, low byte then high, so pulled bytes can be
    // traced back to a block. Each block is 1316 × 20 = 26320 bytes, 400 of them in all.
    blocks.push_back(test::Block(b, kSize));
    blocks.back()[0] = static_cast<uint8_t>(b);
    blocks.back()[1] = static_cast<uint8_t>(b >> 8);
  }
  std::vector<uint8_t> pulled;
  std::atomic<bool> done{false};
  // pulled is touched only by this thread until join. Its last ReadBlock may be blocked, and the
  // Stop below frees it.
  std::thread consumer([&] {
    while (!done) {
      auto bytes = consumer_->ReadBlock();
      pulled.insert(pulled.end(), bytes.begin(), bytes.end());
    }
  });
  for (const auto& block : blocks) {
    ASSERT_EQ(encoder_->Push(block.data(), kSize), S_OK);
  }
  done = true;
  graph_->Stop();  // frees the reader if it waits
  consumer.join();

  std::vector<uint8_t> all;
  for (const auto& block : blocks) {
    all.insert(all.end(), block.begin(), block.end());
  }
  // Dump must get every block unchanged and in order, with nothing dropped.
  EXPECT_EQ(sink_->Bytes(), all);
  ASSERT_FALSE(pulled.empty());
  // The reader only ever gets whole 0x20000 buffers, so the total is a multiple of that.
  EXPECT_EQ(pulled.size() % 0x20000, 0u);
  // Match the pulled bytes against the blocks in order, skipping dropped ones.
  size_t at = 0;
  int next = 0;
  // At each position, move next forward to the first block whose tag matches, then compare up to
  // kSize bytes, clipped where pulled ends. Example: if block 5 was dropped, the bytes after block
  // 4 carry tag 6, so next skips 5.
  while (at < pulled.size()) {
    while (next < kBlocks && (pulled[at] != static_cast<uint8_t>(next) ||
                              pulled[at + 1] != static_cast<uint8_t>(next >> 8))) {
      ++next;
    }
    // A tag that matches no later block means bytes came out of order or a block was torn.
    ASSERT_LT(next, kBlocks) << "bytes at " << at << " are not the start of a later block";
    const size_t n = std::min<size_t>(kSize, pulled.size() - at);
    ASSERT_TRUE(std::equal(pulled.begin() + static_cast<long>(at),
                           pulled.begin() + static_cast<long>(at + n), blocks[next].begin()));
    at += n;
    ++next;
  }
}

}  // namespace
}  // namespace brisk

/*
 * Checks the writer filters, each test running once against the dump filter and once against the
 * file writer, fed by a push source of MPEG-2 program stream blocks. Build adds source and writer,
 * sets the file name and connects them, returning the first failure. NextEvent reads one graph
 * event, or gives 0 after two seconds, and keeps its first parameter in lastParam_. The tests
 * cover byte-exact output, a fresh file on each run, error events for a full disk, a missing
 * folder and a removed file, and when the file name may change. A last test writes through the
 * file writer's IFileStream at given positions, even after Stop.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "components/ComponentIds.h"
#include "components/ComponentInterfaces.h"
#include "components/Components.h"
#include "graph/FilterGraph.h"
#include "graph/MediaGuids.h"
#include "tests/components/PushSource.h"
#include "tests/components/TempDir.h"

namespace brisk {
namespace {

// Block n holds bytes (n*31 + i) mod 256, so each block has its own content; block 2 starts 62,
// 63, 64.
std::vector<uint8_t> Block(int n, int size) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((n * 31 + i) & 0xFF);
  }
  return bytes;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WriterTest : public ::testing::TestWithParam<Guid> {
 protected:
  WriterTest() {
    RegisterComponents(registry_);
    graph_ = FilterGraph::Create(registry_);
  }
  // Source → writer, the writer writing to path.
  HRESULT Build(const std::string& path) {
    // Source and writer are kept in fields so tests can push data and query the writer after
    // Build.
    source_ = std::make_shared<test::PushSource>(MakeStreamType(MEDIASUBTYPE_MPEG2_PROGRAM));
    graph_->AddFilter(source_, "Source");
    HRESULT hr = graph_->AddFilterByClass(GetParam(), "Writer", &writer_);
    if (Failed(hr)) {
      return hr;
    }
    auto* sink = Query<IFileSinkFilter>(writer_);
    // A writer without IFileSinkFilter yields E_NOINTERFACE instead of a call through null.
    if (sink == nullptr) {
      return E_NOINTERFACE;
    }
    hr = sink->SetFileName(path, nullptr);
    if (Failed(hr)) {
      return hr;
    }
    return graph_->ConnectDirect(source_->pin(), writer_->GetPin(0), nullptr);
  }
  int32_t NextEvent() {
    int32_t code = 0;
    intptr_t p1 = 0;
    intptr_t p2 = 0;
    // On a timeout or other failure it returns 0 and leaves lastParam_ unchanged.
    if (Failed(graph_->GetEvent(&code, &p1, &p2, 2000))) {
      return 0;
    }
    lastParam_ = p1;
    return code;
  }

  test::TempDir dir_;
  ClassRegistry registry_;
  std::shared_ptr<FilterGraph> graph_;
  std::shared_ptr<test::PushSource> source_;
  std::shared_ptr<BaseFilter> writer_;
  intptr_t lastParam_ = 0;
};

TEST_P(WriterTest, WritesEveryBlockInOrderAndCompletes) {
  const auto path = dir_.path() / "out.mpg";
  ASSERT_EQ(Build(path.string()), S_OK);
  std::string name;
  ASSERT_EQ(Query<IFileSinkFilter>(writer_)->GetCurFile(&name, nullptr), S_OK);
  EXPECT_EQ(name, path.string());
  ASSERT_EQ(graph_->Run(), S_OK);
  std::vector<uint8_t> expected;
  // Forty blocks of 1000 to 1663 bytes; the file must equal their concatenation exactly.
  for (int n = 0; n < 40; ++n) {
    auto block = Block(n, 1000 + n * 17);
    ASSERT_EQ(source_->Push(block), S_OK);
    expected.insert(expected.end(), block.begin(), block.end());
  }
  source_->EndOfStream();
  EXPECT_EQ(NextEvent(), EC_COMPLETE);
  ASSERT_EQ(graph_->Stop(), S_OK);
  EXPECT_EQ(ReadAll(path), expected);

  // A second run starts the file afresh.
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_EQ(source_->Push(Block(99, 10)), S_OK);
  ASSERT_EQ(graph_->Stop(), S_OK);
  // Only the 10 new bytes may remain, so nothing of the forty earlier blocks survives a rerun.
  EXPECT_EQ(ReadAll(path), Block(99, 10));
}

// Only the first failing write is reported: that push fails and one EC_ERRORABORT carries the
// write's result code, while a later failing push adds no event, so GetEvent with zero wait
// returns E_ABORT.
TEST_P(WriterTest, FullDiskIsPostedAsAnErrorEvent) {
  ASSERT_EQ(Build("/dev/full"), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  EXPECT_TRUE(Failed(source_->Push(Block(0, 4096))));
  EXPECT_EQ(NextEvent(), EC_ERRORABORT);
  EXPECT_EQ(lastParam_, MakeResult(0x80070070));
  // Later blocks are refused without more events.
  EXPECT_TRUE(Failed(source_->Push(Block(1, 4096))));
  int32_t code = 0;
  intptr_t p1 = 0, p2 = 0;
  EXPECT_EQ(graph_->GetEvent(&code, &p1, &p2, 0), E_ABORT);
  graph_->Stop();
}

TEST_P(WriterTest, MissingFolderFailsTheStartWithAnErrorEvent) {
  // The folder is never made, so Build succeeds but Run fails when opening the file, posts
  // EC_ERRORABORT and leaves the graph stopped.
  ASSERT_EQ(Build((dir_.path() / "gone" / "out.mpg").string()), S_OK);
  EXPECT_EQ(graph_->Run(), MakeResult(0x80070002));
  EXPECT_EQ(NextEvent(), EC_ERRORABORT);
  EXPECT_EQ(graph_->state(), FilterState::kStopped);
}

TEST_P(WriterTest, FileRemovedWhileWritingIsPostedAsAnErrorEvent) {
  const auto path = dir_.path() / "out.mpg";
  ASSERT_EQ(Build(path.string()), S_OK);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_EQ(source_->Push(Block(0, 100)), S_OK);
  std::filesystem::remove(path);
  // The first push after removal must fail and post EC_ERRORABORT with the result code checked
  // below.
  EXPECT_TRUE(Failed(source_->Push(Block(1, 100))));
  EXPECT_EQ(NextEvent(), EC_ERRORABORT);
  EXPECT_EQ(lastParam_, MakeResult(0x80070002));
  graph_->Stop();
}

TEST_P(WriterTest, FileNameRules) {
  ASSERT_EQ(Build((dir_.path() / "a.mpg").string()), S_OK);
  auto* sink = Query<IFileSinkFilter>(writer_);
  // An empty name is refused outright; a new name is refused while running and accepted once
  // stopped.
  EXPECT_EQ(sink->SetFileName("", nullptr), E_INVALIDARG);
  ASSERT_EQ(graph_->Run(), S_OK);
  EXPECT_EQ(sink->SetFileName((dir_.path() / "b.mpg").string(), nullptr), VFW_E_NOT_STOPPED);
  graph_->Stop();
  EXPECT_EQ(sink->SetFileName((dir_.path() / "b.mpg").string(), nullptr), S_OK);
}

// Gives each instantiation a readable suffix in place of the Guid.
std::string WriterName(const ::testing::TestParamInfo<Guid>& param) {
  return param.param == CLSID_Dump ? "Dump" : "FileWriter";
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterTest, ::testing::Values(CLSID_Dump, CLSID_FileWriter),
                         WriterName);

// Push's fourth argument sets the write position, so 'data' lands at byte 4 and the unpositioned
// '!' is appended at 8, leaving bytes 0 to 3 free. After Stop the stream interface still writes
// those four bytes, and Commit finishes the file as RIFFdata!.
TEST(FileWriterTest, PositionedBlocksAndLateWritesFinishTheFile) {
  test::TempDir dir;
  ClassRegistry registry;
  RegisterComponents(registry);
  auto graph = FilterGraph::Create(registry);
  auto source = std::make_shared<test::PushSource>(MakeStreamType(MEDIASUBTYPE_Avi));
  std::shared_ptr<BaseFilter> writer;
  graph->AddFilter(source, "Source");
  ASSERT_EQ(graph->AddFilterByClass(CLSID_FileWriter, "Writer", &writer), S_OK);
  const auto path = dir.path() / "out.avi";
  Query<IFileSinkFilter>(writer)->SetFileName(path.string(), nullptr);
  ASSERT_EQ(graph->ConnectDirect(source->pin(), writer->GetPin(0), nullptr), S_OK);
  // Taken before Run and used after Stop, the way a multiplexer finishes its header late.
  auto* stream = Query<IFileStream>(writer->GetPin(0));
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(graph->Run(), S_OK);
  int64_t at = 4;
  ASSERT_EQ(source->Push({'d', 'a', 't', 'a'}, nullptr, nullptr, &at), S_OK);
  ASSERT_EQ(source->Push({'!'}), S_OK);  // no position: appended
  ASSERT_EQ(graph->Stop(), S_OK);
  // The multiplexer finishes its header after the writer stopped.
  const uint8_t head[] = {'R', 'I', 'F', 'F'};
  ASSERT_EQ(stream->WriteAt(0, head, 4), S_OK);
  ASSERT_EQ(stream->Commit(), S_OK);
  auto bytes = ReadAll(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "RIFFdata!");
}

}  // namespace
}  // namespace brisk

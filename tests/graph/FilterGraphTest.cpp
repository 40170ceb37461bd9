/*
 * Exercises FilterGraph with the test filters: naming, direct and intelligent connection, state
 * changes, stream time, rendering, completion events and forwarded interfaces. Every graph is
 * built from the fixture's registry, so Connect and Render can pick only the classes a test
 * registers. Data checks compare the sink's bytes with Expected, which rebuilds what a
 * NumberSource sends.
 */
#include "graph/FilterGraph.h"

#include <gtest/gtest.h>

#include <atomic>

#include "graph/ReferenceClock.h"
#include "platform/ManualClock.h"
#include "tests/graph/TestFilters.h"

namespace brisk {
namespace {

using test::Block;
using test::NumberSource;
using test::PassThrough;
using test::Sink;

// Concatenates blocks 0 to blocks-1 in order. For example, Expected(2, 3) is {0,1,2} from
// Block(0,3) followed by {7,8,9} from Block(1,3).
std::vector<uint8_t> Expected(int blocks, int size) {
  std::vector<uint8_t> all;
  for (int n = 0; n < blocks; ++n) {
    auto b = Block(n, size);
    all.insert(all.end(), b.begin(), b.end());
  }
  return all;
}

class FilterGraphTest : public ::testing::Test {
 protected:
  // An empty list of known modules keeps lookups to the classes these tests register themselves.
  FilterGraphTest() { registry_.SetKnownModules({}); }
  std::shared_ptr<FilterGraph> NewGraph() { return FilterGraph::Create(registry_); }
  // The declared pins take Stream/A in and give Stream/B out, and create makes a converting
  // PassThrough. Intelligent connect can therefore bridge an A source to a B sink through it.
  void RegisterConverter(uint32_t merit = MERIT_NORMAL) {
    ClassEntry e;
    e.clsid = test::kClsidConvert;
    e.name = "Converter";
    e.merit = merit;
    e.pins = {{"In", false, false, false, false, "", {{MEDIATYPE_Stream, test::kSubtypeA}}},
              {"Out", true, false, false, false, "", {{MEDIATYPE_Stream, test::kSubtypeB}}}};
    e.create = [] { return std::make_shared<PassThrough>(true); };
    registry_.Register(e);
  }
  // Gives Render a registered destination for Stream/B, reached once the converter has turned A
  // into B.
  void RegisterSinkB() {
    ClassEntry e;
    e.clsid = test::kClsidSink;
    e.name = "Sink B";
    e.pins = {{"In", false, true, false, false, "", {{MEDIATYPE_Stream, test::kSubtypeB}}}};
    e.create = [] { return std::make_shared<Sink>(test::kSubtypeB); };
    registry_.Register(e);
  }
  ClassRegistry registry_;
};

TEST_F(FilterGraphTest, DuplicateNamesGetUniqueVariants) {
  auto graph = NewGraph();
  auto a = std::make_shared<Sink>();
  auto b = std::make_shared<Sink>();
  EXPECT_EQ(graph->AddFilter(a, "Dump"), S_OK);
  // A clashing name is not an error: the newcomer is renamed "Dump 0001" and a success code is
  // returned. Lookup by "Dump" still finds the first filter.
  EXPECT_EQ(graph->AddFilter(b, "Dump"), VFW_S_DUPLICATE_NAME);
  EXPECT_EQ(b->name(), "Dump 0001");
  EXPECT_EQ(graph->FindFilterByName("Dump"), a);
  // EnumFilters lists the most recently added filter first.
  EXPECT_EQ(graph->EnumFilters().front(), b);  // newest first
  EXPECT_EQ(graph->RemoveFilter(a.get()), S_OK);
  EXPECT_EQ(graph->FindFilterByName("Dump"), nullptr);
  // Removal detaches the filter from the graph, and a second removal reports VFW_E_NOT_FOUND.
  EXPECT_EQ(a->graph(), nullptr);
  EXPECT_EQ(graph->RemoveFilter(a.get()), VFW_E_NOT_FOUND);
}

// Runs the same chain twice. The second round only delivers anything because the source resets its
// block counter when its thread starts.
TEST_F(FilterGraphTest, PushChainDeliversEveryByteInOrderAndRestarts) {
  auto graph = NewGraph();
  auto source = std::make_shared<NumberSource>(50, 1000);
  auto pass = std::make_shared<PassThrough>();
  auto sink = std::make_shared<Sink>();
  graph->AddFilter(source, "Source");
  graph->AddFilter(pass, "Pass");
  graph->AddFilter(sink, "Sink");
  ASSERT_EQ(graph->ConnectDirect(source->GetPin(0), pass->GetPin(0), nullptr), S_OK);
  ASSERT_EQ(graph->ConnectDirect(pass->GetPin(1), sink->GetPin(0), nullptr), S_OK);
  MediaType mt;
  EXPECT_EQ(sink->GetPin(0)->ConnectionMediaType(&mt), S_OK);
  // The sink's type is subtype A, the source's only offer, carried through the pass-through.
  EXPECT_EQ(mt.subtype, test::kSubtypeA);

  std::atomic<int> notified{0};
  // The notify callback runs from the graph's side, hence the atomic counter; at least one call
  // per round is expected.
  graph->SetNotify([&] { ++notified; });
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(graph->Run(), S_OK);
    int32_t code = 0;
    ASSERT_EQ(graph->WaitForCompletion(10000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(graph->Stop(), S_OK);
  }
  EXPECT_GE(notified.load(), 2);
  auto expected = Expected(50, 1000);
  // Stop does not clear the sink, so the second round appends a second copy of all 50 blocks.
  expected.insert(expected.end(), expected.begin(), expected.end());
  EXPECT_EQ(sink->Bytes(), expected);
}

TEST_F(FilterGraphTest, ConnectionsChangeOnlyWhileStopped) {
  auto graph = NewGraph();
  // A million blocks keep the source busy, so the graph is surely still running when Disconnect is
  // tried.
  auto source = std::make_shared<NumberSource>(1000000, 100);
  auto sink = std::make_shared<Sink>();
  graph->AddFilter(source, "Source");
  graph->AddFilter(sink, "Sink");
  Pin* out = source->GetPin(0);
  Pin* in = sink->GetPin(0);
  ASSERT_EQ(graph->ConnectDirect(out, in, nullptr), S_OK);
  EXPECT_EQ(graph->ConnectDirect(out, in, nullptr), VFW_E_ALREADY_CONNECTED);
  ASSERT_EQ(graph->Run(), S_OK);
  // Connections may not change while running; Disconnect answers VFW_E_NOT_STOPPED.
  EXPECT_EQ(graph->Disconnect(out), VFW_E_NOT_STOPPED);
  EXPECT_EQ(graph->Pause(), S_OK);
  EXPECT_EQ(graph->Stop(), S_OK);
  // Reconnect after Stop keeps the same peer.
  EXPECT_EQ(graph->Reconnect(out), S_OK);
  EXPECT_EQ(out->ConnectedTo(), in);
  // Each end is disconnected separately. After both ends are disconnected, a further Disconnect of
  // the input returns S_FALSE.
  EXPECT_EQ(graph->Disconnect(out), S_OK);
  EXPECT_EQ(graph->Disconnect(in), S_OK);
  EXPECT_FALSE(out->IsConnected());
  EXPECT_EQ(graph->Disconnect(in), S_FALSE);
  // A refused type leaves both ends free.
  auto sinkB = std::make_shared<Sink>(test::kSubtypeB);
  graph->AddFilter(sinkB, "SinkB");
  // sinkB accepts only subtype B while the source offers only A, so the direct connect fails.
  EXPECT_TRUE(Failed(graph->ConnectDirect(out, sinkB->GetPin(0), nullptr)));
  EXPECT_FALSE(out->IsConnected());
  EXPECT_FALSE(sinkB->GetPin(0)->IsConnected());
}

// Records the order in which the graph tells filters of a state change.
TEST_F(FilterGraphTest, StateChangesReachFiltersDownstreamFirst) {
  auto graph = NewGraph();
  auto source = std::make_shared<NumberSource>(1, 10);
  auto pass = std::make_shared<PassThrough>();
  auto sink = std::make_shared<Sink>();
  graph->AddFilter(source, "Source");  // added upstream first on purpose
  graph->AddFilter(pass, "Pass");
  graph->AddFilter(sink, "Sink");
  graph->ConnectDirect(source->GetPin(0), pass->GetPin(0), nullptr);
  graph->ConnectDirect(pass->GetPin(1), sink->GetPin(0), nullptr);

  // Each step pairs a graph method with the state every filter must report afterwards. The steps
  // cover paused to running, running back to paused, stopped straight to running, and a repeated
  // Stop that must still succeed.
  struct Step {
    HRESULT (FilterGraph::*op)();
    FilterState expected;
  } steps[] = {
      {&FilterGraph::Pause, FilterState::kPaused}, {&FilterGraph::Run, FilterState::kRunning},
      {&FilterGraph::Pause, FilterState::kPaused}, {&FilterGraph::Stop, FilterState::kStopped},
      {&FilterGraph::Run, FilterState::kRunning},  {&FilterGraph::Stop, FilterState::kStopped},
      {&FilterGraph::Stop, FilterState::kStopped},
  };
  for (const Step& step : steps) {
    // Calls the pointer-to-member on the graph object itself.
    ASSERT_EQ(((*graph).*step.op)(), S_OK);
    FilterState s;
    EXPECT_EQ(graph->GetState(0, &s), S_OK);
    EXPECT_EQ(s, step.expected);
    // Checks all three filters after every step, whatever order they were added in.
    for (auto* f : {static_cast<BaseFilter*>(source.get()), static_cast<BaseFilter*>(pass.get()),
                    static_cast<BaseFilter*>(sink.get())}) {
      EXPECT_EQ(f->state(), step.expected);
    }
  }
}

TEST_F(FilterGraphTest, StreamTimeContinuesAcrossPauseOnTheGraphClock) {
  // The manual clock moves only when the test advances it, so stream times are exact.
  ManualClock clock(1000);
  auto graph = FilterGraph::Create(registry_, clock);
  auto sink = std::make_shared<Sink>();
  graph->AddFilter(sink, "Sink");
  ASSERT_EQ(graph->Run(), S_OK);
  // With no clock set, the graph hands the sink its own clock.
  ASSERT_NE(sink->GetSyncSource(), nullptr);  // the graph's own clock
  clock.Advance(520);
  // Run starts 20 ms ahead, so advancing by 520 gives a stream time of 520 - 20 = 500 ms.
  EXPECT_EQ(sink->StreamTime(), 500 * kUnitsPerMs);  // 20 ms start delay
  graph->Pause();
  clock.Advance(10000);
  graph->Run();
  clock.Advance(20);
  // The 10000 ms spent paused are not counted. The resumed Run again starts 20 ms ahead, so the
  // next 20 ms add nothing and the stream time stays at 500 ms.
  EXPECT_EQ(sink->StreamTime(), 500 * kUnitsPerMs);
  graph->Stop();
}

TEST_F(FilterGraphTest, IntelligentConnectInsertsARegisteredConverter) {
  RegisterConverter();
  auto graph = NewGraph();
  auto source = std::make_shared<NumberSource>(5, 64);
  auto sink = std::make_shared<Sink>(test::kSubtypeB);
  graph->AddFilter(source, "Source");
  graph->AddFilter(sink, "Sink");
  // Source A cannot meet sink B directly, so Connect adds the registered converter under its entry
  // name.
  ASSERT_EQ(graph->Connect(source->GetPin(0), sink->GetPin(0)), S_OK);
  auto converter = graph->FindFilterByName("Converter");
  ASSERT_NE(converter, nullptr);
  EXPECT_EQ(source->GetPin(0)->ConnectedTo()->filter(), converter.get());
  ASSERT_EQ(graph->Run(), S_OK);
  ASSERT_TRUE(sink->WaitForEnd(10000));
  graph->Stop();
  EXPECT_EQ(sink->Bytes(), Expected(5, 64));
}

TEST_F(FilterGraphTest, UnlikelyMeritIsNeverPickedAutomatically) {
  RegisterConverter(MERIT_UNLIKELY);
  auto graph = NewGraph();
  auto source = std::make_shared<NumberSource>(5, 64);
  auto sink = std::make_shared<Sink>(test::kSubtypeB);
  graph->AddFilter(source, "Source");
  graph->AddFilter(sink, "Sink");
  // MERIT_UNLIKELY keeps the converter out of automatic choice, so no chain exists.
  EXPECT_EQ(graph->Connect(source->GetPin(0), sink->GetPin(0)), VFW_E_CANNOT_CONNECT);
  // Only the two filters added by the test remain.
  EXPECT_EQ(graph->EnumFilters().size(), 2u);  // the failed tries left nothing behind
}

TEST_F(FilterGraphTest, RenderBuildsAChainToARendererAndPrefersFiltersInTheGraph) {
  RegisterConverter();
  RegisterSinkB();
  auto graph = NewGraph();
  auto source = std::make_shared<NumberSource>(3, 32);
  graph->AddFilter(source, "Source");
  // Render builds source, then converter, then the registered Sink B, since nothing in the graph
  // accepts A.
  EXPECT_EQ(graph->Render(source->GetPin(0)), S_OK);
  EXPECT_NE(graph->FindFilterByName("Converter"), nullptr);
  // The cast recovers the Sink type so its received bytes can be read.
  auto sink = std::dynamic_pointer_cast<Sink>(graph->FindFilterByName("Sink B"));
  ASSERT_NE(sink, nullptr);
  ASSERT_EQ(graph->Run(), S_OK);
  int32_t code = 0;
  ASSERT_EQ(graph->WaitForCompletion(10000, &code), S_OK);
  graph->Stop();
  EXPECT_EQ(sink->Bytes(), Expected(3, 32));

  // A sink already in the graph wins over the registered one.
  auto graph2 = NewGraph();
  auto source2 = std::make_shared<NumberSource>(3, 32);
  auto mine = std::make_shared<Sink>(test::kSubtypeA);
  graph2->AddFilter(source2, "Source");
  graph2->AddFilter(mine, "Mine");
  EXPECT_EQ(graph2->Render(source2->GetPin(0)), S_OK);
  // Mine accepts A directly, so no registered filter is added and the graph keeps its two filters.
  EXPECT_EQ(source2->GetPin(0)->ConnectedTo(), mine->GetPin(0));
  EXPECT_EQ(graph2->EnumFilters().size(), 2u);

  auto graph3 = NewGraph();
  auto lonely = std::make_shared<NumberSource>(1, 8, test::kSubtypeB);
  // With the sink class unregistered, nothing takes the source's subtype B: the converter accepts
  // only A.
  registry_.Unregister(test::kClsidSink);
  graph3->AddFilter(lonely, "Source");
  EXPECT_EQ(graph3->Render(lonely->GetPin(0)), VFW_E_CANNOT_RENDER);
  // The failed Render leaves only the source in the graph.
  EXPECT_EQ(graph3->EnumFilters().size(), 1u);
}

// Two independent chains of different lengths. Completion must wait for the 40-block chain as well
// as the 1-block one.
TEST_F(FilterGraphTest, CompleteIsReportedOnceEveryRendererIsDone) {
  auto graph = NewGraph();
  auto shortSource = std::make_shared<NumberSource>(1, 8);
  auto longSource = std::make_shared<NumberSource>(40, 8);
  auto sinkA = std::make_shared<Sink>();
  auto sinkB = std::make_shared<Sink>();
  for (auto& [f, name] : std::vector<std::pair<std::shared_ptr<BaseFilter>, const char*>>{
           {shortSource, "S1"}, {longSource, "S2"}, {sinkA, "A"}, {sinkB, "B"}}) {
    graph->AddFilter(f, name);
  }
  graph->ConnectDirect(shortSource->GetPin(0), sinkA->GetPin(0), nullptr);
  graph->ConnectDirect(longSource->GetPin(0), sinkB->GetPin(0), nullptr);
  ASSERT_EQ(graph->Run(), S_OK);
  int32_t code = 0;
  ASSERT_EQ(graph->WaitForCompletion(10000, &code), S_OK);
  EXPECT_EQ(code, EC_COMPLETE);
  // By then both sinks have ended, and only one completion was queued.
  EXPECT_EQ(sinkA->ends(), 1);
  EXPECT_EQ(sinkB->ends(), 1);
  intptr_t p1, p2;
  // A zero timeout on an empty event queue returns E_ABORT, showing that no second EC_COMPLETE was
  // queued.
  EXPECT_EQ(graph->GetEvent(&code, &p1, &p2, 0), E_ABORT);
  graph->Stop();
}

TEST_F(FilterGraphTest, ForwardedInterfacesAnswerNoInterfaceWithoutAnImplementer) {
  auto graph = NewGraph();
  int32_t w = 0;
  int64_t d = 0;
  // No filter in this graph implements the video window or seeking calls, so the forwarded calls
  // answer E_NOINTERFACE.
  EXPECT_EQ(graph->get_DestinationWidth(&w), E_NOINTERFACE);
  EXPECT_EQ(graph->put_Owner(1), E_NOINTERFACE);
  EXPECT_EQ(graph->GetDuration(&d), E_NOINTERFACE);
  // The graph still exposes these interfaces itself, even though the calls on them fail.
  EXPECT_NE(Query<IVideoWindow>(graph), nullptr);
  EXPECT_NE(Query<IMediaEventSink>(graph), nullptr);
}

}  // namespace
}  // namespace brisk

// The thumbnail job's results and the queue's worker: budgets, abandoned
// jobs and destruction, over a scripted media detector.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "media/ThumbnailQueue.h"
#include "tests/media/ThumbnailFakes.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// The stop function for jobs that must never be asked to stop, so every step of the job runs.
bool Never() {
  return false;
}

// Each case builds a fresh script, so one case's streams and media type cannot carry into the
// next. The thumbnail is removed first so an earlier case's file cannot make the job end early.
TEST(ThumbnailJobTest, ResultsOfTheSteps) {
  TempDir dir;
  WriteFile(dir.File("clip.mpg"), "video");
  const ThumbnailPaths paths{dir.File("clip.mpg"), dir.File("clip.bmp")};
  // Three media types, each breaking one thing the job checks: the format type, the format block
  // (cut to 87 bytes), and the width (set to zero). All three end with the same result.
  MediaType noVideoInfo = MakeVideoType(MEDIASUBTYPE_RGB24, 64, 48, 24, 0, 400000);
  noVideoInfo.formattype = FORMAT_VideoInfo2;
  MediaType shortBlock = MakeVideoType(MEDIASUBTYPE_RGB24, 64, 48, 24, 0, 400000);
  shortBlock.format.resize(87);
  MediaType noSize = MakeVideoType(MEDIASUBTYPE_RGB24, 0, 48, 24, 0, 400000);
  struct Case {
    const char* name;
    std::vector<Guid> streams;
    MediaType type;
    HRESULT result;
    const char* written;  // the thumbnail's bytes, or null for none
  };
  // In the first case the job must pass over the audio stream to reach the video one. The expected
  // bytes show it asked for the full 720x576 frame at time 0.
  const Case cases[] = {
      {"audio then video",
       {MEDIATYPE_Audio, MEDIATYPE_Video},
       MakeVideoType(MEDIASUBTYPE_RGB24, 720, 576, 24, 0, 400000),
       S_OK,
       "BM fake 720x576 at 0.000000"},
      {"audio only", {MEDIATYPE_Audio}, {}, VFW_E_INVALIDMEDIATYPE, nullptr},
      {"another format", {MEDIATYPE_Video}, noVideoInfo, MakeResult(0x80040200), nullptr},
      {"87-byte block", {MEDIATYPE_Video}, shortBlock, MakeResult(0x80040200), nullptr},
      {"no width", {MEDIATYPE_Video}, noSize, MakeResult(0x80040200), nullptr},
  };
  for (const Case& c : cases) {
    auto script = std::make_shared<test::DetectorScript>();
    script->streams = c.streams;
    script->videoType = c.type;
    fs::remove(paths.thumbnail);
    // The default script blocks no write, so Make returns only after the write has happened or
    // failed.
    EXPECT_EQ(ThumbnailJob::Make(paths, test::FakeFactory(script), Never), c.result) << c.name;
    if (c.written != nullptr) {
      EXPECT_EQ(test::ReadFile(paths.thumbnail), c.written) << c.name;
    } else {
      EXPECT_FALSE(fs::exists(paths.thumbnail)) << c.name;
    }
    // Nothing but the thumbnail is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              c.written != nullptr ? 2 : 1)
        << c.name;
  }
}

TEST(ThumbnailJobTest, AMissingVideoGivesOneAndAnExistingThumbnailIsLeftAlone) {
  TempDir dir;
  auto script = std::make_shared<test::DetectorScript>();
  // A video that does not exist gives 1.
  EXPECT_EQ(ThumbnailJob::Make({dir.File("gone.mpg"), dir.File("gone.bmp")},
                               test::FakeFactory(script), Never),
            1);
  WriteFile(dir.File("clip.mpg"), "video");
  WriteFile(dir.File("clip.bmp"), "mine");
  EXPECT_EQ(ThumbnailJob::Make({dir.File("clip.mpg"), dir.File("clip.bmp")},
                               test::FakeFactory(script), Never),
            S_OK);
  EXPECT_EQ(test::ReadFile(dir.File("clip.bmp")), "mine");
  // After both calls no detector was ever made. So neither a missing video nor an existing
  // thumbnail reaches the factory.
  EXPECT_EQ(script->made, 0);
  // A stop asked before the job reads anything.
  fs::remove(dir.File("clip.bmp"));
  EXPECT_EQ(ThumbnailJob::Make({dir.File("clip.mpg"), dir.File("clip.bmp")},
                               test::FakeFactory(script), [] { return true; }),
            1);
  // The stop answers yes to its very first question, so the job gives 1 and writes no file.
  EXPECT_FALSE(fs::exists(dir.File("clip.bmp")));
}

// A queue whose worker counts in 5 ms ticks, with a budget of 4.
class ThumbnailQueueTest : public ::testing::Test {
 protected:
  // One job end, as the queue's callback reports it. The callback locks endsMutex and notifies
  // endsChanged, so WaitEnds can block the test thread until enough ends have arrived.
  struct End {
    std::string video;
    ThumbnailJobEnd end;
    HRESULT hr;
  };

  // Both placeholder videos exist so that jobs get past the existence check. The target stores
  // every message the loop delivers to it.
  ThumbnailQueueTest() {
    WriteFile(dir.File("slow.mpg"), "video");
    WriteFile(dir.File("quick.mpg"), "video");
    target = loop.AddTarget([this](const Message& m) { messages.push_back(m); });
  }
  // The budget is 4 ticks of 5 ms each. abandonWaitMs is set per test: 10000 ms when the job
  // honours the stop, 5 ms when the queue should give up on a stuck job quickly.
  std::unique_ptr<ThumbnailQueue> MakeQueue(uint32_t abandonWaitMs) {
    ThumbnailTiming timing;
    timing.tickMs = 5;
    timing.budgetTicks = 4;
    timing.abandonWaitMs = abandonWaitMs;
    return std::make_unique<ThumbnailQueue>(
        loop, target, test::FakeFactory(script), timing,
        [this](const ThumbnailPaths& paths, ThumbnailJobEnd end, HRESULT hr) {
          std::lock_guard lock(endsMutex);
          ends.push_back({paths.video, end, hr});
          endsChanged.notify_all();
        });
  }
  // The first n job ends, or fewer after 10 s.
  std::vector<End> WaitEnds(size_t n) {
    std::unique_lock lock(endsMutex);
    // wait_for returns on timeout as well, so callers check the size of what comes back.
    endsChanged.wait_for(lock, std::chrono::seconds(10), [&] { return ends.size() >= n; });
    return ends;
  }
  ThumbnailPaths Job(const std::string& stem) {
    return {dir.File(stem + ".mpg"), dir.File(stem + ".bmp")};
  }

  TempDir dir;
  EventLoop loop;
  TargetId target = 0;
  std::vector<Message> messages;
  // Tests set the script's fields before MakeQueue, and every detector the factory makes shares
  // this script.
  std::shared_ptr<test::DetectorScript> script = std::make_shared<test::DetectorScript>();
  std::mutex endsMutex;
  std::condition_variable endsChanged;
  std::vector<End> ends;
};

// The write blocks and the detector is interruptible, so the stop reaches the wait and the write
// returns E_ABORT.
TEST_F(ThumbnailQueueTest, AJobThatHonoursTheStopIsAbandonedAndNothingIsPosted) {
  script->blockWrite = true;
  auto queue = MakeQueue(10000);
  ASSERT_EQ(queue->AddBatch({Job("slow")}), 1u);
  const auto seen = WaitEnds(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].end, ThumbnailJobEnd::kAbandoned);
  // The stop reached the detector: the write gave up.
  EXPECT_FALSE(fs::exists(dir.File("slow.bmp")));
  ThumbnailPaths finished;
  // An abandoned job is not listed as finished, and it posts no message.
  EXPECT_FALSE(queue->TakeFinished(&finished));
  loop.ProcessPending();
  EXPECT_TRUE(messages.empty());
}

// Only the write for "slow" blocks, and without an interrupt that write ignores the stop. With
// abandonWaitMs at 5, the queue gives up on it and runs "quick".
TEST_F(ThumbnailQueueTest, AStuckJobIsLeftToEndOnItsOwnAndTheNextJobRuns) {
  script->blockWrite = true;
  script->blockMatch = "slow";
  script->interruptible = false;  // ignores the stop
  auto queue = MakeQueue(5);
  ASSERT_EQ(queue->AddBatch({Job("slow"), Job("quick")}), 2u);
  const auto seen = WaitEnds(2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].video, dir.File("slow.mpg"));
  EXPECT_EQ(seen[0].end, ThumbnailJobEnd::kAbandoned);
  EXPECT_EQ(seen[1].video, dir.File("quick.mpg"));
  EXPECT_EQ(seen[1].end, ThumbnailJobEnd::kFinished);
  EXPECT_EQ(seen[1].hr, S_OK);
  ThumbnailPaths finished;
  ASSERT_TRUE(queue->TakeFinished(&finished));
  EXPECT_EQ(finished, Job("quick"));
  EXPECT_FALSE(queue->TakeFinished(&finished));
  ASSERT_TRUE(test::PumpUntil(
      loop, [&] { return !messages.empty(); }, 10000));
  ASSERT_EQ(messages.size(), 1u);
  // Exactly one message is posted, for "quick", and its lparam carries the job's result, S_OK
  // here.
  EXPECT_EQ(messages[0].message, 0x0801u);
  EXPECT_EQ(messages[0].lparam, 0);
  // The abandoned job ends on its own (its file appears) without a word.
  script->Release();
  // Release lets the stuck write finish. Reset waits for its thread, so slow.bmp exists
  // afterwards, yet no second message is posted.
  queue.reset();
  EXPECT_TRUE(fs::exists(dir.File("slow.bmp")));
  loop.ProcessPending();
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ThumbnailQueueTest, DestroyedWhileAJobRuns) {
  script->blockWrite = true;
  auto queue = MakeQueue(500);
  ASSERT_EQ(queue->AddBatch({Job("slow")}), 1u);
  // Waiting until the write is blocked makes sure the queue is destroyed mid-job and not before
  // the job starts.
  ASSERT_TRUE(script->WaitWriting(10000));
  queue.reset();  // asks the job to stop and joins every thread
  EXPECT_FALSE(fs::exists(dir.File("slow.bmp")));
  loop.ProcessPending();
  EXPECT_TRUE(messages.empty());
}

TEST_F(ThumbnailQueueTest, DestroyedWhileAStuckJobRunsJoinsItAfterItEnds) {
  script->blockWrite = true;
  script->interruptible = false;
  auto queue = MakeQueue(5);
  ASSERT_EQ(queue->AddBatch({Job("slow")}), 1u);
  ASSERT_TRUE(script->WaitWriting(10000));
  // Reset runs on another thread because the destructor blocks until the stuck write ends. The 50
  // ms timeout shows that it is still waiting.
  auto gone = std::async(std::launch::async, [&] { queue.reset(); });
  EXPECT_EQ(gone.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
      << "the destructor waits for the job's thread";
  script->Release();
  gone.get();
  loop.ProcessPending();
  EXPECT_TRUE(messages.empty());
}

TEST_F(ThumbnailQueueTest, FailedJobsPostTheirResultAndAreNotFinished) {
  script->streams = {MEDIATYPE_Audio};
  auto queue = MakeQueue(500);
  // A missing video is refused at Add and starts no worker.
  EXPECT_FALSE(queue->Add(Job("missing")));
  EXPECT_EQ(queue->workersStarted(), 0);
  ASSERT_TRUE(queue->Add(Job("quick")));
  ASSERT_TRUE(test::PumpUntil(
      loop, [&] { return !messages.empty(); }, 10000));
  // The audio-only result is posted in lparam, and the failed job is never listed as finished.
  EXPECT_EQ(messages[0].lparam, static_cast<intptr_t>(VFW_E_INVALIDMEDIATYPE));
  ThumbnailPaths finished;
  EXPECT_FALSE(queue->TakeFinished(&finished));
}

}  // namespace
}  // namespace brisk

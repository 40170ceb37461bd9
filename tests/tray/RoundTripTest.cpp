// The two programs handing over to each other, as a person would see it:
// with only MervoTray running and an entry due in a few seconds, MervoTray
// ends and starts MervoBox, which records the entry; when MervoBox is
// closed, MervoTray runs again. Offscreen, on the virtual box, with the
// power-off only logged.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/InstanceClient.h"
#include "platform/TextFile.h"
#include "schedule/MRecObjTable.h"
#include "tests/platform/TempDir.h"

extern char** environ;

namespace brisk {
namespace {

using namespace std::chrono_literals;

std::string Bin(const char* name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

bool Answers(const std::string& title) {
  return SendInstanceRequest(title, {{"cmd", "ping"}}, nullptr, 500);
}

// Waits (bounded) until condition holds.
template <class F>
bool WaitFor(F condition, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(RoundTripTest, TrayHandsADueEntryToMervoBoxAndComesBackAfterIt) {
  if (Answers("Brisk") || Answers("Brisk Tray")) {
    GTEST_SKIP() << "a MervoBox or MervoTray of this user is running";
  }
  test::TempDir dir;
  std::ofstream(dir.File("VirtualBrisk.ini")) << "[Box]\r\nPluggedIn=1\r\nTuner=1\r\n";
  MRecObj entry;
  entry.name = "Round trip";
  entry.startTime = std::time(nullptr) + 5;
  entry.length = 6;
  entry.sourceIndex = 1;
  entry.formatName = "VCD";
  MRecObjTable table;
  table.Add(entry);
  ASSERT_TRUE(table.Save(dir.File(MRecObjTable::kFileName)));

  setenv("BRISK_HOME", dir.path().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("BRISK_POWEROFF", "dry-run", 1);
  std::string tray = Bin("MervoTray");
  char* argv[] = {tray.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, tray.c_str(), nullptr, nullptr, argv, environ), 0);
  ASSERT_TRUE(WaitFor([] { return Answers("Brisk Tray"); }, 20s));
  // Waiting, the tray holds the box's remote but not its encoder: FFmpeg,
  // most of what it would otherwise keep in memory, is never loaded.
  std::string mapped;
  ASSERT_TRUE(ReadWholeFile("/proc/" + std::to_string(pid) + "/maps", &mapped));
  EXPECT_FALSE(mapped.empty());
  EXPECT_EQ(mapped.find("libavcodec"), std::string::npos);

  // The tray ends at the entry's start and MervoBox records it.
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s));
  nlohmann::json reply;
  ASSERT_TRUE(WaitFor(
      [&] {
        return SendInstanceRequest("Brisk", {{"cmd", "state"}}, &reply, 2000) &&
               reply["state"]["RecordState"] == 2;
      },
      30s))
      << reply.dump();
  const std::string file = reply["state"]["recordFile"];
  EXPECT_EQ(std::filesystem::path(file).parent_path(), std::filesystem::path(dir.File("video")));
  // It stops on time and the file holds the recording.
  ASSERT_TRUE(WaitFor(
      [&] {
        return SendInstanceRequest("Brisk", {{"cmd", "state"}}, &reply, 2000) &&
               reply["state"]["RecordState"] == 0;
      },
      30s));
  EXPECT_GT(std::filesystem::file_size(file), 100u * 1024);

  // Closing MervoBox brings the tray back.
  ASSERT_TRUE(SendInstanceRequest("Brisk", {{"cmd", "close"}}, nullptr, 5000));
  EXPECT_TRUE(WaitFor([] { return Answers("Brisk Tray"); }, 30s));
  SendInstanceRequest("Brisk Tray", {{"cmd", "close"}}, nullptr, 5000);
  WaitFor([] { return !Answers("Brisk Tray") && !Answers("Brisk"); }, 20s);
}

}  // namespace
}  // namespace brisk

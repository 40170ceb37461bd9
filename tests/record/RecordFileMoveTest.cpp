/*
 * Checks MoveRecordFile in a temporary directory. It must replace an existing target. On failure
 * it must leave the source intact and name the target path in the problem text. Across file
 * systems it moves by copying and then removing the source.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "record/RecordFileMove.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

TEST(RecordFileMoveTest, ReplacesAnExistingFile) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.mpg"), "new");
  test::WriteFile(dir.File("b.mpg"), "old");
  std::string problem;
  ASSERT_TRUE(MoveRecordFile(dir.File("a.mpg"), dir.File("b.mpg"), &problem)) << problem;
  EXPECT_EQ(test::ReadFile(dir.File("b.mpg")), "new");
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.mpg")));
}

TEST(RecordFileMoveTest, AFailedMoveKeepsTheRecording) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.mpg"), "keep me");
  std::string problem;
  // The target's folder does not exist, so the move must fail rather than create it.
  EXPECT_FALSE(MoveRecordFile(dir.File("a.mpg"), dir.File("missing/b.mpg"), &problem));
  EXPECT_NE(problem.find("missing/b.mpg"), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir.File("a.mpg")), "keep me");
}

// Across file systems the file is copied, then the original removed; the
// shared-memory folder is another file system where it exists.
TEST(RecordFileMoveTest, MovesAcrossFileSystemsByCopy) {
  test::TempDir dir;
  struct stat tmp {};
  struct stat shm {};
  // Skips unless /dev/shm exists, is writable and sits on a different device from the temporary
  // directory.
  if (::stat(dir.path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 ||
      tmp.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system";
  }
  // The process id keeps concurrent runs from sharing one file in the shared folder.
  const std::string target = "/dev/shm/brisk-move-" + std::to_string(::getpid()) + ".mpg";
  const std::string bytes(300000, 'x');
  test::WriteFile(dir.File("a.mpg"), bytes);
  // The target already holds other content, so the copy must replace it whole.
  test::WriteFile(target, "old");
  std::string problem;
  ASSERT_TRUE(MoveRecordFile(dir.File("a.mpg"), target, &problem)) << problem;
  EXPECT_EQ(test::ReadFile(target), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir.File("a.mpg")));
  std::filesystem::remove(target);
}

}  // namespace
}  // namespace brisk

/*
 * Checks how DiskIndexForPath maps a path to the disk whose mount root is the longest one holding
 * it. Checks MountDiskSource, which reads a mountinfo-format file, plus a folder of label
 * symlinks, and measures sizes with statvfs. Checks FakeDiskSource, which answers with the sizes a
 * test sets. DiskIndexForPath returns -1 when no disk holds the path.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/DiskSource.h"
#include "platform/FakeDiskSource.h"
#include "platform/MountDiskSource.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

// Each DiskInfo gets only its root, so the rest of its fields keep their defaults.
std::vector<DiskInfo> Disks(std::initializer_list<const char*> roots) {
  std::vector<DiskInfo> disks;
  for (const char* root : roots) {
    DiskInfo disk;
    disk.root = root;
    disks.push_back(disk);
  }
  return disks;
}

struct PathCase {
  const char* path;
  int expected;
};

class DiskForPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(DiskForPathTest, LongestMountPointThatHoldsThePath) {
  const auto disks = Disks({"/", "/media/video", "/media/video/old", "/media/v", "/data/"});
  EXPECT_EQ(DiskIndexForPath(disks, GetParam().path), GetParam().expected);
}

// Trace: "/media/video/old/a.mpg" lies under "/", "/media/video" and "/media/video/old", and the
// longest of these is index 2. "/media/videos/x" starts with "/media/video" but the next character
// is not '/', so only "/" holds it. "/data" matches the root "/data/" despite its trailing slash.
// The ".." path is resolved to "/media/video/new" first.
INSTANTIATE_TEST_SUITE_P(Cases, DiskForPathTest,
                         testing::Values(PathCase{"/home/u/video", 0},
                                         PathCase{"/media/video/rec/", 1},
                                         PathCase{"/media/video", 1},
                                         PathCase{"/media/videos/x", 0},  // not a folder boundary
                                         PathCase{"/media/video/old/a.mpg", 2},
                                         PathCase{"/media/v/a", 3}, PathCase{"/data", 4},
                                         PathCase{"/media/video/old/../new", 1},
                                         PathCase{"relative/path", -1}));

TEST(DiskSourceTest, NoDiskHoldsAPathOutsideAllMounts) {
  EXPECT_EQ(DiskIndexForPath(Disks({"/media/a"}), "/home"), -1);
  EXPECT_EQ(DiskIndexForPath({}, "/home"), -1);
}

// The real source over a mount table fixture whose mount points are folders
// of a temporary folder, so statvfs has something to measure.
TEST(MountDiskSourceTest, ListsDisksWithLabelsTypesAndSizes) {
  test::TempDir dir;
  const std::string labelled = dir.File("with space");
  const std::string plain = dir.File("plain");
  std::filesystem::create_directories(labelled);
  std::filesystem::create_directories(plain);
  test::WriteFile(dir.File("hosts"), "a file mounted over a file\n");
  std::filesystem::create_directories(dir.File("labels"));
  // The link name writes its space as \x20 and points at the first mount's device, so that disk's
  // volumeName reads "My Videos".
  std::filesystem::create_symlink("/dev/brisk-fake-a1", dir.File("labels") + "/My\\x20Videos");

  // Spaces are written as \040, the octal escape mountinfo uses, so the parser must undo it to get
  // back the real folder name.
  auto escaped = [](std::string path) {
    std::string out;
    for (char c : path) {
      out += c == ' ' ? std::string("\\040") : std::string(1, c);
    }
    return out;
  };
  // The table holds four mounts, but ListDisks keeps only the two folder mounts. The overlay root
  // and the file mounted over a file are not listed.
  test::WriteFile(dir.File("mountinfo"),
                  "1 0 0:50 / / rw - overlay overlay rw\n"
                  "2 1 8:1 / " +
                      escaped(labelled) +
                      " rw - ext4 /dev/brisk-fake-a1 rw\n"
                      "3 1 8:2 / " +
                      plain +
                      " rw - xfs /dev/brisk-fake-a2 rw\n"
                      "4 1 8:3 /etc/hosts " +
                      dir.File("hosts") + " rw - ext4 /dev/brisk-fake-a3 rw\n");

  MountDiskSource source(dir.File("mountinfo"), dir.File("labels"));
  const auto disks = source.ListDisks();
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0].root, labelled);
  EXPECT_EQ(disks[0].volumeName, "My Videos");
  EXPECT_EQ(disks[0].fileSystem, "ext4");
  EXPECT_EQ(disks[1].root, plain);
  // With no label link for its device, volumeName falls back to the device path.
  EXPECT_EQ(disks[1].volumeName, "/dev/brisk-fake-a2");
  EXPECT_EQ(disks[1].fileSystem, "xfs");
  for (const DiskInfo& disk : disks) {
    // A total above 1 MB shows statvfs really measured the temporary folder's file system.
    EXPECT_GT(disk.totalMB, 1u);
    EXPECT_LE(disk.freeMB, disk.totalMB);
  }
}

TEST(MountDiskSourceTest, MissingTableOrMountPointGivesNothing) {
  MountDiskSource source("/nonexistent/mountinfo", "/nonexistent");
  EXPECT_TRUE(source.ListDisks().empty());
  DiskInfo gone;
  gone.root = "/nonexistent/mount/point";
  EXPECT_FALSE(source.QuerySpace(gone));
  EXPECT_EQ(gone.totalMB, 1u);  // unchanged
}

TEST(FakeDiskSourceTest, AnswersTheSizesTheTestSets) {
  FakeDiskSource fake;
  fake.disks = Disks({"/", "/media/video"});
  fake.disks[1].totalMB = 20000;
  fake.disks[1].freeMB = 5000;
  DiskInfo disk;
  disk.root = "/media/video";
  ASSERT_TRUE(fake.QuerySpace(disk));
  // 5000 MB free of 20000 MB gives 25 percent.
  EXPECT_EQ(disk.FreePercent(), 25);
}

}  // namespace
}  // namespace brisk

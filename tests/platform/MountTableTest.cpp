#include "platform/MountTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brisk {
namespace {

// A container's mount table with the cases the disk list must sort out.
constexpr const char* kMountInfo =
    "23 1 0:50 / / rw,relatime master:1 - overlay overlay rw,lowerdir=/l,upperdir=/u\n"
    "24 23 0:22 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "25 23 0:23 / /sys rw shared:2 - sysfs sysfs rw\n"
    "26 23 0:5 / /dev rw,nosuid - devtmpfs udev rw,size=100k\n"
    "27 23 0:25 / /run rw - tmpfs tmpfs rw\n"
    "30 23 8:2 / /home rw,relatime shared:5 master:3 - ext4 /dev/sda2 rw\n"
    "31 23 8:2 /u/video /mnt/video rw - ext4 /dev/sda2 rw\n"
    "32 23 8:3 /sub /mnt/early rw - xfs /dev/sda3 rw\n"
    "33 23 8:3 / /data rw - xfs /dev/sda3 rw\n"
    "34 23 8:17 / /media/u/My\\040Disk rw - vfat /dev/sdb1 rw\n"
    "35 23 0:40 / /net rw - nfs4 server:/export rw\n"
    "36 23 7:0 / /snap/core rw - squashfs /dev/loop0 ro\n"
    "37 23 8:33 / /mnt/usb rw - exfat /dev/sdc1 rw\n"
    "38 37 8:49 / /mnt/usb rw - ntfs3 /dev/sdd1 rw\n"
    "39 23 8:65 / /mnt/fuse rw - fuseblk /dev/sde1 rw\n"
    "this line is not a mount\n"
    "40 23 8:2 / /broken rw\n";

TEST(MountTableTest, ParsesFieldsAroundTheOptionalOnes) {
  const auto mounts = ParseMountInfo(kMountInfo);
  ASSERT_EQ(mounts.size(), 15u);  // the two malformed lines are left out
  const MountEntry& home = mounts[5];
  EXPECT_EQ(home.deviceNumber, "8:2");
  EXPECT_EQ(home.root, "/");
  EXPECT_EQ(home.mountPoint, "/home");
  EXPECT_EQ(home.fsType, "ext4");
  EXPECT_EQ(home.source, "/dev/sda2");
  EXPECT_EQ(mounts[9].mountPoint, "/media/u/My Disk");
}

TEST(MountTableTest, LocalDisksOncePerFileSystem) {
  std::vector<std::string> points;
  for (const MountEntry& m : LocalDiskMounts(ParseMountInfo(kMountInfo))) {
    points.push_back(m.mountPoint);
  }
  // Pseudo and network file systems, the overlay, the package image, the
  // bind mount of a folder and the hidden mount are left out; the file system
  // first seen through a bind mount is listed by its own mount.
  EXPECT_EQ(points, (std::vector<std::string>{"/home", "/data", "/media/u/My Disk", "/mnt/usb",
                                              "/mnt/fuse"}));
}

TEST(MountTableTest, TheMountOnTopOfAPointIsTheOneSeen) {
  for (const MountEntry& m : LocalDiskMounts(ParseMountInfo(kMountInfo))) {
    if (m.mountPoint == "/mnt/usb") {
      EXPECT_EQ(m.source, "/dev/sdd1");
    }
  }
}

struct EscapeCase {
  const char* field;
  const char* decoded;
};

class MountEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(MountEscapeTest, DecodesOctalEscapes) {
  EXPECT_EQ(DecodeMountField(GetParam().field), GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MountEscapeTest,
    testing::Values(EscapeCase{"/a\\040b", "/a b"}, EscapeCase{"/tab\\011x", "/tab\tx"},
                    EscapeCase{"/back\\134slash", "/back\\slash"}, EscapeCase{"/nl\\012", "/nl\n"},
                    EscapeCase{"/cut\\04", "/cut\\04"}, EscapeCase{"/not\\9xx", "/not\\9xx"},
                    EscapeCase{"/plain", "/plain"}));

}  // namespace
}  // namespace brisk

/*
 * Checks DeviceEnumerator through one listener's life. An empty category enumerates as S_FALSE.
 * Two devices with the same friendly name in one category get distinct ids, and each binds to its
 * own filter. A device in another category stays out of the list. The listener records each
 * arrival and removal as a "+name" or "-name" string. A removal made after RemoveListener is not
 * recorded.
 */
#include "graph/DeviceEnumerator.h"

#include <gtest/gtest.h>

#include "graph/MediaGuids.h"
#include "tests/graph/TestFilters.h"

namespace brisk {
namespace {

TEST(DeviceEnumeratorTest, TwoIdenticalDevicesComeAndGo) {
  DeviceEnumerator devices;
  std::vector<std::string> heard;
  uint64_t token =
      devices.AddListener([&](DeviceEnumerator::Change change, const DeviceMoniker& m) {
        heard.push_back((change == DeviceEnumerator::Change::kArrival ? "+" : "-") +
                        m.properties.at("FriendlyName"));
      });
  std::vector<DeviceMoniker> found;
  // Nothing has been added yet, so enumeration answers S_FALSE rather than failing.
  EXPECT_EQ(devices.Enumerate(CLSID_VideoInputDeviceCategory, &found), S_FALSE);

  auto make = [] { return std::make_shared<test::Sink>(); };
  uint64_t first = devices.Add(CLSID_VideoInputDeviceCategory, "Halvard Brisk", make);
  uint64_t second = devices.Add(CLSID_VideoInputDeviceCategory, "Halvard Brisk", make);
  // The crossbar is heard by the listener but never appears in the video-input list.
  devices.Add(AM_KSCATEGORY_CROSSBAR, "Halvard Brisk Crossbar", make);
  ASSERT_EQ(devices.Enumerate(CLSID_VideoInputDeviceCategory, &found), S_OK);
  ASSERT_EQ(found.size(), 2u);
  // Enumerate returns the devices in the order they were added.
  EXPECT_EQ(found[0].id, first);
  EXPECT_EQ(found[1].id, second);
  std::string name;
  EXPECT_TRUE(found[1].Read("FriendlyName", &name));
  EXPECT_EQ(name, "Halvard Brisk");
  // DevicePath was never set for this device, so Read returns false.
  EXPECT_FALSE(found[1].Read("DevicePath", &name));
  std::shared_ptr<BaseFilter> a, b;
  EXPECT_EQ(found[0].BindToObject(&a), S_OK);
  EXPECT_EQ(found[1].BindToObject(&b), S_OK);
  // Each moniker binds to its own instance, even though the two devices share a name and a
  // factory.
  EXPECT_NE(a, b);

  EXPECT_TRUE(devices.Remove(first));
  // An id can be removed only once; a second removal returns false.
  EXPECT_FALSE(devices.Remove(first));
  devices.Enumerate(CLSID_VideoInputDeviceCategory, &found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, second);
  // Removing the listener first means the removal of the second device is not heard, so the list
  // ends with a single "-".
  devices.RemoveListener(token);
  devices.Remove(second);
  EXPECT_EQ(heard, (std::vector<std::string>{"+Halvard Brisk", "+Halvard Brisk",
                                             "+Halvard Brisk Crossbar", "-Halvard Brisk"}));
}

}  // namespace
}  // namespace brisk

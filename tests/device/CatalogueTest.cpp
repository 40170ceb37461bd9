/*
 * Covers how capture devices are found by name, the filter catalogue tables, the filter class
 * registry, creating catalogue devices into a capture graph, and record file naming. Devices
 * registers sink filters in the process-wide DeviceEnumerator and removes them when it goes out of
 * scope, so one test's devices never leak into the next. Name matching, index and exclusion
 * searches run against those registered devices. Catalogue rows are turned into graph filters
 * through their alternatives, and file names are built from a folder, a format name, a kind and a
 * time.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "device/CaptureGraph.h"
#include "device/CrossbarFilter.h"
#include "device/DeviceSearch.h"
#include "device/FilterCatalogue.h"
#include "device/RecordFileName.h"
#include "graph/DeviceEnumerator.h"
#include "graph/MediaGuids.h"
#include "platform/UserMessage.h"
#include "tests/graph/TestFilters.h"

namespace brisk {
namespace {

// Devices added for one test and removed after it.
class Devices {
 public:
  ~Devices() {
    for (uint64_t id : ids_) {
      DeviceEnumerator::Instance().Remove(id);
    }
  }
  // The factory captures the filter, so every creation through this registration returns that same
  // sink, which lets a test compare search results with the returned pointer.
  std::shared_ptr<BaseFilter> Add(const Guid& category, const std::string& name, int pins = 1) {
    auto filter = std::make_shared<test::Sink>();
    ids_.push_back(DeviceEnumerator::Instance().Add(category, name, [filter] { return filter; }));
    (void)pins;
    return filter;
  }

 private:
  std::vector<uint64_t> ids_;
};

TEST(DeviceSearchTest, NameComparisonLeavesTheLastCharacterOut) {
  struct Case {
    const char* found;
    const char* wanted;
    bool match;
  } cases[] = {
      {"Anything at all", "X", true},  // nothing compared
      {"USB 2821 Video", "USB 2820 Video", false},
      {"Halvard Brisk Crossbar", "Halvard Brisk", true},
      {"TV Card Capture", "TV Card", true},
      {"Halvard BrisX", "Halvard Brisk", true},  // differs in the last character only
      {"halvard Brisk", "Halvard Brisk", false},
  };
  // The wanted name minus its last character must be a case-sensitive prefix of the found name.
  // For a one-character wanted name such as "X" that prefix is empty, so anything matches.
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceNameMatches(c.found, c.wanted), c.match) << c.found << " / " << c.wanted;
  }
}

TEST(DeviceSearchTest, IndexExcludeModeAndExactBriskCheck) {
  Devices devices;
  const Guid& capture = CLSID_VideoInputDeviceCategory;
  auto crossbarNamed = devices.Add(capture, "Halvard Brisk Crossbar");
  EXPECT_FALSE(IsBriskPresent());  // exact comparison only
  auto first = devices.Add(capture, "Halvard Brisk");
  auto second = devices.Add(capture, "Halvard Brisk");
  EXPECT_TRUE(IsBriskPresent());
  // Indexes count prefix matches in registration order: the crossbar-named device is index 0, the
  // two exact names are 1 and 2, and index 3 finds nothing.
  EXPECT_EQ(FindDeviceFilter(capture, "Halvard Brisk", 0, false).filter, crossbarNamed);
  EXPECT_EQ(FindDeviceFilter(capture, "Halvard Brisk", 1, false).filter, first);
  EXPECT_EQ(FindDeviceFilter(capture, "Halvard Brisk", 2, false).filter, second);
  EXPECT_EQ(FindDeviceFilter(capture, "Halvard Brisk", 3, false).filter, nullptr);
  auto other = devices.Add(capture, "USB 2821 Video");
  // With exclusion on, the first device whose name does not match is returned, along with its
  // friendly name.
  DeviceFound excluded = FindDeviceFilter(capture, "Halvard Brisk", 0, true);
  EXPECT_EQ(excluded.filter, other);
  EXPECT_EQ(excluded.friendlyName, "USB 2821 Video");
  EXPECT_TRUE(OldEncoderBitrateInterface());  // the driver says nothing: old
  // Not usable without the USB device extension.
  EXPECT_EQ(FindUsbCapture("USB 2821").filter, nullptr);
}

TEST(CatalogueTest, TablesHoldTheirRows) {
  FilterCatalogue catalogue;
  catalogue.BuildCatalogue();
  catalogue.BuildCatalogue();  // once only
  ASSERT_NE(catalogue.Find(52), nullptr);
  EXPECT_EQ(catalogue.Find(52)->label, "Tardix");
  EXPECT_EQ(catalogue.Find(54)->friendlyName, "Halvard Brisk");
  EXPECT_EQ(catalogue.Find(54)->guid, CLSID_VideoInputDeviceCategory);
  // Rows 14 and 15 share a class GUID, and id 24 has no row at all.
  EXPECT_EQ(catalogue.Find(15)->guid, catalogue.Find(14)->guid);
  EXPECT_EQ(catalogue.Find(24), nullptr);
  const auto& alternatives = catalogue.alternatives();
  ASSERT_EQ(alternatives.size(), 16u);
  EXPECT_EQ(alternatives[5].first, 53);
  EXPECT_EQ(alternatives[5].second.friendlyName,
            "\xBF\xAC\xCD\xA8\xB5\xE7\xCA\xD3\xCD\xA8 Capture");
  EXPECT_EQ(alternatives[14].second.friendlyName, "Microsoft MPEG-4  VKI  Codec V3");
  EXPECT_EQ(alternatives[15].second.label, "XVid");
}

TEST(CatalogueTest, RegistryIsWalkedFromTheLastEntry) {
  FilterClassRegistry& registry = FilterClassRegistry::Instance();
  EXPECT_EQ(registry.entries().size(), 63u);
  EXPECT_EQ(registry.entries()[53].name, "Halvard Brisk");
  FilterClassEntry* usb =
      registry.MatchCategory(CLSID_AudioInputDeviceCategory, "USB EMP Audio Device");
  ASSERT_NE(usb, nullptr);
  // A specific entry for the name is preferred over the catch-all. An unmatched audio name falls
  // to CLASS_FILTER, which matches by name and records the name it matched.
  EXPECT_EQ(usb->name, "USB EMP Audio Device");  // not the catch-all
  FilterClassEntry* any = registry.MatchCategory(CLSID_AudioInputDeviceCategory, "Line In");
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->name, "CLASS_FILTER");
  EXPECT_TRUE(any->byName);
  EXPECT_EQ(any->matchedName, "Line In");
  // The video category has no catch-all, so an unknown name gives null.
  EXPECT_EQ(registry.MatchCategory(CLSID_VideoInputDeviceCategory, "Nobody"), nullptr);
  FilterClassEntry* dump =
      registry.MatchClass(*Guid::Parse("{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}"));
  ASSERT_NE(dump, nullptr);
  EXPECT_FALSE(dump->byName);
}

TEST(CatalogueTest, DevicesAreCreatedByTheirAlternativesIntoTheGraph) {
  Devices devices;
  ClassRegistry classes;
  // The class registry starts with no known modules, so the created filters come from the
  // enumerated devices.
  classes.SetKnownModules({});
  CaptureGraph graph(classes);
  ASSERT_TRUE(graph.Make());
  FilterCatalogue catalogue;
  catalogue.BuildCatalogue();
  // No crossbar-category device is registered yet, so row 56 has no alternative to create.
  EXPECT_EQ(catalogue.CreateFirstAlternative(&graph, 56), nullptr);
  devices.Add(AM_KSCATEGORY_CROSSBAR, "TFTV Crossbar");
  GraphFilter* crossbar = catalogue.CreateFirstAlternative(&graph, 56);
  ASSERT_NE(crossbar, nullptr);
  EXPECT_NE(dynamic_cast<CrossbarFilter*>(crossbar), nullptr);
  EXPECT_EQ(crossbar->label(), "TV CrossBar");
  EXPECT_EQ(crossbar->friendlyName(), "TFTV Crossbar");
  // The filter is added to the graph under its catalogue label, not under the device's friendly
  // name.
  EXPECT_EQ(graph.graph()->FindFilterByName("TV CrossBar").get(), crossbar->filter());
  // A class id nobody registered makes nothing.
  EXPECT_EQ(catalogue.CreateById(&graph, 52), nullptr);
}

TEST(CatalogueTest, DvCameraWithoutItsInterfacesAlertsAndIsDropped) {
  Devices devices;
  std::vector<std::string> shown;
  SetUserMessageSink([&](const std::string& caption, const std::string& text) {
    shown.push_back(caption + "|" + text);
  });
  devices.Add(CLSID_VideoInputDeviceCategory, "Microsoft DV Camera and VCR");
  CaptureGraph graph;
  graph.Make();
  FilterCatalogue catalogue;
  FilterInfo row{CLSID_VideoInputDeviceCategory, "Microsoft DV Camera and VCR", "DV"};
  // The DV camera row needs interfaces the sink lacks, so creation fails after exactly one alert.
  EXPECT_EQ(catalogue.CreateFilter(&graph, row), nullptr);
  // The sink is cleared so that messages from later tests do not reach this test's vector.
  SetUserMessageSink(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Alert| Create C1394Access Failed ! \n Please Insert 1394Card!");
}

TEST(RecordFileNameTest, FolderFormatTimeAndExtension) {
  // The time zone is forced to UTC so that the month, day and time fields in the names are fixed.
  setenv("TZ", "UTC0", 1);
  tzset();
  std::string folder = testing::TempDir() + "brisk-names/a/b";
  std::filesystem::remove_all(testing::TempDir() + "brisk-names");
  const std::time_t t = 1088706600;  // 2004-07-01 18:30:00 UTC
  EXPECT_EQ(MakeRecordFileName(folder, "DVD", 7, t), folder + "/DVD_0701_183000.mpg");
  // The missing folders a and b are created by the call.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // A trailing slash is not doubled, and kind 9 gives .avi where kinds 7 and 12 give .mpg.
  EXPECT_EQ(MakeRecordFileName(folder + "/", "MPEG4", 9, t), folder + "/MPEG4_0701_183000.avi");
  // A slash inside the format name becomes an underscore, so no subfolder is implied.
  EXPECT_EQ(MakeRecordFileName(folder, "TV/Night", 12, t), folder + "/TV_Night_0701_183000.mpg");
  // A folder that cannot be created yields an empty name.
  EXPECT_EQ(MakeRecordFileName("/proc/no/such", "DVD", 7, t), "");
  unsetenv("TZ");
  tzset();
}

// Files are made exclusively; a taken name gets "_2", "_3", ... before the
// extension, also for names without one or with a dot in the folder.
TEST(RecordFileNameTest, UniqueFilesNeverReuseAName) {
  const std::string folder = testing::TempDir() + "brisk-unique.d";
  // The folder is emptied first so that the first call gets the base name unchanged.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string base = folder + "/DVD_0701_183000.mpg";
  EXPECT_EQ(CreateUniqueFile(base), base);
  EXPECT_EQ(CreateUniqueFile(base), folder + "/DVD_0701_183000_2.mpg");
  EXPECT_EQ(CreateUniqueFile(base), folder + "/DVD_0701_183000_3.mpg");
  EXPECT_EQ(CreateUniqueFile(folder + "/plain"), folder + "/plain");
  EXPECT_EQ(CreateUniqueFile(folder + "/plain"), folder + "/plain_2");
  // A file that cannot be created returns an empty string instead of a name.
  EXPECT_EQ(CreateUniqueFile("/proc/no/such/x.mpg"), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brisk

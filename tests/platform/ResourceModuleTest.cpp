/*
 * Checks ResourceModule, which loads a resource library from a folder and serves strings, menus
 * and SVG images by id or name. The content tests read through ResourceModule::Process(). Fresh
 * objects test loading from a folder with no library, from a file that is not a library, and from
 * a library whose load error names the version. Unknown ids and names give empty results instead
 * of failing.
 */
#include "platform/ResourceModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/ProgramDirectory.h"
#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

TEST(ResourceModuleTest, LoadsFromTheModuleFolder) {
  ResourceModule module;
  ASSERT_TRUE(module.Load(ModuleDirectory())) << module.error();
  EXPECT_TRUE(module.loaded());
}

struct StringCase {
  int id;
  const char* text;
};

class ResourceStringTest : public testing::TestWithParam<StringCase> {};

TEST_P(ResourceStringTest, StringsAsTheProgramsShowThem) {
  EXPECT_EQ(ResourceModule::Process().String(GetParam().id), GetParam().text);
}

// Ids without a string, such as 1 and -5, give an empty string. The trailing space of id 3 is
// expected exactly as stored.
INSTANTIATE_TEST_SUITE_P(Cases, ResourceStringTest,
                         testing::Values(StringCase{40, "Brisk"}, StringCase{2, "No Device"},
                                         StringCase{3, "Device initialize failed "},
                                         StringCase{46, "Computer will shut down, sure to do?"},
                                         StringCase{22, "Repetitive Record Name"},
                                         StringCase{35048, "Sharpness"},
                                         StringCase{57344, "Brisk Tray"},
                                         StringCase{61446, "确定关机?"}, StringCase{1, ""},
                                         StringCase{-5, ""}));

TEST(ResourceModuleTest, WordedStringsAreAllThere) {
  for (int id : {35083, 35084, 35085, 35086, 35087, 35088, 35089, 35091, 35092}) {
    EXPECT_FALSE(ResourceModule::Process().String(id).empty()) << id;
  }
}

TEST(ResourceModuleTest, MenusWithTheirCommands) {
  const auto& module = ResourceModule::Process();
  // The tray menu must hold exactly three items in this order. The lambda below gathers each
  // menu's command ids into a set, so those checks do not depend on item order.
  const auto tray = module.Menu("Tray Menu");
  ASSERT_EQ(tray.size(), 3u);
  EXPECT_EQ(tray[0].command, 32771);
  EXPECT_EQ(tray[0].text, "运行");
  EXPECT_EQ(tray[2].command, 57665);
  auto commands = [&](const char* name) {
    std::set<int> ids;
    for (const auto& item : module.Menu(name)) {
      ids.insert(item.command);
    }
    return ids;
  };
  EXPECT_TRUE(commands("Play Menu").contains(4083));
  EXPECT_TRUE(commands("Play Menu").contains(4085));
  EXPECT_TRUE(commands("Mpeg2 Menu").contains(36775));  // "Favor" carries a check mark
  EXPECT_TRUE(commands("TV").contains(4006));           // "Record" carries a check mark
  EXPECT_TRUE(commands("TV").contains(36772));
  EXPECT_TRUE(module.Menu("No Such Menu").empty());
}

TEST(ResourceModuleTest, ImagesAreWholeSvgDocuments) {
  const auto& module = ResourceModule::Process();
  for (int id : {kImageTrayIcon, kImageFavouriteMark, kImageDefaultTile, 1035, 4083, 4114}) {
    const auto image = module.Image(id);
    EXPECT_EQ(image.mimeType, "image/svg+xml") << id;
    EXPECT_TRUE(image.bytes.starts_with("<svg ")) << id;
    EXPECT_TRUE(image.bytes.ends_with("</svg>")) << id;
  }
  // An id with no image gives empty bytes instead of failing.
  EXPECT_TRUE(module.Image(7).bytes.empty());
}

TEST(ResourceModuleTest, MissingOrBrokenModuleCannotBeLoaded) {
  test::TempDir dir;
  ResourceModule missing;
  EXPECT_FALSE(missing.Load(dir.path()));
  EXPECT_FALSE(missing.error().empty());
  EXPECT_EQ(missing.String(40), "");

  // A file under the library's expected name that is not a library must still fail to load.
  test::WriteFile(dir.File("MervoRes.so"), "not a module");
  ResourceModule garbage;
  EXPECT_FALSE(garbage.Load(dir.path()));

  std::filesystem::copy_file(InModuleDirectory("platform_broken_resource.so"),
                             dir.File("MervoRes.so"),
                             std::filesystem::copy_options::overwrite_existing);
  ResourceModule wrongVersion;
  EXPECT_FALSE(wrongVersion.Load(dir.path()));
  EXPECT_NE(wrongVersion.error().find("version"), std::string::npos) << wrongVersion.error();
  // This pins the exact text shown when the library cannot be loaded.
  EXPECT_STREQ(ResourceModule::kLoadFailedText, "Can't load Resource!");
}

}  // namespace
}  // namespace brisk

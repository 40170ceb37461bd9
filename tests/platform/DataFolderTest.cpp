/*
 * Checks how ChooseDataDirectory picks the data folder from a set of DataFolderFacts. Also checks
 * that BRISK_HOME moves the program directory but leaves the module directory beside the
 * executable.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/ProgramDirectory.h"

namespace brisk {
namespace {

struct FolderCase {
  const char* name;
  DataFolderFacts facts;
  const char* expected;
};

class DataFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, ChoosesTheDataFolder) {
  EXPECT_EQ(ChooseDataDirectory(GetParam().facts), GetParam().expected);
}

// Trace of the cases: a non-empty first fact wins, with its trailing slash dropped. Otherwise a
// writable module folder is used as is. Otherwise an absolute XDG value gets "/Brisk" added
// ("/data/" becomes "/data/Brisk"). An empty or relative XDG value falls back to the home folder
// plus "/.local/share/Brisk".
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderTest,
    testing::Values(FolderCase{"brisk_home_wins",
                               {"/srv/brisk/", "/opt/brisk", true, "/x", "/home/u"},
                               "/srv/brisk"},
                    FolderCase{"writable_module_folder",
                               {"", "/build/bin", true, "/x", "/home/u"},
                               "/build/bin"},
                    FolderCase{"installed_uses_xdg",
                               {"", "/usr/lib/brisk", false, "/data/", "/home/u"},
                               "/data/Brisk"},
                    FolderCase{"installed_default",
                               {"", "/usr/lib/brisk", false, "", "/home/u"},
                               "/home/u/.local/share/Brisk"},
                    FolderCase{"relative_xdg_ignored",
                               {"", "/usr/lib/brisk", false, "rel", "/home/u"},
                               "/home/u/.local/share/Brisk"}),
    [](const auto& test) { return std::string(test.param.name); });

// BRISK_HOME is saved and restored around the checks so other tests see their own environment.
TEST(ProgramDirectoryTest, ModulesStayBesideTheExecutableWhateverBriskHomeSays) {
  const char* old = std::getenv("BRISK_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("BRISK_HOME", "/somewhere/else/", 1);
  EXPECT_EQ(ProgramDirectory(), "/somewhere/else");
  EXPECT_EQ(InProgramDirectory("Plan.ini"), "/somewhere/else/Plan.ini");
  EXPECT_NE(ModuleDirectory(), "/somewhere/else");
  // Module files resolve under ModuleDirectory even while BRISK_HOME points elsewhere.
  EXPECT_EQ(InModuleDirectory("MervoRes.so"), ModuleDirectory() + "/MervoRes.so");
  if (old != nullptr) {
    ::setenv("BRISK_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("BRISK_HOME");
  }
}

}  // namespace
}  // namespace brisk

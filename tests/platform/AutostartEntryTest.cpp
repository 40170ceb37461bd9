/*
 * Checks that AutostartEntry writes a desktop entry file at the path it is given, reports it
 * enabled after Enable, and deletes it on Disable. EntryText puts the program path in Exec as one
 * quoted argument, and Enable refuses a path that is relative or spans lines. DefaultPath builds
 * on XDG_CONFIG_HOME only when that variable holds an absolute path.
 */
#include "platform/AutostartEntry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

TEST(AutostartEntryTest, WrittenAndRemoved) {
  test::TempDir dir;
  AutostartEntry entry(dir.File("config/autostart/MervoTray.desktop"));
  EXPECT_FALSE(entry.IsEnabled());
  ASSERT_TRUE(entry.Enable("/opt/brisk/MervoTray"));
  EXPECT_TRUE(entry.IsEnabled());
  const std::string text = test::ReadFile(entry.path());
  EXPECT_TRUE(text.starts_with("[Desktop Entry]\n")) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nExec=\"/opt/brisk/MervoTray\"\n"), std::string::npos) << text;
  ASSERT_TRUE(entry.Disable());
  EXPECT_FALSE(entry.IsEnabled());
  EXPECT_FALSE(std::filesystem::exists(entry.path()));
  // A second Disable with no file left still reports success.
  EXPECT_TRUE(entry.Disable());  // nothing left to remove
}

TEST(AutostartEntryTest, EnablingTwiceReplacesTheEntry) {
  test::TempDir dir;
  AutostartEntry entry(dir.File("MervoTray.desktop"));
  ASSERT_TRUE(entry.Enable("/old/MervoTray"));
  ASSERT_TRUE(entry.Enable("/new/MervoTray"));
  // The file equals EntryText of the new path alone, so a second Enable rewrites the whole file
  // instead of adding to it.
  EXPECT_EQ(test::ReadFile(entry.path()), AutostartEntry::EntryText("/new/MervoTray"));
}

struct ExecCase {
  const char* path;
  const char* exec;
};

class AutostartExecTest : public testing::TestWithParam<ExecCase> {};

TEST_P(AutostartExecTest, ExecIsOneQuotedArgument) {
  const std::string text = AutostartEntry::EntryText(GetParam().path);
  EXPECT_NE(text.find(std::string("\nExec=") + GetParam().exec + "\n"), std::string::npos) << text;
}

// The expected strings are C++ literals. In the file, $ and " each get two backslashes before
// them, a backslash becomes four, % becomes %%, and a space is left alone inside the quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartExecTest,
    testing::Values(ExecCase{"/home/u/My Programs/MervoTray", "\"/home/u/My Programs/MervoTray\""},
                    ExecCase{"/a$b/MervoTray", "\"/a\\\\$b/MervoTray\""},
                    ExecCase{"/100%/MervoTray", "\"/100%%/MervoTray\""},
                    ExecCase{"/q\"uote/MervoTray", "\"/q\\\\\"uote/MervoTray\""},
                    ExecCase{"/back\\slash/MervoTray", "\"/back\\\\\\\\slash/MervoTray\""}));

TEST(AutostartEntryTest, RefusesAPathThatIsNotOneFullPath) {
  test::TempDir dir;
  AutostartEntry entry(dir.File("MervoTray.desktop"));
  EXPECT_FALSE(entry.Enable("MervoTray"));
  // A path holding a newline could add its own Exec line to the entry. It is refused, and no file
  // is written.
  EXPECT_FALSE(entry.Enable("/a\nExec=/bin/evil"));
  EXPECT_FALSE(entry.IsEnabled());
}

// The variable is saved and put back at the end so later tests see it unchanged.
TEST(AutostartEntryTest, DefaultPathFollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(AutostartEntry::DefaultPath(), "/cfg/autostart/MervoTray.desktop");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rules say
  EXPECT_TRUE(AutostartEntry::DefaultPath().ends_with("/.config/autostart/MervoTray.desktop"));
  if (old != nullptr) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace brisk

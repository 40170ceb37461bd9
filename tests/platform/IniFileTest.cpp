#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform/TempDir.h"

namespace brisk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> SectionNames(const IniFile& file) {
  std::vector<std::string> names;
  for (const IniSection& s : file.sections()) {
    names.push_back(s.name());
  }
  return names;
}

TEST(IniFileTest, HeaderAndLineRules) {
  IniFile file;
  file.Parse(
      "[Video] ; comment\n"
      "[a]b]\n"
      "[abc\n"
      "[]\n"
      "// note\n"
      "/x=1\n"
      ";x=1\n"
      "#y=2\n"
      "no equals sign\n"
      "\n");
  EXPECT_EQ(SectionNames(file), (std::vector<std::string>{"Video", "a]b", ""}));
  // "[abc" is skipped, so the later lines belong to "[]".
  const IniSection& last = file.sections().back();
  ASSERT_EQ(last.entries().size(), 2u);
  EXPECT_EQ(last.entries()[0].key, ";x");
  EXPECT_EQ(last.entries()[1].key, "#y");
}

TEST(IniFileTest, RepeatedSectionsStaySeparateAndLookupsFindTheFirst) {
  IniFile file;
  file.Parse("[A]\nx=1\n[A]\nx=2\n");
  EXPECT_EQ(file.sections().size(), 2u);
  int x = 0;
  EXPECT_TRUE(file.GetSection("A").GetInt("x", x));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(file.sections().size(), 2u);
}

TEST(IniFileTest, RepeatedKeyReplacesEarlierValueButKeyWithTrailingBlankIsMatchedToo) {
  IniFile file;
  file.Parse("[S]\nk=1\nk=2\nj =1\nj=2\nm=1\nm =2\n");
  const auto& entries = file.GetSection("S").entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].value, "2");
  // "j =1" is found by the new key "j" and replaced; "m =2" is a new key,
  // since the new key itself is not trimmed.
  EXPECT_EQ(entries[1].key, "j ");
  EXPECT_EQ(entries[1].value, "2");
  EXPECT_EQ(entries[2].key, "m");
  EXPECT_EQ(entries[3].key, "m ");
}

TEST(IniFileTest, KeyLinesBeforeFirstHeaderAreDropped) {
  IniFile file;
  file.Parse("orphan=1\n[S]\nk=v");
  ASSERT_EQ(file.sections().size(), 1u);
  std::string v;
  EXPECT_TRUE(file.GetString("S", "k", v));
  EXPECT_EQ(v, "v");  // a last line without a line end still counts
}

TEST(IniFileTest, GetStringDoesNotAddSectionButGetTimeDoes) {
  IniFile file;
  std::string v;
  std::time_t t = 0;
  EXPECT_FALSE(file.GetString("none", "k", v));
  EXPECT_FALSE(file.HasSection("none"));
  EXPECT_FALSE(file.GetTime("none", "k", t));
  EXPECT_TRUE(file.HasSection("none"));
}

TEST(IniFileTest, HandWrittenFileLoadsAndSavesWithCrLf) {
  TempDir dir;
  const std::string path = dir.File("hand.ini");
  WriteFile(path,
            "// written by hand\r\n"
            "[Video]\r\n"
            "Brightness = 114 ; default\r\n"
            "\r\n"
            "Path=C:\\a;b\r\n"
            "[Disk]\n"
            "MaxLength=60\n"
            "[Video]\r\n"
            "Brightness=1\r\n"
            "just text\r\n");
  IniFile file(path);
  ASSERT_TRUE(file.Load());
  int brightness = 0;
  EXPECT_TRUE(file.GetSection("Video").GetInt("Brightness", brightness));
  EXPECT_EQ(brightness, 114);
  std::string raw;
  EXPECT_TRUE(file.GetString("Video", "Brightness", raw));
  EXPECT_EQ(raw, " 114 ");

  ASSERT_TRUE(file.Save());
  EXPECT_EQ(ReadFile(path),
            "[Video]\r\n"
            "Brightness = 114 ; default\r\n"
            "Path=C:\\a;b\r\n"
            "[Disk]\r\n"
            "MaxLength=60\r\n"
            "[Video]\r\n"
            "Brightness=1\r\n");
  EXPECT_EQ(file.ErrorText(), "No error");

  // Loading appends to what is held; Clear first to re-read.
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.sections().size(), 6u);
  file.Clear();
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(file.sections().size(), 3u);
}

TEST(IniFileTest, LoadAndSaveFailuresSetTheirTexts) {
  TempDir dir;
  IniFile missing(dir.File("missing.ini"));
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(missing.ErrorText(), "File not exist!");

  IniFile folder(dir.path());
  EXPECT_FALSE(folder.Load());
  EXPECT_EQ(folder.ErrorText(), "Unable to open ini File!");

  IniFile nowhere(dir.File("no/such/folder/x.ini"));
  nowhere.GetSection("S").SetInt("k", 1);
  EXPECT_FALSE(nowhere.Save());
  EXPECT_EQ(nowhere.ErrorText(), "Unable to open ini File!");

  // A later success does not reset the text.
  nowhere.SetPath(dir.File("x.ini"));
  EXPECT_TRUE(nowhere.Save());
  EXPECT_EQ(nowhere.ErrorText(), "Unable to open ini File!");
}

// A write that fails part way (here: past a file-size limit, the way a full
// disk fails) reports failure and leaves the old file as it was.
TEST(IniFileTest, FailedWriteKeepsOldFileAndReportsFailure) {
  TempDir dir;
  const std::string path = dir.File("Settings.ini");
  const std::string old = "[Old]\r\nKey=kept\r\n";
  WriteFile(path, old);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    IniFile file(path);
    for (int i = 0; i < 50; ++i) {
      file.GetSection("New").SetInt("Key" + std::to_string(i), i);
    }
    bool saved = file.Save();
    _exit(!saved && file.ErrorText() == "Unable to write file!" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(path), old);
  // No temporary file is left behind.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST(IniFileTest, SaveKeepsFilePermissionsAndSymlink) {
  TempDir dir;
  const std::string real = dir.File("real.ini");
  const std::string link = dir.File("link.ini");
  WriteFile(real, "[A]\r\n");
  std::filesystem::permissions(real, std::filesystem::perms(0640));
  std::filesystem::create_symlink(real, link);

  IniFile file(link);
  file.GetSection("B").SetString("k", "v");
  ASSERT_TRUE(file.Save());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "[B]\r\nk=v\r\n");
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
}

// A file that exists but cannot be read, or holds nothing an ini reader
// understands, is told as a problem; a missing or good file is not.
TEST(IniFileTest, LoadProblemNamesTheFileAndWhatIsWrong) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no file
    const char* problem;
  } cases[] = {
      {"missing.ini", nullptr, ""},
      {"good.ini", "[A]\r\nk=v\r\n", ""},
      {"empty.ini", "", ""},
      {"garbage.ini",
       "\x7f"
       "ELF\x02\x01 binary",
       ": holds no settings section (damaged?)"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    if (c.bytes != nullptr) {
      WriteFile(path, c.bytes);
    }
    IniFile file(path);
    file.Load();
    EXPECT_EQ(file.LoadProblem(), *c.problem ? path + c.problem : "") << c.name;
  }
  IniFile folder(dir.path());
  EXPECT_FALSE(folder.Load());
  EXPECT_EQ(folder.LoadProblem(), dir.path() + ": cannot be opened");
}

// A file the user made read-only is not replaced behind their back.
TEST(IniFileTest, ReadOnlyTargetIsRefusedAndLeftAlone) {
  TempDir dir;
  const std::string path = dir.File("Settings.ini");
  WriteFile(path, "[Old]\r\n");
  std::filesystem::permissions(path, std::filesystem::perms(0444));
  IniFile file(path);
  file.GetSection("New").SetInt("k", 1);
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(file.ErrorText(), "Unable to open ini File!");
  EXPECT_EQ(ReadFile(path), "[Old]\r\n");
}

// Temporary files of writers killed during a save are cleared by the next
// save; one named after a live process is not touched.
TEST(IniFileTest, NextSaveRemovesTemporariesOfDeadWriters) {
  TempDir dir;
  const std::string path = dir.File("Settings.ini");
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) {
    _exit(0);
  }
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string deadTemp = path + ".tmp-" + std::to_string(dead) + "-a1b2c3";
  const std::string liveTemp = path + ".tmp-1-d4e5f6";  // pid 1 always runs
  const std::string other = dir.File("Other.ini.tmp-" + std::to_string(dead) + "-x");
  for (const std::string& p : {deadTemp, liveTemp, other}) {
    WriteFile(p, "half");
  }

  IniFile file(path);
  file.GetSection("S").SetInt("k", 1);
  ASSERT_TRUE(file.Save());
  EXPECT_FALSE(std::filesystem::exists(deadTemp));
  EXPECT_TRUE(std::filesystem::exists(liveTemp));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// Keys, values and section names that would read back as something else are
// refused instead of written.
TEST(IniFileTest, UnreadableNamesAreNotWritten) {
  IniFile file;
  IniSection& s = file.GetSection("S");
  for (const char* key : {"/comment", "[head", "a=b", "line\nbreak", "cr\r"}) {
    EXPECT_FALSE(s.SetString(key, "v")) << key;
  }
  EXPECT_FALSE(s.SetString("k", "two\r\nlines"));
  EXPECT_TRUE(s.SetString("k;x", "v;comment"));
  file.GetSection("Bad\nName").SetInt("k", 1);

  IniFile back;
  back.Parse(file.Serialize());
  ASSERT_EQ(SectionNames(back), std::vector<std::string>{"S"});
  std::string value;
  ASSERT_TRUE(back.GetString("S", "k;x", value));
  EXPECT_EQ(value, "v");
  EXPECT_EQ(back.sections()[0].entries().size(), 1u);
}

}  // namespace
}  // namespace brisk

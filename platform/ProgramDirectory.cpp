/*
 * Finds the executable's folder through /proc/self/exe, and the data folder by the rule in the
 * header. ProgramDirectory gathers only the facts that rule will reach and hands them to
 * ChooseDataDirectory. It creates the folder only in the XDG or home case. Each call reads the
 * environment and the disk again; nothing is cached.
 */
#include "platform/ProgramDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace brisk {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string WithoutTrailingSlash(std::string dir) {
  // A lone "/" is kept, so "/data//" becomes "/data" while "/" stays "/".
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return dir;
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    // An unset or empty HOME falls back to the password entry; with neither, home stays empty and
    // the data folder becomes "/.local/share/Brisk".
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
      home = entry->pw_dir;
    }
  }
  return home;
}

}  // namespace

std::string ModuleDirectory() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    // Without /proc/self/exe the current folder stands in; if that also fails, the error is
    // ignored and the result is empty.
    return std::filesystem::current_path(error).string();
  }
  return exe.parent_path().string();
}

std::string ChooseDataDirectory(const DataFolderFacts& facts) {
  if (!facts.briskHome.empty()) {
    return WithoutTrailingSlash(facts.briskHome);
  }
  if (facts.moduleFolderWritable) {
    return WithoutTrailingSlash(facts.moduleFolder);
  }
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (!facts.xdgDataHome.empty() && facts.xdgDataHome.front() == '/') {
    return WithoutTrailingSlash(facts.xdgDataHome) + "/Brisk";
  }
  return WithoutTrailingSlash(facts.home) + "/.local/share/Brisk";
}

std::string ProgramDirectory() {
  DataFolderFacts facts;
  facts.briskHome = Env("BRISK_HOME");
  if (facts.briskHome.empty()) {
    facts.moduleFolder = ModuleDirectory();
    // access checks W_OK with the real user id, not the effective one.
    facts.moduleFolderWritable = ::access(facts.moduleFolder.c_str(), W_OK) == 0;
    // The later facts are read only when the rule will use them, so a writable executable folder
    // never looks at HOME or XDG_DATA_HOME.
    if (!facts.moduleFolderWritable) {
      facts.xdgDataHome = Env("XDG_DATA_HOME");
      facts.home = HomeFolder();
    }
  }
  std::string dir = ChooseDataDirectory(facts);
  if (facts.briskHome.empty() && !facts.moduleFolderWritable) {
    std::error_code ignored;
    // Creation errors are ignored; the path is returned even when the folder could not be made.
    std::filesystem::create_directories(dir, ignored);
  }
  return dir;
}

std::string InProgramDirectory(const std::string& name) {
  return ProgramDirectory() + "/" + name;
}

std::string InModuleDirectory(const std::string& name) {
  return ModuleDirectory() + "/" + name;
}

}  // namespace brisk

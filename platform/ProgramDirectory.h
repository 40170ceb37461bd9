#pragma once

#include <string>

namespace brisk {

// The two folders of an installation. Modules (the resource module, filter
// modules, the sibling program) always sit beside the running executable.
// Data files (settings, channel and timetable files, "DbgInfo.txt",
// "Plan.ini", the default "video" and "picture" folders) live in the data
// folder:
// - BRISK_HOME when it is set and not empty (tests, scripts);
// - else the executable's folder when it is writable (build tree, portable use);
// - else $XDG_DATA_HOME/Brisk, by default ~/.local/share/Brisk (installed).
// Neither has a trailing "/".

// The folder of the running executable.
std::string ModuleDirectory();

// The data folder as above; an installed layout's folder is created on first use.
std::string ProgramDirectory();

// ProgramDirectory() + "/" + name.
std::string InProgramDirectory(const std::string& name);

// ModuleDirectory() + "/" + name.
std::string InModuleDirectory(const std::string& name);

// What the choice of the data folder depends on.
struct DataFolderFacts {
  std::string briskHome;     // BRISK_HOME, empty when unset
  std::string moduleFolder;  // the executable's folder
  bool moduleFolderWritable = false;
  std::string xdgDataHome;  // XDG_DATA_HOME, empty when unset
  std::string home;         // HOME, empty when unset
};

// The data folder for those facts (the rule above, without touching disk).
std::string ChooseDataDirectory(const DataFolderFacts& facts);

}  // namespace brisk

#include "platform/ProgramDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace brisk {

std::string ProgramDirectory() {
  if (const char* home = std::getenv("BRISK_HOME"); home != nullptr && *home != '\0') {
    std::string dir = home;
    while (dir.size() > 1 && dir.back() == '/') {
      dir.pop_back();
    }
    return dir;
  }
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return std::filesystem::current_path(error).string();
  }
  return exe.parent_path().string();
}

std::string InProgramDirectory(const std::string& name) {
  return ProgramDirectory() + "/" + name;
}

}  // namespace brisk

#include "platform/AutostartEntry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/AtomicFile.h"

namespace brisk {
namespace {

// An Exec value that is one quoted argument: inside the quotes '"', '`', '$'
// and '\' are escaped with '\', '%' is doubled for the field codes, and then
// every '\' is doubled once more because the value is a desktop-file string.
std::string QuotedExec(const std::string& programPath) {
  std::string quoted = "\"";
  for (char c : programPath) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
    if (c == '%') {
      quoted += '%';
    }
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    value += c;
    if (c == '\\') {
      value += '\\';
    }
  }
  return value;
}

}  // namespace

std::string AutostartEntry::DefaultPath() {
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* entry = ::getpwuid(::getuid());
      home = entry != nullptr ? entry->pw_dir : "";
    }
    config = std::string(home) + "/.config";
  }
  return config + "/autostart/MervoTray.desktop";
}

AutostartEntry::AutostartEntry(std::string path) : path_(std::move(path)) {}

std::string AutostartEntry::EntryText(const std::string& programPath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Brisk Tray\n"
         "Comment=Watches the recording timetable\n"
         "Exec=" +
         QuotedExec(programPath) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::Enable(const std::string& programPath) {
  if (programPath.empty() || programPath.front() != '/' ||
      programPath.find_first_of("\n\r") != std::string::npos) {
    return false;  // the entry needs one full path on one line
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  if (error) {
    return false;
  }
  return WriteFileAtomically(path_, EntryText(programPath)) == AtomicWriteResult::kOk;
}

bool AutostartEntry::Disable() {
  std::error_code error;
  std::filesystem::remove(path_, error);
  return !error;
}

bool AutostartEntry::IsEnabled() const {
  std::error_code error;
  return std::filesystem::is_regular_file(path_, error);
}

}  // namespace brisk

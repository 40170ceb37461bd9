#pragma once

#include <string>

namespace brisk {

// "Auto Run": the desktop's autostart entry that starts the tray program at
// log-in, $XDG_CONFIG_HOME/autostart/MervoTray.desktop (by default under
// ~/.config).
class AutostartEntry {
 public:
  // The entry file of the current user.
  static std::string DefaultPath();

  explicit AutostartEntry(std::string path = DefaultPath());

  // Writes the entry so that it starts the program at programPath (a full
  // path). Creates the autostart folder when needed.
  bool Enable(const std::string& programPath);
  // Deletes the entry; true when it is gone (also when there was none).
  bool Disable();
  bool IsEnabled() const;

  const std::string& path() const { return path_; }

  // The entry's text for programPath.
  static std::string EntryText(const std::string& programPath);

 private:
  std::string path_;
};

}  // namespace brisk

#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace brisk::fuzz {

// A folder of this process for the files the targets read, made once and
// kept for the whole run; in memory where the system offers it, since every
// save is flushed to disk.
inline const std::string& WorkFolder() {
  // Removed again when the fuzzer exits.
  struct Folder {
    Folder() {
      std::error_code error;
      const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
      std::string pattern = (base / "brisk-fuzz-XXXXXX").string();
      const char* made = ::mkdtemp(pattern.data());
      path = made != nullptr ? made : "/tmp";
    }
    ~Folder() {
      std::error_code error;
      if (path != "/tmp") {
        std::filesystem::remove_all(path, error);
      }
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// Writes the input as the file name in the work folder; answers its path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = WorkFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// A finding the sanitizers cannot see (a broken round trip) ends the run.
inline void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace brisk::fuzz

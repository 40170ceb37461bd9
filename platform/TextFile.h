#pragma once

#include <string>

namespace brisk {

// Reads a whole file, also one whose size the system does not tell (the
// files under /proc); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* out);

}  // namespace brisk

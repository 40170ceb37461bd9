// "VirtualBrisk.ini", the virtual box's configuration.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drivers/virtual/BoxConfig.h"

using namespace brisk;

// Parses the input as the whole configuration text. Warnings are collected and ignored, so only a
// crash or a sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> warnings;
  BoxConfig::Parse(std::string(reinterpret_cast<const char*>(data), size), &warnings);
  return 0;
}

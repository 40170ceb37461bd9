/*
 * Walks the cpu0 cache index directories in sysfs, falls back to sysconf's L3 and then L2 figure,
 * and keeps the result in a function-local static so the files are read once per process.
 */
#include "filters/colour/CacheSize.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace brisk {
namespace {

constexpr std::size_t kFallback = std::size_t{8} << 20;

// Empty when the file cannot be opened or holds nothing, which FromSysfs reads as the end of the
// index list.
std::string ReadWord(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  in >> word;
  return word;
}

std::size_t FromSysfs() {
  std::size_t best = 0;
  int bestLevel = 0;
  // Stops at the first index without a level file and skips instruction caches; because of >=, a
  // tie on level goes to the later index.
  for (int index = 0; index < 16; ++index) {
    const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index);
    const std::string level = ReadWord(dir + "/level");
    if (level.empty()) {
      break;
    }
    const std::string type = ReadWord(dir + "/type");
    if (type != "Data" && type != "Unified") {
      continue;
    }
    const int l = std::atoi(level.c_str());
    const std::size_t size = ParseCacheSize(ReadWord(dir + "/size"));
    if (size > 0 && l >= bestLevel) {
      bestLevel = l;
      best = size;
    }
  }
  return best;
}

std::size_t FromLibrary() {
  // sysconf answers 0 or -1 for a level it does not know, so only a positive figure is taken.
  for (int name : {_SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE}) {
    const long size = sysconf(name);
    if (size > 0) {
      return static_cast<std::size_t>(size);
    }
  }
  return 0;
}

}  // namespace

std::size_t ParseCacheSize(const std::string& text) {
  std::size_t value = 0;
  std::size_t i = 0;
  // Reads leading digits only, and text without them gives 0; for example, "32768K" yields 32768
  // << 10 = 33554432, while an unknown suffix such as "KB" yields 0.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
    value = value * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  if (i == 0) {
    return 0;
  }
  const std::string unit = text.substr(i);
  if (unit.empty()) {
    return value;
  }
  if (unit == "K") {
    return value << 10;
  }
  if (unit == "M") {
    return value << 20;
  }
  if (unit == "G") {
    return value << 30;
  }
  return 0;
}

std::size_t LastLevelCacheBytes() {
  // Initialised on the first call only; later calls return the same figure.
  static const std::size_t bytes = [] {
    std::size_t size = FromSysfs();
    if (size == 0) {
      size = FromLibrary();
    }
    return size > 0 ? size : kFallback;
  }();
  return bytes;
}

}  // namespace brisk

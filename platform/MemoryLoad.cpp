/*
 * Turns the text of /proc/meminfo into a used-memory percentage. Field finds one "Key:" line and
 * reads the decimal number after it. MemoryLoadFromText combines MemTotal with MemAvailable, or
 * with its fallback sum. SampleMemoryLoad reads the file and hands the text on, and every failure
 * along the way ends as -1.
 */
#include "platform/MemoryLoad.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/TextFile.h"

namespace brisk {
namespace {

// The number of kB after "Key:" at the start of a line.
std::optional<uint64_t> Field(std::string_view text, std::string_view key) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The character right after the key must be ':', so "Active" does not match an "Active(anon):"
    // line and "MemFree" does not match "MemFreeX:".
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ':') {
      continue;
    }
    const char* p = line.data() + key.size() + 1;
    const char* last = line.data() + line.size();
    while (p < last && *p == ' ') {
      ++p;
    }
    uint64_t value = 0;
    auto [next, error] = std::from_chars(p, last, value);
    // A matching line whose value is not a number ends the search at once with no value, even if a
    // later line has the same key.
    if (error != std::errc() || next == p) {
      return std::nullopt;
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace

int MemoryLoadFromText(std::string_view procMeminfo) {
  const auto total = Field(procMeminfo, "MemTotal");
  if (!total || *total == 0) {
    return -1;
  }
  auto available = Field(procMeminfo, "MemAvailable");
  if (!available) {
    const auto free = Field(procMeminfo, "MemFree");
    if (!free) {
      return -1;
    }
    available = *free + Field(procMeminfo, "Buffers").value_or(0) +
                Field(procMeminfo, "Cached").value_or(0);
  }
  // Available at or above total, which the fallback sum can reach, gives 0 rather than a negative
  // share.
  if (*available >= *total) {
    return 0;
  }
  const double used = static_cast<double>(*total - *available);
  // With total 8000 and available 1999, used is 6001, 6001 * 100 / 8000 = 75.0125, plus 0.5
  // truncates to 75.
  return static_cast<int>(used * 100.0 / static_cast<double>(*total) + 0.5);
}

int SampleMemoryLoad() {
  std::string text;
  if (!ReadWholeFile("/proc/meminfo", &text)) {
    return -1;
  }
  return MemoryLoadFromText(text);
}

}  // namespace brisk

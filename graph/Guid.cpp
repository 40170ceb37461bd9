/*
 * Parses, prints, orders and hashes Guid values. Parse checks the braces, the dash positions and
 * every hex digit before it hands the text to FromString. FromString's throwing branches are
 * therefore never reached on run-time input. ToString writes the same 38-character upper-case form
 * back.
 */
#include "graph/Guid.h"

#include <cstdio>
#include <cstring>

namespace brisk {
namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

std::optional<Guid> Guid::Parse(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') {
    return std::nullopt;
  }
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    // Positions 9, 14, 19 and 24 must be dashes, and every other position between the braces must
    // be a hex digit of either case.
    if (dash ? text[i] != '-' : !IsHex(text[i])) {
      return std::nullopt;
    }
  }
  return FromString(text);
}

std::string Guid::ToString() const {
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1,
                data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6],
                data4[7]);
  return text;
}

bool operator<(const Guid& a, const Guid& b) {
  if (a.data1 != b.data1) {
    return a.data1 < b.data1;
  }
  if (a.data2 != b.data2) {
    return a.data2 < b.data2;
  }
  if (a.data3 != b.data3) {
    return a.data3 < b.data3;
  }
  return std::memcmp(a.data4, b.data4, 8) < 0;
}

size_t GuidHash::operator()(const Guid& g) const {
  uint64_t tail = 0;
  std::memcpy(&tail, g.data4, 8);
  // data1, data2 and data3 fill the separate bit ranges 32-63, 16-31 and 0-15 of head before it is
  // mixed with the data4 bytes.
  uint64_t head = uint64_t{g.data1} << 32 | uint64_t{g.data2} << 16 | g.data3;
  return std::hash<uint64_t>()(head * 0x9E3779B97F4A7C15ull ^ tail);
}

}  // namespace brisk

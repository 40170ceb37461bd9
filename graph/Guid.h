#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brisk {

// A 128-bit class, interface, media-type or property-set identifier, in the
// usual four-field layout. Its text form is the registry form:
// "{D2185A40-0398-11D3-A53E-00A0C9EF506A}".
struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  // Parses the registry form (braces required, either case of hex digits).
  static std::optional<Guid> Parse(std::string_view text);
  // Compile-time form for constants; the text must be well formed.
  static constexpr Guid FromString(std::string_view text);
  // The identifier of a FOURCC media subtype: {XXXXXXXX-0000-0010-8000-00AA00389B71}.
  static constexpr Guid FromFourCC(uint32_t fourcc);

  std::string ToString() const;  // braces, upper-case hex
  bool IsNull() const { return *this == Guid{}; }

  friend constexpr bool operator==(const Guid& a, const Guid& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) {
      return false;
    }
    for (int i = 0; i < 8; ++i) {
      if (a.data4[i] != b.data4[i]) {
        return false;
      }
    }
    return true;
  }
  friend bool operator<(const Guid& a, const Guid& b);
};

inline constexpr Guid kGuidNull{};

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

namespace guid_detail {
constexpr uint32_t Hex(char c) {
  return c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
         : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? static_cast<uint32_t>(c - 'A' + 10)
                                : throw "bad hex digit in Guid constant";
}
constexpr uint32_t HexRun(std::string_view text, size_t at, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    value = value << 4 | Hex(text[at + i]);
  }
  return value;
}
}  // namespace guid_detail

constexpr Guid Guid::FromString(std::string_view text) {
  using guid_detail::HexRun;
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    throw "malformed Guid constant";
  }
  Guid g;
  g.data1 = HexRun(text, 1, 8);
  g.data2 = static_cast<uint16_t>(HexRun(text, 10, 4));
  g.data3 = static_cast<uint16_t>(HexRun(text, 15, 4));
  g.data4[0] = static_cast<uint8_t>(HexRun(text, 20, 2));
  g.data4[1] = static_cast<uint8_t>(HexRun(text, 22, 2));
  for (size_t i = 0; i < 6; ++i) {
    g.data4[2 + i] = static_cast<uint8_t>(HexRun(text, 25 + 2 * i, 2));
  }
  return g;
}

constexpr Guid Guid::FromFourCC(uint32_t fourcc) {
  Guid g = FromString("{00000000-0000-0010-8000-00AA00389B71}");
  g.data1 = fourcc;
  return g;
}

struct GuidHash {
  size_t operator()(const Guid& g) const;
};

}  // namespace brisk

template <>
struct std::hash<brisk::Guid> : brisk::GuidHash {};

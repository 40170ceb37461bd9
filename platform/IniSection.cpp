/*
 * Reads and writes the values of one INI section, kept as an ordered list of raw key/value
 * entries. Each getter finds the first matching entry through Find and GetCut, which cuts the
 * value at its first ';'. It then parses the text with ParseIniInt or ParseIniDouble, or splits
 * it. Each setter goes through SetString, which checks the key and text, then either overwrites a
 * matching entry in place or appends a new one.
 */
#include "platform/IniSection.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>

namespace brisk {
namespace {

// Only the space character is removed, not tabs. Find and SetString trim the stored key only, so a
// wanted key that ends in spaces never matches.
std::string_view TrimTrailingSpaces(std::string_view key) {
  while (!key.empty() && key.back() == ' ') {
    key.remove_suffix(1);
  }
  return key;
}

size_t SkipWhiteSpace(std::string_view text, size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
    ++i;
  }
  return i;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Parsing stops at the first non-digit, so "12abc" gives 12, while "abc" or a lone sign gives 0;
// "-3000000000" saturates to INT_MIN.
int ParseIniInt(std::string_view text) {
  size_t i = SkipWhiteSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // Once the value is past 2^40, further digits are skipped. The value still sits far above
    // INT_MAX, so the clamp below saturates it, and int64_t cannot overflow however long the run
    // of digits is.
    if (value <= INT64_C(1) << 40) {  // far past the 32-bit range; stop growing
      value = value * 10 + (text[i] - '0');
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

// Finds the longest prefix shaped like [sign]digits[.digits][e[sign]digits] and converts only that
// prefix. For example, "  -1.5e3x" gives the span "-1.5e3" and returns -1500.
double ParseIniDouble(std::string_view text) {
  size_t start = SkipWhiteSpace(text, 0);
  size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      ++digits;
    }
  }
  // A sign or point with no digit, such as "-." or "+", gives 0; this also ensures number is never
  // empty when front() is read below.
  if (digits == 0) {
    return 0.0;
  }
  // An exponent counts only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
      ++e;
    }
    if (e < text.size() && IsDigit(text[e])) {
      i = e;
      while (i < text.size() && IsDigit(text[i])) {
        ++i;
      }
    }
  }
  std::string_view number = text.substr(start, i - start);
  bool negative = false;
  // std::from_chars accepts no leading '+', so the sign is stripped here and applied to the result
  // afterwards.
  if (number.front() == '+' || number.front() == '-') {
    negative = number.front() == '-';
    number.remove_prefix(1);
  }
  double value = 0.0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

// A linear scan in stored order, so with duplicate keys the earlier entry hides the later ones
// from every getter.
const IniEntry* IniSection::Find(std::string_view key) const {
  for (const IniEntry& entry : entries_) {
    if (TrimTrailingSpaces(entry.key) == key) {
      return &entry;
    }
  }
  return nullptr;
}

bool IniSection::GetCut(std::string_view key, std::string& out) const {
  const IniEntry* entry = Find(key);
  if (entry == nullptr) {
    return false;
  }
  out = entry->value.substr(0, entry->value.find(';'));
  return true;
}

bool IniSection::GetString(std::string_view key, std::string& out) const {
  return GetCut(key, out);
}

bool IniSection::GetInt(std::string_view key, int& out) const {
  std::string cut;
  if (!GetCut(key, cut)) {
    return false;
  }
  out = ParseIniInt(cut);
  return true;
}

bool IniSection::GetUInt(std::string_view key, unsigned int& out) const {
  std::string cut;
  if (!GetCut(key, cut)) {
    return false;
  }
  out = static_cast<unsigned int>(ParseIniInt(cut));
  return true;
}

bool IniSection::GetDouble(std::string_view key, double& out) const {
  std::string cut;
  if (!GetCut(key, cut)) {
    return false;
  }
  out = ParseIniDouble(cut);
  return true;
}

// Pieces are appended, so out keeps what it already held. For example, with ',' the value "a,,b"
// adds "a", "" and "b", and "a," adds "a" and an empty piece.
bool IniSection::GetStringList(std::string_view key, std::vector<std::string>& out,
                               char separator) const {
  std::string cut;
  if (!GetCut(key, cut) || cut.empty()) {
    return false;
  }
  size_t start = 0;
  size_t found = cut.find(separator, start);
  while (found != std::string::npos && found > 0) {
    out.push_back(cut.substr(start, found - start));
    start = found + 1;
    found = cut.find(separator, start);
  }
  out.push_back(cut.substr(start));
  return true;
}

bool IniSection::GetTime(std::string_view key, std::time_t& out) const {
  std::string cut;
  if (!GetCut(key, cut) || cut.size() < 10) {
    return false;
  }
  int fields[6] = {0, 0, 0, 0, 0, 0};
  size_t start = 0;
  for (int& field : fields) {
    if (start >= cut.size()) {
      break;
    }
    // Every field is at least one character long: the next comma is looked
    // for from one past the field's start.
    size_t comma = cut.find(',', start + 1);
    field = ParseIniInt(std::string_view(cut).substr(start, comma - start));
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  // Years and months are folded in 64 bits, so no field can overflow; a
  // time that the calendar functions cannot represent is refused.
  int64_t month = int64_t{fields[1]} - 1;
  // The zero-based month is folded into the year with floor division. Month field 14 gives index
  // 13, so year + 1 and month 1. Month field 0 gives index -1, so year - 1 and month 11.
  int64_t year = int64_t{fields[0]} + (month >= 0 ? month / 12 : (month - 11) / 12);
  month -= (year - fields[0]) * 12;
  int64_t tmYear = year - 1900;
  if (tmYear < std::numeric_limits<int>::min() || tmYear > std::numeric_limits<int>::max()) {
    return false;
  }
  std::tm local{};
  local.tm_year = static_cast<int>(tmYear);
  local.tm_mon = static_cast<int>(month);
  local.tm_mday = fields[2];
  local.tm_hour = fields[3];
  local.tm_min = fields[4];
  local.tm_sec = fields[5];
  local.tm_isdst = -1;
  errno = 0;
  // -1 is also a valid time, one second before the epoch, so errno is cleared first and a -1
  // counts as failure only when mktime set errno.
  std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1) && errno != 0) {
    return false;
  }
  out = t;
  return true;
}

// A matching entry keeps its stored key, trailing spaces included, and only its value changes; a
// new key goes after all existing entries.
bool IniSection::SetString(std::string_view key, std::string_view text) {
  if (!IsWritableKey(key) || text.find_first_of("\r\n") != std::string_view::npos) {
    return false;
  }
  for (IniEntry& entry : entries_) {
    if (TrimTrailingSpaces(entry.key) == key) {
      entry.value = text;
      return true;
    }
  }
  entries_.push_back(IniEntry{std::string(key), std::string(text)});
  return true;
}

bool IniSection::SetInt(std::string_view key, int number) {
  return SetString(key, std::to_string(number));
}

// The separator goes only between items, so {"a","b"} with ',' becomes "a,b". An empty list writes
// an empty value, which GetStringList then reports as false.
bool IniSection::SetStringList(std::string_view key, const std::vector<std::string>& list,
                               char separator) {
  std::string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      joined += separator;
    }
    joined += list[i];
  }
  return SetString(key, joined);
}

bool IsWritableKey(std::string_view key) {
  return !(!key.empty() && (key.front() == '/' || key.front() == '[')) &&
         key.find_first_of("=\r\n") == std::string_view::npos;
}

bool IsWritableSectionName(std::string_view name) {
  return name.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace brisk

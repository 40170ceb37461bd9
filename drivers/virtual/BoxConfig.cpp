/*
 * Reads the box configuration. Load pulls the whole file into memory and hands it to Parse. Parse
 * starts from Defaults and overwrites fields line by line as it recognises keys. A section header
 * switches which keys apply, and the first [Stations] header empties the default station list.
 * Each rejected line adds a warning carrying its 1-based line number. The helpers trim whitespace,
 * parse numbers that fill the whole text and compare section names without regard to case.
 */
#include "drivers/virtual/BoxConfig.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

namespace brisk {
namespace {

// Narrows the view from both ends, so the result still points into the caller's text and lives
// only as long as it does.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
    s.remove_prefix(1);
  }
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
    s.remove_suffix(1);
  }
  return s;
}

// Only a decimal number that fills the whole trimmed text counts: " 12 " gives 12, while "12x", ""
// and a number too large for long give nothing, since from_chars reports an error or stops early.
std::optional<long> ParseNumber(std::string_view s) {
  s = Trim(s);
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
    return std::nullopt;
  }
  return value;
}

// Case-insensitive, so "[stations]" and "[STATIONS]" both select the station list.
bool IsSection(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Frequencies a tuner of any model can reach, with room to spare.
constexpr long kLowestStationKHz = 40000;
constexpr long kHighestStationKHz = 1000000;

}  // namespace

BoxConfig BoxConfig::Defaults() {
  BoxConfig config;
  // Frequencies of the default cable table (country 86); the second, third
  // and fifth sit off their table frequency so a scan has to search for them.
  config.stations = {
      {49750, "Halvard 1"}, {57500, "News 24"}, {77000, "Cinema"},
      {168250, "Sport"},    {176600, "Music"},  {863250, "Nature"},
  };
  return config;
}

// A file that cannot be opened yields the defaults with no warning. Binary mode keeps "\r\n"
// intact, and Parse then strips the '\r' itself.
BoxConfig BoxConfig::Load(const std::string& path, std::vector<std::string>* warnings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Defaults();
  }
  std::string text;
  char buffer[4096];
  // The last short read fails, but gcount still holds its length, so the tail is appended. The
  // loop ends only when a read brings nothing.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  return Parse(text, warnings);
}

BoxConfig BoxConfig::Parse(const std::string& text, std::vector<std::string>* warnings) {
  // Starting from Defaults lets every key the text omits keep its default.
  BoxConfig config = Defaults();
  // Only the first [Stations] header clears the list, so a later [Stations] section appends to the
  // stations already read.
  bool stationsGiven = false;
  std::string section;
  int lineNumber = 0;
  // Captures lineNumber by reference, so each message names the line being parsed when it is
  // raised.
  auto warn = [&](const std::string& what) {
    if (warnings != nullptr) {
      warnings->push_back(std::string(kFileName) + " line " + std::to_string(lineNumber) + ": " +
                          what);
    }
  };
  // Accepts only 0 or 1. Any other value leaves the field as it was and warns.
  auto flag = [&](std::string_view value, bool& out, std::string_view key) {
    std::optional<long> n = ParseNumber(value);
    if (!n || (*n != 0 && *n != 1)) {
      warn(std::string(key) + " must be 0 or 1, ignored");
      return;
    }
    out = *n != 0;
  };

  size_t start = 0;
  // Splits on '\n'. A last line without a newline is still parsed, and text ending in '\n' adds no
  // extra empty line because start then reaches the end.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line(text.data() + start,
                          (end == std::string::npos ? text.size() : end) - start);
    start = end == std::string::npos ? text.size() : end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // The '/' and '[' tests look at the untrimmed line, so they match only when the character is
    // in the first column.
    if (Trim(line).empty() || line.front() == '/') {
      continue;
    }
    if (line.front() == '[') {
      // rfind takes the last ']', so anything after it is dropped and "[Box] x" still selects Box.
      size_t close = line.rfind(']');
      if (close == std::string_view::npos || close == 0) {
        warn("malformed section header, ignored");
        continue;
      }
      section = std::string(line.substr(1, close - 1));
      if (IsSection(section, "Stations") && !stationsGiven) {
        config.stations.clear();  // a [Stations] list replaces the default one
        stationsGiven = true;
      } else if (!IsSection(section, "Box") && !IsSection(section, "Stations")) {
        warn("unknown section [" + section + "], ignored");
      }
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      warn("no '=' in line, ignored");
      continue;
    }
    std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = line.substr(equals + 1);
    // Everything from the first ';' is a comment, so neither a value nor a station name can
    // contain ';'.
    value = value.substr(0, value.find(';'));
    if (IsSection(section, "Box")) {
      // Key names are compared case-sensitively, unlike section names.
      if (key == "PluggedIn") {
        flag(value, config.pluggedIn, key);
      } else if (key == "Tuner") {
        flag(value, config.hasTuner, key);
      } else if (key == "InputSignal") {
        flag(value, config.inputSignal, key);
      } else if (key == "OldBitrateInterface") {
        flag(value, config.oldBitrateInterface, key);
      } else if (key == "Region") {
        std::string_view letter = Trim(value);
        if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0]))) {
          warn("Region must be one letter, ignored");
        } else {
          // Stored in upper case: "n" becomes 'N'.
          config.region = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
        }
      } else if (key == "TunerModel") {
        std::optional<long> n = ParseNumber(value);
        if (!n || *n < 0 || *n > 255) {
          warn("TunerModel must be a number from 0 to 255, ignored");
        } else {
          config.tunerModel = static_cast<uint8_t>(*n);
        }
      } else {
        warn("unknown key " + std::string(key) + ", ignored");
      }
    } else if (IsSection(section, "Stations")) {
      // Splits at the first comma, so the name may contain commas: "49750,A,B" gives 49750 kHz
      // named "A,B". The key before '=' is never looked at.
      size_t comma = value.find(',');
      std::optional<long> kHz =
          comma == std::string_view::npos ? std::nullopt : ParseNumber(value.substr(0, comma));
      std::string_view name =
          comma == std::string_view::npos ? std::string_view() : Trim(value.substr(comma + 1));
      // "57500,News 24" passes and is appended. "30000,X", "57500," and "57500" are rejected.
      if (!kHz || *kHz < kLowestStationKHz || *kHz > kHighestStationKHz || name.empty()) {
        warn("a station is \"frequency in kHz,name\" with 40000 to 1000000 kHz, ignored");
        continue;
      }
      config.stations.push_back({static_cast<int32_t>(*kHz), std::string(name)});
    } else if (section.empty()) {
      warn("key outside a section, ignored");
    }
  }
  return config;
}

}  // namespace brisk

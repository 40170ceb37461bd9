/*
 * Reads and writes the custom record formats as an INI file, one "Format %d" section per format
 * plus a "Count" section. kKeys ties each key name to an EncoderParams member of one of three
 * integer widths, and both directions walk that one table through std::visit, so a key added there
 * is read and written alike. Loading appends to the list after its built-ins; saving writes custom
 * formats only.
 */
#include "record/RecordFormatFile.h"

#include <variant>

#include "platform/IniFile.h"

namespace brisk {
namespace {

// One numeric key of a "Format %d" section and the field it holds.
struct FormatKey {
  const char* key;
  // A variant because the members differ in type; std::visit calls the lambda with the matching
  // pointer-to-member type.
  std::variant<uint8_t EncoderParams::*, uint16_t EncoderParams::*, int32_t EncoderParams::*> field;
};

// In the order they are written, after "FormatName".
using P = EncoderParams;
const FormatKey kKeys[] = {
    {"bAudioDataRate", &P::bAudioDataRate},
    {"bAudioOutputMode", &P::bAudioOutputMode},
    {"bAudioSamplingRate", &P::bAudioSamplingRate},
    {"bClosedGOP", &P::bClosedGOP},
    {"bCRCState", &P::bCRCState},
    {"bEncodingMode", &P::bEncodingMode},
    {"bMPEGAudLayer", &P::bMPEGAudLayer},
    {"bStreamOutputMode", &P::bStreamOutputMode},
    {"bVariance", &P::bVariance},
    {"bVideoResolution", &P::bVideoResolution},
    {"wVideoBitrate", &P::wVideoBitrate},
    {"dwStorageCap", &P::dwStorageCap},
    {"wMGOPSize", &P::wMGOPSize},
    {"wNGOPSize", &P::wNGOPSize},
    {"dwMuxRate", &P::dwMuxRate},
    {"dwVBRPadding", &P::dwVBRPadding},
};

constexpr const char* kCountSection = "Count";
constexpr const char* kCountKey = "Count";
constexpr const char* kNameKey = "FormatName";

std::string FilePath(const std::string& programDirectory) {
  return programDirectory + "/" + kRecordFormatFileName;
}

std::string SectionName(int index) {
  return "Format " + std::to_string(index);
}

// Reads the keys a section holds into values; the others keep what they had.
void ReadInto(const IniSection& section, RecordFormat& values) {
  std::string name;
  if (section.GetString(kNameKey, name)) {
    values.FormatName = LimitFormatName(std::move(name));
  }
  for (const FormatKey& k : kKeys) {
    int number = 0;
    if (!section.GetInt(k.key, number)) {
      continue;
    }
    std::visit(
        [&](auto field) {
          using T = std::remove_reference_t<decltype(values.params.*field)>;
          // The detour through uint32_t keeps the low bits: 300 read into a byte field becomes 44,
          // and 70000 into a 16-bit field becomes 4464.
          values.params.*field = static_cast<T>(static_cast<uint32_t>(number));
        },
        k.field);
  }
}

}  // namespace

bool LoadRecordFormats(RecordFormatList& list, const std::string& programDirectory,
                       std::string* problem) {
  // Reset first, so a failed or empty read leaves only the built-ins rather than formats from an
  // earlier load.
  list.ResetToBuiltIns();
  IniFile ini(FilePath(programDirectory));
  const bool loaded = ini.Load();
  if (problem != nullptr) {
    *problem = ini.LoadProblem();
  }
  if (!loaded) {
    return false;
  }
  int count = 0;
  // Without a Count section or key, count stays 0 and no custom format is loaded.
  if (const IniSection* section = ini.FindSection(kCountSection)) {
    section->GetInt(kCountKey, count);
  }
  // One set of values carries through the whole loop, so a missing key or
  // section repeats what the format before it had.
  RecordFormat values;
  // The file holds no kind, so every loaded format is custom.
  values.FormatKind = kKindCustom;
  // Stops once the list is full; the remaining sections are not read.
  for (int i = 0; i < count && !list.IsFull(); ++i) {
    if (const IniSection* section = ini.FindSection(SectionName(i))) {
      ReadInto(*section, values);
    }
    // A missing section still adds a format, a copy of the previous values.
    list.Add(values);
  }
  return true;
}

bool SaveRecordFormats(const RecordFormatList& list, const std::string& programDirectory) {
  IniFile ini(FilePath(programDirectory));
  int count = 0;
  for (const RecordFormat& format : list.formats()) {
    count += format.FormatKind == kKindCustom ? 1 : 0;
  }
  ini.GetSection(kCountSection).SetInt(kCountKey, count);
  int index = 0;
  for (const RecordFormat& format : list.formats()) {
    if (format.FormatKind != kKindCustom) {
      continue;
    }
    // Sections are numbered 0 up to Count-1 without gaps, the numbering LoadRecordFormats reads
    // back.
    IniSection& section = ini.GetSection(SectionName(index++));
    section.SetString(kNameKey, format.FormatName);
    for (const FormatKey& k : kKeys) {
      // Every field fits int, so each key holds its field's number exactly.
      std::visit([&](auto field) { section.SetInt(k.key, static_cast<int>(format.params.*field)); },
                 k.field);
    }
  }
  return ini.Save();
}

}  // namespace brisk

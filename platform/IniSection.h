#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniEntry.h"

namespace brisk {

// An ordered list of entries under one "[name]" header.
//
// Keys are found by walking the entries in order and comparing each stored
// key, with its trailing spaces removed, to the wanted key byte for byte; the
// first match wins. Getters read the value cut at its first ";" (not trimmed)
// and leave their out value untouched when the key is missing, so callers
// preset defaults. Setters replace the whole raw value, comment included.
class IniSection {
 public:
  explicit IniSection(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<IniEntry>& entries() const { return entries_; }

  bool GetString(std::string_view key, std::string& out) const;
  bool GetInt(std::string_view key, int& out) const;
  // The signed parse taken as unsigned 32-bit: "-1" reads as 4294967295.
  bool GetUInt(std::string_view key, unsigned int& out) const;
  bool GetDouble(std::string_view key, double& out) const;
  // Appends the pieces of the value split at separator; false when the key is
  // missing or its value is empty. A separator in the very first position
  // ends the split, so the whole value becomes one piece.
  bool GetStringList(std::string_view key, std::vector<std::string>& out, char separator) const;
  // Reads "year,month,day,hour,minute,second" (missing fields are 0) as local
  // time. False when the key is missing or the value is under 10 characters.
  bool GetTime(std::string_view key, std::time_t& out) const;

  bool SetString(std::string_view key, std::string_view text);
  bool SetInt(std::string_view key, int number);
  bool SetStringList(std::string_view key, const std::vector<std::string>& list, char separator);

 private:
  const IniEntry* Find(std::string_view key) const;
  // The value up to its first ";", or nullptr when the key is missing.
  bool GetCut(std::string_view key, std::string& out) const;

  std::string name_;
  std::vector<IniEntry> entries_;
};

// Number parsing shared by the getters: leading white space, an optional
// sign, then digits up to the first non-digit; nothing readable gives 0. An
// integer beyond the 32-bit range saturates.
int ParseIniInt(std::string_view text);
double ParseIniDouble(std::string_view text);

// What the file can hold and read back: a key must not start a comment or a
// header ("/", "["), nor hold "=" or a line break; a section name must not
// hold a line break.
bool IsWritableKey(std::string_view key);
bool IsWritableSectionName(std::string_view name);

}  // namespace brisk

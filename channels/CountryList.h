#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brisk {

// The countries offered on the "TV" page: a name for each country code of
// the program's list (international dialling codes, with 1 for cable with
// standard carriers, 1200 for harmonically related carriers and 1201 for
// the south-east coast of Guangdong).
class CountryList {
 public:
  // The 154 codes in the order the program offers them (1 stands twice).
  static const std::vector<int>& Codes();
  // The English name of a dialling code, or empty.
  static std::string EnglishName(int code);
  // True when the locale in LC_ALL, LC_MESSAGES or LANG is Traditional
  // Chinese (zh_TW, zh_HK).
  static bool TraditionalChineseLocale();

  // Fills the list from the built-in names; with traditionalChinese, 886
  // gets its Traditional-Chinese name.
  void Build(bool traditionalChinese = TraditionalChineseLocale());

  bool usable() const { return !names_.empty(); }
  // The name of a code, or empty.
  std::string Name(int code) const;
  // One (code, name) per code, in the order of Codes().
  std::vector<std::pair<int, std::string>> Entries() const;

 private:
  std::map<int, std::string> names_;
};

}  // namespace brisk

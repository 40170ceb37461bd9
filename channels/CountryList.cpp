/*
 * Builds the country names offered for selection from a fixed table of English names by dialling
 * code and a fixed order of codes. Build fills a map from code to display name, and it must run
 * before Name or Entries return anything. It adds the special entries 1, 1200 and 1201 after the
 * plain names. Entries walks Codes(), so the offered order follows that list and not the map's
 * numeric order.
 */
#include "channels/CountryList.h"

#include <cstdlib>
#include <set>
#include <string_view>

namespace brisk {
namespace {

// Pairs a dialling code with its English name.
struct CountryName {
  int code;
  const char* name;
};

// Sorted by code, but EnglishName scans it linearly, so the order does not matter for lookup. 1200
// and 1201 have no entry here; Build names them itself.
constexpr CountryName kEnglishNames[] = {
    {1, "United States of America"},
    {7, "Russia"},
    {20, "Egypt"},
    {27, "South Africa"},
    {30, "Greece"},
    {31, "Netherlands"},
    {32, "Belgium"},
    {33, "France"},
    {34, "Spain"},
    {36, "Hungary"},
    {39, "Italy"},
    {40, "Romania"},
    {41, "Switzerland"},
    {43, "Austria"},
    {44, "United Kingdom"},
    {45, "Denmark"},
    {46, "Sweden"},
    {47, "Norway"},
    {48, "Poland"},
    {49, "Germany"},
    {51, "Peru"},
    {52, "Mexico"},
    {53, "Cuba"},
    {54, "Argentina"},
    {55, "Brazil"},
    {56, "Chile"},
    {57, "Colombia"},
    {58, "Venezuela"},
    {60, "Malaysia"},
    {61, "Australia"},
    {62, "Indonesia"},
    {63, "Philippines"},
    {64, "New Zealand"},
    {65, "Singapore"},
    {66, "Thailand"},
    {81, "Japan"},
    {82, "Korea (South)"},
    {84, "Vietnam"},
    {86, "China"},
    {90, "Turkey"},
    {91, "India"},
    {92, "Pakistan"},
    {93, "Afghanistan"},
    {94, "Sri Lanka"},
    {98, "Iran"},
    {212, "Morocco"},
    {213, "Algeria"},
    {216, "Tunisia"},
    {218, "Libya"},
    {220, "Gambia"},
    {221, "Senegal"},
    {222, "Mauritania"},
    {223, "Mali"},
    {225, "Cote d'Ivoire"},
    {226, "Burkina Faso"},
    {228, "Togo"},
    {230, "Mauritius"},
    {231, "Liberia"},
    {232, "Sierra Leone"},
    {233, "Ghana"},
    {234, "Nigeria"},
    {237, "Cameroon"},
    {240, "Equatorial Guinea"},
    {241, "Gabon"},
    {242, "Congo"},
    {243, "Congo (DRC)"},
    {244, "Angola"},
    {246, "Barbados"},
    {248, "Seychelles"},
    {249, "Sudan"},
    {250, "Rwanda"},
    {251, "Ethiopia"},
    {252, "Somalia"},
    {253, "Djibouti"},
    {254, "Kenya"},
    {255, "Tanzania"},
    {256, "Uganda"},
    {257, "Burundi"},
    {258, "Mozambique"},
    {260, "Zambia"},
    {261, "Madagascar"},
    {262, "Reunion"},
    {263, "Zimbabwe"},
    {264, "Namibia"},
    {265, "Malawi"},
    {267, "Botswana"},
    {268, "Swaziland"},
    {299, "Greenland"},
    {345, "Cayman Islands"},
    {350, "Gibraltar"},
    {351, "Portugal"},
    {352, "Luxembourg"},
    {353, "Ireland"},
    {354, "Iceland"},
    {355, "Albania"},
    {356, "Malta"},
    {357, "Cyprus"},
    {358, "Finland"},
    {359, "Bulgaria"},
    {370, "Lithuania"},
    {371, "Latvia"},
    {372, "Estonia"},
    {377, "Monaco"},
    {381, "Serbia"},
    {420, "Czech Republic"},
    {421, "Slovakia"},
    {441, "Bermuda"},
    {502, "Guatemala"},
    {503, "El Salvador"},
    {504, "Honduras"},
    {505, "Nicaragua"},
    {506, "Costa Rica"},
    {507, "Panama"},
    {590, "Guadeloupe"},
    {591, "Bolivia"},
    {592, "Guyana"},
    {593, "Ecuador"},
    {594, "French Guiana"},
    {595, "Paraguay"},
    {596, "Martinique"},
    {597, "Suriname"},
    {598, "Uruguay"},
    {599, "Netherlands Antilles"},
    {671, "Guam"},
    {673, "Brunei"},
    {679, "Fiji"},
    {687, "New Caledonia"},
    {689, "French Polynesia"},
    {787, "Puerto Rico"},
    {809, "Dominican Republic"},
    {850, "Korea (North)"},
    {852, "Hong Kong SAR"},
    {855, "Cambodia"},
    {868, "Trinidad and Tobago"},
    {876, "Jamaica"},
    {880, "Bangladesh"},
    {886, "Taiwan"},
    {961, "Lebanon"},
    {962, "Jordan"},
    {963, "Syria"},
    {964, "Iraq"},
    {965, "Kuwait"},
    {966, "Saudi Arabia"},
    {967, "Yemen"},
    {968, "Oman"},
    {971, "United Arab Emirates"},
    {972, "Israel"},
    {973, "Bahrain"},
    {974, "Qatar"},
    {976, "Mongolia"},
    {977, "Nepal"},
};

// UTF-8 byte strings that Build uses as the name of 886 (only with traditionalChinese) and of
// 1201.
constexpr const char* kTaiwanTraditional = "\xE5\x8F\xB0\xE7\x81\xA3\xE5\x9C\xB0\xE5\x8D\x80";
constexpr const char* kGuangdongCoast =
    "\xE4\xB8\xAD\xE5\x9B\xBD\xE5\xB9\xBF\xE4\xB8\x9C\xE4\xB8\x9C\xE5\x8D\x97\xE6\xB2\xBF\xE6"
    "\xB5\xB7";

}  // namespace

// The order in which Entries offers countries, built once on the first call. 1 stands twice and
// Entries keeps only its first place; 1200 and 1201 come last.
const std::vector<int>& CountryList::Codes() {
  static const std::vector<int> codes = {
      93,  355, 213, 244, 54,  61,  43,  242, 973,  880, 246, 32,  441, 591, 267, 55,  673, 359,
      226, 257, 855, 237, 1,   345, 56,  86,  57,   506, 53,  357, 420, 45,  253, 809, 593, 20,
      503, 240, 372, 251, 679, 358, 33,  689, 241,  220, 49,  233, 350, 30,  299, 590, 671, 502,
      594, 592, 504, 852, 36,  354, 91,  62,  98,   964, 353, 972, 39,  225, 876, 81,  962, 254,
      850, 82,  965, 371, 961, 231, 218, 370, 352,  261, 265, 60,  223, 356, 596, 222, 230, 52,
      377, 976, 212, 258, 264, 977, 31,  599, 687,  64,  505, 234, 47,  968, 92,  507, 595, 51,
      63,  48,  351, 787, 974, 262, 40,  7,   250,  966, 221, 248, 232, 65,  421, 252, 27,  34,
      94,  249, 597, 268, 46,  41,  963, 886, 255,  66,  228, 868, 216, 90,  256, 971, 44,  598,
      1,   58,  84,  967, 381, 243, 260, 263, 1200, 1201};
  return codes;
}

std::string CountryList::EnglishName(int code) {
  // The first matching code wins; an unknown code gives an empty string.
  for (const CountryName& country : kEnglishNames) {
    if (country.code == code) {
      return country.name;
    }
  }
  return {};
}

bool CountryList::TraditionalChineseLocale() {
  // The first variable that is set and non-empty decides, even when it is not Chinese. So LC_ALL=C
  // with LANG=zh_TW gives false.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      const std::string_view locale(value);
      // Matches by prefix, so "zh_TW.UTF-8" counts.
      return locale.starts_with("zh_TW") || locale.starts_with("zh_HK");
    }
  }
  return false;
}

void CountryList::Build(bool traditionalChinese) {
  names_.clear();
  // Codes without an English name are left out of the map; the repeated 1 is simply assigned
  // twice.
  for (int code : Codes()) {
    std::string name = EnglishName(code);
    if (!name.empty()) {
      names_[code] = std::move(name);
    }
  }
  if (traditionalChinese) {
    names_[886] = kTaiwanTraditional;
  }
  // The name of 1 is read before it is overwritten. Both 1 and 1200 then get the English name plus
  // a suffix, for example "United States of America(IRC)".
  const std::string usa = Name(1);
  names_[1] = usa + "(IRC)";
  names_[1200] = usa + "(HRC)";
  // 1201 has no English entry, so it is named only here.
  names_[1201] = kGuangdongCoast;
}

// find does not insert unknown codes the way operator[] would.
std::string CountryList::Name(int code) const {
  auto it = names_.find(code);
  return it != names_.end() ? it->second : std::string();
}

std::vector<std::pair<int, std::string>> CountryList::Entries() const {
  std::vector<std::pair<int, std::string>> entries;
  std::set<int> seen;
  for (int code : Codes()) {
    auto it = names_.find(code);
    // The set lets each code through once, so the second 1 in Codes is skipped; codes without a
    // name are left out.
    if (it != names_.end() && seen.insert(code).second) {
      entries.emplace_back(code, it->second);
    }
  }
  return entries;
}

}  // namespace brisk

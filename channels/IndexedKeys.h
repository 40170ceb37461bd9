#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/IniSection.h"

namespace brisk {

// The keys of a section spelled prefix + n ("Channel-7") for 0 <= n < count,
// by n. Walks the section's entries instead of the numbers, so a huge count
// costs nothing. A key is spelled as "%d" makes it, trailing blanks ignored.
std::map<int, std::string> IndexedKeys(const IniSection& section, std::string_view prefix,
                                       int count);

}  // namespace brisk

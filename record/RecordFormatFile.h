#pragma once

#include <string>

#include "record/RecordFormatList.h"

namespace brisk {

inline constexpr const char* kRecordFormatFileName = "RecFormat.ini";

// Rebuilds the list: the built-ins, then the custom formats of
// programDirectory/RecFormat.ini. A key missing from a "Format %d" section
// keeps the value the previous format had (0 and an empty name for the first);
// byte fields keep the low 8 bits of the number, 16-bit fields the low 16.
// Formats beyond the list's limit of 20 are ignored. False when the file
// could not be read (the list then holds only the built-ins). When problem
// is given it gets a message for a file that exists but cannot be read or
// holds no settings at all (a missing file is no problem).
bool LoadRecordFormats(RecordFormatList& list, const std::string& programDirectory,
                       std::string* problem = nullptr);

// Rebuilds programDirectory/RecFormat.ini from the custom formats of the
// list (built-ins are never written). False when the file was not written.
bool SaveRecordFormats(const RecordFormatList& list, const std::string& programDirectory);

}  // namespace brisk

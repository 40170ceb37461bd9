#pragma once

#include <string>

namespace brisk {

// Adds a line to "DbgInfo.txt" in the data folder (the main program starts
// that file afresh at each start). False when the file cannot be written.
bool AppendToDebugLog(const std::string& line);

}  // namespace brisk

#pragma once

#include <string>

#include "record/PrefilterInfo.h"

namespace brisk {

inline constexpr const char* kPrefilterFileName = "Prefilter.ini";

// Reads programDirectory/Prefilter.ini. True only when the file holds
// "dwDisableFilter" in its "Prefilter" section; info then has the file's
// values, with defaults for keys the file lacks. When false, info holds the
// full default block.
bool LoadPrefilter(PrefilterInfo& info, const std::string& programDirectory);

// Rebuilds programDirectory/Prefilter.ini with the 23 stored values, written
// as signed numbers. False when the file was not written.
bool SavePrefilter(const PrefilterInfo& info, const std::string& programDirectory);

}  // namespace brisk

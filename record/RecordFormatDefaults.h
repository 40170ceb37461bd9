#pragma once

#include <string>
#include <vector>

#include "record/RecordFormat.h"

namespace brisk {

// The encoder values a format of this kind starts with: the built-in values
// for kinds 1 and 3 to 8, those of "VCD" for the AVI kind 9, and the custom
// defaults ("Mpeg2" with 224 kbit/s audio) for kind 12 and any other kind.
EncoderParams DefaultEncoderParams(int32_t kind);

// "Preview", "Mpeg1", "Mpeg2", "VCD", "SVCD", "DVD", "HIDVD", in that order.
std::vector<RecordFormat> BuiltInRecordFormats();

// A new custom format (kind 12) with the custom defaults.
RecordFormat CustomFormatDefaults(std::string name);

}  // namespace brisk

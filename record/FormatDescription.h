#pragma once

#include <string>

#include "record/RecordFormat.h"

namespace brisk {

// The parameter text the format page shows for a format (string 18), with
// the picture size for the given TV system (1 PAL, else NTSC).
std::string DescribeRecordFormat(const RecordFormat& format, int tvEncodeFormat);

// Audio bitrate in kbit/s of an audio rate code 10 to 14; 0 for any other.
int AudioBitrateKbps(uint8_t audioDataRate);

}  // namespace brisk

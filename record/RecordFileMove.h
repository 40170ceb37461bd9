#pragma once

#include <string>

namespace brisk {

// Moves a finished recording to the name the user chose, replacing a file
// already there. Across file systems the bytes are copied to a temporary
// file beside the target, flushed and renamed over it, and only then is
// the original removed, so a failure leaves both the original and any file
// at the target as they were. False with problem filled in on failure.
bool MoveRecordFile(const std::string& from, const std::string& to, std::string* problem);

}  // namespace brisk

/*
 * Appends one newline-ended line to DbgInfo.txt in binary append mode; the result is that of the
 * final flush.
 */
#include "platform/DebugLog.h"

#include <fstream>

#include "platform/ProgramDirectory.h"

namespace brisk {

bool AppendToDebugLog(const std::string& line) {
  std::ofstream out(InProgramDirectory("DbgInfo.txt"), std::ios::binary | std::ios::app);
  out << line << '\n';
  return static_cast<bool>(out.flush());
}

}  // namespace brisk

#pragma once

#include <string>

namespace brisk {

// The folder that holds the program's data files: the folder of the running
// executable, or the value of BRISK_HOME when that is set and not empty.
// No trailing "/".
std::string ProgramDirectory();

// dir + "/" + name.
std::string InProgramDirectory(const std::string& name);

}  // namespace brisk

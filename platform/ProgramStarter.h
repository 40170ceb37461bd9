#pragma once

#include <string>

namespace brisk {

// Starts the program at path with no arguments in workingDirectory, fully
// apart from us: in a session of its own, not our child (no zombie is left
// and our end does not end it), with none of our files open but the standard
// streams. True when the program was started; false, and nothing happens,
// when path is no executable file or the start fails.
bool StartDetachedProgram(const std::string& path, const std::string& workingDirectory);

// Starts the program fileName that sits beside the running executable
// ("MervoTray", "MervoBox"), with that folder as working directory. A
// missing program starts nothing and says nothing.
bool StartSiblingProgram(const std::string& fileName);

}  // namespace brisk

#pragma once

#include <string>
#include <string_view>

namespace brisk {

enum class AtomicWriteResult {
  kOk,
  kCannotCreate,  // the target is read-only, or the temporary file could not be made
  kWriteFailed,   // writing, flushing or renaming failed; the old file stands
};

// Replaces the file at path with data so that readers see either the old
// file or the whole new one: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary is renamed over the target.
// On failure the temporary is removed and the old file is left as it was.
// A new file gets the usual permissions; an existing file keeps its own, and
// one that is read-only is refused. Temporary files left by writers that
// died during a save are removed by the next save of the same file.
AtomicWriteResult WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace brisk

/*
 * Loads a settings file by reading it whole, parsing it line by line and appending sections to a
 * deque. Saving serializes every section back through an atomic write. Load records two kinds of
 * trouble: errorText_ holds the fixed message of the last failure, while loadProblem_ describes a
 * file that exists but could not be fully read or yielded no section. FindSection is a linear
 * search that returns the first match; GetSection and GetTime create a missing section.
 */
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AtomicFile.h"

namespace brisk {
namespace {

// Reads the whole file; false when a read fails (what came before stays).
bool ReadAll(int fd, std::string& out) {
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried rather than treated as a failure.
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      return true;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

bool IniFile::Load() {
  loadProblem_.clear();
  struct stat st {};
  // A missing file sets only errorText_ and leaves loadProblem_ empty, so the caller falls back to
  // defaults.
  if (::stat(path_.c_str(), &st) != 0) {
    errorText_ = "File not exist!";
    return false;
  }
  // A directory is reported as a file that cannot be opened instead of being read.
  int fd = S_ISDIR(st.st_mode) ? -1 : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorText_ = "Unable to open ini File!";
    loadProblem_ = path_ + ": cannot be opened";
    return false;
  }
  std::string text;
  bool readOk = ReadAll(fd, text);
  ::close(fd);
  if (!readOk) {
    // Only whole lines read before the error count.
    size_t lastLf = text.rfind('\n');
    // Example: after a failed read of "[a]", CR LF, "x=1", CR LF, "y=", only the text up to the
    // second LF remains, so the partial "y=" line is dropped.
    text.resize(lastLf == std::string::npos ? 0 : lastLf + 1);
    errorText_ = "Unable to read file!";
    loadProblem_ = path_ + ": could not be read to its end";
  }
  const size_t before = sections_.size();
  Parse(text);
  // The section count is compared with its value before parsing because sections from earlier
  // loads are kept. A blank or whitespace-only file is not flagged.
  if (loadProblem_.empty() && sections_.size() == before &&
      text.find_first_not_of(" \t\r\n") != std::string::npos) {
    loadProblem_ = path_ + ": holds no settings section (damaged?)";
  }
  return true;
}

void IniFile::Parse(std::string_view text) {
  IniSection* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    // Only a CR followed by LF is stripped; a final line without LF keeps its trailing CR.
    if (!line.empty() && line.back() == '\r' && end != std::string_view::npos) {
      line.remove_suffix(1);
    }
    if (line.empty() || line.front() == '/') {
      continue;
    }
    if (line.front() == '[') {
      size_t close = line.rfind(']');
      // The name runs to the last ']', so "[a]b]" names section "a]b". A header without ']' is
      // skipped, and the keys after it still go to the previous section.
      if (close == std::string_view::npos || close == 0) {
        continue;
      }
      current = &sections_.emplace_back(std::string(line.substr(1, close - 1)));
      continue;
    }
    size_t equals = line.find('=');
    // A key line before the first header has no section to go into: dropped.
    if (equals == std::string_view::npos || current == nullptr) {
      continue;
    }
    // The key keeps its surrounding blanks and the value is everything after the first '=', so "a
    // = b=c" gives key "a " and value " b=c".
    current->SetString(line.substr(0, equals), line.substr(equals + 1));
  }
}

std::string IniFile::Serialize() const {
  std::string text;
  for (const IniSection& section : sections_) {
    // A name with a line break would read back as something else.
    if (!IsWritableSectionName(section.name())) {
      continue;
    }
    text += '[';
    text += section.name();
    text += "]\r\n";
    for (const IniEntry& entry : section.entries()) {
      text += entry.key;
      text += '=';
      text += entry.value;
      text += "\r\n";
    }
  }
  return text;
}

bool IniFile::Save() {
  // Each failure maps to a fixed message; the final return only covers a value outside the listed
  // results.
  switch (WriteFileAtomically(path_, Serialize())) {
    case AtomicWriteResult::kOk:
      return true;
    case AtomicWriteResult::kCannotCreate:
      errorText_ = "Unable to open ini File!";
      return false;
    case AtomicWriteResult::kWriteFailed:
      errorText_ = "Unable to write file!";
      return false;
  }
  return false;
}

IniSection* IniFile::FindSection(std::string_view name) {
  for (IniSection& section : sections_) {
    if (section.name() == name) {
      return &section;
    }
  }
  return nullptr;
}

const IniSection* IniFile::FindSection(std::string_view name) const {
  return const_cast<IniFile*>(this)->FindSection(name);
}

IniSection& IniFile::GetSection(std::string_view name) {
  if (IniSection* found = FindSection(name)) {
    return *found;
  }
  return sections_.emplace_back(std::string(name));
}

bool IniFile::GetString(std::string_view section, std::string_view key, std::string& out) const {
  const IniSection* found = FindSection(section);
  return found != nullptr && found->GetString(key, out);
}

bool IniFile::GetTime(std::string_view section, std::string_view key, std::time_t& out) {
  return GetSection(section).GetTime(key, out);
}

}  // namespace brisk

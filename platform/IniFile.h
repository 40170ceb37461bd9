#pragma once

#include <ctime>
#include <deque>
#include <string>
#include <string_view>

#include "platform/IniSection.h"

namespace brisk {

// The program's own reader and writer of ini-style text files.
//
// Load appends the file's sections to those already held (a repeated header
// makes a second section of the same name; lookups find the first). Lines
// starting with "/" are comments; ";" and "#" lines are not. Save rewrites the
// whole file from memory with CR LF line ends, so comments and lines without
// "=" do not survive a load-then-save. Nothing is written unless Save is
// called.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }

  // False when the file is missing or cannot be opened; a read error part way
  // keeps what was read and still answers true.
  bool Load();
  // Writes a temporary file beside the target and renames it over the old
  // one, so a failed save never leaves a half-written file behind. False when
  // the file cannot be created or written; the old file is then untouched.
  bool Save();
  void Clear() { sections_.clear(); }

  IniSection* FindSection(std::string_view name);
  const IniSection* FindSection(std::string_view name) const;
  bool HasSection(std::string_view name) const { return FindSection(name) != nullptr; }
  // The first section with that name, appended empty when there is none.
  IniSection& GetSection(std::string_view name);
  const std::deque<IniSection>& sections() const { return sections_; }

  // As the section's GetString; false (and no section added) without one.
  bool GetString(std::string_view section, std::string_view key, std::string& out) const;
  // As the section's GetTime; a missing section is added.
  bool GetTime(std::string_view section, std::string_view key, std::time_t& out);

  // After Load: what is wrong with a file that exists but could not be read
  // or holds nothing the reader understands, as "<path>: <what>"; empty for
  // a good file and for a missing one (a missing file means defaults).
  const std::string& LoadProblem() const { return loadProblem_; }

  // The message of the last failed load or save, "No error" until one fails.
  const std::string& ErrorText() const { return errorText_; }

  // The text Save writes.
  std::string Serialize() const;
  // Parses text as Load does, appending to the sections held.
  void Parse(std::string_view text);

 private:
  std::string path_;
  std::deque<IniSection> sections_;  // a deque keeps references stable
  std::string errorText_ = "No error";
  std::string loadProblem_;
};

}  // namespace brisk

/*
 * Collects debug text in one process-wide buffer under a mutex, dropping the oldest characters so
 * that at most kLimit remain. Printf formats into a string and then goes through Append.
 */
#include "device/DebugText.h"

#include <cstdio>
#include <vector>

namespace brisk {

DebugText& DebugText::Instance() {
  static DebugText text;
  return text;
}

void DebugText::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // This measuring pass runs on a copy because vsnprintf consumes a va_list. A negative n leaves a
  // one-byte buffer, so an empty string is appended.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> buffer(static_cast<size_t>(n > 0 ? n : 0) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  Append(buffer.data());
}

void DebugText::Append(const std::string& text) {
  std::lock_guard lock(lock_);
  text_ += text;
  if (text_.size() > kLimit) {
    text_.erase(0, text_.size() - kLimit);
  }
}

std::string DebugText::Text() const {
  std::lock_guard lock(lock_);
  return text_;
}

void DebugText::Clear() {
  std::lock_guard lock(lock_);
  text_.clear();
}

}  // namespace brisk

#pragma once

#include <cstdarg>
#include <mutex>
#include <string>

namespace brisk {

// The device layer's debug text buffer: graph-construction failures and
// traces go here, never to the user. It keeps the newest text up to a limit.
class DebugText {
 public:
  static DebugText& Instance();

  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Append(const std::string& text);
  std::string Text() const;
  void Clear();

  static constexpr size_t kLimit = 64 * 1024;

 private:
  mutable std::mutex lock_;
  std::string text_;
};

}  // namespace brisk

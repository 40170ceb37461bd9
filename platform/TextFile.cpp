/*
 * Reads a file in 8 KB chunks until read() returns 0, so files that report no size, such as those
 * under /proc, are still read whole.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brisk {

bool ReadWholeFile(const std::string& path, std::string* out) {
  out->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  char buffer[8192];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A read error other than EINTR returns false, but the bytes read before it stay in out.
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace brisk

/*
 * Moves a finished recording by a plain rename and, only across file systems, by copying through a
 * temporary file in the target's folder, which is renamed over the target before the source is
 * deleted. Each failure becomes a sentence naming the step, the path and the system error.
 */
#include "record/RecordFileMove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace brisk {
namespace {

// Copies the open file in to out; false with errno set on failure.
bool CopyBytes(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) {
      return true;
    }
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // A write may take fewer bytes than asked, so the loop resumes where it stopped until the
    // whole chunk is written.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) {
          continue;
        }
        return false;
      }
      done += w;
    }
  }
}

std::string Describe(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

bool CopyAcross(const std::string& from, const std::string& to, std::string* problem) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    *problem = Describe("cannot read", from, errno);
    return false;
  }
  std::string temporary = to + ".partXXXXXX";
  // The temporary file sits beside the target so the final rename stays within one file system.
  const int out = ::mkstemp(temporary.data());
  if (out < 0) {
    *problem = Describe("cannot write into the folder of", to, errno);
    ::close(in);
    return false;
  }
  // fchmod widens mkstemp's owner-only mode, and fsync flushes the data before the file takes the
  // target's name.
  bool ok = CopyBytes(in, out) && ::fchmod(out, 0644) == 0 && ::fsync(out) == 0;
  // errno is saved before the closes, which may overwrite it.
  int error = errno;
  ::close(in);
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), to.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    *problem = Describe("cannot copy the recording to", to, error);
    return false;
  }
  if (::unlink(from.c_str()) != 0) {
    *problem = Describe("copied, but cannot remove", from, errno);
    return false;
  }
  return true;
}

}  // namespace

bool MoveRecordFile(const std::string& from, const std::string& to, std::string* problem) {
  std::string ignored;
  std::string& why = problem != nullptr ? *problem : ignored;
  if (::rename(from.c_str(), to.c_str()) == 0) {
    return true;
  }
  // Only EXDEV, a move across file systems, falls back to copying; any other rename error is
  // reported as it is.
  if (errno != EXDEV) {
    why = Describe("cannot move the recording to", to, errno);
    return false;
  }
  return CopyAcross(from, to, &why);
}

}  // namespace brisk

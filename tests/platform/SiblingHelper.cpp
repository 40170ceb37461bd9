// A stand-in for the other program: reports how it was started to the
// datagram socket named by BRISK_HELPER_REPORT, then ends.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char**) {
  const char* target = std::getenv("BRISK_HELPER_REPORT");
  if (target == nullptr) {
    return 1;
  }
  // If the working folder cannot be read, the helper exits with 1 and sends no report, which the
  // test sees as a timeout.
  char cwd[PATH_MAX] = {};
  if (::getcwd(cwd, sizeof(cwd)) == nullptr) {
    return 1;
  }
  int openFiles = 0;
  // Counts the descriptors from 3 to 1023 that F_GETFD accepts. Standard input, output and error
  // are never counted, and any inherited descriptor is.
  for (int fd = 3; fd < 1024; ++fd) {
    openFiles += ::fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
  }
  // The fields are separated by spaces in the order WaitForReport reads them. The folder comes
  // last so that it may contain spaces.
  const std::string report = std::to_string(argc) + " " + std::to_string(::getppid()) + " " +
                             std::to_string(::getsid(0)) + " " + std::to_string(openFiles) + " " +
                             cwd;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, target, sizeof(address.sun_path) - 1);
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
  ::sendto(fd, report.data(), report.size(), 0, reinterpret_cast<sockaddr*>(&address),
           sizeof(address));
  return 0;
}

/*
 * Holds the descriptor of a loaded regular file and the filter's single output pin. Load runs
 * under the filter lock and is refused while the pin is connected. It records the descriptor, path
 * and size under fileLock_, then uses the caller's type or probes the first 64 KiB. ReadAt uses
 * pread, so readers share the descriptor without sharing a file offset.
 */
#include "components/CAsyncFileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "components/CAsyncFilePin.h"
#include "components/ErrnoResult.h"
#include "components/StreamTypeProbe.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr int32_t kProbeBytes = 64 * 1024;

}  // namespace

CAsyncFileSource::CAsyncFileSource()
    : BaseFilter(CLSID_AsyncReader), pin_(std::make_unique<CAsyncFilePin>(this)) {}

CAsyncFileSource::~CAsyncFileSource() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void* CAsyncFileSource::QueryInterface(const Guid& iid) {
  if (iid == IFileSourceFilter::kIid) {
    return static_cast<IFileSourceFilter*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

Pin* CAsyncFileSource::GetPin(int n) {
  return n == 0 ? pin_.get() : nullptr;
}

HRESULT CAsyncFileSource::Load(const std::string& path, const MediaType* type) {
  if (path.empty()) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  if (pin_->IsConnected()) {
    return VFW_E_ALREADY_CONNECTED;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return HResultFromErrno(errno);
  }
  struct stat info;
  // Directories, devices and pipes are refused, and the new descriptor is closed.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return MakeResult(0x80070002);
  }
  {
    std::lock_guard file(fileLock_);
    // Loading again replaces the previous file and closes its descriptor.
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
    path_ = path;
    length_ = info.st_size;
  }
  // A caller's type with a non-null major type skips the probe.
  if (type != nullptr && !type->majortype.IsNull()) {
    std::lock_guard file(fileLock_);
    type_ = *type;
    return S_OK;
  }
  std::vector<uint8_t> head(kProbeBytes);
  int32_t got = 0;
  // A file shorter than the probe size gives fewer bytes, and only got bytes are passed to the
  // probe.
  HRESULT hr = ReadAt(0, kProbeBytes, head.data(), &got);
  if (Failed(hr)) {
    return hr;
  }
  std::lock_guard file(fileLock_);
  type_ = ProbeStreamType(head.data(), static_cast<size_t>(got));
  return S_OK;
}

HRESULT CAsyncFileSource::GetCurFile(std::string* path, MediaType* type) {
  if (path == nullptr) {
    return E_POINTER;
  }
  std::lock_guard file(fileLock_);
  *path = path_;
  if (type != nullptr) {
    *type = type_;
  }
  return S_OK;
}

bool CAsyncFileSource::IsLoaded() const {
  std::lock_guard file(fileLock_);
  return fd_ >= 0;
}

MediaType CAsyncFileSource::streamType() const {
  std::lock_guard file(fileLock_);
  return type_;
}

int64_t CAsyncFileSource::FileLength() const {
  std::lock_guard file(fileLock_);
  return length_;
}

HRESULT CAsyncFileSource::ReadAt(int64_t position, int32_t length, uint8_t* buffer, int32_t* got) {
  *got = 0;
  int fd = -1;
  {
    std::lock_guard file(fileLock_);
    // The lock is held only to copy the descriptor, so reads do not block each other or the
    // getters.
    fd = fd_;
  }
  if (fd < 0) {
    return VFW_E_NOT_CONNECTED;
  }
  while (*got < length) {
    ssize_t n = ::pread(fd, buffer + *got, static_cast<size_t>(length - *got), position + *got);
    if (n < 0) {
      // A read interrupted by a signal is simply retried.
      if (errno == EINTR) {
        continue;
      }
      return HResultFromErrno(errno);
    }
    // End of file leaves *got short but still returns S_OK, so callers compare got with the length
    // they asked for.
    if (n == 0) {
      break;  // end of file
    }
    *got += static_cast<int32_t>(n);
  }
  return S_OK;
}

}  // namespace brisk

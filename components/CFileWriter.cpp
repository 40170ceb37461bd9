/*
 * A renderer filter that writes its input to a POSIX file. A pause from the stopped state
 * truncates or creates path_; blocks and positioned writes then go through Write, which keeps the
 * append offset and the byte count. lock_ guards the filter state, and fileLock_ guards path_,
 * fd_, the offsets and failed_; SetFileName and Pause take lock_ before fileLock_. Stop closes the
 * file only after taking the pin's receive lock, so a write in progress finishes first. Failures
 * are posted once per run through Fail.
 */
#include "components/CFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "components/CFileWriterPin.h"
#include "components/ErrnoResult.h"

namespace brisk {
namespace {

// The platform's code for a file that is no longer there.
constexpr HRESULT kFileGone = MakeResult(0x80070002);

}  // namespace

CFileWriter::CFileWriter(const Guid& clsid, bool positioned)
    : BaseFilter(clsid), positioned_(positioned), pin_(std::make_unique<CFileWriterPin>(this)) {}

CFileWriter::~CFileWriter() {
  Close();
}

void* CFileWriter::QueryInterface(const Guid& iid) {
  if (iid == IFileSinkFilter::kIid) {
    return static_cast<IFileSinkFilter*>(this);
  }
  return BaseFilter::QueryInterface(iid);
}

Pin* CFileWriter::GetPin(int n) {
  return n == 0 ? pin_.get() : nullptr;
}

// Only allowed while stopped; any open file is closed so the next Pause opens the new path. The
// type is ignored.
HRESULT CFileWriter::SetFileName(const std::string& path, const MediaType* /*type*/) {
  if (path.empty()) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  if (state_ != FilterState::kStopped) {
    return VFW_E_NOT_STOPPED;
  }
  std::lock_guard file(fileLock_);
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  path_ = path;
  return S_OK;
}

HRESULT CFileWriter::GetCurFile(std::string* path, MediaType* type) {
  if (path == nullptr) {
    return E_POINTER;
  }
  std::lock_guard file(fileLock_);
  *path = path_;
  if (type != nullptr) {
    *type = pin_->mediaType();
  }
  return S_OK;
}

// Called with fileLock_ held. An open descriptor is kept as it is. A truncating open starts a new
// file and resets the counters; a reopen without truncation keeps appendAt_ and written_ so
// positioned writes finish the same file. New files get mode 0644, less the umask.
HRESULT CFileWriter::Open(bool truncate) {
  if (path_.empty()) {
    return E_FAIL;
  }
  if (fd_ >= 0) {
    return S_OK;
  }
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0);
  fd_ = ::open(path_.c_str(), flags, 0644);
  if (fd_ < 0) {
    return HResultFromErrno(errno);
  }
  if (truncate) {
    appendAt_ = 0;
    written_ = 0;
  }
  return S_OK;
}

void CFileWriter::Close() {
  std::lock_guard file(fileLock_);
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

HRESULT CFileWriter::Fail(HRESULT hr) {
  // Called with fileLock_ held; one event per run is enough.
  if (!failed_) {
    failed_ = true;
    NotifyEvent(EC_ERRORABORT, hr, 0);
  }
  return hr;
}

HRESULT CFileWriter::Pause() {
  std::lock_guard lock(lock_);
  // Only the first pause of a run resets failed_ and truncates; pausing from running keeps the
  // open file.
  if (state_ == FilterState::kStopped) {
    std::lock_guard file(fileLock_);
    failed_ = false;
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    HRESULT hr = Open(true);
    if (Failed(hr)) {
      return Fail(hr);
    }
  }
  return BaseFilter::Pause();
}

HRESULT CFileWriter::Stop() {
  HRESULT hr = BaseFilter::Stop();
  // Wait for a block being written, then close (not under the filter lock,
  // which a block in progress takes to check its connection).
  std::lock_guard receive(pin_->receiveLock());
  Close();
  return hr;
}

HRESULT CFileWriter::Write(int64_t position, const uint8_t* data, int32_t length) {
  std::lock_guard file(fileLock_);
  if (failed_) {
    return E_FAIL;
  }
  if (fd_ < 0) {
    // A positioned write after the writer stopped: reopen to finish the file.
    HRESULT hr = position >= 0 ? Open(false) : VFW_E_WRONG_STATE;
    if (Failed(hr)) {
      return Fail(hr);
    }
  }
  int64_t at = position >= 0 ? position : appendAt_;
  int32_t done = 0;
  // Short writes continue from where they ended and EINTR is retried; a zero-byte write is
  // reported as a full disk.
  while (done < length) {
    ssize_t n = ::pwrite(fd_, data + done, static_cast<size_t>(length - done), at + done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Fail(HResultFromErrno(errno));
    }
    if (n == 0) {
      return Fail(HResultFromErrno(ENOSPC));
    }
    done += static_cast<int32_t>(n);
  }
  // Writing on into a file that was deleted would lose everything silently.
  struct stat info;
  if (::fstat(fd_, &info) == 0 && info.st_nlink == 0 && S_ISREG(info.st_mode)) {
    return Fail(kFileGone);
  }
  // appendAt_ only moves forward. With appendAt_ 80, a write of 50 at 100 makes it 150; a later
  // write of 10 at 0 leaves it at 150.
  if (position < 0 || at + length > appendAt_) {
    appendAt_ = at + length;
  }
  // Overwrites count too, so this can exceed the file size.
  written_ += length;
  return S_OK;
}

void CFileWriter::EndOfStream() {
  NotifyEvent(EC_COMPLETE, S_OK, 0);
}

HRESULT CFileWriter::CloseIfStopped() {
  // While running it returns S_FALSE and leaves the file open.
  if (state_ != FilterState::kStopped) {
    return S_FALSE;
  }
  Close();
  return S_OK;
}

int64_t CFileWriter::bytesWritten() const {
  std::lock_guard file(fileLock_);
  return written_;
}

}  // namespace brisk

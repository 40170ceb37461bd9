#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "graph/BaseFilter.h"
#include "graph/Interfaces.h"

namespace brisk {

class CFileWriterPin;

// "Dump" and "File Writer": write what arrives on their input to the file
// named by SetFileName. The dump appends every block in order; the file
// writer also honours a block's media time as its byte position and takes
// positioned writes from a multiplexer. The file is created when the
// graph pauses; a failure to open or write is posted as EC_ERRORABORT
// with the error, once per run, and refused blocks stop the stream.
class CFileWriter final : public BaseFilter, public IFileSinkFilter {
 public:
  CFileWriter(const Guid& clsid, bool positioned);
  ~CFileWriter() override;
  void* QueryInterface(const Guid& iid) override;

  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override;
  bool IsRenderer() const override { return true; }

  HRESULT Pause() override;
  HRESULT Stop() override;

  HRESULT SetFileName(const std::string& path, const MediaType* type) override;
  HRESULT GetCurFile(std::string* path, MediaType* type) override;

  // --- used by the pin ---
  bool positioned() const { return positioned_; }
  // position < 0 appends.
  HRESULT Write(int64_t position, const uint8_t* data, int32_t length);
  void EndOfStream();
  HRESULT CloseIfStopped();
  int64_t bytesWritten() const;

 private:
  HRESULT Open(bool truncate);
  void Close();
  HRESULT Fail(HRESULT hr);

  const bool positioned_;
  std::unique_ptr<CFileWriterPin> pin_;
  mutable std::mutex fileLock_;
  std::string path_;
  int fd_ = -1;
  int64_t appendAt_ = 0;
  int64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace brisk

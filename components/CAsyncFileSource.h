#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "graph/BaseFilter.h"

namespace brisk {

class CAsyncFilePin;

// "Source File": a file behind the pull interface. Load opens the file and
// reads its start to find the stream type it offers on its one pin.
class CAsyncFileSource final : public BaseFilter, public IFileSourceFilter {
 public:
  CAsyncFileSource();
  ~CAsyncFileSource() override;
  void* QueryInterface(const Guid& iid) override;

  int GetPinCount() override { return 1; }
  Pin* GetPin(int n) override;

  // The file must exist and be readable; a type given overrides the probe.
  HRESULT Load(const std::string& path, const MediaType* type) override;
  HRESULT GetCurFile(std::string* path, MediaType* type) override;

  bool IsLoaded() const;
  MediaType streamType() const;
  int64_t FileLength() const;
  // Reads up to length bytes at position; *got says how many came.
  HRESULT ReadAt(int64_t position, int32_t length, uint8_t* buffer, int32_t* got);

 private:
  std::unique_ptr<CAsyncFilePin> pin_;
  mutable std::mutex fileLock_;
  std::string path_;
  int fd_ = -1;
  int64_t length_ = 0;
  MediaType type_;
};

}  // namespace brisk

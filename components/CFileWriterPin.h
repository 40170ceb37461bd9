#pragma once

#include "components/ComponentInterfaces.h"
#include "graph/InputPin.h"

namespace brisk {

class CFileWriter;

// The writer's input: takes any stream and hands every block to the
// writer, in the order it arrives. It also offers positioned writes.
class CFileWriterPin final : public InputPin, public IFileStream {
 public:
  explicit CFileWriterPin(CFileWriter* writer);
  void* QueryInterface(const Guid& iid) override;

  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;

  HRESULT WriteAt(int64_t position, const uint8_t* data, int32_t length) override;
  HRESULT Commit() override;

 private:
  CFileWriter* writer_;
};

}  // namespace brisk

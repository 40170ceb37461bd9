/*
 * Routes samples and IFileStream writes to CFileWriter, holding the pin's receive lock around each
 * so that CFileWriter::Stop can wait for one in progress. IFileStream is offered only by a
 * positioned writer.
 */
#include "components/CFileWriterPin.h"

#include "components/CFileWriter.h"

namespace brisk {

CFileWriterPin::CFileWriterPin(CFileWriter* writer)
    : InputPin(writer, writer->filterLock(), "Input"), writer_(writer) {}

void* CFileWriterPin::QueryInterface(const Guid& iid) {
  if (iid == IFileStream::kIid && writer_->positioned()) {
    return static_cast<IFileStream*>(this);
  }
  return InputPin::QueryInterface(iid);
}

HRESULT CFileWriterPin::CheckMediaType(const MediaType& /*mt*/) {
  return S_OK;  // bytes are bytes
}

HRESULT CFileWriterPin::Receive(const SamplePtr& sample) {
  std::lock_guard receive(receiveLock());
  // The base check comes first; any result other than S_OK is returned without writing.
  HRESULT hr = InputPin::Receive(sample);
  if (hr != S_OK) {
    return hr;
  }
  int64_t position = -1;
  int64_t end = 0;
  // A positioned writer uses the media-time start as the byte offset; a sample without one is
  // appended.
  if (writer_->positioned() && sample->GetMediaTime(&position, &end) != S_OK) {
    position = -1;
  }
  return writer_->Write(position, sample->data(), sample->GetActualDataLength());
}

HRESULT CFileWriterPin::EndOfStream() {
  std::lock_guard receive(receiveLock());
  // End of stream outside streaming is accepted but not reported.
  if (CheckStreaming() != S_OK) {
    return S_OK;
  }
  writer_->EndOfStream();
  return S_OK;
}

HRESULT CFileWriterPin::WriteAt(int64_t position, const uint8_t* data, int32_t length) {
  // WriteAt is always positioned, so a negative position is rejected rather than appended.
  if (position < 0 || length < 0 || (data == nullptr && length > 0)) {
    return E_INVALIDARG;
  }
  std::lock_guard receive(receiveLock());
  return writer_->Write(position, data, length);
}

HRESULT CFileWriterPin::Commit() {
  return writer_->CloseIfStopped();
}

}  // namespace brisk

#pragma once

#include "graph/InputPin.h"
#include "graph/OutputPin.h"

namespace brisk {

class CAviMux;

// An input of the multiplexer: one compressed video stream (video-info
// block) or one audio stream (wave format block).
class CAviMuxInput final : public InputPin {
 public:
  CAviMuxInput(CAviMux* mux, std::string name);
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;

 private:
  CAviMux* mux_;
};

// "AVI Out": the file as a byte stream.
class CAviMuxOutput final : public OutputPin {
 public:
  explicit CAviMuxOutput(CAviMux* mux);
  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;
};

}  // namespace brisk

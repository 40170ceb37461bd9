/*
 * Declares the converter filter and its two pins, each holding a plain pointer to the filter that
 * contains it as a member. The input pin writes encoder values, the byte-swap flag and the frame
 * size into the filter. The output pin and the input pin's Receive read them back. The MPEG-1
 * setting, set through IMPEG1Setting, feeds both ChooseFrameSize at connect time and
 * ReconnectedPin.
 */
#pragma once

#include <atomic>
#include <memory>

#include "filters/colour/HuevaneIds.h"
#include "graph/BaseFilter.h"
#include "graph/InputPin.h"
#include "graph/OutputPin.h"

namespace brisk {

class CYUYVConvert;

// "Input": the encoder's tiled 4:2:0 preview frames.
class CInputPin final : public InputPin {
 public:
  explicit CInputPin(CYUYVConvert* filter);
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CompleteConnect(Pin* receivePin) override;
  HRESULT Receive(const SamplePtr& sample) override;
  HRESULT EndOfStream() override;

 private:
  CYUYVConvert* owner_;
};

// "Out": packed YUY2 frames of the current size.
class CConvertStream final : public OutputPin {
 public:
  explicit CConvertStream(CYUYVConvert* filter);
  HRESULT GetMediaType(int position, MediaType* out) override;
  HRESULT CheckMediaType(const MediaType& mt) override;
  HRESULT CheckConnect(Pin* pin) override;
  HRESULT DecideBufferSize(Allocator* allocator, AllocatorProperties* props) override;

 private:
  CYUYVConvert* owner_;
};

// The colour-conversion filter: untiles the encoder's preview picture into
// YUY2 that an ordinary video renderer shows.
class CYUYVConvert final : public BaseFilter, public IMPEG1Setting, public ISpecifyPropertyPages {
 public:
  CYUYVConvert();
  void* QueryInterface(const Guid& iid) override;

  // Matches GetPin, which answers indices 0 and 1.
  int GetPinCount() override { return 2; }
  Pin* GetPin(int n) override;
  HRESULT QueryFilterInfo(FilterDescription* info) override;

  HRESULT get_MPEG1Setting(int32_t* setting) override;
  HRESULT put_MPEG1Setting(int32_t setting) override;
  HRESULT ReconnectedPin() override;
  HRESULT GetPages(std::vector<Guid>* pages) override;

  // --- used by the pins ---
  void SetFrameSize(int32_t width, int32_t height);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // The output format block for the current size.
  VideoInfoHeader OutputFormat() const;
  bool byteSwapped() const { return byteSwap_; }
  void SetByteSwapped(bool on) { byteSwap_ = on; }
  void SetEncoderValues(int32_t streamType, int32_t standard) {
    streamType_ = streamType;
    standard_ = standard;
  }
  int32_t streamType() const { return streamType_; }
  int32_t standard() const { return standard_; }
  int32_t setting() const { return setting_; }
  CInputPin& input() { return input_; }
  CConvertStream& output() { return output_; }

 private:
  // Atomic so the streaming thread can read the size while a property page or a connect changes
  // it; the defaults match the constructor's SetFrameSize call.
  std::atomic<int32_t> width_{720};
  std::atomic<int32_t> height_{480};
  int32_t streamType_ = 0;
  int32_t standard_ = 0;
  // Read by ChooseFrameSize at connect time and by ReconnectedPin; non-zero means both fields.
  std::atomic<int32_t> setting_{0};
  std::atomic<bool> byteSwap_{false};
  // Written only by SetFrameSize and copied out by OutputFormat, both under formatLock_.
  VideoInfoHeader format_;
  mutable std::mutex formatLock_;
  // Declared last, so the pins are built after the filter's other state; each receives this in the
  // constructor.
  CInputPin input_;
  CConvertStream output_;
};

}  // namespace brisk

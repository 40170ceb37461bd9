#pragma once

#include <memory>
#include <mutex>

#include "filters/timeshift/CStreamRing.h"
#include "filters/timeshift/TardixIds.h"
#include "graph/BaseFilter.h"

namespace brisk {

class CTardixInputPin;
class CTardixDumpPin;
class CTardixOutputPin;

// The time-shift filter: "Mpeg In" takes the encoder's MPEG stream, "Dump"
// passes it on whole for recording, and "Mpeg Out" lets a parser pull it
// from a 2 MiB ring, so the picture can be shown from the encoded stream
// while it is recorded.
class CTardixFilter final : public BaseFilter,
                            public ITardix,
                            public ISpecifyPropertyPages,
                            public IPersistStream {
 public:
  static constexpr int kNoHeaderRow = 42;

  CTardixFilter();
  ~CTardixFilter() override;
  void* QueryInterface(const Guid& iid) override;

  int GetPinCount() override { return 3; }
  Pin* GetPin(int n) override;

  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(uint32_t timeoutMs, FilterState* state) override;
  HRESULT SetSyncSource(std::shared_ptr<IReferenceClock> clock) override;

  HRESULT GetPages(std::vector<Guid>* pages) override;

  HRESULT IsDirty() override;
  HRESULT Load(const std::vector<uint8_t>& stream) override;
  HRESULT Save(std::vector<uint8_t>* stream, bool clearDirty) override;
  HRESULT GetSizeMax(uint64_t* size) override;

  // --- used by the pins ---
  CStreamRing& ring() { return *ring_; }
  std::mutex& receiveLock() { return receiveLock_; }
  CTardixInputPin* inputPin() const { return input_.get(); }
  CTardixDumpPin* dumpPin() const { return dump_.get(); }
  CTardixOutputPin* outputPin() const { return output_.get(); }
  const MediaType& streamType() const { return streamType_; }
  // The stream's one media type, as both output pins offer it: E_UNEXPECTED
  // while "Mpeg In" is unconnected.
  HRESULT StreamMediaType(int position, MediaType* out);
  void ClearStreamType() { streamType_ = MediaType{}; }
  int headerIndex() const { return headerIndex_; }
  void SetHeaderIndex(int index) { headerIndex_ = index; }

  // Keeps the encoder's property set (and its filter alive) for the
  // connection; null releases it.
  void HoldPropertySet(std::shared_ptr<Unknown> owner, IKsPropertySet* set);
  // Decides the stream's media type and header row from the encoder.
  HRESULT SelectStreamFormat();
  // The encoder's frame size; 720 x 480 when it cannot say.
  HRESULT QueryEncodedFrameSize(int32_t* width, int32_t* height);
  // Stores the header of the current row in the ring, once.
  HRESULT LoadStreamHeader();

 private:
  bool CreatePins();
  void AdoptGraphClock();
  void FitVideoWindow();

  std::unique_ptr<CStreamRing> ring_;
  std::mutex receiveLock_;
  std::unique_ptr<CTardixInputPin> input_;
  std::unique_ptr<CTardixDumpPin> dump_;
  std::unique_ptr<CTardixOutputPin> output_;
  MediaType streamType_;
  int headerIndex_ = 0;
  int32_t borderWidth_ = -1;
  int32_t borderHeight_ = -1;
  bool dirty_ = false;
  std::shared_ptr<Unknown> propertyOwner_;
  IKsPropertySet* propertySet_ = nullptr;
};

}  // namespace brisk

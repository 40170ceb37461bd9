#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record/RecordFormatList.h"

namespace brisk {

// The state and rules of the format editor dialog, without its widgets: the
// front end shows what this holds, passes each user change to a setter and
// calls Ok when the dialog is confirmed.
class RecordFormatEditor {
 public:
  enum class Compress { kMpeg1, kMpeg2 };

  struct SizeChoice {
    uint8_t code;
    std::string text;  // "720 X 576"
  };

  enum class Result {
    kStored,         // added or stored in place; the dialog closes
    kDuplicateName,  // another format has the name: show string 22, stay open
    kListFull,       // a new format does not fit into the 20 of the list
    kBadBitrate,     // the typed bitrate is outside BitrateKbpsRange
    kFormatGone,     // the format being modified is no longer in the list
    kBadName,        // the name holds ";" or a line break: show kBadFormatNameText
  };

  // The choices the lists offer, in their order.
  static constexpr uint16_t kNChoices[] = {15, 1};
  static constexpr uint16_t kMChoices[] = {3, 1};
  static constexpr uint8_t kAudioRateChoices[] = {10, 11, 12, 13, 14};  // 192 to 384 kbit/s
  // Range of the peak slider, in Mbit/s.
  static constexpr int kPeakMinMbps = 1;
  static constexpr int kPeakMaxMbps = 15;

  // A new format: the custom defaults under the next free "Custom%d" name.
  static RecordFormatEditor ForNew(RecordFormatList& list, int tvEncodeFormat,
                                   bool oldBitrateInterface);
  // Modifying the custom format at index; the caller has checked that it is one.
  static RecordFormatEditor ForModify(const RecordFormatList& list, std::size_t index,
                                      int tvEncodeFormat, bool oldBitrateInterface);

  // Sizes offered: MPEG-2 720, 640, 480, 352 wide; MPEG-1 352, 320 wide.
  static std::vector<SizeChoice> SizeChoices(Compress compress, int tvEncodeFormat);
  // The bitrate box's Kbps for a stored wVideoBitrate, and back. The old
  // encoder interface counts in 2.5 kbit/s, the new one in 400 bit/s.
  static int BitrateBoxKbps(uint16_t stored, bool oldBitrateInterface);
  static int64_t StoredBitrate(int kbps, bool oldBitrateInterface);
  // The Kbps values whose stored form fits 1 to 65535.
  static int MinBitrateKbps(bool oldBitrateInterface);
  static int MaxBitrateKbps(bool oldBitrateInterface);
  // Peak slider position in whole Mbit/s for a bVariance, and back.
  static int PeakPosition(int32_t variance);
  static int32_t PeakVariance(int position);

  bool isNew() const { return isNew_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name);

  Compress compress() const { return compress_; }
  // MPEG-1 forces CBR and 44.1 kHz; the size list is refilled and keeps the
  // chosen size when the new list offers it, else selects its first entry.
  void SetCompress(Compress compress);

  const std::vector<SizeChoice>& sizeChoices() const { return sizes_; }
  std::size_t sizeIndex() const { return sizeIndex_; }
  void SetSizeIndex(std::size_t index);

  int bitrateKbps() const { return bitrateKbps_; }
  void SetBitrateKbps(int kbps) { bitrateKbps_ = kbps; }

  std::size_t nIndex() const { return nIndex_; }
  void SetNIndex(std::size_t index);
  std::size_t mIndex() const { return mIndex_; }
  void SetMIndex(std::size_t index);
  bool closedGop() const { return closedGop_; }
  void SetClosedGop(bool closed) { closedGop_ = closed; }

  bool vbr() const { return vbr_; }
  bool VbrEnabled() const { return compress_ == Compress::kMpeg2; }
  void SetVbr(bool vbr);  // ignored while VBR is disabled
  int peakPosition() const { return peakPosition_; }
  void SetPeakPosition(int position);  // kept within the slider's range
  // The number beside the slider: the position in 400 bit/s units.
  std::string PeakText() const;

  uint8_t sampling() const { return sampling_; }
  bool SamplingEnabled(uint8_t code) const;
  void SetSampling(uint8_t code);  // ignored for a disabled or unknown rate
  uint8_t output() const { return output_; }
  void SetOutput(uint8_t code);  // ignored for an unknown mode
  std::size_t audioRateIndex() const { return audioRateIndex_; }
  void SetAudioRateIndex(std::size_t index);
  bool crc() const { return crc_; }
  void SetCrc(bool on) { crc_ = on; }

  // The record the dialog stands for, as Ok stores it (the bitrate unchecked).
  RecordFormat Build() const;
  // Adds the new format or stores the modified one in place.
  Result Ok(RecordFormatList& list);
  // Where Ok stored the format.
  std::size_t storedIndex() const { return index_; }

 private:
  RecordFormatEditor(const RecordFormat& format, bool isNew, std::size_t index, int tvEncodeFormat,
                     bool oldBitrateInterface);
  uint8_t StreamMode() const;

  RecordFormat original_;
  bool isNew_;
  std::size_t index_;
  int tvEncodeFormat_;
  bool oldBitrateInterface_;

  std::string name_;
  Compress compress_ = Compress::kMpeg2;
  std::vector<SizeChoice> sizes_;
  std::size_t sizeIndex_ = 0;
  int bitrateKbps_ = 0;
  std::size_t nIndex_ = 0;
  std::size_t mIndex_ = 0;
  bool closedGop_ = false;
  bool vbr_ = false;
  int peakPosition_ = kPeakMinMbps;
  bool peakMoved_ = false;  // untouched, the stored peak is kept as it was
  uint8_t sampling_ = kSampling44k;
  uint8_t output_ = kAudioStereo;
  std::size_t audioRateIndex_ = 0;
  bool crc_ = true;
};

}  // namespace brisk

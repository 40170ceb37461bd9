/*
 * Holds the editor dialog's values as plain fields: the constructor, reached through ForNew or
 * ForModify, unpacks a RecordFormat's EncoderParams into list indices, a Kbps figure and a slider
 * position; the setters apply the dialog's rules; Build packs the fields back over a copy of the
 * original record. Ok validates against the list, adds or replaces, and takes the stored record as
 * its new original, so a later Ok compares against what the list now holds.
 */
#include "record/RecordFormatEditor.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "record/PictureSize.h"
#include "record/RecordFormatDefaults.h"

namespace brisk {
namespace {

// Top of the 16-bit wVideoBitrate field; Ok refuses a stored bitrate above it and Build clamps to
// it.
constexpr int64_t kMaxStoredBitrate = 65535;

// Position of value in a choice list; 0 (the first entry) when absent.
template <class T, std::size_t N>
std::size_t IndexIn(const T (&choices)[N], T value) {
  const auto* at = std::find(std::begin(choices), std::end(choices), value);
  // The 0 fallback makes a stored value the list lacks open, and be stored again, as the first
  // choice.
  return at == std::end(choices) ? 0 : static_cast<std::size_t>(at - std::begin(choices));
}

}  // namespace

RecordFormatEditor RecordFormatEditor::ForNew(RecordFormatList& list, int tvEncodeFormat,
                                              bool oldBitrateInterface) {
  return RecordFormatEditor(CustomFormatDefaults(list.NewCustomFormatName()), true, list.size(),
                            tvEncodeFormat, oldBitrateInterface);
}

RecordFormatEditor RecordFormatEditor::ForModify(const RecordFormatList& list, std::size_t index,
                                                 int tvEncodeFormat, bool oldBitrateInterface) {
  // RecordFormatList::at uses vector::at, so an index outside the list throws instead of opening
  // an editor.
  return RecordFormatEditor(list.at(index), false, index, tvEncodeFormat, oldBitrateInterface);
}

RecordFormatEditor::RecordFormatEditor(const RecordFormat& format, bool isNew, std::size_t index,
                                       int tvEncodeFormat, bool oldBitrateInterface)
    : original_(format),
      isNew_(isNew),
      index_(index),
      tvEncodeFormat_(tvEncodeFormat),
      oldBitrateInterface_(oldBitrateInterface),
      name_(format.FormatName) {
  const EncoderParams& p = format.params;
  compress_ = IsMpeg1Stream(p.bStreamOutputMode) ? Compress::kMpeg1 : Compress::kMpeg2;
  sizes_ = SizeChoices(compress_, tvEncodeFormat_);
  // A resolution code the list lacks leaves sizeIndex_ at 0, the first size.
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    if (sizes_[i].code == p.bVideoResolution) {
      sizeIndex_ = i;
    }
  }
  // Example: under the new interface a stored 15000 shows as 15000*400/1000 = 6000 Kbps; under the
  // old one a stored 2400 shows as 2400*1000/400 = 6000.
  bitrateKbps_ = BitrateBoxKbps(p.wVideoBitrate, oldBitrateInterface_);
  nIndex_ = IndexIn(kNChoices, p.wNGOPSize);
  mIndex_ = IndexIn(kMChoices, p.wMGOPSize);
  closedGop_ = p.bClosedGOP != 0;
  vbr_ = p.bEncodingMode != 0;
  // A stored 20000 gives position 8; 0 gives 0, shown as 1 after the clamp, which is why Build
  // writes the peak only once the slider moved.
  peakPosition_ = std::clamp(PeakPosition(p.bVariance), kPeakMinMbps, kPeakMaxMbps);
  if (p.bAudioSamplingRate == kSampling32k || p.bAudioSamplingRate == kSampling48k) {
    sampling_ = p.bAudioSamplingRate;
  }
  SetOutput(p.bAudioOutputMode);
  audioRateIndex_ = IndexIn(kAudioRateChoices, p.bAudioDataRate);
  crc_ = p.bCRCState != 0;
  // Applied after reading so an MPEG-1 format opens with the CBR and 44.1 kHz that SetCompress
  // also forces.
  if (compress_ == Compress::kMpeg1) {
    vbr_ = false;
    sampling_ = kSampling44k;
  }
}

std::vector<RecordFormatEditor::SizeChoice> RecordFormatEditor::SizeChoices(Compress compress,
                                                                            int tvEncodeFormat) {
  static constexpr uint8_t kMpeg2Sizes[] = {0, 4, 1, 2};
  static constexpr uint8_t kMpeg1Sizes[] = {2, 3};
  const bool mpeg1 = compress == Compress::kMpeg1;
  const uint8_t stream = mpeg1 ? kStreamMpeg1 : kStreamMpeg2;
  const std::span<const uint8_t> codes =
      mpeg1 ? std::span<const uint8_t>(kMpeg1Sizes) : std::span<const uint8_t>(kMpeg2Sizes);
  std::vector<SizeChoice> choices;
  for (uint8_t code : codes) {
    choices.push_back({code, PictureSizeText(code, stream, tvEncodeFormat)});
  }
  return choices;
}

// The box shows the inverse of what Ok stores for the same interface, so
// opening a format and confirming it unchanged keeps its bitrate.
int RecordFormatEditor::BitrateBoxKbps(uint16_t stored, bool oldBitrateInterface) {
  return oldBitrateInterface ? stored * 1000 / 400 : stored * 400 / 1000;
}

int64_t RecordFormatEditor::StoredBitrate(int kbps, bool oldBitrateInterface) {
  const int64_t k = kbps;
  // 64-bit because a large typed Kbps times 1000 overflows int; Ok and Build range-check this
  // wider value.
  return oldBitrateInterface ? k * 400 / 1000 : k * 1000 / 400;
}

int RecordFormatEditor::MinBitrateKbps(bool oldBitrateInterface) {
  return oldBitrateInterface ? 3 : 1;  // the least Kbps whose stored form is 1
}

int RecordFormatEditor::MaxBitrateKbps(bool oldBitrateInterface) {
  // Old: (65535*1000+999)/400 = 163839, which stores 65535, while 163840 would store 65536. New:
  // 65535*400/1000 = 26214, which stores 65535, while 26215 would store 65537.
  return oldBitrateInterface ? static_cast<int>((kMaxStoredBitrate * 1000 + 999) / 400)
                             : static_cast<int>(kMaxStoredBitrate * 400 / 1000);
}

int RecordFormatEditor::PeakPosition(int32_t variance) {
  // Truncates to whole Mbit/s: 37500 units give 15, 21000 give 8, and PeakVariance(8) is 20000,
  // not 21000.
  return static_cast<int>(static_cast<int64_t>(variance) * 400 / 1000000);
}

int32_t RecordFormatEditor::PeakVariance(int position) {
  return static_cast<int32_t>(static_cast<int64_t>(position) * 1000000 / 400);
}

void RecordFormatEditor::SetName(std::string name) {
  name_ = LimitFormatName(std::move(name));
}

void RecordFormatEditor::SetCompress(Compress compress) {
  // Read before sizes_ is replaced, since the old index means nothing in the new list.
  const uint8_t chosen = sizes_[sizeIndex_].code;
  compress_ = compress;
  sizes_ = SizeChoices(compress_, tvEncodeFormat_);
  sizeIndex_ = 0;
  for (std::size_t i = 0; i < sizes_.size(); ++i) {
    if (sizes_[i].code == chosen) {
      sizeIndex_ = i;
    }
  }
  if (compress_ == Compress::kMpeg1) {
    vbr_ = false;
    sampling_ = kSampling44k;
  }
}

void RecordFormatEditor::SetSizeIndex(std::size_t index) {
  if (index < sizes_.size()) {
    sizeIndex_ = index;
  }
}

void RecordFormatEditor::SetNIndex(std::size_t index) {
  if (index < std::size(kNChoices)) {
    nIndex_ = index;
  }
}

void RecordFormatEditor::SetMIndex(std::size_t index) {
  if (index < std::size(kMChoices)) {
    mIndex_ = index;
  }
}

void RecordFormatEditor::SetVbr(bool vbr) {
  // Under MPEG-1 vbr_ stays false, as SetCompress and the constructor set it.
  if (VbrEnabled()) {
    vbr_ = vbr;
  }
}

void RecordFormatEditor::SetPeakPosition(int position) {
  peakPosition_ = std::clamp(position, kPeakMinMbps, kPeakMaxMbps);
  // Set even when the clamp changes nothing, so touching the slider always writes its value back.
  peakMoved_ = true;
}

std::string RecordFormatEditor::PeakText() const {
  return std::to_string(PeakVariance(peakPosition_));
}

bool RecordFormatEditor::SamplingEnabled(uint8_t code) const {
  if (code == kSampling44k) {
    return true;
  }
  // With MPEG-1 only 44.1 kHz can be chosen.
  return (code == kSampling32k || code == kSampling48k) && compress_ == Compress::kMpeg2;
}

void RecordFormatEditor::SetSampling(uint8_t code) {
  if (SamplingEnabled(code)) {
    sampling_ = code;
  }
}

void RecordFormatEditor::SetOutput(uint8_t code) {
  if (code == kAudioStereo || code == kAudioDual || code == kAudioMono) {
    output_ = code;
  }
}

void RecordFormatEditor::SetAudioRateIndex(std::size_t index) {
  if (index < std::size(kAudioRateChoices)) {
    audioRateIndex_ = index;
  }
}

uint8_t RecordFormatEditor::StreamMode() const {
  return compress_ == Compress::kMpeg1 ? kStreamMpeg1 : kStreamMpeg2;
}

RecordFormat RecordFormatEditor::Build() const {
  RecordFormat format = original_;  // carries the audio layer, which has no control
  format.FormatKind = kKindCustom;
  format.FormatName = name_;
  EncoderParams& p = format.params;
  p.bStreamOutputMode = StreamMode();
  // In range because each setter of sizeIndex_ checks it against sizes_.
  p.bVideoResolution = sizes_[sizeIndex_].code;
  p.bEncodingMode = vbr_ ? 1 : 0;
  // Clamped so the 16-bit cast cannot wrap; Ok refuses such a value outright, but Build alone
  // stores 65535 or 0.
  p.wVideoBitrate = static_cast<uint16_t>(
      std::clamp<int64_t>(StoredBitrate(bitrateKbps_, oldBitrateInterface_), 0, kMaxStoredBitrate));
  // A stored peak the slider cannot show (0, or between two positions)
  // stays as it was unless the slider was moved.
  if (peakMoved_) {
    p.bVariance = PeakVariance(peakPosition_);
  }
  p.dwMuxRate = 0;
  p.dwVBRPadding = 0;
  p.wNGOPSize = kNChoices[nIndex_];
  p.wMGOPSize = kMChoices[mIndex_];
  p.bAudioSamplingRate = sampling_;
  p.bAudioDataRate = kAudioRateChoices[audioRateIndex_];
  p.bAudioOutputMode = output_;
  p.bCRCState = crc_ ? 1 : 0;
  p.bClosedGOP = closedGop_ ? 1 : 0;
  p.dwStorageCap = 2;
  return format;
}

RecordFormatEditor::Result RecordFormatEditor::Ok(RecordFormatList& list) {
  // Reported before any other problem, since Add below would not take the format.
  if (isNew_ && list.IsFull()) {
    return Result::kListFull;
  }
  // The formats file cuts a value at ";" and ends it at a line break: such a
  // name would read back as another (perhaps a built-in's) name.
  if (name_.find_first_of(";\r\n") != std::string::npos) {
    return Result::kBadName;
  }
  const int64_t stored = StoredBitrate(bitrateKbps_, oldBitrateInterface_);
  // Below 1 covers 0, negative input and Kbps too small for one unit: 2 Kbps under the old
  // interface stores 2*400/1000 = 0.
  if (stored < 1 || stored > kMaxStoredBitrate) {
    return Result::kBadBitrate;
  }
  // A modified format must not take the name of another one either, or the
  // name would no longer say which of the two a recording uses.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A new format may match no name; a modified one may keep its own, at index_.
    if (list.at(i).FormatName == name_ && (isNew_ || i != index_)) {
      return Result::kDuplicateName;
    }
  }
  if (isNew_) {
    list.Add(Build());
    index_ = list.size() - 1;
    isNew_ = false;  // a second Ok stores in place rather than adding again
    // original_ becomes the stored copy, whose name the kFormatGone check compares on the next Ok.
    original_ = list.at(index_);
    return Result::kStored;
  }
  // Gone when the list shrank below index_, the entry there now has another name (a removal
  // shifted the list), or Replace refuses a non-custom entry.
  if (index_ >= list.size() || list.at(index_).FormatName != original_.FormatName ||
      !list.Replace(index_, Build())) {
    return Result::kFormatGone;
  }
  original_ = list.at(index_);
  return Result::kStored;
}

}  // namespace brisk

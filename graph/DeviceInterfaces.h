#pragma once

#include <cstdint>

#include "graph/Guid.h"
#include "graph/Result.h"

// Interfaces of analogue capture devices: the input crossbar, the video
// processing amplifier (picture controls) and the analogue video decoder.
// Values and identifiers are the platform's.
namespace brisk {

// Physical connector types of crossbar pins.
enum PhysicalConnectorType : int32_t {
  PhysConn_Video_Tuner = 1,
  PhysConn_Video_Composite = 2,
  PhysConn_Video_SVideo = 3,
  PhysConn_Video_RGB = 4,
  PhysConn_Video_YRYBY = 5,
  PhysConn_Video_SerialDigital = 6,
  PhysConn_Video_ParallelDigital = 7,
  PhysConn_Video_SCSI = 8,
  PhysConn_Video_AUX = 9,
  PhysConn_Video_1394 = 10,
  PhysConn_Video_USB = 11,
  PhysConn_Video_VideoDecoder = 12,
  PhysConn_Video_VideoEncoder = 13,
  PhysConn_Video_SCART = 14,
  PhysConn_Video_Black = 15,
  PhysConn_Audio_Tuner = 0x1000,
  PhysConn_Audio_Line = 0x1001,
  PhysConn_Audio_Mic = 0x1002,
  PhysConn_Audio_AESDigital = 0x1003,
  PhysConn_Audio_SPDIFDigital = 0x1004,
  PhysConn_Audio_SCSI = 0x1005,
  PhysConn_Audio_AUX = 0x1006,
  PhysConn_Audio_1394 = 0x1007,
  PhysConn_Audio_USB = 0x1008,
  PhysConn_Audio_AudioDecoder = 0x1009,
};

// Audio connector types start here; lower values are video.
inline constexpr int32_t kPhysConnAudioFirst = 0x1000;

// Media types of the analogue connections between crossbar and decoder.
inline constexpr Guid MEDIATYPE_AnalogVideo =
    Guid::FromString("{0482DDE1-7817-11CF-8A03-00AA006ECB65}");
inline constexpr Guid MEDIATYPE_AnalogAudio =
    Guid::FromString("{0482DEE1-7817-11CF-8A03-00AA006ECB65}");

// Routes the physical inputs of a capture device to its decoder outputs.
class IAMCrossbar {
 public:
  static constexpr Guid kIid = Guid::FromString("{C6E13380-30AC-11D0-A18C-00A0C9118956}");
  virtual ~IAMCrossbar() = default;
  virtual HRESULT get_PinCounts(int32_t* outputPinCount, int32_t* inputPinCount) = 0;
  // S_OK when the input can be routed to the output, S_FALSE when not.
  virtual HRESULT CanRoute(int32_t outputPinIndex, int32_t inputPinIndex) = 0;
  // An input index of -1 leaves the output unrouted.
  virtual HRESULT Route(int32_t outputPinIndex, int32_t inputPinIndex) = 0;
  // The input routed to the output, -1 when none.
  virtual HRESULT get_IsRoutedTo(int32_t outputPinIndex, int32_t* inputPinIndex) = 0;
  virtual HRESULT get_CrossbarPinInfo(bool isInputPin, int32_t pinIndex, int32_t* pinIndexRelated,
                                      int32_t* physicalType) = 0;
};

// Picture controls of a video processing amplifier.
enum VideoProcAmpProperty : int32_t {
  VideoProcAmp_Brightness = 0,
  VideoProcAmp_Contrast = 1,
  VideoProcAmp_Hue = 2,
  VideoProcAmp_Saturation = 3,
  VideoProcAmp_Sharpness = 4,
  VideoProcAmp_Gamma = 5,
  VideoProcAmp_ColorEnable = 6,
  VideoProcAmp_WhiteBalance = 7,
  VideoProcAmp_BacklightCompensation = 8,
  VideoProcAmp_Gain = 9,
};

inline constexpr int32_t VideoProcAmp_Flags_Auto = 0x1;
inline constexpr int32_t VideoProcAmp_Flags_Manual = 0x2;

class IAMVideoProcAmp {
 public:
  static constexpr Guid kIid = Guid::FromString("{C6E13360-30AC-11D0-A18C-00A0C9118956}");
  virtual ~IAMVideoProcAmp() = default;
  virtual HRESULT GetRange(int32_t property, int32_t* min, int32_t* max, int32_t* steppingDelta,
                           int32_t* defaultValue, int32_t* capsFlags) = 0;
  virtual HRESULT Set(int32_t property, int32_t value, int32_t flags) = 0;
  virtual HRESULT Get(int32_t property, int32_t* value, int32_t* flags) = 0;
};

// Analogue video standards (bit flags).
inline constexpr int32_t AnalogVideo_None = 0;
inline constexpr int32_t AnalogVideo_NTSC_M = 0x1;
inline constexpr int32_t AnalogVideo_NTSC_M_J = 0x2;
inline constexpr int32_t AnalogVideo_NTSC_433 = 0x4;
inline constexpr int32_t AnalogVideo_PAL_B = 0x10;
inline constexpr int32_t AnalogVideo_PAL_D = 0x20;
inline constexpr int32_t AnalogVideo_PAL_G = 0x40;
inline constexpr int32_t AnalogVideo_PAL_H = 0x80;
inline constexpr int32_t AnalogVideo_PAL_I = 0x100;
inline constexpr int32_t AnalogVideo_PAL_M = 0x200;
inline constexpr int32_t AnalogVideo_PAL_N = 0x400;
inline constexpr int32_t AnalogVideo_PAL_60 = 0x800;
inline constexpr int32_t AnalogVideo_SECAM_B = 0x1000;
inline constexpr int32_t AnalogVideo_SECAM_D = 0x2000;
inline constexpr int32_t AnalogVideo_SECAM_G = 0x4000;
inline constexpr int32_t AnalogVideo_SECAM_H = 0x8000;
inline constexpr int32_t AnalogVideo_SECAM_K = 0x10000;
inline constexpr int32_t AnalogVideo_SECAM_K1 = 0x20000;
inline constexpr int32_t AnalogVideo_SECAM_L = 0x40000;
inline constexpr int32_t AnalogVideo_SECAM_L1 = 0x80000;
inline constexpr int32_t AnalogVideo_PAL_N_COMBO = 0x100000;

inline constexpr int32_t AnalogVideoMask_MCE_NTSC =
    AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433 | AnalogVideo_PAL_M |
    AnalogVideo_PAL_N | AnalogVideo_PAL_60 | AnalogVideo_PAL_N_COMBO;
inline constexpr int32_t AnalogVideoMask_MCE_PAL = AnalogVideo_PAL_B | AnalogVideo_PAL_D |
                                                   AnalogVideo_PAL_G | AnalogVideo_PAL_H |
                                                   AnalogVideo_PAL_I;
inline constexpr int32_t AnalogVideoMask_MCE_SECAM =
    AnalogVideo_SECAM_B | AnalogVideo_SECAM_D | AnalogVideo_SECAM_G | AnalogVideo_SECAM_H |
    AnalogVideo_SECAM_K | AnalogVideo_SECAM_K1 | AnalogVideo_SECAM_L | AnalogVideo_SECAM_L1;

// The analogue video decoder of a capture device.
class IAMAnalogVideoDecoder {
 public:
  static constexpr Guid kIid = Guid::FromString("{C6E13350-30AC-11D0-A18C-00A0C9118956}");
  virtual ~IAMAnalogVideoDecoder() = default;
  // The standards the decoder can take, as a mask of the flags above.
  virtual HRESULT get_AvailableTVFormats(int32_t* analogVideoStandard) = 0;
  virtual HRESULT put_TVFormat(int32_t analogVideoStandard) = 0;
  virtual HRESULT get_TVFormat(int32_t* analogVideoStandard) = 0;
  // 1 while the decoder is locked to a signal's line timing, else 0.
  virtual HRESULT get_HorizontalLocked(int32_t* locked) = 0;
  virtual HRESULT put_VCRHorizontalLocking(int32_t vcrHorizontalLocking) = 0;
  virtual HRESULT get_VCRHorizontalLocking(int32_t* vcrHorizontalLocking) = 0;
  // 525 or 625 for the current standard.
  virtual HRESULT get_NumberOfLines(int32_t* numberOfLines) = 0;
  virtual HRESULT put_OutputEnable(int32_t outputEnable) = 0;
  virtual HRESULT get_OutputEnable(int32_t* outputEnable) = 0;
};

}  // namespace brisk

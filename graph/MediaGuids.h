/*
 * Declares media-type, format, pin-category, device-category, class and time-format identifiers as
 * inline constexpr Guid constants, so every translation unit shares one definition. Most are built
 * by Guid::FromString, which throws during constant evaluation on malformed text, so a mistyped
 * constant stops the build. Four-character-code subtypes go through FromFourCC, which takes a
 * fixed template and overwrites only data1. Only TIME_FORMAT_NONE equals kGuidNull, so it alone
 * reports IsNull.
 */
#pragma once

#include "graph/Guid.h"

// Identifiers of media types, formats, pin categories, device categories and
// the framework's own classes, with the values the platform gives them.
namespace brisk {

// Major types.
inline constexpr Guid MEDIATYPE_Video = Guid::FromString("{73646976-0000-0010-8000-00AA00389B71}");
// Shares its last three fields with the FromFourCC template, so it differs from MEDIATYPE_Video
// and MEDIASUBTYPE_PCM only in data1.
inline constexpr Guid MEDIATYPE_Audio = Guid::FromString("{73647561-0000-0010-8000-00AA00389B71}");
// The major type MakeStreamType assigns. Unlike the video and audio major types, it does not use
// the FromFourCC template tail.
inline constexpr Guid MEDIATYPE_Stream = Guid::FromString("{E436EB83-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIATYPE_Interleaved =
    Guid::FromString("{73766169-0000-0010-8000-00AA00389B71}");

// Stream subtypes.
inline constexpr Guid MEDIASUBTYPE_MPEG1System =
    Guid::FromString("{E436EB84-524F-11CE-9F53-0020AF0BA770}");
// Like MEDIATYPE_Stream, MEDIASUBTYPE_Avi, WAVE, RGB24, RGB32 and CLSID_AsyncReader, these MPEG-1
// identifiers differ from each other only in the low byte of data1, so a slip in that byte
// silently names another type.
inline constexpr Guid MEDIASUBTYPE_MPEG1VideoCD =
    Guid::FromString("{E436EB85-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_MPEG1Packet =
    Guid::FromString("{E436EB80-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_MPEG1Payload =
    Guid::FromString("{E436EB81-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_MPEG1Video =
    Guid::FromString("{E436EB86-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_MPEG1Audio =
    Guid::FromString("{E436EB87-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_Avi = Guid::FromString("{E436EB88-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_WAVE =
    Guid::FromString("{E436EB8B-524F-11CE-9F53-0020AF0BA770}");
// The MPEG-2 subtypes and FORMAT_MPEG2Video also share every field except the low byte of data1.
inline constexpr Guid MEDIASUBTYPE_MPEG2_PROGRAM =
    Guid::FromString("{E06D8022-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid MEDIASUBTYPE_MPEG2_TRANSPORT =
    Guid::FromString("{E06D8023-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid MEDIASUBTYPE_MPEG2_VIDEO =
    Guid::FromString("{E06D8026-DB46-11CF-B4D1-00805F6CBBEA}");
inline constexpr Guid MEDIASUBTYPE_MPEG2_AUDIO =
    Guid::FromString("{E06D802B-DB46-11CF-B4D1-00805F6CBBEA}");
// The Windows Media audio stream the player counts as audio only.
inline constexpr Guid MEDIASUBTYPE_WindowsMediaAudioStream =
    Guid::FromString("{A0AF4F82-E163-11D0-BAD9-00609744111A}");

// Uncompressed video and audio subtypes.
inline constexpr Guid MEDIASUBTYPE_YUY2 = Guid::FromFourCC(MakeFourCC('Y', 'U', 'Y', '2'));
// MakeFourCC puts its first character in the low byte, so ToString shows the characters reversed:
// 'I','Y','U','V' gives data1 0x56555949 and text starting {56555949-.
inline constexpr Guid MEDIASUBTYPE_IYUV = Guid::FromFourCC(MakeFourCC('I', 'Y', 'U', 'V'));
inline constexpr Guid MEDIASUBTYPE_RGB32 =
    Guid::FromString("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid MEDIASUBTYPE_RGB24 =
    Guid::FromString("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
// Uses the same tail as the FromFourCC template, so it compares equal to Guid::FromFourCC(1).
inline constexpr Guid MEDIASUBTYPE_PCM = Guid::FromString("{00000001-0000-0010-8000-00AA00389B71}");
// MakeFourCC takes the bytes as given, so the same letters in another case give a different
// identifier.
inline constexpr Guid MEDIASUBTYPE_MP4V = Guid::FromFourCC(MakeFourCC('M', 'P', '4', 'V'));
// Built on the same template as PCM, so only data1 tells the two apart.
inline constexpr Guid MEDIASUBTYPE_MPEG1AudioPayload =
    Guid::FromString("{00000050-0000-0010-8000-00AA00389B71}");

// The capture encoder's macroblock-tiled 4:2:0 preview, plain and with every
// four-byte group reversed.
inline constexpr Guid MEDIASUBTYPE_TiledNV =
    Guid::FromString("{2859E1DA-B81F-4FBD-943B-E23724A1ABB3}");
// Shares no field with MEDIASUBTYPE_TiledNV, so code that accepts both must test each one.
inline constexpr Guid MEDIASUBTYPE_TiledNVSwapped =
    Guid::FromString("{A863C0C8-6C87-4A90-A5B3-6294A82BCFBA}");

// Format blocks.
inline constexpr Guid FORMAT_None = Guid::FromString("{0F6417D6-C318-11D0-A43F-00A0C9223196}");
// MakeVideoType attaches this format with a VideoInfoHeader. It, FORMAT_WaveFormatEx and
// FORMAT_MPEGVideo differ only in the low byte of data1.
inline constexpr Guid FORMAT_VideoInfo = Guid::FromString("{05589F80-C356-11CE-BF01-00AA0055595A}");
// A separate identifier from FORMAT_VideoInfo; MakeVideoType never produces it.
inline constexpr Guid FORMAT_VideoInfo2 =
    Guid::FromString("{F72A76A0-EB0A-11D0-ACE4-0000C0CC16BA}");
// The format MakePcmType attaches with its WaveFormatEx block.
inline constexpr Guid FORMAT_WaveFormatEx =
    Guid::FromString("{05589F81-C356-11CE-BF01-00AA0055595A}");
inline constexpr Guid FORMAT_MPEGVideo = Guid::FromString("{05589F82-C356-11CE-BF01-00AA0055595A}");
inline constexpr Guid FORMAT_MPEG2Video =
    Guid::FromString("{E06D80E3-DB46-11CF-B4D1-00805F6CBBEA}");

// Pin categories.
inline constexpr Guid PIN_CATEGORY_CAPTURE =
    Guid::FromString("{FB6C4281-0353-11D1-905F-0000C0CC16BA}");
// Differs from PIN_CATEGORY_CAPTURE only in the last digit of data1.
inline constexpr Guid PIN_CATEGORY_PREVIEW =
    Guid::FromString("{FB6C4282-0353-11D1-905F-0000C0CC16BA}");

// Device categories of the device enumerator.
inline constexpr Guid CLSID_VideoInputDeviceCategory =
    Guid::FromString("{860BB310-5D01-11D0-BD3B-00A0C911CE86}");
inline constexpr Guid CLSID_AudioInputDeviceCategory =
    Guid::FromString("{33D9A762-90C8-11D0-BD43-00A0C911CE86}");
inline constexpr Guid CLSID_AudioRendererCategory =
    Guid::FromString("{E0F158E1-CB04-11D0-BD4E-00A0C911CE86}");
inline constexpr Guid CLSID_LegacyAmFilterCategory =
    Guid::FromString("{083863F1-70DE-11D0-BD40-00C04FD9C6FA}");
inline constexpr Guid AM_KSCATEGORY_CROSSBAR =
    Guid::FromString("{A799A801-A46D-11D0-A18C-00A02401DCD4}");
// Differs from AM_KSCATEGORY_CROSSBAR only in the last digit of data1.
inline constexpr Guid AM_KSCATEGORY_TVTUNER =
    Guid::FromString("{A799A800-A46D-11D0-A18C-00A02401DCD4}");
inline constexpr Guid AM_KSCATEGORY_CAPTURE =
    Guid::FromString("{65E8773D-8F56-11D0-A3B9-00A0C9223196}");

// The framework's own file source.
inline constexpr Guid CLSID_AsyncReader =
    Guid::FromString("{E436EBB5-524F-11CE-9F53-0020AF0BA770}");

// Time formats of the seeking interface.
inline constexpr Guid TIME_FORMAT_NONE = kGuidNull;
// The named time formats share every field except the last digit of data1.
inline constexpr Guid TIME_FORMAT_FRAME =
    Guid::FromString("{7B785570-8C82-11CF-BC0C-00AA00AC74F6}");
inline constexpr Guid TIME_FORMAT_BYTE = Guid::FromString("{7B785571-8C82-11CF-BC0C-00AA00AC74F6}");
inline constexpr Guid TIME_FORMAT_SAMPLE =
    Guid::FromString("{7B785572-8C82-11CF-BC0C-00AA00AC74F6}");
inline constexpr Guid TIME_FORMAT_MEDIA_TIME =
    Guid::FromString("{7B785574-8C82-11CF-BC0C-00AA00AC74F6}");

}  // namespace brisk

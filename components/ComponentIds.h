#pragma once

#include "graph/Guid.h"

// Class identifiers of the outside components, with the values the
// platform and the capture-layer catalogue give them.
namespace brisk {

// Writers.
inline constexpr Guid CLSID_Dump = Guid::FromString("{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}");
inline constexpr Guid CLSID_FileWriter = Guid::FromString("{8596E5F0-0DA5-11D0-BD21-00A0C911CE86}");

// Splitters and demultiplexers.
inline constexpr Guid CLSID_Mpeg1Splitter =
    Guid::FromString("{336475D0-942A-11CE-A870-00AA002FEAB5}");
inline constexpr Guid CLSID_Mpeg2Splitter =
    Guid::FromString("{3AE86B20-7BE8-11D1-ABE6-00A0C905F375}");
inline constexpr Guid CLSID_Mpeg2Demux = Guid::FromString("{AFB6C280-2C41-11D3-8A60-0000F81E0E4A}");
inline constexpr Guid CLSID_AviSplitter =
    Guid::FromString("{1B544C20-FD0B-11CE-8C63-00AA0044B51E}");
inline constexpr Guid CLSID_WaveParser = Guid::FromString("{D51BD5A1-7548-11CF-A520-0080C77EF58A}");
// Our own catch-all splitter for the other containers libavformat reads.
inline constexpr Guid CLSID_MediaSplitter =
    Guid::FromString("{6C1E3B0A-5D2F-4B7E-9A41-2F0D8B9C7E11}");

// Decoders.
inline constexpr Guid CLSID_MpegVideoDecoder =
    Guid::FromString("{FEB50740-7BEF-11CE-9BD9-0000E202599C}");
inline constexpr Guid CLSID_MpegAudioDecoder =
    Guid::FromString("{4A2286E0-7BEF-11CE-9BD9-0000E202599C}");
inline constexpr Guid CLSID_IVVideoDecoder =
    Guid::FromString("{0246CA20-776D-11D2-8010-00104B9B8592}");
inline constexpr Guid CLSID_IVAudioDecoder =
    Guid::FromString("{7E2E0DC1-31FD-11D2-9C21-00104B3801F6}");
// Our own low-merit decoder for every other compressed type.
inline constexpr Guid CLSID_MediaDecoder =
    Guid::FromString("{6C1E3B0A-5D2F-4B7E-9A41-2F0D8B9C7E12}");

// Renderers and converters.
inline constexpr Guid CLSID_OverlayMixer =
    Guid::FromString("{CD8743A1-3736-11D0-9E69-00C04FD7C15B}");
inline constexpr Guid CLSID_AviDecompressor =
    Guid::FromString("{CF49D4E0-1115-11CE-B03A-0020AF0BA770}");
inline constexpr Guid CLSID_VideoRenderer =
    Guid::FromString("{70E102B0-5556-11CE-97C0-00AA0055595A}");
inline constexpr Guid CLSID_VideoMixingRenderer9 =
    Guid::FromString("{51B4ABF3-748F-4E3B-A276-C828330E926A}");
inline constexpr Guid CLSID_VideoMixingRenderer =
    Guid::FromString("{B87BEB7B-8D29-423F-AE4D-6582C10175AC}");
inline constexpr Guid CLSID_DSoundRender =
    Guid::FromString("{79376820-07D0-11CF-A24D-0020AFD79767}");
inline constexpr Guid CLSID_ColorSpaceConverter =
    Guid::FromString("{1643E180-90F5-11CE-97D5-00AA0055595A}");

// Grabber, still capture, recording path.
inline constexpr Guid CLSID_SampleGrabber =
    Guid::FromString("{C1F400A0-3F08-11D3-9F0B-006008039E37}");
inline constexpr Guid CLSID_IVStillCapture =
    Guid::FromString("{14DCDA2E-E2AC-498C-A6CF-B594332F9AB7}");
inline constexpr Guid CLSID_SmartTee = Guid::FromString("{CC58E280-8AA1-11D1-B3F1-00AA003761C5}");
inline constexpr Guid CLSID_AviMux = Guid::FromString("{E2510970-F137-11CE-8B67-00AA00A3F1A6}");
// The two MPEG-4 compressors of the video compressor category.
inline constexpr Guid CLSID_Mpeg4V3Encoder =
    Guid::FromString("{6C1E3B0A-5D2F-4B7E-9A41-2F0D8B9C7E13}");
inline constexpr Guid CLSID_XvidEncoder =
    Guid::FromString("{6C1E3B0A-5D2F-4B7E-9A41-2F0D8B9C7E14}");

// The media detector (not a filter).
inline constexpr Guid CLSID_MediaDet = Guid::FromString("{65BD0711-24D2-4FF7-9324-ED2E5D3ABAFA}");

// Device category of the video compressors.
inline constexpr Guid CLSID_VideoCompressorCategory =
    Guid::FromString("{33D9A760-90C8-11D0-BD43-00A0C911CE86}");

// Friendly names of the compressor devices (two blanks on each side of VKI).
inline constexpr const char* kMpeg4V3FriendlyName = "Microsoft MPEG-4  VKI  Codec V3";
inline constexpr const char* kXvidFriendlyName = "XviD MPEG-4 Codec";

}  // namespace brisk

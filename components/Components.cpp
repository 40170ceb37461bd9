/*
 * Fills the class registry with every component. For each filter it records the class id, friendly
 * name and merit, the pins with the media types each one takes or offers, and a factory that
 * builds the concrete object. PinOf, Of and Add turn subtype lists into pin descriptions.
 * AddSplitter and AddDecoder feed one subtype list both to the registered pins and to the filter's
 * constructor, so the two cannot drift apart. RegisterComponents runs the groups in turn and then
 * adds the media detector as a non-filter entry. RegisterCompressorDevices reuses the two encoder
 * factories for the video compressor device category.
 */
#include "components/Components.h"

extern "C" {
#include <libavutil/log.h>
}

#include "components/CAsyncFileSource.h"
#include "components/CAviMux.h"
#include "components/CDemuxFilter.h"
#include "components/CFfmpegDecoder.h"
#include "components/CFileWriter.h"
#include "components/CMediaDetector.h"
#include "components/CMpeg4Encoder.h"
#include "components/COverlayMixer.h"
#include "components/CSampleGrabber.h"
#include "components/CSmartTee.h"
#include "components/CSoundRenderer.h"
#include "components/CStillCapture.h"
#include "components/CVideoConverter.h"
#include "components/CVideoRenderer.h"
#include "components/ComponentIds.h"
#include "components/ExtraMediaGuids.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

using Types = std::vector<RegisteredMediaType>;

// The type list is moved into the pin, so callers hand over temporaries or copies they no longer
// need.
RegisteredPin PinOf(const char* name, bool output, Types types) {
  RegisteredPin pin;
  pin.name = name;
  pin.output = output;
  pin.types = std::move(types);
  return pin;
}

// Makes one registered type per subtype, all under the same major. For example,
// Of(MEDIATYPE_Video, {YUY2, RGB32}) gives {Video, YUY2} and {Video, RGB32}. An empty list gives
// no types.
Types Of(const Guid& major, std::initializer_list<Guid> subs) {
  Types types;
  for (const Guid& sub : subs) {
    types.push_back({major, sub});
  }
  return types;
}

// The factory is copied into the entry's create lambda, together with anything it captured. Its
// result is converted to shared_ptr<Unknown>, so make may return a pointer to any class that
// converts to Unknown, such as the BaseFilter factories below.
template <class Make>
void Add(ClassRegistry& registry, const Guid& clsid, const char* name, uint32_t merit,
         std::vector<RegisteredPin> pins, Make make) {
  ClassEntry entry;
  entry.clsid = clsid;
  entry.name = name;
  entry.merit = merit;
  entry.pins = std::move(pins);
  entry.create = [make]() -> std::shared_ptr<Unknown> { return make(); };
  registry.Register(std::move(entry));
}

// Both fields are null. It is used as the only type on pins that are registered without any
// particular media type.
const RegisteredMediaType kAny{kGuidNull, kGuidNull};

void RegisterWriters(ClassRegistry& registry) {
  // Both writer entries build CFileWriter and differ only in the class id and the boolean passed
  // to it.
  Add(registry, CLSID_Dump, "Dump", MERIT_DO_NOT_USE, {PinOf("Input", false, {kAny})},
      [] { return std::make_shared<CFileWriter>(CLSID_Dump, false); });
  Add(registry, CLSID_FileWriter, "File Writer", MERIT_DO_NOT_USE, {PinOf("Input", false, {kAny})},
      [] { return std::make_shared<CFileWriter>(CLSID_FileWriter, true); });
}

void RegisterSource(ClassRegistry& registry) {
  // The output pin offers MEDIATYPE_Stream with a null subtype.
  Add(registry, CLSID_AsyncReader, "File Source (Async.)", MERIT_UNLIKELY,
      {PinOf("Output", true, {{MEDIATYPE_Stream, kGuidNull}})},
      [] { return std::make_shared<CAsyncFileSource>(); });
}

// Each subtype becomes one {Stream, subtype} input type. The outputs are a Video pin and an Audio
// pin with null subtypes.
void AddSplitter(ClassRegistry& registry, const Guid& clsid, const char* name, uint32_t merit,
                 std::vector<Guid> subtypes) {
  Types in;
  for (const Guid& sub : subtypes) {
    in.push_back({MEDIATYPE_Stream, sub});
  }
  // An empty subtype list still registers one {Stream, null} input type, so the input pin is never
  // left without types. The Media Splitter below relies on this.
  if (in.empty()) {
    in.push_back({MEDIATYPE_Stream, kGuidNull});
  }
  Add(registry, clsid, name, merit,
      {PinOf("Input", false, std::move(in)), PinOf("Video", true, {{MEDIATYPE_Video, kGuidNull}}),
       PinOf("Audio", true, {{MEDIATYPE_Audio, kGuidNull}})},
      [clsid, subtypes] {
        // clsid and subtypes are captured by value, so every demuxer built later gets exactly the
        // profile that was registered.
        return std::make_shared<CDemuxFilter>(DemuxProfile{clsid, subtypes});
      });
}

void RegisterSplitters(ClassRegistry& registry) {
  AddSplitter(registry, CLSID_Mpeg1Splitter, "Mpeg1 Splitter", MERIT_NORMAL,
              {MEDIASUBTYPE_MPEG1System, MEDIASUBTYPE_MPEG1Video, MEDIASUBTYPE_MPEG1VideoCD,
               MEDIASUBTYPE_MPEG1Audio});
  AddSplitter(registry, CLSID_Mpeg2Demux, "Mpeg2 DeMux", MERIT_NORMAL,
              {MEDIASUBTYPE_MPEG2_PROGRAM, MEDIASUBTYPE_MPEG2_TRANSPORT});
  // Registered one merit step below Mpeg2 DeMux for the same two MPEG-2 subtypes, and it also
  // takes MPEG-1 system streams.
  AddSplitter(registry, CLSID_Mpeg2Splitter, "Mpeg2 Splitter", MERIT_NORMAL - 1,
              {MEDIASUBTYPE_MPEG2_PROGRAM, MEDIASUBTYPE_MPEG2_TRANSPORT, MEDIASUBTYPE_MPEG1System});
  AddSplitter(registry, CLSID_AviSplitter, "AVI Splitter", MERIT_NORMAL, {MEDIASUBTYPE_Avi});
  AddSplitter(registry, CLSID_WaveParser, "Wave Parser", MERIT_NORMAL, {MEDIASUBTYPE_WAVE});
  // Whatever else libavformat reads (Windows Media audio, ...).
  AddSplitter(registry, CLSID_MediaSplitter, "Media Splitter", MERIT_UNLIKELY + 0x100, {});
}

// profile is taken by value and given its major type here, before the factory lambda copies it, so
// the decoder sees the same major as its pins. For example, the MPEG audio decoder gets five
// {Audio, subtype} input types and one {Audio, PCM} output.
void AddDecoder(ClassRegistry& registry, const char* name, uint32_t merit, DecoderProfile profile,
                const Guid& major) {
  profile.major = major;
  Types in;
  for (const Guid& sub : profile.subtypes) {
    in.push_back({major, sub});
  }
  // A generic profile ignores its subtype list. Both pins then take and offer video and audio with
  // null subtypes.
  if (profile.generic) {
    in = {{MEDIATYPE_Video, kGuidNull}, {MEDIATYPE_Audio, kGuidNull}};
  }
  // Non-generic video decoders offer YUY2 and RGB32; every other non-generic major offers PCM
  // audio.
  Types out = profile.generic ? Types{{MEDIATYPE_Video, kGuidNull}, {MEDIATYPE_Audio, kGuidNull}}
              : major == MEDIATYPE_Video
                  ? Of(MEDIATYPE_Video, {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32})
                  : Of(MEDIATYPE_Audio, {MEDIASUBTYPE_PCM});
  Add(registry, profile.clsid, name, merit,
      {PinOf(profile.inputName, false, std::move(in)),
       PinOf(profile.outputName, true, std::move(out))},
      [profile] { return std::make_shared<CFfmpegDecoder>(profile); });
}

void RegisterDecoders(ClassRegistry& registry) {
  // One subtype list is shared by the two MPEG audio decoders, which use different class ids and
  // pin names.
  const std::initializer_list<Guid> mpegAudio = {
      MEDIASUBTYPE_MPEG1AudioPayload, MEDIASUBTYPE_MPEG1Packet, MEDIASUBTYPE_MPEG1Payload,
      MEDIASUBTYPE_MPEG2_AUDIO, MEDIASUBTYPE_MP3};
  AddDecoder(registry, "Mpeg Video Decoder", MERIT_NORMAL,
             {CLSID_MpegVideoDecoder,
              {},
              "Input",
              "Output",
              {MEDIASUBTYPE_MPEG1Payload, MEDIASUBTYPE_MPEG1Packet}},
             MEDIATYPE_Video);
  AddDecoder(registry, "Mpeg Audio Decoder", MERIT_NORMAL,
             {CLSID_MpegAudioDecoder, {}, "Input", "Output", mpegAudio}, MEDIATYPE_Audio);
  AddDecoder(registry, "IVVideo Decoder", MERIT_NORMAL - 1,
             {CLSID_IVVideoDecoder,
              {},
              "Video Input",
              "Video Output",
              {MEDIASUBTYPE_MPEG2_VIDEO, MEDIASUBTYPE_MPEG1Payload, MEDIASUBTYPE_MPEG1Packet}},
             MEDIATYPE_Video);
  AddDecoder(registry, "IVAudio Decoder", MERIT_NORMAL - 1,
             {CLSID_IVAudioDecoder, {}, "Audio Input", "Audio Output", mpegAudio}, MEDIATYPE_Audio);
  // The trailing true sets the generic flag. The MEDIATYPE_Video passed below only becomes
  // profile.major, because the pins come from the generic branch.
  DecoderProfile generic{CLSID_MediaDecoder, {}, "Input", "Output", {}, true};
  AddDecoder(registry, "Media Decoder", MERIT_UNLIKELY + 0x100, generic, MEDIATYPE_Video);
}

void RegisterRenderers(ClassRegistry& registry) {
  // These lists are handed to each renderer's constructor and match the subtypes on its registered
  // input pin.
  const std::vector<Guid> mixing = {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32};
  const std::vector<Guid> rgb = {MEDIASUBTYPE_RGB32};
  Add(registry, CLSID_VideoMixingRenderer, "Video Mixing Renderer", MERIT_PREFERRED,
      {PinOf("Input", false, Of(MEDIATYPE_Video, {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32}))},
      [mixing] { return std::make_shared<CVideoRenderer>(CLSID_VideoMixingRenderer, mixing); });
  Add(registry, CLSID_VideoMixingRenderer9, "VMR", MERIT_NORMAL + 1,
      {PinOf("Input", false, Of(MEDIATYPE_Video, {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32}))},
      [mixing] { return std::make_shared<CVideoRenderer>(CLSID_VideoMixingRenderer9, mixing); });
  Add(registry, CLSID_VideoRenderer, "Video Renderer", MERIT_NORMAL + 1,
      {PinOf("Input", false, Of(MEDIATYPE_Video, {MEDIASUBTYPE_RGB32}))},
      [rgb] { return std::make_shared<CVideoRenderer>(CLSID_VideoRenderer, rgb); });
  Add(registry, CLSID_OverlayMixer, "Overlay Mixer", MERIT_DO_NOT_USE,
      {PinOf("Input0", false, Of(MEDIATYPE_Video, {kGuidNull}))},
      [] { return std::make_shared<COverlayMixer>(); });
  Add(registry, CLSID_DSoundRender, "DirectX Sound", MERIT_PREFERRED,
      {PinOf("Audio Input pin (rendered)", false, Of(MEDIATYPE_Audio, {MEDIASUBTYPE_PCM}))},
      [] { return std::make_shared<CSoundRenderer>(); });
}

// The AVI Decompressor takes the 5 YUV subtypes. The Color Space Converter takes those plus 4 RGB
// subtypes, 9 in all. Both offer RGB32 and RGB24, which is the rgbOut list passed to the
// constructor.
void RegisterConverters(ClassRegistry& registry) {
  const std::vector<Guid> yuv = {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_UYVY, MEDIASUBTYPE_IYUV,
                                 MEDIASUBTYPE_I420, MEDIASUBTYPE_NV12};
  // any starts as a copy of yuv and the RGB subtypes are appended to the copy, so yuv keeps its
  // five entries.
  std::vector<Guid> any = yuv;
  any.insert(any.end(),
             {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB565, MEDIASUBTYPE_RGB555});
  const std::vector<Guid> rgbOut = {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24};
  Types yuvIn;
  for (const Guid& g : yuv) {
    yuvIn.push_back({MEDIATYPE_Video, g});
  }
  Types anyIn;
  for (const Guid& g : any) {
    anyIn.push_back({MEDIATYPE_Video, g});
  }
  Add(registry, CLSID_AviDecompressor, "AVI Decompressor", MERIT_NORMAL,
      {PinOf("Input", false, yuvIn),
       PinOf("Output", true, Of(MEDIATYPE_Video, {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24}))},
      [yuv, rgbOut] {
        return std::make_shared<CVideoConverter>(CLSID_AviDecompressor, yuv, rgbOut);
      });
  Add(registry, CLSID_ColorSpaceConverter, "Color Space Converter", MERIT_UNLIKELY + 1,
      {PinOf("Input", false, anyIn),
       PinOf("Output", true, Of(MEDIATYPE_Video, {MEDIASUBTYPE_RGB32, MEDIASUBTYPE_RGB24}))},
      [any, rgbOut] {
        return std::make_shared<CVideoConverter>(CLSID_ColorSpaceConverter, any, rgbOut);
      });
}

// The grabber registers kAny on both pins. The still capture registers video with a null subtype
// on both pins.
void RegisterGrabberAndStill(ClassRegistry& registry) {
  Add(registry, CLSID_SampleGrabber, "SampleGrabber", MERIT_DO_NOT_USE,
      {PinOf("Input", false, {kAny}), PinOf("Output", true, {kAny})},
      [] { return std::make_shared<CSampleGrabber>(); });
  Add(registry, CLSID_IVStillCapture, "IVStillCap", MERIT_DO_NOT_USE,
      {PinOf("Input", false, Of(MEDIATYPE_Video, {kGuidNull})),
       PinOf("Output", true, Of(MEDIATYPE_Video, {kGuidNull}))},
      [] { return std::make_shared<CStillCapture>(); });
}

// This factory is shared by the registry entry and the compressor device. The output pin's subtype
// at 234 is built from the same FourCC.
std::shared_ptr<BaseFilter> MakeMpeg4V3() {
  return std::make_shared<CMpeg4Encoder>(CLSID_Mpeg4V3Encoder, AV_CODEC_ID_MSMPEG4V3,
                                         MakeFourCC('M', 'P', '4', '3'));
}

std::shared_ptr<BaseFilter> MakeXvid() {
  return std::make_shared<CMpeg4Encoder>(CLSID_XvidEncoder, AV_CODEC_ID_MPEG4,
                                         MakeFourCC('X', 'V', 'I', 'D'));
}

// The tee has one input and two outputs, Capture and Preview. The mux input takes video or audio;
// its output is a {Stream, Avi} type, the same input type the AVI Splitter registers.
void RegisterRecording(ClassRegistry& registry) {
  Add(registry, CLSID_SmartTee, "SmartTee", MERIT_DO_NOT_USE,
      {PinOf("Input", false, {kAny}), PinOf("Capture", true, {kAny}),
       PinOf("Preview", true, {kAny})},
      [] { return std::make_shared<CSmartTee>(); });
  Add(registry, CLSID_AviMux, "AVI Mux", MERIT_DO_NOT_USE,
      {PinOf("Input 01", false, {{MEDIATYPE_Video, kGuidNull}, {MEDIATYPE_Audio, kGuidNull}}),
       PinOf("AVI Out", true, Of(MEDIATYPE_Stream, {MEDIASUBTYPE_Avi}))},
      [] { return std::make_shared<CAviMux>(); });
  // One list of four uncompressed video types is used as the input pin of both encoders.
  const Types uncompressed = Of(MEDIATYPE_Video, {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32,
                                                  MEDIASUBTYPE_RGB24, MEDIASUBTYPE_IYUV});
  Add(registry, CLSID_Mpeg4V3Encoder, kMpeg4V3FriendlyName, MERIT_DO_NOT_USE,
      {PinOf("Input", false, uncompressed),
       PinOf("Output", true,
             Of(MEDIATYPE_Video, {Guid::FromFourCC(MakeFourCC('M', 'P', '4', '3'))}))},
      MakeMpeg4V3);
  Add(registry, CLSID_XvidEncoder, kXvidFriendlyName, MERIT_DO_NOT_USE,
      {PinOf("Input", false, uncompressed),
       PinOf("Output", true,
             Of(MEDIATYPE_Video, {Guid::FromFourCC(MakeFourCC('X', 'V', 'I', 'D'))}))},
      MakeXvid);
}

}  // namespace

// The log level is set before any component is created by the registry, so the first file opened
// already uses it.
void RegisterComponents(ClassRegistry& registry) {
  // Damaged files are a normal event here; FFmpeg's warnings about them
  // would only clutter the program's output.
  av_log_set_level(AV_LOG_ERROR);
  RegisterWriters(registry);
  RegisterSource(registry);
  RegisterSplitters(registry);
  RegisterDecoders(registry);
  RegisterRenderers(registry);
  RegisterConverters(registry);
  RegisterGrabberAndStill(registry);
  RegisterRecording(registry);
  // The detector is registered with no pins and with merit left at the entry's default. isFilter
  // is false to mark it as something other than a filter.
  ClassEntry detector;
  detector.clsid = CLSID_MediaDet;
  detector.name = "MediaDet";
  detector.isFilter = false;
  detector.create = [] { return std::make_shared<CMediaDetector>(); };
  registry.Register(std::move(detector));
}

// The ids come back in the order added, MP43 encoder first, under the same friendly names as the
// registry entries at 231 and 236.
std::vector<uint64_t> RegisterCompressorDevices(DeviceEnumerator& devices) {
  return {devices.Add(CLSID_VideoCompressorCategory, kMpeg4V3FriendlyName, MakeMpeg4V3),
          devices.Add(CLSID_VideoCompressorCategory, kXvidFriendlyName, MakeXvid)};
}

}  // namespace brisk

/*
 * Builds the program's registry of filter wrapper classes, where each entry pairs a class id, or a
 * device category and friendly name, with a factory for the GraphFilter subclass to make. Instance
 * fills one static registry on first use through RegisterDefaultFilterClasses. Both lookups walk
 * the entries newest first and write the match kind and matched name into the entry they return.
 * Register appends to a vector, so a pointer from an earlier match may dangle once another entry
 * is added.
 */
#include "device/FilterClassRegistry.h"

#include "device/AudioCaptureFilter.h"
#include "device/CaptureDeviceFilter.h"
#include "device/CrossbarFilter.h"
#include "device/DvCameraFilter.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

// Device categories not among the shared media GUIDs, parsed at compile time.
inline constexpr Guid kVideoCompressorCategory =
    Guid::FromString("{33D9A760-90C8-11D0-BD43-00A0C911CE86}");
inline constexpr Guid kTvAudioCategory = Guid::FromString("{A799A802-A46D-11D0-A18C-00A02401DCD4}");
// The GBK bytes of the card's Chinese name.
const std::string kGbkCardName = "\xBF\xAC\xCD\xA8\xB5\xE7\xCA\xD3\xCD\xA8";

// An entry found by enumerating a device category; its class id stays empty, so MatchClass never
// returns it.
FilterClassEntry ByCategory(const Guid& category, std::string name,
                            std::function<std::unique_ptr<GraphFilter>(CaptureGraph*)> create) {
  FilterClassEntry e;
  e.category = category;
  e.name = std::move(name);
  e.create = std::move(create);
  return e;
}

// An entry made by class id, always wrapped in a plain GraphFilter; it has no category, so
// MatchCategory never returns it.
FilterClassEntry ByClass(const char* clsid, std::string name) {
  FilterClassEntry e;
  e.clsid = *Guid::Parse(clsid);
  e.name = std::move(name);
  e.create = [](CaptureGraph* g) { return std::make_unique<GraphFilter>(g); };
  return e;
}

// One device class serves every card family; the family is captured by value into each factory.
auto Device(DeviceFamily family) {
  return [family](CaptureGraph* g) -> std::unique_ptr<GraphFilter> {
    return std::make_unique<CaptureDeviceFilter>(g, family);
  };
}

auto Crossbar() {
  return [](CaptureGraph* g) -> std::unique_ptr<GraphFilter> {
    return std::make_unique<CrossbarFilter>(g);
  };
}

auto Plain() {
  return [](CaptureGraph* g) -> std::unique_ptr<GraphFilter> {
    return std::make_unique<GraphFilter>(g);
  };
}

}  // namespace

// A function-local static is initialised once, on the first call, even when several threads make
// that first call at once.
FilterClassRegistry& FilterClassRegistry::Instance() {
  static FilterClassRegistry registry = [] {
    FilterClassRegistry r;
    RegisterDefaultFilterClasses(r);
    return r;
  }();
  return registry;
}

void FilterClassRegistry::Register(FilterClassEntry entry) {
  entries_.push_back(std::move(entry));
}

// Example: for the audio category and "USB EMP Audio Device", the reverse walk reaches that named
// entry before the catch-all audio entry registered first, so the filter gets a plain GraphFilter
// rather than an AudioCaptureFilter. The recorded name is cut to its first 127 characters.
FilterClassEntry* FilterClassRegistry::MatchCategory(const Guid& category,
                                                     const std::string& name) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->category && *it->category == category &&
        (it->name == kClassFilter || it->name == name)) {
      it->byName = true;
      it->matchedName = name.substr(0, 127);
      return &*it;
    }
  }
  return nullptr;
}

// The recorded name is the entry's own name, not one found on a device.
FilterClassEntry* FilterClassRegistry::MatchClass(const Guid& clsid) {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->clsid && *it->clsid == clsid) {
      it->byName = false;
      it->matchedName = it->name;
      return &*it;
    }
  }
  return nullptr;
}

// Registration order matters because lookups run newest first: the catch-all audio entry comes
// first so that every named audio entry after it overrides it.
void RegisterDefaultFilterClasses(FilterClassRegistry& r) {
  const Guid& capture = CLSID_VideoInputDeviceCategory;
  const Guid& crossbar = AM_KSCATEGORY_CROSSBAR;
  const Guid& audio = CLSID_AudioInputDeviceCategory;
  // The audio capture class with its mixer.
  r.Register(ByCategory(audio, kClassFilter, [](CaptureGraph* g) -> std::unique_ptr<GraphFilter> {
    return std::make_unique<AudioCaptureFilter>(g);
  }));
  // Two entries per card name: "713x_IO", for example, gives "713x_IO TV Card Capture" and
  // "713x_IO TV Card Crossbar".
  for (const char* card : {"713x", "713x_IO", "713x_3", "713x_Genius"}) {
    r.Register(ByCategory(capture, std::string(card) + " TV Card Capture",
                          Device(DeviceFamily::kPci713x)));
    r.Register(ByCategory(crossbar, std::string(card) + " TV Card Crossbar", Crossbar()));
  }
  r.Register(ByCategory(capture, "Conexant 2388x Video Capture", Device(DeviceFamily::kConexant)));
  r.Register(ByCategory(crossbar, "Conexant 2388x Crossbar", Crossbar()));
  r.Register(
      ByCategory(capture, "Conexant 2388x_1 Video Capture", Device(DeviceFamily::kConexantIr)));
  r.Register(ByCategory(crossbar, "Conexant 2388x_1 Crossbar", Crossbar()));
  r.Register(ByCategory(capture, "Halvard Vistar Capture", Device(DeviceFamily::kVistar)));
  r.Register(ByCategory(crossbar, "Halvard Vistar Crossbar", Crossbar()));
  for (const char* box : {"USB 2800", "Halvard USB TV Box", "USB 2820", "USB 2821"}) {
    r.Register(ByCategory(capture, std::string(box) + " Video", Device(DeviceFamily::kUsb)));
    r.Register(ByCategory(crossbar, std::string(box) + " Crossbar", Crossbar()));
  }
  r.Register(ByCategory(audio, "USB EMP Audio Device", Plain()));
  r.Register(ByCategory(capture, "Microsoft DV Camera and VCR",
                        [](CaptureGraph* g) -> std::unique_ptr<GraphFilter> {
                          return std::make_unique<DvCameraFilter>(g);
                        }));
  r.Register(ByCategory(capture, "Usb_Cam_Capture", Device(DeviceFamily::kPlain)));
  // "TV AV" takes "TV AV Capture" and "TV AV Capture Crossbar"; each of the other two names takes
  // card + " Capture" and card + " Crossbar".
  for (const std::string& card : {std::string("TV AV"), std::string("TFTV"), kGbkCardName}) {
    const std::string captureName = card == "TV AV" ? "TV AV Capture" : card + " Capture";
    const std::string crossbarName =
        card == "TV AV" ? "TV AV Capture Crossbar" : card + " Crossbar";
    r.Register(ByCategory(capture, captureName, Device(DeviceFamily::kVistar)));
    r.Register(ByCategory(crossbar, crossbarName, Crossbar()));
  }
  r.Register(ByCategory(capture, "Boser 630 TV Capture", Device(DeviceFamily::kVistar)));
  r.Register(ByCategory(crossbar, "Boser 630 TV Crossbar", Crossbar()));
  r.Register(ByClass("{D3E07D43-E73C-4476-BE94-637C6753CF23}",
                     "Ligos GoMotion Capture Encoder Filter (Halvard)"));
  r.Register(
      ByClass("{FF12DF2D-9702-4438-9B45-F64D191DCE69}", "Ligos GoMotion.MPG SDK Transcode Sample"));
  r.Register(ByClass("{C5683497-12D5-4ED1-BF8D-E53B349B0981}", "Halvard Deinterlace Filter"));
  r.Register(ByClass("{CD8743A1-3736-11D0-9E69-00C04FD7C15B}", "Overlay Mixer"));
  r.Register(
      ByClass("{55F19296-06C0-4A21-8DEF-597425440063}", "InterVideo Audio Encoder for Halvard"));
  r.Register(
      ByClass("{31864FE3-A10C-45AF-B723-E5E4905FB6A7}", "InterVideo Video Encoder for Halvard"));
  r.Register(
      ByClass("{A5258D74-8ED8-4606-8768-DC5360E5FC8E}", "InterVideo File Writer for Halvard"));
  r.Register(
      ByClass("{31FDD5E8-68AD-4D29-A2A5-A4290C3721A1}", "InterVideo Multiplexer for Halvard"));
  r.Register(
      ByClass("{14DCDA2E-E2AC-498C-A6CF-B594332F9AB7}", "InterVideo Still Capture for Halvard"));
  r.Register(ByClass("{89E60B61-B893-4EEC-86E1-A231F0E15CC0}",
                     "InterVideo Down Scale Filter for Halvard"));
  r.Register(ByClass("{8596E5F0-0DA5-11D0-BD21-00A0C911CE86}", "File Write Filter"));
  r.Register(ByClass("{E2510970-F137-11CE-8B67-00AA00A3F1A6}", "Microsoft Mux Filter"));
  r.Register(ByClass("{15D81FE9-49E4-436B-A52E-7274E3EB4140}", "Halvard AV Switch"));
  // Names are compared for exact equality, so the double spaces must match the device's friendly
  // name; this gives three entries, ending "Codec V1" to "Codec V3".
  for (const char* version : {"V1", "V2", "V3"}) {
    r.Register(ByCategory(kVideoCompressorCategory,
                          std::string("Microsoft MPEG-4  VKI  Codec ") + version, Plain()));
  }
  r.Register(ByClass("{C1F400A0-3F08-11D3-9F0B-006008039E37}", "SampleGrabber"));
  r.Register(ByClass("{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}", "Dump"));
  r.Register(ByClass("{0410FD12-9320-48B2-9EC5-0FB976127A4B}", "Tardix"));
  r.Register(ByCategory(capture, "Halvard Brisk", Device(DeviceFamily::kBrisk)));
  r.Register(ByCategory(crossbar, "Halvard Brisk Crossbar", Crossbar()));
  r.Register(ByClass("{32EDFAC2-2540-11D6-919F-00A0CCA0F7C6}", "Huevane"));
  r.Register(ByClass("{3AE86B20-7BE8-11D1-ABE6-00A0C905F375}", "Mpeg2 Splitter"));
  r.Register(ByClass("{0246CA20-776D-11D2-8010-00104B9B8592}", "InterVideo Video Decoder"));
  r.Register(ByCategory(capture, "ReWell RV5200 TV Capture", Device(DeviceFamily::kVistar)));
  r.Register(ByCategory(crossbar, "ReWell RV5200 TV Crossbar", Crossbar()));
  r.Register(ByClass("{113BAC79-BF89-4693-8B66-39212CA6568B}",
                     "InterVideo Time Shift Filter for Halvard"));
  r.Register(ByClass("{336475D0-942A-11CE-A870-00AA002FEAB5}", "Mpeg1 Splitter"));
  // As the last entry registered, this is the first one checked by either lookup.
  r.Register(ByCategory(kTvAudioCategory, "713x TV Card TV Audio (Proteus)", Plain()));
}

}  // namespace brisk

/*
 * Holds the filters a capture graph can build, keyed by integer id. A fixed table keeps one class
 * or device row per id, and an ordered list keeps alternative device names, several of which may
 * share an id. BuildCatalogue fills both once. CreateById uses only the fixed row, while
 * CreateFirstAlternative tries alternatives in insertion order. Both go through CreateFilter,
 * which binds and validates the filter and then hands it to the graph.
 */
#include "device/FilterCatalogue.h"

#include "device/CaptureGraph.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr const char* kCaptureCategory = "{860BB310-5D01-11D0-BD3B-00A0C911CE86}";
constexpr const char* kCrossbarCategory = "{A799A801-A46D-11D0-A18C-00A02401DCD4}";
inline constexpr Guid kVideoCompressorCategory =
    Guid::FromString("{33D9A760-90C8-11D0-BD43-00A0C911CE86}");
const std::string kGbkCardName = "\xBF\xAC\xCD\xA8\xB5\xE7\xCA\xD3\xCD\xA8";

}  // namespace

void FilterCatalogue::AddFixed(int id, const char* label, const char* guid,
                               const char* friendlyName) {
  // A label left empty falls back to the friendly name, and a repeated id replaces the earlier
  // row.
  FilterInfo row{*Guid::Parse(guid), friendlyName, label};
  if (row.label.empty()) {
    row.label = row.friendlyName;
  }
  fixed_[id] = row;
}

void FilterCatalogue::AddAlternative(int id, const Guid& category, const char* label,
                                     const std::string& name) {
  // Rows without a name or with a null category are dropped silently, so they can never be
  // created.
  if (name.empty() || category.IsNull()) {
    return;
  }
  FilterInfo row{category, name, label};
  if (row.label.empty()) {
    row.label = row.friendlyName;
  }
  // Rows are kept in call order, which is the order CreateFirstAlternative tries them.
  alternatives_.emplace_back(id, row);
}

void FilterCatalogue::BuildCatalogue() {
  // Runs once: a filled fixed table means the catalogue is already built, so the alternatives list
  // is not rebuilt or duplicated.
  if (!fixed_.empty()) {
    return;
  }
  AddFixed(10, "Overlay", "{CD8743A1-3736-11D0-9E69-00C04FD7C15B}");
  AddFixed(11, "AVI Dec", "{CF49D4E0-1115-11CE-B03A-0020AF0BA770}");
  AddFixed(12, "Video Render", "{70E102B0-5556-11CE-97C0-00AA0055595A}");
  AddFixed(13, "VMR", "{51B4ABF3-748F-4E3B-A276-C828330E926A}");
  // Ids 14 and 15 share one class id and differ only in label.
  AddFixed(14, "SmartTee V", "{CC58E280-8AA1-11D1-B3F1-00AA003761C5}");
  AddFixed(15, "SmartTee A", "{CC58E280-8AA1-11D1-B3F1-00AA003761C5}");
  AddFixed(16, "DirectX Sound", "{79376820-07D0-11CF-A24D-0020AFD79767}");
  AddFixed(17, "AVI Mux", "{E2510970-F137-11CE-8B67-00AA00A3F1A6}");
  AddFixed(18, "Writer", "{8596E5F0-0DA5-11D0-BD21-00A0C911CE86}");
  AddFixed(19, "Dump", "{36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}");
  AddFixed(20, "Mpeg2 Splitter", "{3AE86B20-7BE8-11D1-ABE6-00A0C905F375}");
  AddFixed(21, "Mpeg1 Splitter", "{336475D0-942A-11CE-A870-00AA002FEAB5}");
  AddFixed(22, "Video Decoder", "{FEB50740-7BEF-11CE-9BD9-0000E202599C}");
  AddFixed(23, "Audio Decoder", "{4A2286E0-7BEF-11CE-9BD9-0000E202599C}");
  AddFixed(30, "IVStillCap", "{14DCDA2E-E2AC-498C-A6CF-B594332F9AB7}");
  AddFixed(31, "IVAudio Decoder", "{7E2E0DC1-31FD-11D2-9C21-00104B3801F6}");
  AddFixed(32, "IVVideo Decoder", "{0246CA20-776D-11D2-8010-00104B9B8592}");
  AddFixed(33, "IVAudio Encoder", "{55F19296-06C0-4A21-8DEF-597425440063}");
  AddFixed(34, "IVVideo Encoder", "{31864FE3-A10C-45AF-B723-E5E4905FB6A7}");
  AddFixed(35, "IVDown Scaler", "{89E60B61-B893-4EEC-86E1-A231F0E15CC0}");
  AddFixed(36, "IVWriter", "{A5258D74-8ED8-4606-8768-DC5360E5FC8E}");
  AddFixed(37, "IVMux", "{31FDD5E8-68AD-4D29-A2A5-A4290C3721A1}");
  AddFixed(38, "IVDemux", "{317DDB73-870E-11D3-9C32-00104B3801F7}");
  AddFixed(50, "AV Switch", "{15D81FE9-49E4-436B-A52E-7274E3EB4140}");
  AddFixed(51, "Deinterlace", "{C5683497-12D5-4ED1-BF8D-E53B349B0981}");
  AddFixed(52, "Tardix", "{0410FD12-9320-48B2-9EC5-0FB976127A4B}");
  // These rows pass a category id together with a friendly name, so CreateFilter binds them as
  // devices of that category rather than by class.
  AddFixed(53, "TV Card", kCaptureCategory, "Halvard Vistar Capture");
  AddFixed(54, "Mpeg2 Card", kCaptureCategory, "Halvard Brisk");
  AddFixed(55, "Huevaneer", "{32EDFAC2-2540-11D6-919F-00A0CCA0F7C6}");
  AddFixed(56, "TV CrossBar", kCrossbarCategory, "Halvard Vistar Crossbar");
  AddFixed(57, "Mpeg2 CrossBar", kCrossbarCategory, "Halvard Brisk Crossbar");

  const Guid& capture = CLSID_VideoInputDeviceCategory;
  const Guid& crossbar = AM_KSCATEGORY_CROSSBAR;
  // Six capture names and six matching crossbar names are tried in this order for ids 53 and 56.
  // The last of each is built from kGbkCardName.
  for (const std::string& name :
       {std::string("Halvard Vistar Capture"), std::string("713x TV Card Capture"),
        std::string("TFTV Capture"), std::string("TV AV Capture"),
        std::string("Conexant 2388x Video Capture"), kGbkCardName + " Capture"}) {
    AddAlternative(53, capture, "TV Card", name);
  }
  for (const std::string& name :
       {std::string("Halvard Vistar Crossbar"), std::string("713x TV Card Crossbar"),
        std::string("TFTV Crossbar"), std::string("TV AV Capture Crossbar"),
        std::string("Conexant 2388x Crossbar"), kGbkCardName + " Crossbar"}) {
    AddAlternative(56, crossbar, "TV CrossBar", name);
  }
  AddAlternative(54, capture, "Mpeg2 Card", "Halvard Brisk");
  AddAlternative(57, crossbar, "Mpeg2 CrossBar", "Halvard Brisk Crossbar");
  AddAlternative(70, kVideoCompressorCategory, "MS Mpeg4", "Microsoft MPEG-4  VKI  Codec V3");
  AddAlternative(71, kVideoCompressorCategory, "XVid", "XviD MPEG-4 Codec");
}

// Looks only in the fixed table, so ids that exist only as alternatives, such as 70 and 71, give
// null here.
const FilterInfo* FilterCatalogue::Find(int id) const {
  auto it = fixed_.find(id);
  return it != fixed_.end() ? &it->second : nullptr;
}

GraphFilter* FilterCatalogue::CreateById(CaptureGraph* graph, int id) {
  const FilterInfo* row = Find(id);
  return row != nullptr ? CreateFilter(graph, *row) : nullptr;
}

GraphFilter* FilterCatalogue::CreateFirstAlternative(CaptureGraph* graph, int id) {
  for (const auto& [rowId, row] : alternatives_) {
    if (rowId != id) {
      continue;
    }
    // A failed creation moves on to the next name for the same id.
    if (GraphFilter* filter = CreateFilter(graph, row)) {
      return filter;
    }
  }
  return nullptr;
}

GraphFilter* FilterCatalogue::CreateFilter(CaptureGraph* graph, const FilterInfo& row) {
  if (row.guid.IsNull() || graph == nullptr) {
    return nullptr;
  }
  std::unique_ptr<GraphFilter> filter;
  bool bound = false;
  if (!row.friendlyName.empty()) {
    // When an entry from classes_ matches the category and name, it supplies the filter type and
    // the name to bind. Otherwise a plain GraphFilter binds the row's own name.
    FilterClassEntry* entry = classes_.MatchCategory(row.guid, row.friendlyName);
    filter = entry != nullptr ? entry->create(graph) : std::make_unique<GraphFilter>(graph);
    const std::string& name = entry != nullptr ? entry->matchedName : row.friendlyName;
    bound = filter->BindDevice(row.guid, name, 0);
  } else {
    FilterClassEntry* entry = classes_.MatchClass(row.guid);
    filter = entry != nullptr ? entry->create(graph) : std::make_unique<GraphFilter>(graph);
    bound = filter->BindClass(row.guid);
  }
  // OnCreated runs only after a successful bind and validity check. On any failure the unique_ptr
  // destroys the filter and nothing reaches the graph.
  if (!bound || !filter->valid() || !filter->OnCreated()) {
    return nullptr;
  }
  // The graph takes ownership, and the pointer it returns is passed on.
  filter->SetLabel(row.label);
  return graph->AddFilter(std::move(filter), row.label);
}

}  // namespace brisk

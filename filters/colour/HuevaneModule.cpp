// Registration of the colour-conversion filter module.

#include "filters/colour/CMPEG1Properties.h"
#include "filters/colour/CYUYVConvert.h"
#include "graph/ClassRegistry.h"
#include "graph/MediaGuids.h"

// Exported entry point: registers the converter filter and its MPEG-1 property page under the
// given module path, then returns 0.
extern "C" __attribute__((visibility("default"))) int BriskRegisterModule(
    brisk::ClassRegistry* registry, const char* modulePath) {
  using namespace brisk;
  // Both pins advertise only the non-swapped tiled subtype, although CheckMediaType also accepts
  // IYUV and the swapped variant.
  const std::vector<RegisteredMediaType> tiled = {{MEDIATYPE_Video, MEDIASUBTYPE_TiledNV}};
  ClassEntry filter;
  filter.clsid = CLSID_YUYVConvert;
  filter.name = kYUYVConvertName;
  filter.merit = MERIT_NORMAL;
  filter.module = modulePath;
  filter.pins = {
      {"Input", false, false, true, true, "Input", tiled},
      {"Out", true, false, true, true, "Out", tiled},
  };
  filter.create = []() -> std::shared_ptr<Unknown> {
    // With nothrow new, a failed allocation yields an empty pointer instead of an exception.
    return std::shared_ptr<CYUYVConvert>(new (std::nothrow) CYUYVConvert());
  };
  registry->Register(filter);

  ClassEntry page;
  page.clsid = CLSID_MPEG1Properties;
  page.name = "MPEG1 Property Page";
  page.isFilter = false;
  page.module = modulePath;
  page.create = []() -> std::shared_ptr<Unknown> { return std::make_shared<CMPEG1Properties>(); };
  registry->Register(page);
  return 0;
}

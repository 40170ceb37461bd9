// Registration of the time-shift filter module.

#include "filters/timeshift/CTardixFilter.h"
#include "filters/timeshift/CTardixProperties.h"
#include "graph/ClassRegistry.h"
#include "graph/MediaGuids.h"

// The registry calls this entry point with this module's path. It registers the time-shift filter
// and its settings page as two classes that share that path.
extern "C" __attribute__((visibility("default"))) int BriskRegisterModule(
    brisk::ClassRegistry* registry, const char* modulePath) {
  using namespace brisk;
  const std::vector<RegisteredMediaType> mpeg = {{MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM}};
  ClassEntry filter;
  filter.clsid = CLSID_Tardix;
  filter.name = "Halvard Tardix Filter";
  filter.merit = MERIT_UNLIKELY;
  filter.module = modulePath;
  filter.pins = {
      {"MpegIn", false, false, false, false, "", mpeg},
      {"Dump", true, false, false, false, "", mpeg},
      {"MpegOut", true, false, false, false, "", mpeg},
  };
  filter.create = []() -> std::shared_ptr<Unknown> {
    // The nothrow new yields a null shared_ptr on allocation failure instead of throwing.
    return std::shared_ptr<CTardixFilter>(new (std::nothrow) CTardixFilter());
  };
  registry->Register(filter);

  ClassEntry page;
  page.clsid = CLSID_TardixProperties;
  page.name = "Tardix Settings";
  page.isFilter = false;
  page.module = modulePath;
  page.create = []() -> std::shared_ptr<Unknown> { return std::make_shared<CTardixProperties>(); };
  registry->Register(page);
  // Zero is returned whatever Register did.
  return 0;
}

// The entry point of the resource module.
#include "platform/resources/ResourceData.h"

// extern "C" keeps the symbol unmangled so that it matches kResourceEntryName, and default
// visibility exports it from the module.
extern "C" __attribute__((visibility("default"))) const BriskResourceTable* BriskResources() {
  // Built once and returned by pointer on every call.
  static const BriskResourceTable kTable = {
      brisk::kResourceTableVersion,  brisk::resources::kStrings,   brisk::resources::kStringCount,
      brisk::resources::kMenus,      brisk::resources::kMenuCount, brisk::resources::kImages,
      brisk::resources::kImageCount,
  };
  return &kTable;
}

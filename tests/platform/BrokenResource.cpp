// A resource module of a version the programs do not know.
#include "platform/ResourceTable.h"

extern "C" __attribute__((visibility("default"))) const BriskResourceTable* BriskResources() {
  static const BriskResourceTable kTable = {999, nullptr, 0, nullptr, 0, nullptr, 0};
  return &kTable;
}

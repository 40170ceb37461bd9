// A filter module for the registry tests: one class, made only by class id.

#include "graph/BaseFilter.h"
#include "graph/ClassRegistry.h"

namespace {

const brisk::Guid kModuleClass = brisk::Guid::FromString("{20000000-0000-0000-0000-000000000001}");

class ModuleFilter : public brisk::BaseFilter {
 public:
  ModuleFilter() : BaseFilter(kModuleClass) {}
  int GetPinCount() override { return 0; }
  brisk::Pin* GetPin(int) override { return nullptr; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int BriskRegisterModule(
    brisk::ClassRegistry* registry, const char* modulePath) {
  brisk::ClassEntry entry;
  entry.clsid = kModuleClass;
  entry.name = "Module Filter";
  entry.module = modulePath;
  entry.create = [] { return std::make_shared<ModuleFilter>(); };
  registry->Register(entry);
  return 0;
}

#include "components/Components.h"

#include "components/CFileWriter.h"
#include "components/ComponentIds.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

RegisteredPin InputOf(std::vector<RegisteredMediaType> types) {
  RegisteredPin pin;
  pin.name = "Input";
  pin.types = std::move(types);
  return pin;
}

RegisteredPin OutputOf(std::vector<RegisteredMediaType> types) {
  RegisteredPin pin;
  pin.name = "Output";
  pin.output = true;
  pin.types = std::move(types);
  return pin;
}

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

void RegisterWriters(ClassRegistry& registry) {
  const RegisteredMediaType any{kGuidNull, kGuidNull};
  Add(registry, CLSID_Dump, "Dump", MERIT_DO_NOT_USE, {InputOf({any})},
      [] { return std::make_shared<CFileWriter>(CLSID_Dump, false); });
  Add(registry, CLSID_FileWriter, "File Writer", MERIT_DO_NOT_USE, {InputOf({any})},
      [] { return std::make_shared<CFileWriter>(CLSID_FileWriter, true); });
}

}  // namespace

void RegisterComponents(ClassRegistry& registry) {
  RegisterWriters(registry);
}

std::vector<uint64_t> RegisterCompressorDevices(DeviceEnumerator& /*devices*/) {
  return {};
}

}  // namespace brisk

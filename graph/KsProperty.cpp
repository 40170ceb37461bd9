/*
 * Wraps IKsPropertySet calls that read or write one 32-bit property, each passing a zeroed 4-byte
 * instance buffer.
 */
#include "graph/KsProperty.h"

namespace brisk {

bool KsCanGet(IKsPropertySet* set, const Guid& setId, uint32_t id) {
  uint32_t support = 0;
  // A null set gives false without any call, and a failing QuerySupported gives false whatever it
  // wrote to support.
  return set != nullptr && Succeeded(set->QuerySupported(setId, id, &support)) &&
         (support & KSPROPERTY_SUPPORT_GET) != 0;
}

HRESULT KsGetValue(IKsPropertySet* set, const Guid& setId, uint32_t id, int32_t* value) {
  if (set == nullptr || value == nullptr) {
    return E_POINTER;
  }
  uint8_t instance[4] = {};
  uint32_t returned = 0;
  // Returns the set's own result unchanged.
  return set->Get(setId, id, instance, sizeof instance, value, sizeof *value, &returned);
}

HRESULT KsSetValue(IKsPropertySet* set, const Guid& setId, uint32_t id, int32_t value) {
  if (set == nullptr) {
    return E_POINTER;
  }
  uint8_t instance[4] = {};
  return set->Set(setId, id, instance, sizeof instance, &value, sizeof value);
}

}  // namespace brisk

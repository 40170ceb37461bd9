#pragma once

#include <cstdint>

#include "graph/Guid.h"
#include "graph/Interfaces.h"

namespace brisk {

// The capture encoder's property set. Its properties carry one 32-bit
// value with a 4-byte instance buffer unless noted.
inline constexpr Guid kEncoderPropertySet =
    Guid::FromString("{D2185A40-0398-11D3-A53E-00A0C9EF506A}");

// True when the set reports the property gettable (QuerySupported with the
// "get" bit).
bool KsCanGet(IKsPropertySet* set, const Guid& setId, uint32_t id);
// Reads a 32-bit property with a 4-byte instance buffer.
HRESULT KsGetValue(IKsPropertySet* set, const Guid& setId, uint32_t id, int32_t* value);
// Writes a 32-bit property with a 4-byte instance buffer.
HRESULT KsSetValue(IKsPropertySet* set, const Guid& setId, uint32_t id, int32_t value);

}  // namespace brisk

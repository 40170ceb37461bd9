/*
 * Binds the settings page to an object only if that object exposes ITardix; Disconnect drops the
 * pointer.
 */
#include "filters/timeshift/CTardixProperties.h"

#include "filters/timeshift/TardixIds.h"

namespace brisk {

HRESULT CTardixProperties::Connect(Unknown* object) {
  tardix_ = Query<ITardix>(object);
  return tardix_ != nullptr ? S_OK : E_NOINTERFACE;
}

HRESULT CTardixProperties::Disconnect() {
  tardix_ = nullptr;
  return S_OK;
}

}  // namespace brisk

/*
 * Holds the page's MPEG-1 choice between the filter's IMPEG1Setting and the page: read on connect,
 * marked dirty by clicks, then written back on apply with a reconnect or on disconnect without
 * one.
 */
#include "filters/colour/CMPEG1Properties.h"

#include "filters/colour/HuevaneIds.h"

namespace brisk {

HRESULT CMPEG1Properties::OnConnect(Unknown* object) {
  setting_ = Query<IMPEG1Setting>(object);
  if (setting_ == nullptr) {
    return E_NOINTERFACE;
  }
  return setting_->get_MPEG1Setting(&value_);
}

void CMPEG1Properties::OnButton(bool bothChecked) {
  value_ = bothChecked ? 1 : 0;
  dirty_ = true;
}

HRESULT CMPEG1Properties::OnApply(bool bothChecked) {
  dirty_ = false;
  if (setting_ == nullptr) {
    return E_UNEXPECTED;
  }
  value_ = bothChecked ? 1 : 0;
  setting_->put_MPEG1Setting(value_);
  return setting_->ReconnectedPin();
}

HRESULT CMPEG1Properties::OnDisconnect() {
  if (setting_ == nullptr) {
    return E_UNEXPECTED;
  }
  setting_->put_MPEG1Setting(value_);
  // Dropping the pointer makes a second disconnect or a later apply return E_UNEXPECTED.
  setting_ = nullptr;
  return S_OK;
}

}  // namespace brisk

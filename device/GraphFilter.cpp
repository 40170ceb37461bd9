/*
 * Binds a GraphFilter to a filter found by device enumeration, created by class id, or handed in.
 * Every path ends in BindFilter, which sets valid from ReadPins. ReadPins keeps the pin wrappers
 * in step with the filter, and the pin queries pick connection points.
 */
#include "device/GraphFilter.h"

#include "device/CaptureGraph.h"
#include "device/DeviceSearch.h"
#include "graph/ClassRegistry.h"
#include "graph/MediaGuids.h"

namespace brisk {

GraphPin* GraphFilter::FindPin(const std::string& name) {
  for (auto& pin : pins_) {
    if (pin->name == name) {
      return pin.get();
    }
  }
  return nullptr;
}

bool GraphFilter::BindDevice(const Guid& category, const std::string& name, int index) {
  DeviceFound found = FindDeviceFilter(category, name, index, false);
  if (!found.filter) {
    return false;
  }
  // The friendly name changes only when a device was found.
  friendlyName_ = found.friendlyName;
  return BindFilter(found.filter);
}

bool GraphFilter::BindClass(const Guid& clsid) {
  std::shared_ptr<BaseFilter> filter;
  // Without a graph, the filter comes from the process-wide class registry.
  ClassRegistry& registry = graph_ != nullptr ? graph_->registry() : ClassRegistry::Instance();
  if (Failed(registry.Create(clsid, &filter))) {
    return false;
  }
  return BindFilter(filter);
}

bool GraphFilter::BindFilter(std::shared_ptr<BaseFilter> filter) {
  filter_ = std::move(filter);
  // A null filter makes the object invalid, and ReadPins does not run, so the old pin list stays.
  valid_ = filter_ != nullptr && ReadPins();
  return valid_;
}

bool GraphFilter::ReadPins() {
  if (!filter_) {
    return false;
  }
  std::vector<std::unique_ptr<GraphPin>> fresh;
  for (int i = 0, n = filter_->GetPinCount(); i < n; ++i) {
    Pin* pin = filter_->GetPin(i);
    if (pin == nullptr) {
      continue;
    }
    // Keep the object (and so the peer links) of a pin we already knew.
    auto known = std::find_if(pins_.begin(), pins_.end(),
                              [pin](const auto& p) { return p && p->pin == pin; });
    if (known != pins_.end()) {
      fresh.push_back(std::move(*known));
      continue;
    }
    auto wrapped = std::make_unique<GraphPin>();
    wrapped->pin = pin;
    wrapped->owner = this;
    // Pin names are capped at 255 characters.
    wrapped->name = pin->name().substr(0, 255);
    fresh.push_back(std::move(wrapped));
  }
  // Peers of pins that went away forget them.
  for (auto& gone : pins_) {
    if (gone && gone->peer != nullptr) {
      gone->peer->peer = nullptr;
    }
  }
  pins_ = std::move(fresh);
  return true;
}

GraphPin* GraphFilter::FreePin(PinDirection direction) {
  for (auto& pin : pins_) {
    // A pin the graph connected by itself has no peer here but still reports IsConnected, so it is
    // not free.
    if (pin->pin->direction() == direction && pin->peer == nullptr && !pin->pin->IsConnected()) {
      return pin.get();
    }
  }
  return nullptr;
}

GraphPin* GraphFilter::PinOfCategory(const Guid& category) {
  for (auto& pin : pins_) {
    if (pin->pin->Category() != category) {
      continue;
    }
    MediaType mt;
    // A pin whose first media type cannot be read is still accepted; only a readable non-video
    // type is skipped.
    if (pin->pin->GetMediaType(0, &mt) == S_OK && mt.majortype != MEDIATYPE_Video) {
      continue;
    }
    return pin.get();
  }
  return nullptr;
}

}  // namespace brisk

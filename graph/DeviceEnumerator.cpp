/*
 * Holds devices per category as monikers and tells listeners about every arrival and removal.
 * Device ids and listener tokens come from one counter, so no id equals a token. Add and Remove
 * change the list under the mutex, then call Tell after releasing it. Tell calls copies of the
 * listeners outside the lock, so a listener may call back into the enumerator without deadlocking
 * on its non-recursive mutex.
 */
#include "graph/DeviceEnumerator.h"

#include <algorithm>

namespace brisk {

bool DeviceMoniker::Read(const std::string& name, std::string* value) const {
  auto it = properties.find(name);
  if (it == properties.end()) {
    return false;
  }
  if (value != nullptr) {
    *value = it->second;
  }
  return true;
}

HRESULT DeviceMoniker::BindToObject(std::shared_ptr<BaseFilter>* out) const {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = bind ? bind() : nullptr;
  // Without a bind function, or when it returns null, the result is E_FAIL.
  return *out ? S_OK : E_FAIL;
}

DeviceEnumerator& DeviceEnumerator::Instance() {
  static DeviceEnumerator enumerator;
  return enumerator;
}

uint64_t DeviceEnumerator::Add(const Guid& category, const std::string& friendlyName,
                               std::function<std::shared_ptr<BaseFilter>()> bind,
                               std::map<std::string, std::string> extraProperties) {
  DeviceMoniker moniker;
  {
    std::lock_guard lock(lock_);
    moniker.id = nextId_++;
    moniker.category = category;
    moniker.properties = std::move(extraProperties);
    // Set after the extra properties, so it overwrites any FriendlyName passed among them.
    moniker.properties["FriendlyName"] = friendlyName;
    moniker.bind = std::move(bind);
    devices_.push_back(moniker);
  }
  // The copy made under the lock is passed on, so listeners see the device even if it is removed
  // meanwhile.
  Tell(Change::kArrival, moniker);
  return moniker.id;
}

bool DeviceEnumerator::Remove(uint64_t id) {
  DeviceMoniker removed;
  {
    std::lock_guard lock(lock_);
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [id](const DeviceMoniker& m) { return m.id == id; });
    if (it == devices_.end()) {
      return false;
    }
    // The copy outlives the erase so listeners can still read the removed device.
    removed = *it;
    devices_.erase(it);
  }
  Tell(Change::kRemoval, removed);
  return true;
}

HRESULT DeviceEnumerator::Enumerate(const Guid& category, std::vector<DeviceMoniker>* out) const {
  if (out == nullptr) {
    return E_POINTER;
  }
  // out is cleared even when nothing matches, so it never keeps old entries.
  out->clear();
  std::lock_guard lock(lock_);
  for (const DeviceMoniker& m : devices_) {
    if (m.category == category) {
      out->push_back(m);
    }
  }
  return out->empty() ? S_FALSE : S_OK;
}

uint64_t DeviceEnumerator::AddListener(Listener listener) {
  std::lock_guard lock(lock_);
  uint64_t token = nextId_++;
  listeners_.emplace(token, std::move(listener));
  return token;
}

void DeviceEnumerator::RemoveListener(uint64_t token) {
  std::lock_guard lock(lock_);
  listeners_.erase(token);
}

void DeviceEnumerator::Tell(Change change, const DeviceMoniker& moniker) {
  // A listener removed while this runs may still be called for this change, since the copies are
  // taken first.
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(lock_);
    for (const auto& [token, listener] : listeners_) {
      listeners.push_back(listener);
    }
  }
  for (const Listener& listener : listeners) {
    listener(change, moniker);
  }
}

}  // namespace brisk

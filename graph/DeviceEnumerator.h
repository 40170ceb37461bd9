#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graph/BaseFilter.h"
#include "graph/Guid.h"
#include "graph/Result.h"

namespace brisk {

// One device of a category: a property bag and a way to make its filter.
struct DeviceMoniker {
  uint64_t id = 0;  // unique for the life of the process
  Guid category;
  std::map<std::string, std::string> properties;  // "FriendlyName", ...
  std::function<std::shared_ptr<BaseFilter>()> bind;

  // The named property; false when the bag does not hold it.
  bool Read(const std::string& name, std::string* value) const;
  // Makes the device's filter; E_FAIL when the device is gone.
  HRESULT BindToObject(std::shared_ptr<BaseFilter>* out) const;
};

// Devices by category. Capture drivers add their devices and remove them
// when they go away; listeners hear of every arrival and removal (the
// stand-in for the system's device notices).
class DeviceEnumerator {
 public:
  enum class Change { kArrival, kRemoval };
  using Listener = std::function<void(Change, const DeviceMoniker&)>;

  static DeviceEnumerator& Instance();

  // Returns the new device's id.
  uint64_t Add(const Guid& category, const std::string& friendlyName,
               std::function<std::shared_ptr<BaseFilter>()> bind,
               std::map<std::string, std::string> extraProperties = {});
  bool Remove(uint64_t id);
  // The devices of a category in the order they arrived. S_FALSE when the
  // category is empty (the platform's empty enumerator).
  HRESULT Enumerate(const Guid& category, std::vector<DeviceMoniker>* out) const;

  uint64_t AddListener(Listener listener);
  void RemoveListener(uint64_t token);

 private:
  void Tell(Change change, const DeviceMoniker& moniker);

  mutable std::mutex lock_;
  std::vector<DeviceMoniker> devices_;
  std::map<uint64_t, Listener> listeners_;
  uint64_t nextId_ = 1;
};

}  // namespace brisk

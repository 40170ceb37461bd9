/*
 * Looks up capture devices by friendly name among the monikers the enumerator returns, and binds
 * the chosen one to a filter. FindDeviceFilter uses the loose DeviceNameMatches comparison and
 * counts matches to honour an index. The Brisk checks need the exact name. FindUsbCapture tries a
 * prefix match first and then falls back to the ordered UsbCaptureNames list.
 */
#include "device/DeviceSearch.h"

#include <algorithm>
#include <cstdlib>

#include "graph/DeviceEnumerator.h"
#include "graph/MediaGuids.h"

namespace brisk {
namespace {

constexpr size_t kNameLimit = 127;

}  // namespace

const std::vector<std::string> UsbCaptureNames = {
    "USB 2800 Video", "USB 2801 Video", "USB 2700 Camera", "USB 2701 Camera",
    "USB 2840 Video", "USB 2841 Video", "USB 2830 Video",  "USB 2831 Video",
    "USB 2820 Video", "USB 2821 Video", "USB 2710 Camera", "USB 2711 Camera",
};

bool DeviceNameMatches(const std::string& found, const std::string& wanted) {
  const size_t shorter = std::min(found.size(), wanted.size());
  // Example: found "ABX" and wanted "ABC" give n = 2, so they match. An empty or one-character
  // name gives n = 0, which matches everything.
  const size_t n = shorter == 0 ? 0 : shorter - 1;
  return found.compare(0, n, wanted, 0, n) == 0;
}

DeviceFound FindDeviceFilter(const Guid& category, const std::string& wanted, int index,
                             bool excludeMode) {
  std::vector<DeviceMoniker> devices;
  // Any result other than S_OK, including S_FALSE, gives an empty result.
  if (DeviceEnumerator::Instance().Enumerate(category, &devices) != S_OK) {
    return {};
  }
  int count = 0;
  for (const DeviceMoniker& device : devices) {
    std::string name;
    if (!device.Read("FriendlyName", &name)) {
      continue;
    }
    const bool matches = DeviceNameMatches(name, wanted);
    if (excludeMode ? matches : !matches) {
      continue;
    }
    // count advances only on matches, so index 1 returns the second matching device. Exclude mode
    // ignores index.
    if (!excludeMode && count++ != index) {
      continue;
    }
    DeviceFound found;
    // If the chosen device fails to bind, the search ends instead of trying the next device.
    if (Failed(device.BindToObject(&found.filter))) {
      return {};
    }
    found.friendlyName = name.substr(0, kNameLimit);
    return found;
  }
  return {};
}

bool IsBriskPresent() {
  std::vector<DeviceMoniker> devices;
  DeviceEnumerator::Instance().Enumerate(CLSID_VideoInputDeviceCategory, &devices);
  for (const DeviceMoniker& device : devices) {
    std::string name;
    std::shared_ptr<BaseFilter> filter;
    if (device.Read("FriendlyName", &name) && name == "Halvard Brisk" &&
        Succeeded(device.BindToObject(&filter))) {
      return true;
    }
  }
  return false;
}

bool OldEncoderBitrateInterface() {
  std::vector<DeviceMoniker> devices;
  DeviceEnumerator::Instance().Enumerate(CLSID_VideoInputDeviceCategory, &devices);
  for (const DeviceMoniker& device : devices) {
    std::string name;
    std::string value;
    if (device.Read("FriendlyName", &name) && name == "Halvard Brisk") {
      // Only the first device with exactly this name decides. A missing or empty value gives true,
      // while "0" or non-numeric text gives false.
      return !device.Read("OldEncoderBitrateInterface", &value) || value.empty() ||
             std::strtol(value.c_str(), nullptr, 10) != 0;
    }
  }
  return true;
}

DeviceFound FindUsbCapture(const std::string& wanted) {
  std::vector<DeviceMoniker> devices;
  DeviceEnumerator::Instance().Enumerate(CLSID_VideoInputDeviceCategory, &devices);
  auto usable = [](DeviceFound found) {
    if (found.filter && found.filter->QueryInterface(IID_UsbDeviceExtension) == nullptr) {
      return DeviceFound{};
    }
    return found;
  };
  for (const DeviceMoniker& device : devices) {
    std::string name;
    // An empty wanted prefix matches any name. If a device binds but lacks the extension, the
    // result is empty and the fallback list is not tried.
    if (device.Read("FriendlyName", &name) && name.rfind(wanted, 0) == 0) {
      DeviceFound found;
      if (Succeeded(device.BindToObject(&found.filter))) {
        found.friendlyName = name.substr(0, kNameLimit);
        return usable(found);
      }
    }
  }
  for (const std::string& name : UsbCaptureNames) {
    DeviceFound found = FindDeviceFilter(CLSID_VideoInputDeviceCategory, name, 0, false);
    if (found.filter) {
      return usable(found);
    }
  }
  return {};
}

}  // namespace brisk

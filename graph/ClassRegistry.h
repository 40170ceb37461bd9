#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graph/Guid.h"
#include "graph/Result.h"
#include "graph/Unknown.h"

namespace brisk {

// Merits: how eagerly automatic graph building picks a filter.
inline constexpr uint32_t MERIT_PREFERRED = 0x800000;
inline constexpr uint32_t MERIT_NORMAL = 0x600000;
inline constexpr uint32_t MERIT_UNLIKELY = 0x400000;
inline constexpr uint32_t MERIT_DO_NOT_USE = 0x200000;
inline constexpr uint32_t MERIT_SW_COMPRESSOR = 0x100000;

struct RegisteredMediaType {
  Guid major;  // null matches any
  Guid sub;    // null matches any
};

struct RegisteredPin {
  std::string name;
  bool output = false;
  bool rendered = false;
  bool zero = false;
  bool many = false;
  std::string connectsToPin;
  std::vector<RegisteredMediaType> types;
};

using ClassFactory = std::function<std::shared_ptr<Unknown>()>;

// One creatable class: a filter (with its registration data) or a helper
// object such as a settings page (isFilter false).
struct ClassEntry {
  Guid clsid;
  std::string name;
  ClassFactory create;
  bool isFilter = true;
  uint32_t merit = MERIT_NORMAL;
  std::vector<RegisteredPin> pins;
  std::string module;  // file of the module that registered it, empty if built in
};

// The table of creatable classes by class id. Built-in components register
// themselves; filter modules are shared objects opened with dlopen, each
// exporting the C entry point kModuleEntryName, which registers its classes.
// Modules stay loaded for the life of the process.
class ClassRegistry {
 public:
  // The entry point a filter module exports:
  //   extern "C" int BriskRegisterModule(brisk::ClassRegistry* registry,
  //                                      const char* modulePath);
  // returning 0 on success.
  static constexpr const char* kModuleEntryName = "BriskRegisterModule";
  using ModuleEntry = int (*)(ClassRegistry*, const char*);

  // The process-wide registry; it knows the two filter modules of the suite
  // and opens them from the module folder on first need.
  static ClassRegistry& Instance();
  ClassRegistry();

  // A later entry with the same class id replaces an earlier one.
  void Register(ClassEntry entry);
  void Unregister(const Guid& clsid);
  // Opens a module and runs its entry point. False (with error) when it cannot.
  bool LoadModule(const std::string& path, std::string* error = nullptr);
  // Module files the registry opens by itself, from moduleDirectory, when a
  // class id is not yet known.
  void SetModuleDirectory(std::string directory);
  void SetKnownModules(std::vector<std::string> files);
  const std::string& moduleDirectory() const { return moduleDirectory_; }

  // REGDB_E_CLASSNOTREG for an unknown class, E_OUTOFMEMORY when the
  // factory makes nothing.
  HRESULT CreateInstance(const Guid& clsid, std::shared_ptr<Unknown>* out);
  template <class T>
  HRESULT Create(const Guid& clsid, std::shared_ptr<T>* out);

  bool Find(const Guid& clsid, ClassEntry* out);
  // Filter entries, highest merit first (registration order among equals).
  std::vector<ClassEntry> FiltersByMerit();

 private:
  void LoadKnownModules();

  std::recursive_mutex lock_;
  std::vector<ClassEntry> entries_;
  std::vector<std::string> loadedModules_;
  std::string moduleDirectory_;
  std::vector<std::string> knownModules_;
  bool knownModulesTried_ = false;
};

template <class T>
HRESULT ClassRegistry::Create(const Guid& clsid, std::shared_ptr<T>* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  std::shared_ptr<Unknown> object;
  HRESULT hr = CreateInstance(clsid, &object);
  if (Failed(hr)) {
    return hr;
  }
  T* typed = Query<T>(object);
  if (typed == nullptr) {
    return E_NOINTERFACE;
  }
  *out = std::shared_ptr<T>(object, typed);
  return S_OK;
}

}  // namespace brisk

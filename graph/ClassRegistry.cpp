/*
 * Maps class ids to factories, filling the table from built-in registrations and from
 * shared-object modules opened with dlopen. A lookup that misses tries the known module files in
 * the module folder, once per folder or list setting, then searches again. Every public step takes
 * one recursive mutex, so a module's entry point may call Register while LoadModule holds it.
 */
#include "graph/ClassRegistry.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ProgramDirectory.h"

namespace brisk {

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

ClassRegistry::ClassRegistry() : knownModules_{"Huevane.so", "Tardix.so"} {
  const char* dir = std::getenv("BRISK_MODULE_DIR");
  // An empty BRISK_MODULE_DIR counts as unset.
  moduleDirectory_ = (dir != nullptr && *dir != '\0') ? dir : ModuleDirectory();
}

void ClassRegistry::Register(ClassEntry entry) {
  std::lock_guard lock(lock_);
  auto same = [&](const ClassEntry& e) { return e.clsid == entry.clsid; };
  auto it = std::find_if(entries_.begin(), entries_.end(), same);
  if (it != entries_.end()) {
    *it = std::move(entry);
  } else {
    entries_.push_back(std::move(entry));
  }
}

void ClassRegistry::Unregister(const Guid& clsid) {
  std::lock_guard lock(lock_);
  std::erase_if(entries_, [&](const ClassEntry& e) { return e.clsid == clsid; });
}

bool ClassRegistry::LoadModule(const std::string& path, std::string* error) {
  std::lock_guard lock(lock_);
  // Paths are compared as exact strings; a path already loaded returns true without running its
  // entry point again.
  if (std::find(loadedModules_.begin(), loadedModules_.end(), path) != loadedModules_.end()) {
    return true;
  }
  // RTLD_NOW makes unresolved symbols fail here instead of at first use.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* text = ::dlerror();
      *error = text != nullptr ? text : "cannot open " + path;
    }
    return false;
  }
  auto entry = reinterpret_cast<ModuleEntry>(::dlsym(handle, kModuleEntryName));
  if (entry == nullptr) {
    if (error != nullptr) {
      *error = path + " has no " + kModuleEntryName;
    }
    ::dlclose(handle);
    return false;
  }
  if (entry(this, path.c_str()) != 0) {
    if (error != nullptr) {
      *error = path + " refused to register";
    }
    // Since the path is not recorded, a later call with it runs the entry point again.
    return false;  // it may have registered part; keep it loaded
  }
  loadedModules_.push_back(path);
  return true;
}

void ClassRegistry::SetModuleDirectory(std::string directory) {
  std::lock_guard lock(lock_);
  moduleDirectory_ = std::move(directory);
  knownModulesTried_ = false;
}

void ClassRegistry::SetKnownModules(std::vector<std::string> files) {
  std::lock_guard lock(lock_);
  knownModules_ = std::move(files);
  knownModulesTried_ = false;
}

void ClassRegistry::LoadKnownModules() {
  // The flag is set before loading, so failures are not retried until the folder or file list
  // changes.
  if (knownModulesTried_) {
    return;
  }
  knownModulesTried_ = true;
  for (const std::string& file : knownModules_) {
    // Errors are discarded; a module that fails to open just adds no classes.
    LoadModule(moduleDirectory_ + "/" + file);
  }
}

bool ClassRegistry::Find(const Guid& clsid, ClassEntry* out) {
  std::lock_guard lock(lock_);
  // The second pass repeats the search after the known modules have been tried.
  for (int pass = 0; pass < 2; ++pass) {
    for (const ClassEntry& e : entries_) {
      if (e.clsid == clsid) {
        if (out != nullptr) {
          *out = e;
        }
        return true;
      }
    }
    LoadKnownModules();
  }
  return false;
}

HRESULT ClassRegistry::CreateInstance(const Guid& clsid, std::shared_ptr<Unknown>* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  out->reset();
  ClassEntry entry;
  if (!Find(clsid, &entry)) {
    return REGDB_E_CLASSNOTREG;
  }
  *out = entry.create ? entry.create() : nullptr;
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::vector<ClassEntry> ClassRegistry::FiltersByMerit() {
  std::lock_guard lock(lock_);
  LoadKnownModules();
  std::vector<ClassEntry> filters;
  for (const ClassEntry& e : entries_) {
    if (e.isFilter) {
      filters.push_back(e);
    }
  }
  // Example: a MERIT_PREFERRED filter comes before a MERIT_NORMAL one; two MERIT_NORMAL filters
  // keep their registration order.
  std::stable_sort(filters.begin(), filters.end(),
                   [](const ClassEntry& a, const ClassEntry& b) { return a.merit > b.merit; });
  return filters;
}

}  // namespace brisk

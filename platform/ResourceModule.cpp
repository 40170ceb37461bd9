/*
 * Loads the resource module, a shared library, and reads strings, menus and images from the table
 * its entry function returns. Load keeps the library open only when that table carries
 * kResourceTableVersion. Every lookup scans the table from the start and returns views into the
 * library's memory, which hold while the module stays loaded. Process loads one module from
 * ModuleDirectory on its first call.
 */
#include "platform/ResourceModule.h"

#include <dlfcn.h>

#include "platform/ProgramDirectory.h"

namespace brisk {

ResourceModule::~ResourceModule() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
  }
}

bool ResourceModule::Load(const std::string& folder) {
  // A second Load, even with another folder, keeps the first module and reports success.
  if (loaded()) {
    return true;
  }
  const std::string path = folder + "/" + kResourceModuleFile;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    // The dlerror text is copied into error_ at once, since a later dl call may replace it.
    error_ = reason != nullptr ? reason : path + ": cannot be opened";
    return false;
  }
  auto entry = reinterpret_cast<BriskResourceEntry>(::dlsym(handle, kResourceEntryName));
  const BriskResourceTable* table = entry != nullptr ? entry() : nullptr;
  // A missing entry point, a null table or another version closes the library again and leaves
  // handle_ and table_ as they were.
  if (table == nullptr || table->version != kResourceTableVersion) {
    error_ = path + ": no resource tables of version " + std::to_string(kResourceTableVersion);
    ::dlclose(handle);
    return false;
  }
  handle_ = handle;
  table_ = table;
  error_.clear();
  return true;
}

std::string_view ResourceModule::String(int id) const {
  if (table_ == nullptr) {
    return {};
  }
  for (size_t i = 0; i < table_->stringCount; ++i) {
    // The first entry with the id and a text wins; an entry with a null text is skipped, so a
    // later duplicate id can still supply the string.
    if (table_->strings[i].id == id && table_->strings[i].text != nullptr) {
      return table_->strings[i].text;
    }
  }
  return {};
}

std::vector<ResourceModule::MenuItem> ResourceModule::Menu(std::string_view name) const {
  std::vector<MenuItem> items;
  if (table_ == nullptr) {
    return items;
  }
  for (size_t i = 0; i < table_->menuCount; ++i) {
    const BriskResourceMenu& menu = table_->menus[i];
    // Only the first menu of that name is used; its items are copied, a null text becoming "" with
    // the command kept.
    if (menu.name == nullptr || name != menu.name) {
      continue;
    }
    for (size_t j = 0; j < menu.count; ++j) {
      const char* text = menu.items[j].text;
      items.push_back(MenuItem{menu.items[j].command, text != nullptr ? text : ""});
    }
    break;
  }
  return items;
}

ResourceModule::ImageData ResourceModule::Image(int id) const {
  if (table_ == nullptr) {
    return {};
  }
  for (size_t i = 0; i < table_->imageCount; ++i) {
    const BriskResourceImage& image = table_->images[i];
    if (image.id == id && image.bytes != nullptr && image.mimeType != nullptr) {
      return ImageData{image.mimeType,
                       std::string_view(static_cast<const char*>(image.bytes), image.size)};
    }
  }
  return {};
}

const ResourceModule& ResourceModule::Process() {
  static const ResourceModule& module = *[] {
    // The module is never deleted, so the views it hands out hold until the process ends. A failed
    // load still gives an object whose lookups all return empty. The static initializer runs only
    // once, even when threads race to call Process.
    auto* loaded = new ResourceModule;  // kept for the life of the process
    loaded->Load(ModuleDirectory());
    return loaded;
  }();
  return module;
}

}  // namespace brisk

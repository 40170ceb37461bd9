#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ResourceTable.h"

namespace brisk {

// The programs' resource module "MervoRes.so": the string table by number,
// the menus and the images. Start-up fails without it.
class ResourceModule {
 public:
  // What the user is told when the module cannot be used.
  static constexpr const char* kLoadFailedText = "Can't load Resource!";

  struct MenuItem {
    int command = 0;  // 0: a separator
    std::string_view text;
  };
  struct ImageData {
    std::string_view mimeType;
    std::string_view bytes;  // empty when there is no such image
  };

  ResourceModule() = default;
  ~ResourceModule();
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  // Opens the module in folder (the module folder). False when it is
  // missing, is no loadable module or holds no tables of this version;
  // error() then gives the reason for the log.
  bool Load(const std::string& folder);
  bool loaded() const { return table_ != nullptr; }
  const std::string& error() const { return error_; }

  // The text of string id; empty when there is none (or nothing is loaded).
  std::string_view String(int id) const;
  // The items of the menu name; empty when there is none.
  std::vector<MenuItem> Menu(std::string_view name) const;
  // The bytes of image id (SVG or PNG, as mimeType says).
  ImageData Image(int id) const;

  // The module of this process, loaded from the module folder at the first
  // call; it stays loaded until the process ends.
  static const ResourceModule& Process();

 private:
  void* handle_ = nullptr;
  const BriskResourceTable* table_ = nullptr;
  std::string error_;
};

}  // namespace brisk

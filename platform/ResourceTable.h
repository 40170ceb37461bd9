#pragma once

// The plain-C tables the resource module hands to the programs. The module
// exports one function, named by kResourceEntryName, that returns them.

#include <stddef.h>

extern "C" {

struct BriskResourceString {
  int id;
  const char* text;  // UTF-8
};

// A menu item; command 0 is a separator.
struct BriskResourceMenuItem {
  int command;
  const char* text;
};

struct BriskResourceMenu {
  const char* name;
  const BriskResourceMenuItem* items;
  size_t count;
};

struct BriskResourceImage {
  int id;
  const char* mimeType;  // "image/svg+xml" or "image/png"
  const void* bytes;
  size_t size;
};

struct BriskResourceTable {
  int version;  // kResourceTableVersion
  const BriskResourceString* strings;
  size_t stringCount;
  const BriskResourceMenu* menus;
  size_t menuCount;
  const BriskResourceImage* images;
  size_t imageCount;
};

typedef const BriskResourceTable* (*BriskResourceEntry)(void);
}

namespace brisk {

inline constexpr int kResourceTableVersion = 1;
inline constexpr const char* kResourceEntryName = "BriskResources";
inline constexpr const char* kResourceModuleFile = "MervoRes.so";

// Image numbers with a meaning of their own; a button's icon has the number
// of the command the button sends.
inline constexpr int kImageTrayIcon = 128;
inline constexpr int kImageFavouriteMark = 495;
inline constexpr int kImageDefaultTile = 500;

}  // namespace brisk

/*
 * Declares the module's string, menu and image arrays and their counts so that the entry point can
 * put them into one table; each count is the element count of its array.
 */
#pragma once

#include "platform/ResourceTable.h"

namespace brisk::resources {

extern const BriskResourceString kStrings[];
extern const size_t kStringCount;
extern const BriskResourceMenu kMenus[];
extern const size_t kMenuCount;
extern const BriskResourceImage kImages[];
extern const size_t kImageCount;

}  // namespace brisk::resources

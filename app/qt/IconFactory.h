#pragma once

#include <QIcon>

namespace brisk {

class ResourceModule;

// The icon of image id of the resource module (SVG or PNG bytes); a null
// icon when there is none.
QIcon IconFor(const ResourceModule& resources, int id);

}  // namespace brisk

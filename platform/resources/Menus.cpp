// The pop-up menus of the main program and the tray program's menu.
#include "platform/resources/ResourceData.h"

namespace brisk::resources {
namespace {

constexpr BriskResourceMenuItem kSeparator = {0, ""};

const BriskResourceMenuItem kPlayMenu[] = {
    {4083, "Play"},         {4082, "Pause"},     {4086, "Stop"},      kSeparator,
    {4079, "Slow Back"},    {4080, "Fast Back"}, {4081, "Step Back"}, {4087, "Step Prev"},
    {4088, "Fast Prev"},    {4089, "Slow Prev"}, kSeparator,          {4085, "Snap"},
    {32777, "Full Screen"},
};

// The live menu of the encoder's picture.
const BriskResourceMenuItem kMpeg2Menu[] = {
    {4006, "Record"}, {4085, "Snap"},         kSeparator,       {36772, "Search"}, {36775, "Favor"},
    kSeparator,       {32777, "Full Screen"}, {32771, "About"},
};

const BriskResourceMenuItem kTvMenu[] = {
    {36773, "Chl +"}, {36774, "Chl -"},       {36776, "Chl Prev"}, kSeparator,
    {36775, "Favor"}, {36772, "Search"},      kSeparator,          {4006, "Record"},
    {4085, "Snap"},   {32777, "Full Screen"},
};

// The first item is the default one (a double-click on the tray icon).
const BriskResourceMenuItem kTrayMenu[] = {
    {32771, "运行"},
    {57664, "关于"},
    {57665, "退出"},
};

template <size_t N>
constexpr BriskResourceMenu Menu(const char* name, const BriskResourceMenuItem (&items)[N]) {
  return BriskResourceMenu{name, items, N};
}

}  // namespace

const BriskResourceMenu kMenus[] = {
    Menu("Play Menu", kPlayMenu),
    Menu("Mpeg2 Menu", kMpeg2Menu),
    Menu("TV", kTvMenu),
    Menu("Tray Menu", kTrayMenu),
};

const size_t kMenuCount = sizeof(kMenus) / sizeof(kMenus[0]);

}  // namespace brisk::resources

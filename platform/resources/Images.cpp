// The images of the programs as SVG: the panel and button icons (numbered
// by the command of their button), the tray icon, the favourite mark and the
// browser's default tile.
#include "platform/resources/ResourceData.h"

// Stringizes w and h into width, height and viewBox, so BRISK_SVG(32, 32, ...) opens with
// width="32" height="32" viewBox="0 0 32 32". The pieces are adjacent literals and join into a
// single string literal at compile time, which BRISK_IMAGE's sizeof depends on.
#define BRISK_SVG(w, h, body)                                                                      \
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" #w "\" height=\"" #h "\" viewBox=\"0 0 " #w \
  " " #h "\">" body "</svg>"

// A 32 x 32 button face with a symbol drawn in white.
#define BRISK_ICON(symbol)                                                                 \
  BRISK_SVG(32, 32,                                                                        \
            "<rect x=\"1\" y=\"1\" width=\"30\" height=\"30\" rx=\"6\" fill=\"#1d3557\"/>" \
            "<g fill=\"#ffffff\" stroke=\"#ffffff\">" symbol "</g>")

// A button face with a short caption instead of a symbol.
#define BRISK_LABEL(text)                                                    \
  BRISK_ICON(                                                                \
      "<text x=\"16\" y=\"21\" font-family=\"sans-serif\" font-size=\"11\" " \
      "text-anchor=\"middle\" stroke=\"none\">" text "</text>")

// size is sizeof(text) - 1, which drops the terminating NUL: "ab" has sizeof 3 and gives size 2.
// This holds only while text is a string literal (an array); a pointer argument would give the
// size of the pointer.
#define BRISK_IMAGE(id, text) \
  { id, "image/svg+xml", text, sizeof(text) - 1 }

namespace brisk::resources {

// Ids 128, 495 and 500 are kImageTrayIcon, kImageFavouriteMark and kImageDefaultTile. The others
// are button command numbers, the same ones the menus send, such as 4083 for Play. The entries are
// not in id order. Inside BRISK_ICON every shape gets a white fill and stroke, so a shape with
// fill="none" draws as a white outline, and labels set stroke="none" so their glyphs are only
// filled. Two ids, 4007 and 4114, carry the same "TV" label.
const BriskResourceImage kImages[] = {
    BRISK_IMAGE(
        128,
        BRISK_SVG(32, 32,
                  "<rect x=\"2\" y=\"6\" width=\"28\" height=\"20\" rx=\"3\" fill=\"#1d3557\"/>"
                  "<circle cx=\"24\" cy=\"11\" r=\"3\" fill=\"#e63946\"/>"
                  "<rect x=\"6\" y=\"10\" width=\"14\" height=\"12\" fill=\"#a8dadc\"/>")),
    BRISK_IMAGE(
        495, BRISK_SVG(36, 16,
                       "<rect width=\"36\" height=\"16\" fill=\"#ffffff\"/>"
                       "<polygon points=\"18,1 20.4,6 26,6.5 21.8,10 23,15 18,12.3 13,15 14.2,10 "
                       "10,6.5 15.6,6\" fill=\"#f4a261\"/>")),
    BRISK_IMAGE(
        500,
        BRISK_SVG(90, 90,
                  "<rect width=\"90\" height=\"90\" fill=\"#d9d9d9\"/>"
                  "<rect x=\"15\" y=\"22\" width=\"60\" height=\"46\" rx=\"4\" fill=\"#6c757d\"/>"
                  "<polygon points=\"38,33 38,57 58,45\" fill=\"#ffffff\"/>")),
    BRISK_IMAGE(
        1035, BRISK_ICON("<circle cx=\"16\" cy=\"16\" r=\"8\" fill=\"#e63946\" stroke=\"none\"/>")),
    BRISK_IMAGE(4083, BRISK_ICON("<polygon points=\"11,8 11,24 24,16\"/>")),
    BRISK_IMAGE(4082, BRISK_ICON("<rect x=\"9\" y=\"8\" width=\"5\" height=\"16\"/>"
                                 "<rect x=\"18\" y=\"8\" width=\"5\" height=\"16\"/>")),
    BRISK_IMAGE(4086, BRISK_ICON("<rect x=\"9\" y=\"9\" width=\"14\" height=\"14\"/>")),
    BRISK_IMAGE(4079, BRISK_ICON("<polygon points=\"22,9 22,23 12,16\" fill=\"none\"/>")),
    BRISK_IMAGE(
        4080,
        BRISK_ICON("<polygon points=\"16,9 16,23 7,16\"/><polygon points=\"25,9 25,23 16,16\"/>")),
    BRISK_IMAGE(
        4081, BRISK_ICON("<polygon points=\"21,9 21,23 12,16\"/><rect x=\"9\" y=\"9\" width=\"2\" "
                         "height=\"14\"/>")),
    BRISK_IMAGE(
        4087, BRISK_ICON("<polygon points=\"11,9 11,23 20,16\"/><rect x=\"21\" y=\"9\" width=\"2\" "
                         "height=\"14\"/>")),
    BRISK_IMAGE(
        4088,
        BRISK_ICON("<polygon points=\"7,9 7,23 16,16\"/><polygon points=\"16,9 16,23 25,16\"/>")),
    BRISK_IMAGE(4089, BRISK_ICON("<polygon points=\"10,9 10,23 20,16\" fill=\"none\"/>")),
    BRISK_IMAGE(
        4085,
        BRISK_ICON("<rect x=\"6\" y=\"11\" width=\"20\" height=\"13\" rx=\"2\" fill=\"none\"/>"
                   "<circle cx=\"16\" cy=\"17\" r=\"4\" fill=\"none\"/>")),
    BRISK_IMAGE(4090, BRISK_ICON("<polygon points=\"16,8 25,22 7,22\"/>")),
    BRISK_IMAGE(4091, BRISK_ICON("<polygon points=\"16,24 25,10 7,10\"/>")),
    BRISK_IMAGE(4092,
                BRISK_ICON("<circle cx=\"14\" cy=\"14\" r=\"6\" fill=\"none\" stroke-width=\"2\"/>"
                           "<line x1=\"18\" y1=\"18\" x2=\"25\" y2=\"25\" stroke-width=\"3\"/>")),
    BRISK_IMAGE(4111, BRISK_LABEL("SV")),
    BRISK_IMAGE(4112, BRISK_LABEL("VI")),
    BRISK_IMAGE(4113, BRISK_LABEL("DV")),
    BRISK_IMAGE(4114, BRISK_LABEL("TV")),
    BRISK_IMAGE(4125, BRISK_LABEL("Def")),
    BRISK_IMAGE(4002, BRISK_LABEL("Vid")),
    BRISK_IMAGE(4003, BRISK_LABEL("Adv")),
    BRISK_IMAGE(4004, BRISK_LABEL("Fmt")),
    BRISK_IMAGE(4005, BRISK_LABEL("Sch")),
    BRISK_IMAGE(4006, BRISK_LABEL("Cap")),
    BRISK_IMAGE(4007, BRISK_LABEL("TV")),
    BRISK_IMAGE(4031, BRISK_LABEL("Dir")),
    BRISK_IMAGE(4300,
                BRISK_ICON("<line x1=\"10\" y1=\"10\" x2=\"22\" y2=\"22\" stroke-width=\"3\"/>"
                           "<line x1=\"22\" y1=\"10\" x2=\"10\" y2=\"22\" stroke-width=\"3\"/>")),
    BRISK_IMAGE(
        32777,
        BRISK_ICON("<polyline points=\"7,13 7,7 13,7\" fill=\"none\" stroke-width=\"2\"/>"
                   "<polyline points=\"19,7 25,7 25,13\" fill=\"none\" stroke-width=\"2\"/>"
                   "<polyline points=\"25,19 25,25 19,25\" fill=\"none\" stroke-width=\"2\"/>"
                   "<polyline points=\"13,25 7,25 7,19\" fill=\"none\" stroke-width=\"2\"/>")),
};

// Derived from the array itself, so adding an entry above needs no other change.
const size_t kImageCount = sizeof(kImages) / sizeof(kImages[0]);

}  // namespace brisk::resources

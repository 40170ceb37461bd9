/*
 * Holds the tuner model table and turns a code into TunerModelParams or a name. FindTunerModel
 * scans kRows and copies the matching row field by field. kNames is a separate map, so a code can
 * have a name but no row, as 0 does; TunerModelName then gives its name while FindTunerModel
 * fails.
 */
#include "device/TunerModels.h"

#include <map>

namespace brisk {

// Oldest entry first, each a version followed by a note.
const char* const kDeviceLayerHistory[5] = {
    "1.0.0.0 first 7130 card", "2.0.0.0 old TV card and 7130 with FM", "3.0.0.0 USB TV box",
    "3.1.0.0 EEPROM access",   "4.0.0.0 no framework classes",
};

namespace {

// One flat row per model, in the column order of the table below. It mirrors TunerModelParams
// except lockMask, which no row sets.
struct Row {
  int code;
  // Frequencies in kHz: the TV range, the two band splits and the intermediate frequency.
  int32_t min, max, lowMid, midHigh, tvIf;
  // The band bytes for the three ranges, the TV control byte, then the read and write bus
  // addresses.
  uint8_t low, mid, high, control, read, write;
  // The FM range and its intermediate frequency; a radioMax of 0 marks a model without FM.
  int32_t radioMin, radioMax, radioIf;
  uint8_t radioControl, radioBand;
  // The five status readings, from far above to far below.
  std::array<uint8_t, 5> afc;
  uint8_t radioCentre;
};

// Index 2 is the centred reading: 2 here, and 3 in kAfc42 and kAfc24, which differ from kAfc only
// in the order of their first three entries.
constexpr std::array<uint8_t, 5> kAfc = {4, 3, 2, 1, 0};
constexpr std::array<uint8_t, 5> kAfc42 = {4, 2, 3, 1, 0};
constexpr std::array<uint8_t, 5> kAfc24 = {2, 4, 3, 1, 0};

// code, range, splits, tvIf, bands, control, read/write, radio, AFC, radio centre
const Row kRows[] = {
    {1, 55250, 801250, 169250, 445250, 45750, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {2, 55250, 801250, 169250, 445250, 45750, 0x01, 0x02, 0x08, 0xCE, 0xC0, 0xC0, 87000, 108000,
     41250, 0x82, 0x05, kAfc42, 4},
    {3, 91000, 765000, 170000, 450000, 58750, 0x01, 0x02, 0x08, 0xCE, 0xC0, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc42, 4},
    {4, 48250, 863250, 170000, 450000, 38900, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {5, 48250, 863250, 170000, 450000, 38900, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {10, 48250, 863250, 170000, 450000, 38900, 0xA0, 0x90, 0x30, 0xC8, 0xC0, 0xC0, 87000, 108000,
     10700, 0x8A, 0xA5, kAfc, 4},
    {11, 48250, 863250, 170000, 450000, 38900, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, 87000, 107800,
     10700, 0x8A, 0xA5, kAfc, 4},
    {12, 49750, 863250, 160250, 464250, 38900, 0x01, 0x02, 0x04, 0xCE, 0x87, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {13, 45250, 855250, 161250, 463250, 38900, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {14, 48250, 863250, 170000, 450000, 38900, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, 87000, 108000,
     10700, 0x8A, 0xA5, kAfc24, 4},
    {15, 55250, 801250, 169250, 445250, 45750, 0xA0, 0x90, 0x30, 0xCE, 0xC0, 0xC0, 87000, 108000,
     10700, 0x8A, 0xA5, kAfc, 4},
    {17, 48250, 855250, 126250, 359250, 38900, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {32, 48250, 863250, 168250, 447250, 38900, 0xA0, 0x90, 0x30, 0xCE, 0xC3, 0xC2, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {33, 49750, 863250, 168250, 448250, 38900, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {34, 55250, 863250, 169250, 451250, 45750, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {35, 49750, 863250, 168250, 448250, 38900, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {52, 48250, 855250, 161250, 463250, 38900, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {53, 49750, 855250, 160250, 464250, 38000, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {54, 55250, 801250, 139250, 391250, 45750, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {55, 55250, 855250, 163250, 463250, 45750, 0xA0, 0x90, 0x30, 0xCE, 0xC1, 0xC0, 87500, 108000,
     10700, 0x8A, 0xA5, kAfc, 4},
    {56, 91250, 769250, 165250, 463250, 58750, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {57, 55250, 801250, 163250, 463250, 45750, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc, 4},
    {58, 49250, 863250, 160250, 464250, 38900, 0x01, 0x02, 0x08, 0xCE, 0xC1, 0xC0, 87500, 108000,
     10700, 0x8A, 0x11, kAfc, 3},
    {72, 49750, 863250, 147250, 425250, 38900, 0x01, 0x02, 0x08, 0x8E, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc42, 4},
    {73, 55250, 801250, 127250, 361250, 45750, 0x01, 0x02, 0x08, 0x8E, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc42, 4},
    {92, 48250, 863250, 160000, 442000, 38900, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, 87000, 107800,
     10700, 0x88, 0x19, kAfc42, 4},
    {93, 48250, 863250, 160000, 442000, 38900, 0x01, 0x02, 0x04, 0xCE, 0xC1, 0xC0, 0, 0, 0, 0xCE,
     0x01, kAfc42, 4},
};

// Codes to names, used only by TunerModelName; nothing checks these keys against kRows.
const std::map<int, const char*> kNames = {
    {0, "MODEL_UNKNOWN"},   {1, "TCL2002N_1"},        {2, "TCL2002N_1F"},
    {3, "TCL2002NJ_5"},     {4, "TCL2002MI_3"},       {5, "TCL2002MB_3"},
    {10, "TCL2002MB_1F"},   {11, "TCL2002MI_1F"},     {12, "MODEL_JS_2PC"},
    {13, "JS_6B2"},         {14, "TCL2002MB_33F"},    {15, "TCL9809N_1F"},
    {17, "TCL9886P_WM"},    {32, "XINFA_TDQ_6B_B"},   {33, "XINFA_TDQ_6B_DI"},
    {34, "XINFA_TDQ_6B_N"}, {35, "XINFA_TDQ_6B4_DI"}, {52, "TNF8532BF"},
    {53, "TNF8532DF"},      {54, "TNF8532MF"},        {55, "TNF5831MFF"},
    {56, "TNF5532JF"},      {57, "TNF5532MF"},        {58, "TNF9835"},
    {72, "LGM200T"},        {73, "LGH200T"},          {92, "PHILIPS1216"},
    {93, "FQ1216ME"},
};

}  // namespace

// Each code appears once in kRows, so the first match is the only one.
bool FindTunerModel(int code, TunerModelParams* out) {
  for (const Row& r : kRows) {
    if (r.code != code) {
      continue;
    }
    // Because it starts from the defaults, lockMask keeps 0x40, the one field no row carries.
    TunerModelParams m;
    m.code = r.code;
    m.minFreq = r.min;
    m.maxFreq = r.max;
    m.lowMidSplit = r.lowMid;
    m.midHighSplit = r.midHigh;
    m.tvIf = r.tvIf;
    m.bandLow = r.low;
    m.bandMid = r.mid;
    m.bandHigh = r.high;
    m.tvControl = r.control;
    m.readAddress = r.read;
    m.writeAddress = r.write;
    // FM support follows from the range alone. Rows with radioMax 0 get hasRadio false, and
    // SetRadioFrequency then refuses them.
    m.hasRadio = r.radioMax > 0;
    m.radioMin = r.radioMin;
    m.radioMax = r.radioMax;
    m.radioIf = r.radioIf;
    m.radioControl = r.radioControl;
    m.radioBand = r.radioBand;
    m.afcReadings = r.afc;
    m.radioCentre = r.radioCentre;
    // A null out still reports whether the code exists.
    if (out != nullptr) {
      *out = m;
    }
    return true;
  }
  // Code 0 and any other code missing from kRows end here.
  return false;
}

std::string TunerModelName(int code) {
  auto it = kNames.find(code);
  // Unknown codes give an empty string, not null.
  return it != kNames.end() ? it->second : "";
}

}  // namespace brisk

/*
 * Holds the fixed table of tuner models and looks models up by EEPROM code. Model builds each
 * entry from its TV-side values. WithRadio and WithAfc optionally wrap it, and each returns a
 * modified copy, so the whole table is constant data built during static initialisation. Both
 * lookups scan the table linearly, and FindTunerModel answers an unknown code with model 4.
 */
#include "drivers/virtual/TunerModel.h"

#include <iterator>

namespace brisk {
namespace {

// Compared with the default order {4,3,2,1,0}, this swaps the values for above and centred: above
// reads 2 and centred reads 3.
constexpr std::array<uint8_t, 5> kAfcSwapped = {4, 2, 3, 1, 0};

// Fills only the TV fields. The radio fields keep the struct defaults, so hasRadio is false and
// afc keeps the default order unless a wrapper below changes them.
TunerModel Model(uint8_t code, const char* name, int32_t minKHz, int32_t maxKHz, int32_t low,
                 int32_t high, int32_t ifKHz, std::array<uint8_t, 3> bands, uint8_t control,
                 uint8_t read, uint8_t write) {
  TunerModel m;
  m.code = code;
  m.name = name;
  m.minKHz = minKHz;
  m.maxKHz = maxKHz;
  m.lowMidSplitKHz = low;
  m.midHighSplitKHz = high;
  m.tvIfKHz = ifKHz;
  m.bandLow = bands[0];
  m.bandMid = bands[1];
  m.bandHigh = bands[2];
  m.tvControl = control;
  m.readAddress = read;
  m.writeAddress = write;
  return m;
}

// Takes the model by value and returns the changed copy, so it can wrap a Model call inside the
// table's initialiser.
TunerModel WithRadio(TunerModel m, int32_t minKHz, int32_t maxKHz, int32_t ifKHz, uint8_t control,
                     uint8_t band) {
  m.hasRadio = true;
  m.radioMinKHz = minKHz;
  m.radioMaxKHz = maxKHz;
  m.radioIfKHz = ifKHz;
  m.radioControl = control;
  m.radioBand = band;
  return m;
}

// Replaces the status order. It wraps either a plain model or one already given radio.
TunerModel WithAfc(TunerModel m, std::array<uint8_t, 5> afc) {
  m.afc = afc;
  return m;
}

// Each set lists the low, mid and high band bytes, in the order Model stores them into bandLow,
// bandMid and bandHigh.
constexpr std::array<uint8_t, 3> kBands128 = {0x01, 0x02, 0x08};
constexpr std::array<uint8_t, 3> kBands124 = {0x01, 0x02, 0x04};
constexpr std::array<uint8_t, 3> kBandsA93 = {0xA0, 0x90, 0x30};

// Codes are unique here, and both lookups stop at the first match. Model 14 has a status order of
// its own: far above reads 2, above 4, centred 3.
const TunerModel kModels[] = {
    Model(1, "TCL2002N_1", 55250, 801250, 169250, 445250, 45750, kBands128, 0xCE, 0xC1, 0xC0),
    WithAfc(WithRadio(Model(2, "TCL2002N_1F", 55250, 801250, 169250, 445250, 45750, kBands128, 0xCE,
                            0xC0, 0xC0),
                      87000, 108000, 41250, 0x82, 0x05),
            kAfcSwapped),
    WithAfc(
        Model(3, "TCL2002NJ_5", 91000, 765000, 170000, 450000, 58750, kBands128, 0xCE, 0xC0, 0xC0),
        kAfcSwapped),
    Model(4, "TCL2002MI_3", 48250, 863250, 170000, 450000, 38900, kBands128, 0xCE, 0xC1, 0xC0),
    Model(5, "TCL2002MB_3", 48250, 863250, 170000, 450000, 38900, kBands128, 0xCE, 0xC1, 0xC0),
    WithRadio(Model(10, "TCL2002MB_1F", 48250, 863250, 170000, 450000, 38900, kBandsA93, 0xC8, 0xC0,
                    0xC0),
              87000, 108000, 10700, 0x8A, 0xA5),
    WithRadio(Model(11, "TCL2002MI_1F", 48250, 863250, 170000, 450000, 38900, kBandsA93, 0xCE, 0xC1,
                    0xC0),
              87000, 107800, 10700, 0x8A, 0xA5),
    Model(12, "MODEL_JS_2PC", 49750, 863250, 160250, 464250, 38900, kBands124, 0xCE, 0x87, 0xC0),
    Model(13, "JS_6B2", 45250, 855250, 161250, 463250, 38900, kBands124, 0xCE, 0xC1, 0xC0),
    WithAfc(WithRadio(Model(14, "TCL2002MB_33F", 48250, 863250, 170000, 450000, 38900, kBandsA93,
                            0xCE, 0xC1, 0xC0),
                      87000, 108000, 10700, 0x8A, 0xA5),
            {2, 4, 3, 1, 0}),
    WithRadio(
        Model(15, "TCL9809N_1F", 55250, 801250, 169250, 445250, 45750, kBandsA93, 0xCE, 0xC0, 0xC0),
        87000, 108000, 10700, 0x8A, 0xA5),
    Model(17, "TCL9886P_WM", 48250, 855250, 126250, 359250, 38900, kBands128, 0xCE, 0xC1, 0xC0),
    Model(32, "XINFA_TDQ_6B_B", 48250, 863250, 168250, 447250, 38900, kBandsA93, 0xCE, 0xC3, 0xC2),
    Model(33, "XINFA_TDQ_6B_DI", 49750, 863250, 168250, 448250, 38900, kBandsA93, 0xCE, 0xC1, 0xC0),
    Model(34, "XINFA_TDQ_6B_N", 55250, 863250, 169250, 451250, 45750, kBandsA93, 0xCE, 0xC1, 0xC0),
    Model(35, "XINFA_TDQ_6B4_DI", 49750, 863250, 168250, 448250, 38900, kBands128, 0xCE, 0xC1,
          0xC0),
    Model(52, "TNF8532BF", 48250, 855250, 161250, 463250, 38900, kBands128, 0xCE, 0xC1, 0xC0),
    Model(53, "TNF8532DF", 49750, 855250, 160250, 464250, 38000, kBands128, 0xCE, 0xC1, 0xC0),
    Model(54, "TNF8532MF", 55250, 801250, 139250, 391250, 45750, kBands128, 0xCE, 0xC1, 0xC0),
    WithRadio(
        Model(55, "TNF5831MFF", 55250, 855250, 163250, 463250, 45750, kBandsA93, 0xCE, 0xC1, 0xC0),
        87500, 108000, 10700, 0x8A, 0xA5),
    Model(56, "TNF5532JF", 91250, 769250, 165250, 463250, 58750, kBands128, 0xCE, 0xC1, 0xC0),
    Model(57, "TNF5532MF", 55250, 801250, 163250, 463250, 45750, kBands128, 0xCE, 0xC1, 0xC0),
    WithRadio(
        Model(58, "TNF9835", 49250, 863250, 160250, 464250, 38900, kBands128, 0xCE, 0xC1, 0xC0),
        87500, 108000, 10700, 0x8A, 0x11),
    WithAfc(Model(72, "LGM200T", 49750, 863250, 147250, 425250, 38900, kBands128, 0x8E, 0xC1, 0xC0),
            kAfcSwapped),
    WithAfc(Model(73, "LGH200T", 55250, 801250, 127250, 361250, 45750, kBands128, 0x8E, 0xC1, 0xC0),
            kAfcSwapped),
    WithAfc(WithRadio(Model(92, "PHILIPS1216", 48250, 863250, 160000, 442000, 38900, kBands124,
                            0xCE, 0xC1, 0xC0),
                      87000, 107800, 10700, 0x88, 0x19),
            kAfcSwapped),
    WithAfc(
        Model(93, "FQ1216ME", 48250, 863250, 160000, 442000, 38900, kBands124, 0xCE, 0xC1, 0xC0),
        kAfcSwapped),
};

// Must be a code present in kModels, because FindTunerModel dereferences the pointer it records
// for this code.
constexpr uint8_t kFallbackModel = 4;

}  // namespace

// Linear scan. It returns false for codes such as 0, even though FindTunerModel still answers for
// them.
bool IsKnownTunerModel(uint8_t code) {
  for (const TunerModel& m : kModels) {
    if (m.code == code) {
      return true;
    }
  }
  return false;
}

// The scan keeps going past the fallback entry, so an exact match anywhere in the table wins. For
// an unknown code the loop visits every entry and records model 4 on the way, and that entry is
// returned.
const TunerModel& FindTunerModel(uint8_t code) {
  const TunerModel* fallback = nullptr;
  for (const TunerModel& m : kModels) {
    if (m.code == code) {
      return m;
    }
    if (m.code == kFallbackModel) {
      fallback = &m;
    }
  }
  return *fallback;
}

}  // namespace brisk

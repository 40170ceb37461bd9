#include "channels/BuiltInTables.h"

#include <initializer_list>
#include <map>

namespace brisk {
namespace {

// count channels from firstHz, stepHz apart (count zeros with firstHz 0).
struct Run {
  int firstHz;
  int stepHz;
  int count;
};

BuiltInTable Plan(int lowestChannel, int ifHz, std::initializer_list<Run> runs) {
  BuiltInTable table;
  table.lowestChannel = lowestChannel;
  table.ifHz = ifHz;
  for (const Run& run : runs) {
    for (int i = 0; i < run.count; ++i) {
      table.freqs.push_back(run.firstHz == 0 ? 0 : run.firstHz + i * run.stepHz);
    }
  }
  table.count = static_cast<int>(table.freqs.size());
  return table;
}

constexpr int kMHz = 1'000'000;
constexpr int k6 = 6 * kMHz;
constexpr int k7 = 7 * kMHz;
constexpr int k8 = 8 * kMHz;

// North America, over the air: channels 1 (none) to 69.
BuiltInTable NorthAmericaAir() {
  return Plan(1, 45'750'000,
              {{0, 0, 1},
               {55'250'000, k6, 3},
               {77'250'000, k6, 2},
               {175'250'000, k6, 7},
               {471'250'000, k6, 56}});
}

// The same from channel 2, as the country tables hold it.
BuiltInTable NorthAmericaAirFrom2() {
  return Plan(
      2, 45'750'000,
      {{55'250'000, k6, 3}, {77'250'000, k6, 2}, {175'250'000, k6, 7}, {471'250'000, k6, 56}});
}

// North American cable, standard carriers: channels 1 to 125.
BuiltInTable NorthAmericaCable() {
  return Plan(1, 45'750'000,
              {{73'250'000, 0, 1},
               {55'250'000, k6, 3},
               {77'250'000, k6, 2},
               {175'250'000, k6, 7},
               {121'250'000, k6, 9},
               {217'250'000, k6, 72},
               {91'250'000, k6, 5},
               {649'250'000, k6, 26}});
}

// North American cable, harmonically related carriers: 1.25 MHz lower,
// channels 1 to 158.
BuiltInTable NorthAmericaCableHrc() {
  return Plan(1, 45'750'000,
              {{72'000'000, 0, 1},
               {54'000'000, k6, 3},
               {78'000'000, k6, 2},
               {174'000'000, k6, 7},
               {120'000'000, k6, 9},
               {216'000'000, k6, 72},
               {90'000'000, k6, 5},
               {648'000'000, k6, 59}});
}

// Japan, over the air: channels 1 to 62.
BuiltInTable JapanAir() {
  return Plan(
      1, 58'750'000,
      {{91'250'000, k6, 3}, {171'250'000, k6, 4}, {193'250'000, k6, 5}, {471'250'000, k6, 50}});
}

// Japan, cable: channels 1 to 12 and C13 to C63.
BuiltInTable JapanCable() {
  return Plan(1, 58'750'000,
              {{91'250'000, k6, 3},
               {171'250'000, k6, 4},
               {193'250'000, k6, 5},
               {109'250'000, k6, 9},
               {165'250'000, 0, 1},
               {223'250'000, 0, 1},
               {231'250'000, k6, 4},
               {253'250'000, k6, 36}});
}

// Western Europe (B/G), over the air: E2-E12, then E21-E62.
BuiltInTable WesternEuropeAir() {
  return Plan(
      1, 38'900'000,
      {{0, 0, 1}, {48'250'000, k7, 3}, {175'250'000, k7, 8}, {0, 0, 8}, {471'250'000, k8, 42}});
}

// Western Europe (B/G), cable: band I, the S band with E5-E12, the hyperband
// and a few UHF channels.
BuiltInTable WesternEuropeCable() {
  return Plan(1, 38'900'000,
              {{0, 0, 1},
               {48'250'000, k7, 6},
               {105'250'000, k7, 28},
               {303'250'000, k8, 21},
               {503'250'000, 40 * kMHz, 4}});
}

// China (D/K), air and cable: DS-1 to DS-5, one cable channel, DS-6 to
// DS-12, DS-13 to DS-24, DS-25 to DS-57.
BuiltInTable China() {
  return Plan(1, 38'000'000,
              {{49'750'000, 0, 1},
               {57'250'000, 0, 1},
               {65'250'000, 0, 1},
               {77'250'000, k8, 2},
               {128'250'000, 0, 1},
               {168'250'000, k8, 7},
               {471'250'000, k8, 12},
               {607'250'000, k8, 33}});
}

// Ireland and the United Kingdom (I), over the air: A-J, then 21-69.
BuiltInTable BritishIslesAir() {
  return Plan(
      1, 39'500'000,
      {{0, 0, 1}, {45'750'000, k8, 3}, {175'250'000, k8, 6}, {0, 0, 10}, {471'250'000, k8, 49}});
}

BuiltInTable BritishIslesCable() {
  return Plan(1, 39'500'000, {{45'750'000, k8, 3}, {175'250'000, k8, 6}, {471'250'000, k8, 49}});
}

// France (L): the VHF channels, cable B-K, then 21-69.
BuiltInTable FranceCable() {
  return Plan(1, 32'700'000,
              {{47'750'000, 0, 1},
               {55'750'000, 0, 1},
               {60'500'000, 0, 1},
               {63'750'000, 0, 1},
               {176'000'000, k8, 6},
               {116'750'000, 12 * kMHz, 10},
               {471'250'000, k8, 49}});
}

BuiltInTable FranceAir() {
  return Plan(1, 32'700'000,
              {{47'750'000, 0, 1},
               {55'750'000, 0, 1},
               {60'500'000, 0, 1},
               {63'750'000, 0, 1},
               {176'000'000, k8, 6},
               {0, 0, 10},
               {471'250'000, k8, 49}});
}

// Eastern Europe (OIRT), over the air: R1-R12, then 21-69.
BuiltInTable EasternEuropeAir() {
  return Plan(1, 38'000'000,
              {{49'750'000, 0, 1},
               {59'250'000, 0, 1},
               {77'250'000, k8, 3},
               {175'250'000, k8, 7},
               {0, 0, 8},
               {471'250'000, k8, 49}});
}

// Eastern Europe (OIRT), cable: SK1-SK8 and SK11-SK40.
BuiltInTable EasternEuropeCable() {
  return Plan(1, 38'000'000, {{111'250'000, k8, 8}, {231'250'000, k8, 30}});
}

struct Pair {
  BuiltInTable cable;
  BuiltInTable air;
};

using TableMap = std::map<int, Pair>;

const TableMap& CountryTables() {
  static const TableMap tables = [] {
    TableMap map;
    map[1] = {NorthAmericaCable(), NorthAmericaAirFrom2()};
    map[1200] = {NorthAmericaCableHrc(), NorthAmericaAirFrom2()};
    map[1201] = {China(), China()};
    for (int key : {48, 114, 118, 172, 179, 209, 219, 229}) {
      map[key] = {EasternEuropeCable(), EasternEuropeAir()};
    }
    for (int key : {12, 22, 96, 108, 109, 146, 152, 156, 194, 206}) {
      map[key] = {WesternEuropeCable(), WesternEuropeAir()};
    }
    return map;
  }();
  return tables;
}

const TableMap& StandardTables() {
  static const TableMap tables = [] {
    TableMap map;
    for (int key : {1, 512, 1024}) {
      map[key] = {NorthAmericaCable(), NorthAmericaAir()};
    }
    map[2] = {JapanCable(), JapanAir()};
    for (int key : {16, 4096, 16384}) {
      map[key] = {WesternEuropeCable(), WesternEuropeAir()};
    }
    for (int key : {32, 8192, 65536}) {
      map[key] = {China(), China()};
    }
    map[256] = {BritishIslesCable(), BritishIslesAir()};
    map[262144] = {FranceCable(), FranceAir()};
    return map;
  }();
  return tables;
}

const BuiltInTable* Find(const TableMap& map, int key, int tableType) {
  auto it = map.find(key);
  if (it == map.end()) {
    return nullptr;
  }
  return tableType == 0 ? &it->second.cable : &it->second.air;
}

}  // namespace

const BuiltInTable* BuiltInTables::ForCountry(int country, int tableType) {
  return Find(CountryTables(), country, tableType);
}

const BuiltInTable* BuiltInTables::ForStandard(int standard, int tableType) {
  return Find(StandardTables(), standard, tableType);
}

}  // namespace brisk

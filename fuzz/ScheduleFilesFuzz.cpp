// "Schedule.ini" (a binary timetable the two programs share) and "Plan.ini"
// (the hand-over note): whatever they hold, loading keeps only whole
// entries, and what loaded saves and loads back the same.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "schedule/MRecObjTable.h"
#include "schedule/PlanFile.h"

using namespace brisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MRecObjTable table;
  table.Load(fuzz::WriteInput("Schedule.ini", data, size));
  const std::string saved = fuzz::WorkFolder() + "/saved.ini";
  if (table.Save(saved)) {
    MRecObjTable again;
    fuzz::Check(again.Load(saved));
    fuzz::Check(again.Count() == table.Count());
  }
  PlanFile::Take(fuzz::WriteInput("Plan.ini", data, size), table);
  return 0;
}

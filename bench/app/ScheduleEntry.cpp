// Writes FOLDER/Schedule.ini with one timed recording of the live input,
// starting SECONDS from now and lasting LENGTH seconds, and prints its start
// (seconds since 1970), so a benchmark knows the due second.
//
//   brisk-bench-entry FOLDER SECONDS LENGTH

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "schedule/MRecObjTable.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: brisk-bench-entry FOLDER SECONDS LENGTH\n");
    return 2;
  }
  brisk::MRecObj entry;
  entry.name = "Benchmark";
  entry.startTime = std::time(nullptr) + std::atoi(argv[2]);
  entry.length = std::atoi(argv[3]);
  entry.sourceIndex = 1;  // "VideoIn"
  entry.formatName = "VCD";
  brisk::MRecObjTable table;
  table.Add(entry);
  if (!table.Save(std::string(argv[1]) + "/" + brisk::MRecObjTable::kFileName)) {
    std::fprintf(stderr, "brisk-bench-entry: cannot write the timetable\n");
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(entry.startTime));
  return 0;
}

// "RecFormat.ini" and "Prefilter.ini": any file loads, and what loaded saves
// and loads back the same.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "record/PrefilterFile.h"
#include "record/RecordFormatFile.h"

using namespace brisk;

// Each input is used twice, as the record format file and as Prefilter.ini in the work folder. The
// first loads may fail, but every save and reload after them must succeed and give back the same
// content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = fuzz::WorkFolder();
  fuzz::WriteInput(kRecordFormatFileName, data, size);
  RecordFormatList formats;
  std::string problem;
  LoadRecordFormats(formats, dir, &problem);
  // However large the file, a load keeps at most 20 formats.
  fuzz::Check(formats.size() <= 20);
  fuzz::Check(SaveRecordFormats(formats, dir));
  RecordFormatList again;
  fuzz::Check(LoadRecordFormats(again, dir, &problem));
  fuzz::Check(again.formats() == formats.formats());

  fuzz::WriteInput("Prefilter.ini", data, size);
  PrefilterInfo info{};
  LoadPrefilter(info, dir);
  fuzz::Check(SavePrefilter(info, dir));
  PrefilterInfo back{};
  fuzz::Check(LoadPrefilter(back, dir));
  fuzz::Check(back == info);
  return 0;
}

// The channel files: "TVChannel.txt" (with a save and reload that keeps the
// list), "ChannelPoint.ini" and "ChannelAddress.ini".

#include <cstddef>
#include <cstdint>

#include "channels/ChannelList.h"
#include "channels/ChannelPointFile.h"
#include "channels/CityList.h"
#include "fuzz/FuzzInput.h"

using namespace brisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ChannelList list;
  list.Load(fuzz::WriteInput("TVChannel.txt", data, size));
  const std::string saved = fuzz::WorkFolder() + "/saved.txt";
  fuzz::Check(list.Save(saved));
  ChannelList again;
  fuzz::Check(again.Load(saved));
  fuzz::Check(again.size() == list.size());

  ChannelPointFile::Load(fuzz::WriteInput("ChannelPoint.ini", data, size));
  CityList cities;
  cities.Load(fuzz::WriteInput("ChannelAddress.ini", data, size));
  return 0;
}

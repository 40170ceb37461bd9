/*
 * Turns a tuner model's parameters into I2C writes and status reads. TvBytes and RadioBytes clamp
 * the frequency, pick the band byte and compute the divider, and Write sends the bytes, failing
 * without a bus. Status reads accept only a locked PLL and compare the low three bits with the
 * model's centred value. ScanBus lists the devices that answer on the bus, and
 * AssignTunerAddresses fills a model's addresses from that list.
 */
#include "device/TunerDriver.h"

#include <algorithm>

namespace brisk {

std::vector<uint8_t> TunerDriver::TvBytes(int32_t kHz) const {
  // Clamps into [minFreq, maxFreq]; with the default range, 900000 becomes 863250.
  int32_t f = std::min(kHz, model_.maxFreq);
  if (f < model_.minFreq) {
    f = model_.minFreq;
  }
  // The splits are exclusive upper bounds. With the defaults, 169999 takes bandLow, 170000 takes
  // bandMid and 450000 takes bandHigh.
  const uint8_t band = f < model_.lowMidSplit    ? model_.bandLow
                       : f < model_.midHighSplit ? model_.bandMid
                                                 : model_.bandHigh;
  // One divider step is 62.5 kHz.
  const auto n = static_cast<uint32_t>(static_cast<double>(f + model_.tvIf) * 0.016);
  // The divider is (f + tvIf) * 0.016, truncated. For example, 55250 + 38900 = 94150 gives 1506.4,
  // so 1506 = 0x05E2 goes out as 0x05, 0xE2.
  return {model_.writeAddress, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF),
          model_.tvControl, band};
}

std::vector<uint8_t> TunerDriver::RadioBytes(int32_t kHz) const {
  // The upper bound is raised to radioMin when lower, as std::clamp needs lo <= hi. A model whose
  // range is 0..0 clamps every frequency to 0.
  const int32_t f = std::clamp(kHz, model_.radioMin, std::max(model_.radioMin, model_.radioMax));
  // 31.25 kHz steps.
  const auto n = static_cast<uint32_t>(static_cast<double>(f + model_.radioIf) * 0.032);
  // For example, 100000 + 10700 = 110700, times 0.032, is 3542.4. So 3542 = 0x0DD6 is sent as
  // 0x0D, 0xD6, followed by radioControl and radioBand.
  return {model_.writeAddress, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF),
          model_.radioControl, model_.radioBand};
}

bool TunerDriver::Write(std::vector<uint8_t> bytes) {
  // The whole vector, address byte first, goes out as one block; a missing bus fails without
  // writing.
  return bus_ != nullptr &&
         Succeeded(bus_->WriteBlock(bytes.data(), static_cast<int32_t>(bytes.size())));
}

bool TunerDriver::SetTvFrequency(int32_t kHz) {
  return Write(TvBytes(kHz));
}

bool TunerDriver::SetRadioFrequency(int32_t kHz) {
  // A tuner without FM has no range to tune in.
  return model_.hasRadio && Write(RadioBytes(kHz));
}

bool TunerDriver::ReadTunerStatus(uint8_t* reading) {
  uint8_t status = 0;
  // A status without the lockMask bit counts as a failure, so callers get no reading while the PLL
  // is unlocked.
  if (bus_ == nullptr || Failed(bus_->Receive(model_.readAddress, &status)) ||
      (status & model_.lockMask) == 0) {
    return false;
  }
  *reading = status & 7;
  return true;
}

bool TunerDriver::IsTvCentred() {
  uint8_t reading = 0;
  // Compares with afcReadings[2], the model's centred value, which differs between models.
  return ReadTunerStatus(&reading) && reading == model_.centredReading();
}

bool TunerDriver::IsRadioCentred() {
  uint8_t reading = 0;
  // The radio uses its own radioCentre value, not the TV readings table.
  return ReadRadioStatus(&reading) && reading == model_.radioCentre;
}

void TunerDriver::FrequencyRange(int32_t* minFreq, int32_t* maxFreq) const {
  *minFreq = model_.minFreq;
  *maxFreq = model_.maxFreq;
}

bool AssignTunerAddresses(const std::vector<uint8_t>& answering, TunerModelParams* model) {
  if (answering.empty()) {
    // Nothing answered, so the defaults are set and false is returned.
    model->readAddress = 0xC1;
    model->writeAddress = 0xC0;
    return false;
  }
  if (answering.size() == 1) {
    model->readAddress = answering[0];
    // The read address is taken as is, and the write address is it with the low two bits cleared:
    // 0xC3 gives 0xC0.
    model->writeAddress = answering[0] & 0xFC;
    return true;
  }
  if (answering.size() == 2) {
    // With two answers the larger is read and the smaller is write, e.g. {0xC0, 0xC1} gives 0xC1 /
    // 0xC0.
    model->readAddress = std::max(answering[0], answering[1]);
    model->writeAddress = std::min(answering[0], answering[1]);
    return true;
  }
  // With three or more answers, the first of these read addresses found in the list wins with its
  // fixed write address. They are checked in this table order, whatever the list's order.
  const std::pair<uint8_t, uint8_t> pairs[] = {
      {0xC1, 0xC0}, {0xC3, 0xC2}, {0xC7, 0xC6}, {0x87, 0xC0}};
  for (const auto& [read, write] : pairs) {
    if (std::find(answering.begin(), answering.end(), read) != answering.end()) {
      model->readAddress = read;
      model->writeAddress = write;
      return true;
    }
  }
  // When no listed read address answered, the larger of the first two is read and write is read &
  // 0xFC. For example, {0x60, 0x62, 0x70} gives 0x62 / 0x60.
  model->readAddress = std::max(answering[0], answering[1]);
  model->writeAddress = model->readAddress & 0xFC;
  return true;
}

std::vector<uint8_t> ScanBus(I2cBus* bus, uint8_t eepromAddress) {
  std::vector<uint8_t> answering;
  // Both forms of the EEPROM address are skipped whatever bit 0 of the argument is, so 0xA0 or
  // 0xA1 skips both 0xA0 and 0xA1.
  const uint8_t eepromWrite = eepromAddress & 0xFE;
  const uint8_t eepromRead = eepromAddress | 0x01;
  // Every 8-bit value is probed in ascending order, so the list comes out sorted.
  for (int address = 0; address < 256; ++address) {
    const auto a = static_cast<uint8_t>(address);
    if (a != eepromWrite && a != eepromRead && bus->Probe(a)) {
      answering.push_back(a);
    }
  }
  return answering;
}

}  // namespace brisk

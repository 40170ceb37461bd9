/*
 * Simulates one capture box whose state is guarded by a single mutex, lock_. Encoder properties,
 * register access, crossbar routing, picture controls and decoder settings all take that lock
 * before touching their member state. The property, register, crossbar, picture and standard calls
 * first check plugged_ and return kDeviceNotConnected while the box is unplugged. Property 20 is
 * decoded into a bus, mode and register, then sent to the chip register array, the remote receiver
 * in SharedBoxState, or I2C transfers on the virtual bus. CurrentScene combines routing, the tuned
 * station and the config into what the streams show and play. Methods named ...Locked expect lock_
 * to be held already.
 */
#include "drivers/virtual/BriskDevice.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graph/DeviceInterfaces.h"
#include "graph/Interfaces.h"
#include "graph/KsProperty.h"

namespace brisk {
namespace {

constexpr uint32_t kGetSet = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;

// Register access modes of property 20.
constexpr uint8_t kModeChipRead = 0;
// ReadRegister accepts modes 0, 1, 3 and 33; WriteRegister accepts 1, 2 and 10. Any other mode
// gives E_INVALIDARG.
constexpr uint8_t kModeRegister8 = 1;
constexpr uint8_t kModeI2cWrite = 2;
constexpr uint8_t kModeI2cRead = 3;
constexpr uint8_t kModeI2cWrite16 = 10;
constexpr uint8_t kModeI2cReceive = 33;

// The instance of property 20: bus address, mode, register, packed.
constexpr uint32_t kRegisterInstanceSize = 9;
// The device set's identity property: a 24-byte header, then two words.
constexpr uint32_t kIdentityDataSize = 28;

// Little-endian: the bytes {0x21,0,0,0} give 33.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool IsVideoInput(int32_t type) {
  return type == PhysConn_Video_Composite || type == PhysConn_Video_SVideo ||
         type == PhysConn_Video_Tuner;
}

// Takes kHz: 49750 gives "49.75 MHZ".
std::string Megahertz(double kHz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f MHZ", kHz / 1000.0);
  return text;
}

}  // namespace

// Members initialise in declaration order, and config_ is declared first. So bus_ and crossbar_
// read the moved-in config_, not the moved-from parameter.
BriskDevice::BriskDevice(BoxConfig config, std::shared_ptr<SharedBoxState> shared)
    : config_(std::move(config)),
      shared_(std::move(shared)),
      bus_(config_),
      crossbar_(config_.hasTuner),
      standard_(AnalogVideo_PAL_D) {
  plugged_ = config_.pluggedIn;
}

// Index 0 gives 330 Hz, 1 gives 330·2^(2/12) ≈ 370.4 Hz and 7 gives ≈ 740.8 Hz. Index 8 wraps back
// to 330 Hz.
double BriskDevice::StationTone(int index) {
  // Whole tones upward from 330 Hz, an octave and a bit, then again.
  return 330.0 * std::pow(2.0, (2 * (index % 8)) / 12.0);
}

// --- Property sets ---

HRESULT BriskDevice::QuerySupported(const Guid& set, uint32_t id, uint32_t* support) {
  // *support is zeroed before the plugged check, so a caller that ignores the result sees no
  // support on an unplugged box.
  if (support == nullptr) {
    return E_POINTER;
  }
  *support = 0;
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  if (set == kEncoderPropertySet) {
    *support = id == kPropertyRegister      ? kGetSet
               : id == kPropertyEncoderStop ? KSPROPERTY_SUPPORT_SET
                                            : EncoderPropertySet::Support(id);
  } else if (set == kDevicePropertySet) {
    *support = id == 0 ? KSPROPERTY_SUPPORT_GET : 0;
  } else {
    return E_PROP_SET_UNSUPPORTED;
  }
  // A known set with a zero support mask means the id is unknown.
  return *support != 0 ? S_OK : E_PROP_ID_UNSUPPORTED;
}

HRESULT BriskDevice::Set(const Guid& set, uint32_t id, const void* instance,
                         uint32_t instanceLength, const void* data, uint32_t dataLength) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  // The device set only answers Get, so every Set there fails.
  if (set == kDevicePropertySet) {
    return E_PROP_ID_UNSUPPORTED;
  }
  if (set != kEncoderPropertySet) {
    return E_PROP_SET_UNSUPPORTED;
  }
  if (id == kPropertyRegister) {
    // Shares one routine with reads. On a write, data is only read from (Read32), so the cast
    // drops const without writing through it.
    return RegisterAccess(true, instance, instanceLength, const_cast<void*>(data), dataLength,
                          nullptr);
  }
  // Only counts the request. The counter is atomic, so no lock is taken.
  if (id == kPropertyEncoderStop) {
    // The graph leaves the running state: the encoder ends its stream.
    ++stopRequests_;
    return S_OK;
  }
  std::lock_guard lock(lock_);
  return encoder_.Set(id, data, dataLength);
}

HRESULT BriskDevice::Get(const Guid& set, uint32_t id, const void* instance,
                         uint32_t instanceLength, void* data, uint32_t dataLength,
                         uint32_t* returned) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  if (set == kDevicePropertySet) {
    if (id != 0) {
      return E_PROP_ID_UNSUPPORTED;
    }
    if (data == nullptr) {
      return E_POINTER;
    }
    if (dataLength < kIdentityDataSize) {
      return E_INVALIDARG;
    }
    // Only bytes 24 to 27 are filled, each word little-endian. The 24-byte header is left as the
    // caller passed it.
    auto* p = static_cast<uint8_t*>(data);
    for (int i = 0; i < 2; ++i) {
      p[24 + 2 * i] = static_cast<uint8_t>(kIdentity[i]);
      p[25 + 2 * i] = static_cast<uint8_t>(kIdentity[i] >> 8);
    }
    if (returned != nullptr) {
      *returned = kIdentityDataSize;
    }
    return S_OK;
  }
  if (set != kEncoderPropertySet) {
    return E_PROP_SET_UNSUPPORTED;
  }
  if (id == kPropertyRegister) {
    return RegisterAccess(false, instance, instanceLength, data, dataLength, returned);
  }
  std::lock_guard lock(lock_);
  return encoder_.Get(id, data, dataLength, returned);
}

// The instance is 9 packed bytes: bus (4, little-endian), mode (1) and register (4,
// little-endian). Data holds a 4-byte little-endian value. For example, bus 33, mode 1, register
// 31 reads the video status. returned is set only after a successful read.
HRESULT BriskDevice::RegisterAccess(bool write, const void* instance, uint32_t instanceLength,
                                    void* data, uint32_t dataLength, uint32_t* returned) {
  if (instance == nullptr || data == nullptr) {
    return E_POINTER;
  }
  if (instanceLength < kRegisterInstanceSize || dataLength < 4) {
    return E_INVALIDARG;
  }
  const auto* in = static_cast<const uint8_t*>(instance);
  const uint32_t bus = Read32(in);
  const uint8_t mode = in[4];
  const uint32_t reg = Read32(in + 5);
  auto* value = static_cast<uint8_t*>(data);
  if (write) {
    return WriteRegister(bus, mode, reg, Read32(value));
  }
  uint32_t v = 0;
  HRESULT hr = ReadRegister(bus, mode, reg, &v);
  if (Succeeded(hr)) {
    for (int i = 0; i < 4; ++i) {
      value[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    if (returned != nullptr) {
      *returned = 4;
    }
  }
  return hr;
}

HRESULT BriskDevice::ReadRegister(uint32_t bus, uint8_t mode, uint32_t reg, uint32_t* value) {
  if (value == nullptr) {
    return E_POINTER;
  }
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  // Checked for every mode, so an I2C sub-address above 0xFF is refused as well.
  if (reg > 0xFF) {
    return E_INVALIDARG;
  }
  if (mode == kModeChipRead || mode == kModeRegister8) {
    if (bus == kChipBus) {
      std::lock_guard lock(lock_);
      *value = ChipRegisterLocked(reg);
      return S_OK;
    }
    // The remote receiver answers only in mode 1. Register 48 is 1 while a key waits, register 49
    // returns TakeKey's code or 0, and any other register, or no shared state, reads 0.
    if (bus == kRemoteBus && mode == kModeRegister8) {
      *value = 0;
      if (shared_ && reg == kKeyWaitingRegister) {
        *value = shared_->KeyWaiting() ? 1 : 0;
      } else if (shared_ && reg == kKeyCodeRegister) {
        *value = shared_->TakeKey().value_or(0);
      }
      return S_OK;
    }
    // A chip-read mode on any bus other than the chip or the remote.
    return E_FAIL;  // nothing answers there
  }
  if (mode != kModeI2cRead && mode != kModeI2cReceive) {
    return E_INVALIDARG;
  }
  // I2C addresses are 7-bit.
  if (bus > 0x7F) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  const auto address = static_cast<uint8_t>(bus);
  // Mode 3 first writes the register as a one-byte sub-address, then reads a byte; mode 33 reads
  // without the write. A device that does not acknowledge gives E_FAIL.
  if (mode == kModeI2cRead) {
    const auto sub = static_cast<uint8_t>(reg);
    if (!bus_.Write(address, &sub, 1)) {
      return E_FAIL;
    }
  }
  uint8_t byte = 0;
  if (!bus_.Read(address, &byte)) {
    return E_FAIL;
  }
  *value = byte;
  return S_OK;
}

HRESULT BriskDevice::WriteRegister(uint32_t bus, uint8_t mode, uint32_t reg, uint32_t value) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  if (mode == kModeRegister8) {
    // Mode 1 writes only reach the chip array. The remote bus gives E_INVALIDARG, any other bus
    // E_FAIL.
    if (bus != kChipBus) {
      return bus == kRemoteBus ? E_INVALIDARG : E_FAIL;
    }
    if (reg > 0xFF || reg == kVideoStatusRegister || value > 0xFF) {
      return E_INVALIDARG;  // the status register is read-only
    }
    std::lock_guard lock(lock_);
    chipRegisters_[reg] = static_cast<uint8_t>(value);
    return S_OK;
  }
  if (bus > 0x7F) {
    return E_INVALIDARG;
  }
  uint8_t bytes[4];
  size_t count = 0;
  // Mode 2 sends register then value: register 0x0E, value 0x80 sends {0x0E,0x80}. Mode 10 sends
  // both big-endian: register 0x0102, value 0x0304 sends {01,02,03,04}.
  if (mode == kModeI2cWrite) {
    if (reg > 0xFF || value > 0xFF) {
      return E_INVALIDARG;
    }
    bytes[0] = static_cast<uint8_t>(reg);
    bytes[1] = static_cast<uint8_t>(value);
    count = 2;
  } else if (mode == kModeI2cWrite16) {
    if (reg > 0xFFFF || value > 0xFFFF) {
      return E_INVALIDARG;
    }
    bytes[0] = static_cast<uint8_t>(reg >> 8);
    bytes[1] = static_cast<uint8_t>(reg);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
    count = 4;
  } else {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  return bus_.Write(static_cast<uint8_t>(bus), bytes, count) ? S_OK : E_FAIL;
}

// reg must be at most 0xFF, as both callers check, to stay inside the 256-byte array. The status
// register is computed on each read. Every other register returns the last byte written there,
// which starts at 0.
uint32_t BriskDevice::ChipRegisterLocked(uint32_t reg) const {
  if (reg == kVideoStatusRegister) {
    return VideoLockedLocked() ? 0 : kNoVideoLock;
  }
  return chipRegisters_[reg];
}

// --- Reception ---

int BriskDevice::ReceivedStationLocked() const {
  // -1 when the bus has no tuner. Otherwise the tuner decides which configured station, by index,
  // it receives.
  const VirtualTuner* tuner = bus_.tuner();
  return tuner != nullptr ? tuner->ReceivedStation(config_.stations) : -1;
}

bool BriskDevice::VideoLockedLocked() const {
  // Output 0 is the video decoder. Tuner video needs a received station, composite and S-Video
  // follow InputSignal, and no route (type 0) means no lock.
  switch (crossbar_.RoutedType(0)) {
    case PhysConn_Video_Tuner:
      return ReceivedStationLocked() >= 0;
    case PhysConn_Video_Composite:
    case PhysConn_Video_SVideo:
      return config_.inputSignal;
    default:
      return false;
  }
}

bool BriskDevice::VideoLocked() {
  std::lock_guard lock(lock_);
  return VideoLockedLocked();
}

EncoderSettings BriskDevice::Encoder() {
  std::lock_guard lock(lock_);
  return encoder_.settings();
}

// Everything is read under one lock, so picture and sound come from the same routing and tuning.
// theme is the station index plus 1: the first station gets theme 1.
Scene BriskDevice::CurrentScene() {
  std::lock_guard lock(lock_);
  Scene scene;
  scene.controls = picture_.values();
  const int station = ReceivedStationLocked();
  const VirtualTuner* tuner = bus_.tuner();
  switch (const int32_t video = crossbar_.RoutedType(0)) {
    case PhysConn_Video_Tuner:
      scene.input = "TV";
      if (station >= 0) {
        const Station& s = config_.stations[static_cast<size_t>(station)];
        scene.picture = Scene::Picture::kTestCard;
        scene.title = s.name;
        scene.detail = Megahertz(s.kHz);
        scene.theme = station + 1;
      } else {
        scene.picture = Scene::Picture::kNoise;
        // Tuned but receiving nothing: the frequency is still shown when the tuner reports one
        // above 0.
        if (tuner != nullptr && tuner->TunedKHz() > 0) {
          scene.detail = Megahertz(tuner->TunedKHz());
        }
      }
      break;
    default:
      // The default branch covers composite and S-Video. An unrouted output keeps the Scene
      // defaults.
      if (IsVideoInput(video)) {
        scene.input = video == PhysConn_Video_SVideo ? "S-VIDEO" : "COMPOSITE";
        scene.picture = config_.inputSignal ? Scene::Picture::kTestCard : Scene::Picture::kNoSignal;
        scene.title = "TEST CARD";
      }
      break;
  }
  // Output 1 is the audio decoder. Tuner audio plays the station's tone or hiss. Line audio plays
  // 1000 Hz only with InputSignal set; otherwise the Scene default stays.
  switch (crossbar_.RoutedType(1)) {
    case PhysConn_Audio_Tuner:
      if (station >= 0) {
        scene.sound = Scene::Sound::kTone;
        scene.toneHz = StationTone(station);
      } else {
        scene.sound = Scene::Sound::kHiss;
      }
      break;
    case PhysConn_Audio_Line:
      if (config_.inputSignal) {
        scene.sound = Scene::Sound::kTone;
        scene.toneHz = 1000;
      }
      break;
    default:
      break;
  }
  return scene;
}

// --- Crossbar ---

HRESULT BriskDevice::PinCounts(int32_t* outputs, int32_t* inputs) {
  if (outputs == nullptr || inputs == nullptr) {
    return E_POINTER;
  }
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  *outputs = crossbar_.outputCount();
  *inputs = crossbar_.inputCount();
  return S_OK;
}

HRESULT BriskDevice::CanRoute(int32_t output, int32_t input) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return crossbar_.CanRoute(output, input);
}

// Routing changes what CurrentScene and the status register report, because both read
// crossbar_.RoutedType.
HRESULT BriskDevice::Route(int32_t output, int32_t input) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return crossbar_.Route(output, input);
}

HRESULT BriskDevice::IsRoutedTo(int32_t output, int32_t* input) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return crossbar_.IsRoutedTo(output, input);
}

HRESULT BriskDevice::CrossbarPinInfo(bool isInput, int32_t index, int32_t* related, int32_t* type) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return crossbar_.Info(isInput, index, related, type);
}

// --- Picture controls ---

HRESULT BriskDevice::ProcAmpRange(int32_t property, int32_t* min, int32_t* max, int32_t* step,
                                  int32_t* defaultValue, int32_t* caps) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return picture_.GetRange(property, min, max, step, defaultValue, caps);
}

HRESULT BriskDevice::ProcAmpSet(int32_t property, int32_t value, int32_t flags) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return picture_.Set(property, value, flags);
}

HRESULT BriskDevice::ProcAmpGet(int32_t property, int32_t* value, int32_t* flags) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  std::lock_guard lock(lock_);
  return picture_.Get(property, value, flags);
}

// --- Analogue video decoder ---

int32_t BriskDevice::AvailableStandards() {
  // Any combination of these bits is reported, but SetStandard accepts exactly one of them.
  return AnalogVideoMask_MCE_NTSC | AnalogVideoMask_MCE_PAL | AnalogVideoMask_MCE_SECAM;
}

HRESULT BriskDevice::SetStandard(int32_t standard) {
  if (!plugged_) {
    return kDeviceNotConnected;
  }
  // Exactly one standard the decoder knows.
  if (standard == 0 || (standard & (standard - 1)) != 0 || (standard & AvailableStandards()) == 0) {
    return E_INVALIDARG;
  }
  std::lock_guard lock(lock_);
  standard_ = standard;
  return S_OK;
}

int32_t BriskDevice::standard() {
  std::lock_guard lock(lock_);
  return standard_;
}

int32_t BriskDevice::vcrLocking() {
  std::lock_guard lock(lock_);
  return vcrLocking_;
}

void BriskDevice::SetVcrLocking(int32_t on) {
  std::lock_guard lock(lock_);
  // Any nonzero value is stored as 1.
  vcrLocking_ = on != 0 ? 1 : 0;
}

int32_t BriskDevice::outputEnable() {
  std::lock_guard lock(lock_);
  return outputEnable_;
}

void BriskDevice::SetOutputEnable(int32_t on) {
  std::lock_guard lock(lock_);
  outputEnable_ = on != 0 ? 1 : 0;
}

}  // namespace brisk

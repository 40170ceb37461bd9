/*
 * Gives a capture device filter the hardware access of its family. OnCreated marks the device as
 * needing initialisation and sets the Brisk EEPROM address and poll period. InitialiseHardware
 * then does the following under the named remote-control mutex: it builds the family's I2C bus
 * (unless one was already set), attaches it, caches the capture and preview pins, reads the EEPROM
 * identity and creates the tuner on that bus. The remote-key and GPIO-selection methods reuse the
 * same bus. They reach Brisk registers through an encoder control and Conexant GPIO through the
 * property bus.
 */
#include "device/CaptureDeviceFilter.h"

#include "device/BitLevelBus.h"
#include "device/BriskRegisterBus.h"
#include "device/DevicePropertyBus.h"
#include "device/EncoderControl.h"
#include "graph/MediaGuids.h"
#include "platform/NamedLock.h"

namespace brisk {
namespace {

constexpr uint32_t kMutexWaitMs = 1000;
constexpr uint32_t kBriskPollPeriodMs = 140;
// These are the arguments for reading the Brisk remote key. Register 48 must read 1 in its low
// byte before register 49 is read as the key code.
constexpr uint32_t kRemoteRegisterBus = 93;
constexpr uint8_t kRemoteReadMode = 1;
constexpr uint32_t kKeyWaiting = 48;
constexpr uint32_t kKeyCode = 49;

}  // namespace

CaptureDeviceFilter::CaptureDeviceFilter(CaptureGraph* graph, DeviceFamily family)
    : GraphFilter(graph), family_(family), clock_(&SystemClock()) {}

CaptureDeviceFilter::~CaptureDeviceFilter() = default;

GraphPin* CaptureDeviceFilter::FindPin(const std::string& name) {
  if (name == "Capture") {
    // A pin of the matching category takes priority. The name falls through to the base lookup
    // only when the device has no such pin, and any other name goes straight there.
    if (GraphPin* pin = PinOfCategory(PIN_CATEGORY_CAPTURE)) {
      return pin;
    }
  } else if (name == "Preview") {
    if (GraphPin* pin = PinOfCategory(PIN_CATEGORY_PREVIEW)) {
      return pin;
    }
  }
  return GraphFilter::FindPin(name);
}

bool CaptureDeviceFilter::OnCreated() {
  needsHardwareInit_ = true;
  if (family_ == DeviceFamily::kBrisk) {
    // The box keeps its EEPROM at 0xA2 and is polled a little slower.
    eepromAddress_ = kBriskEepromAddress;
    pollPeriodMs_ = kBriskPollPeriodMs;
  }
  return true;
}

std::unique_ptr<I2cBus> CaptureDeviceFilter::MakeBus() const {
  switch (family_) {
    case DeviceFamily::kBrisk:
      return std::make_unique<BriskRegisterBus>();
    case DeviceFamily::kConexant:
    case DeviceFamily::kConexantIr:
      return std::make_unique<DevicePropertyBus>(DevicePropertyBus::Lock::kGpioNamed, *clock_);
    case DeviceFamily::kPci713x: {
      // Property 0 of the device set tells whether the driver has the I2C
      // property; without it the bit-level bus is used.
      auto* set = filter() != nullptr ? Query<IKsPropertySet>(filter()) : nullptr;
      uint32_t support = 0;
      if (set != nullptr && Succeeded(set->QuerySupported(kDevicePropertySet, 0, &support)) &&
          support != 0) {
        return std::make_unique<DevicePropertyBus>(DevicePropertyBus::Lock::kLocal, *clock_);
      }
      return std::make_unique<BitLevelBus>(*clock_);
    }
    case DeviceFamily::kVistar:
    case DeviceFamily::kUsb:
      return std::make_unique<DevicePropertyBus>(DevicePropertyBus::Lock::kLocal, *clock_);
    case DeviceFamily::kPlain:
      break;
  }
  // kPlain gets no bus. InitialiseHardware then skips the identity and tuner steps but still
  // succeeds.
  return nullptr;
}

bool CaptureDeviceFilter::InitialiseHardware(Clock& clock) {
  clock_ = &clock;
  // SelectGpio uses the same named mutex, so this whole sequence and a locked GPIO selection never
  // overlap. A 1 s timeout returns false and leaves needsHardwareInit_ set.
  NamedLock mutex("Mutex_Remote_Control");
  NamedLockGuard hold(mutex, kMutexWaitMs);
  if (!hold.held()) {
    return false;
  }
  // A bus given earlier through SetBus is kept, not replaced.
  if (!bus_) {
    bus_ = MakeBus();
  }
  if (bus_ && Failed(bus_->Attach(filter()))) {
    return false;
  }
  capturePin_ = FindPin("Capture");
  previewPin_ = FindPin("Preview");
  if (bus_) {
    // An unreadable EEPROM leaves model 0, which falls back to model 4.
    ReadDeviceIdentity(*bus_, eepromAddress_, &identity_);
    CreateTuner(identity_.tunerModel);
  }
  // This is reached only after a successful attach or with no bus, so a failed attempt leaves the
  // flag set and can be retried.
  needsHardwareInit_ = false;
  return true;
}

TunerDriver* CaptureDeviceFilter::CreateTuner(int modelCode) {
  if (!bus_) {
    return nullptr;
  }
  TunerModelParams model;
  if (!FindTunerModel(modelCode, &model)) {
    FindTunerModel(4, &model);
    identity_.region = 'T';
  }
  // The bus scan, given the EEPROM address, decides which addresses the model is given before the
  // driver is built on the shared bus.
  AssignTunerAddresses(ScanBus(bus_.get(), eepromAddress_), &model);
  tuner_ = std::make_unique<TunerDriver>(model, bus_.get());
  return tuner_.get();
}

std::mutex* CaptureDeviceFilter::registerLock() const {
  // Only a BriskRegisterBus yields a lock; any other bus, or none, gives null.
  auto* brisk = dynamic_cast<BriskRegisterBus*>(bus_.get());
  return brisk != nullptr ? &brisk->lock() : nullptr;
}

bool CaptureDeviceFilter::ReadRemoteKey(uint8_t* key) {
  if (family_ == DeviceFamily::kBrisk) {
    EncoderControl encoder(filter(), registerLock());
    uint32_t waiting = 0;
    uint32_t code = 0;
    // A key counts only when the waiting register's low byte is exactly 1. Any failed read or
    // other value returns false and leaves key untouched.
    if (!encoder.ReadRegister(kRemoteRegisterBus, kRemoteReadMode, kKeyWaiting, &waiting) ||
        (waiting & 0xFF) != 1 ||
        !encoder.ReadRegister(kRemoteRegisterBus, kRemoteReadMode, kKeyCode, &code)) {
      return false;
    }
    *key = static_cast<uint8_t>(code);
    return true;
  }
  if (family_ == DeviceFamily::kConexantIr) {
    auto* gpio = dynamic_cast<DevicePropertyBus*>(bus_.get());
    uint32_t word = 0;
    // There is no key unless the pulse has already begun at this first read, and key is left
    // untouched then.
    if (gpio == nullptr || Failed(gpio->GetGpio(&word)) || (word & 0xE00) != 0x600) {
      return false;
    }
    // The pulse lasts as long as bits 9-11 read 011; its last word holds
    // the key, inverted, in bits 16-23.
    uint32_t last = word;
    // Polls every 1 ms for at most 1000 reads, keeping the last word seen inside the pulse; a
    // failed read ends the pulse like a changed word. Example: a last word of 0x00F20600 gives
    // 0xF2, inverted to key 0x0D.
    for (int ms = 0; ms < 1000; ++ms) {
      clock_->SleepMs(1);
      if (Failed(gpio->GetGpio(&word)) || (word & 0xE00) != 0x600) {
        break;
      }
      last = word;
    }
    *key = static_cast<uint8_t>(~(last >> 16));
    return true;
  }
  return false;
}

bool CaptureDeviceFilter::SelectGpio(int selection, bool withMutex) {
  auto* gpio = dynamic_cast<DevicePropertyBus*>(bus_.get());
  if (gpio == nullptr) {
    return false;
  }
  auto select = [&](uint32_t mask) {
    clock_->SleepMs(300);
    uint32_t word = 0;
    if (Failed(gpio->GetGpio(&word))) {
      return false;
    }
    // Out-of-range selections become 3. Example: word 0xF123 with selection 2: clearing bits 12-13
    // gives 0xC123, and 2 << 12 then makes 0xE123.
    const uint32_t bits = static_cast<uint32_t>(selection < 0 || selection > 2 ? 3 : selection);
    word = (word & ~0x3000u) | bits << 12;
    return Succeeded(gpio->SetGpio(word, mask));
  };
  if (!withMutex) {
    // Without the mutex only bits 12-13 are written. With it, the mask also covers bit 14, whose
    // value is carried over unchanged from the word just read.
    return select(0x3000);
  }
  NamedLock mutex("Mutex_Remote_Control");
  NamedLockGuard hold(mutex, kMutexWaitMs);
  return hold.held() && select(0x7000);
}

}  // namespace brisk

/*
 * Supplies FakeDevice, a capture filter exposing IKsPropertySet that logs each Set and Get as an
 * Exchange under one mutex and lets the test's onSet or onGet callback decide the result.
 * QuerySupported grants both get and set unless the (set, id) pair has been added to unsupported.
 * RegisterAccess reads the instance bytes of a logged exchange back into bus, mode and register.
 */
#pragma once

// A capture filter that answers the encoder set (including register access,
// property 20) and the device set from tables, and records what it is sent.

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "device/DevicePropertyBus.h"
#include "graph/BaseFilter.h"
#include "graph/KsProperty.h"

namespace brisk::test {

// One property call as the device saw it; data is copied before any onGet callback writes into the
// caller's buffer, so for a Get it holds the request, not the reply.
struct Exchange {
  Guid set;
  uint32_t id;
  bool get;
  std::vector<uint8_t> instance;
  std::vector<uint8_t> data;
};

class FakeDevice : public BaseFilter, public IKsPropertySet {
 public:
  FakeDevice() : BaseFilter(Guid{}) {}
  void* QueryInterface(const Guid& iid) override {
    return iid == IKsPropertySet::kIid ? static_cast<IKsPropertySet*>(this)
                                       : BaseFilter::QueryInterface(iid);
  }
  int GetPinCount() override { return 0; }
  Pin* GetPin(int) override { return nullptr; }

  HRESULT Set(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
              const void* data, uint32_t dataLength) override {
    std::lock_guard lock(mutex);
    Record(set, id, false, instance, instanceLength, data, dataLength);
    // exchanges.back() is the record just pushed; with no onSet installed every Set succeeds.
    return onSet ? onSet(set, id, exchanges.back()) : S_OK;
  }
  HRESULT Get(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
              void* data, uint32_t dataLength, uint32_t* returned) override {
    std::lock_guard lock(mutex);
    Record(set, id, true, instance, instanceLength, data, dataLength);
    // Without onGet every Get fails with E_FAIL; the callback writes straight into the caller's
    // buffer, and returned is set to the full buffer length whatever the callback filled.
    HRESULT hr = onGet ? onGet(set, id, exchanges.back(), static_cast<uint8_t*>(data)) : E_FAIL;
    *returned = dataLength;
    return hr;
  }
  // Support is kept per (set, id) pair, so a test can withdraw one property of one set.
  HRESULT QuerySupported(const Guid& set, uint32_t id, uint32_t* support) override {
    *support = unsupported.count({set, id}) ? 0 : KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    return S_OK;
  }

  // Held across Record and the callback, so calls from several threads append to exchanges one at
  // a time.
  std::mutex mutex;
  std::vector<Exchange> exchanges;
  std::set<std::pair<Guid, uint32_t>> unsupported;
  std::function<HRESULT(const Guid&, uint32_t, const Exchange&)> onSet;
  std::function<HRESULT(const Guid&, uint32_t, const Exchange&, uint8_t*)> onGet;

 private:
  void Record(const Guid& set, uint32_t id, bool get, const void* instance, uint32_t instanceLength,
              const void* data, uint32_t dataLength) {
    auto* i = static_cast<const uint8_t*>(instance);
    auto* d = static_cast<const uint8_t*>(data);
    exchanges.push_back({set, id, get, {i, i + instanceLength}, {d, d + dataLength}});
  }
};

// Register access (property 20) as bus address, mode, register.
struct RegisterAccess {
  uint32_t bus;
  uint8_t mode;
  uint32_t reg;
  // Reads a four-byte bus address at offset 0, a mode byte at offset 4 and a four-byte register at
  // offset 5, in host byte order; the instance must hold at least nine bytes.
  static RegisterAccess From(const Exchange& e) {
    RegisterAccess r{};
    std::memcpy(&r.bus, e.instance.data(), 4);
    r.mode = e.instance[4];
    std::memcpy(&r.reg, e.instance.data() + 5, 4);
    return r;
  }
};

}  // namespace brisk::test

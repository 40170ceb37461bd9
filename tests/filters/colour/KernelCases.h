#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "filters/colour/TiledConverter.h"

namespace brisk::test {

// One way of running the conversion: a kernel and a store mode.
struct KernelCase {
  TiledKernel kernel;
  TiledStores stores;
  std::string Name() const {
    return std::string(TiledKernelName(kernel)) +
           (stores == TiledStores::kStreaming ? "/streaming" : "/cached");
  }
};

inline void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.Name(); }

// Every kernel this processor can run, each with both store modes.
inline std::vector<KernelCase> SupportedKernels() {
  std::vector<KernelCase> cases;
  for (TiledKernel kernel :
       {TiledKernel::kScalar, TiledKernel::kSse2, TiledKernel::kAvx2, TiledKernel::kAuto}) {
    if (!TiledKernelSupported(kernel)) {
      continue;
    }
    cases.push_back({kernel, TiledStores::kCached});
    if (kernel != TiledKernel::kScalar) {
      cases.push_back({kernel, TiledStores::kStreaming});
    }
  }
  return cases;
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& b : bytes) {
    b = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

// A heap block of exactly `size` bytes (so the address sanitizer sees any
// access past it) whose start is aligned to 64 bytes.
class AlignedBuffer {
 public:
  explicit AlignedBuffer(std::size_t size, std::uint8_t fill = 0) : size_(size) {
    void* p = nullptr;
    if (posix_memalign(&p, 64, size == 0 ? 1 : size) != 0) {
      std::abort();
    }
    data_.reset(static_cast<std::uint8_t*>(p));
    std::fill(data(), data() + size, fill);
  }
  std::uint8_t* data() { return data_.get(); }
  std::size_t size() const { return size_; }
  std::vector<std::uint8_t> Bytes() const { return {data_.get(), data_.get() + size_}; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> data_;
  std::size_t size_;
};

}  // namespace brisk::test

/*
 * Loads the encoder module from the program's directory on first use and makes encoders through
 * its exported factory. The outcome of that load, success or failure, is kept for the rest of the
 * process.
 */
#include <dlfcn.h>

#include <mutex>

#include "drivers/virtual/MpegEncoder.h"
#include "platform/ProgramDirectory.h"

namespace brisk {
namespace {

using Factory = MpegEncoder* (*)();

// Loads the module once per process; later calls get the same answer.
Factory LoadFactory(std::string* error) {
  // call_once makes concurrent first calls wait for a single load. A failed load is never retried,
  // and its message is given again on every later call.
  static std::once_flag once;
  static Factory factory = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    const std::string path = InModuleDirectory("BoxEncoder.so");
    // RTLD_NOW resolves every symbol at load time, so an incomplete module fails here rather than
    // later. The handle is not kept, so the module is never closed.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      const char* why = ::dlerror();
      failure = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
      return;
    }
    factory = reinterpret_cast<Factory>(::dlsym(module, "BriskCreateMpegEncoder"));
    if (factory == nullptr) {
      failure = path + " has no encoder";
    }
  });
  if (factory == nullptr && error != nullptr) {
    *error = failure;
  }
  return factory;
}

}  // namespace

std::unique_ptr<MpegEncoder> CreateMpegEncoder(std::string* error) {
  const Factory factory = LoadFactory(error);
  if (factory == nullptr) {
    return nullptr;
  }
  std::unique_ptr<MpegEncoder> encoder(factory());
  if (!encoder && error != nullptr) {
    *error = "the encoder module could not make an encoder";
  }
  return encoder;
}

}  // namespace brisk

// Loading the stream header for the current encoder configuration from the
// header module that sits beside this one.

#include <dlfcn.h>

#include <string>

#include "filters/timeshift/CTardixFilter.h"
#include "filters/timeshift/StreamHeaderTable.h"
#include "platform/UserMessage.h"

namespace brisk {
namespace {

constexpr const char* kOwnFileName = "Tardix.so";
constexpr const char* kHeaderModule = "Ostrand.so";
constexpr const char* kHeaderType = "MPEG_RESOURCE";

using FindResource = int (*)(int id, const char* type, const uint8_t** data, uint32_t* size);

void Tell(const char* text) {
  ShowUserMessage("Message", text);
}

// The full path of the module holding this code, or empty.
std::string OwnModulePath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&OwnModulePath), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

}  // namespace

// Fills the ring's header from Ostrand.so, found in the same folder as this module, using the
// resource id of the row at headerIndex_. Once the ring's header flag is set, later calls return
// at once.
HRESULT CTardixFilter::LoadStreamHeader() {
  // An index at or past kNoHeaderRow means no configuration matched, so the connection is refused
  // with a message.
  if (headerIndex_ >= kNoHeaderRow) {
    Tell("Invalid input stream,connect fail!!!");
    return E_FAIL;
  }
  if (ring_->headerFlag()) {
    return S_OK;
  }
  const std::string path = OwnModulePath();
  const std::string ownName = kOwnFileName;
  // The module path must end in Tardix.so. For example, /opt/x/Tardix.so becomes /opt/x/Ostrand.so
  // below.
  if (path.size() < ownName.size() ||
      path.compare(path.size() - ownName.size(), ownName.size(), ownName) != 0) {
    Tell("Invalid filter file name!!!");
    return E_FAIL;
  }
  const std::string headerPath = path.substr(0, path.size() - ownName.size()) + kHeaderModule;
  void* module = ::dlopen(headerPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    Tell("Ostrand.so file not found!!!");
    return E_FAIL;
  }
  auto find = reinterpret_cast<FindResource>(::dlsym(module, "OstrandFindResource"));
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  if (find != nullptr &&
      find(StreamHeaderTable[headerIndex_].resourceId, kHeaderType, &data, &size) == 0) {
    ring_->SetHeader(data, static_cast<int32_t>(size));
  }
  ::dlclose(module);
  // A missing symbol, a failed lookup and a SetHeader that did not take all leave the flag clear
  // and end here with the same message.
  if (!ring_->headerFlag()) {
    Tell("system memory alloc error!!!");
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace brisk

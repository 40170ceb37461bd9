// The stream-header module: a resource-only library beside Tardix.so that
// holds one short stream per encoder configuration, found by resource id
// under the type "MPEG_RESOURCE".

#include <cstdint>
#include <cstring>

#define BRISK_STR2(x) #x
#define BRISK_STR(x) BRISK_STR2(x)

// The generated blob, linked in as read-only data.
asm(".section .rodata\n"
    ".balign 16\n"
    "ostrand_blob:\n"
    ".incbin \"" BRISK_STR(OSTRAND_BLOB) "\"\n"
    "ostrand_blob_end:\n"
    ".previous\n");
extern "C" const uint8_t ostrand_blob[];
extern "C" const uint8_t ostrand_blob_end[];

namespace {

uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

// Finds resource id of type; 0 and the bytes when found, -1 otherwise.
extern "C" __attribute__((visibility("default"))) int OstrandFindResource(int id, const char* type,
                                                                          const uint8_t** data,
                                                                          uint32_t* size) {
  if (type == nullptr || std::strcmp(type, "MPEG_RESOURCE") != 0 || data == nullptr ||
      size == nullptr) {
    return -1;
  }
  const size_t total = static_cast<size_t>(ostrand_blob_end - ostrand_blob);
  if (total < 8 || std::memcmp(ostrand_blob, "OSTR", 4) != 0) {
    return -1;
  }
  const uint32_t count = U32(ostrand_blob + 4);
  for (uint32_t i = 0; i < count && 8 + 12 * (i + 1) <= total; ++i) {
    const uint8_t* entry = ostrand_blob + 8 + 12 * i;
    if (static_cast<int>(U32(entry)) == id) {
      const uint32_t offset = U32(entry + 4);
      const uint32_t length = U32(entry + 8);
      if (size_t{offset} + length > total) {
        return -1;
      }
      *data = ostrand_blob + offset;
      *size = length;
      return 0;
    }
  }
  return -1;
}

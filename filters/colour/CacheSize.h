#pragma once

#include <cstddef>
#include <string>

namespace brisk {

// Bytes of the processor's last-level data cache, as the kernel reports it
// under /sys/devices/system/cpu/cpu0/cache (the highest level that holds
// data); the C library's figure when that is missing, and 8 MiB when both
// are. Read once.
std::size_t LastLevelCacheBytes();

// The size in a cache "size" file ("32768K", "1M", "512"); 0 if unreadable.
std::size_t ParseCacheSize(const std::string& text);

}  // namespace brisk

// What the DOS view makes of one host directory entry: its kind and its
// attribute byte. Shared by the path services and the directory search.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string_view>

namespace platform {

// Read-only when the owner may not write; hidden when the name begins with
// "." ("." and ".." themselves are plain directories); directory bit for
// directories. System, volume label and archive are never set.
uint8_t dos_attributes(mode_t mode, std::string_view name);

}  // namespace platform

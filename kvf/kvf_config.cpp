// KVF reads the first three items of KAVOR's configuration file: the Source
// Path (unused here), the Archive name and the CRC speed.
#include <cstring>

#include "kvf/kvf.h"
#include "platform/dos_files.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

constexpr int kItemsSize = 2 * kNameLength + 1;

// 40 characters without a NUL, or false and nothing taken.
bool take_name(const char* image, long size, int offset, char* name) {
  if (offset + kNameLength > size) return false;
  if (std::memchr(image + offset, '\0', kNameLength) != nullptr) return false;
  std::memcpy(name, image + offset, kNameLength);
  return true;
}

}  // namespace

bool kvf_read_configuration() {
  set_default_settings();
  // Found as KAVOR finds it: the name matched by case once.
  char name[sizeof kConfigName];
  std::strcpy(name, kConfigName);
  dos::match_case(name);
  if (!dos::exists(name)) return true;
  const int handle = dos::open_read(name);
  if (handle < 0) return true;  // the start values, without a message
  char image[kItemsSize];
  long size = 0;
  while (size < kItemsSize) {
    const long got = dos::read(handle, image + size, kItemsSize - size);
    if (got <= 0) break;
    size += got;
  }
  dos::close(handle);
  if (!take_name(image, size, 0, settings.source_path)) return false;
  if (!take_name(image, size, kNameLength, settings.archive_name)) return false;
  if (size < kItemsSize) return false;
  const int speed = static_cast<unsigned char>(image[2 * kNameLength]);
  // A step of 0 would never advance the CRC; the Archive's own speed byte
  // replaces this one anyway when it is opened.
  if (speed < 1 || speed > 9) return false;
  settings.crc_speed = speed;
  return true;
}

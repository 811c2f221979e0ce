// KVF reads the first three items of KAVOR's configuration file: the Source
// Path (unused here), the Archive name and the CRC speed.
#include <cstring>

#include "kvf/kvf.h"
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
  char image[kItemsSize];
  const long size = read_configuration_image(image, kItemsSize);
  if (size < 0) return true;  // the start values, without a message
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

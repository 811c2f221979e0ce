// Reading "kavor.cfg" of the current directory at start.
//
// The file has no length field and no check value. A damaged one is read up
// to its last sound item: items are taken in file order while each is there
// whole and sound (text without a NUL, a speed byte from 1 to 9); the first
// item that is not, and every item after it, keep their current values. So
// every text setting stays exactly as long as before, and the speed never
// leaves 1..9. The 25th extension entry is the table's end mark and stays
// blank whatever the file holds there.
#include <cstring>

#include "platform/dos_files.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

constexpr int kExtensionWidth = 3;

// Copies `width` bytes of the file image at `offset` over the text, keeping
// its terminator. False, and nothing copied, when they are not all there or
// hold a NUL.
bool take_text(const char* image, long size, int offset, int width, char* text) {
  if (offset + width > size) return false;
  if (std::memchr(image + offset, '\0', static_cast<size_t>(width)) != nullptr) return false;
  std::memcpy(text, image + offset, static_cast<size_t>(width));
  return true;
}

// False when an item was not sound and loading stopped there.
bool take_items(const char* image, long size) {
  int offset = 0;
  if (!take_text(image, size, offset, kNameLength, settings.source_path)) return false;
  offset += kNameLength;
  if (!take_text(image, size, offset, kNameLength, settings.archive_name)) return false;
  offset += kNameLength;
  if (offset >= size) return false;
  const int speed = static_cast<unsigned char>(image[offset]);
  if (speed < 1 || speed > 9) return false;
  settings.crc_speed = speed;
  offset += 1;
  for (int i = 0; i < kExtensionCount - 1; ++i, offset += kExtensionWidth)
    if (!take_text(image, size, offset, kExtensionWidth, settings.extensions[i])) return false;
  // The 25th entry is the table's end mark; it is forced blank in any case.
  return offset + kExtensionWidth <= size;
}

}  // namespace

long read_configuration_image(char* image, long capacity) {
  // Found as DOS finds it, without regard to case, like a name typed.
  char name[sizeof kConfigName];
  std::strcpy(name, kConfigName);
  dos::match_case(name);
  if (dos::get_attributes(name) < 0) return -1;
  const int handle = dos::open_read(name);
  if (handle < 0) return -1;
  long size = 0;
  while (size < capacity) {
    const long got = dos::read(handle, image + size, capacity - size);
    if (got <= 0) break;
    size += got;
  }
  dos::close(handle);
  return size;
}

ConfigLoad load_configuration() {
  char image[kConfigSize];
  const long size = read_configuration_image(image, kConfigSize);
  if (size < 0) return ConfigLoad::kMissing;  // the defaults stay
  const bool sound = take_items(image, size);
  std::memcpy(settings.extensions[kExtensionCount - 1], "   ", kExtensionWidth + 1);
  return sound ? ConfigLoad::kLoaded : ConfigLoad::kDamaged;
}

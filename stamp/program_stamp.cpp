#include "stamp/program_stamp.h"

#include <cstring>

// The field itself: kept by the linker and read through volatile, so that the
// compiler neither drops it nor copies the marker elsewhere.
extern "C" {
__attribute__((used)) const volatile uint8_t kavor_program_stamp[kStampSize] = {
    0x7F, 'K', 'A', 'V', 'O', 'R', 0x01, 'S', 'T', 'A', 'M', 'P', 0x02, 0x93, 0xC4, 0x5E};
}

void stamp_marker(uint8_t (&marker)[kStampMarkerSize]) {
  for (size_t i = 0; i < kStampMarkerSize; ++i) marker[i] = kavor_program_stamp[i];
}

namespace {

// The first copy of the marker at or after `from`, or `end`: the library's
// scan for its first byte, then a comparison where that byte is.
const uint8_t* find_marker(const uint8_t* from, const uint8_t* end,
                           const uint8_t (&marker)[kStampMarkerSize]) {
  while (end - from >= static_cast<long>(kStampMarkerSize)) {
    const void* first =
        std::memchr(from, marker[0], static_cast<size_t>(end - from) - kStampMarkerSize + 1);
    if (first == nullptr) break;
    from = static_cast<const uint8_t*>(first);
    if (std::memcmp(from, marker, kStampMarkerSize) == 0) return from;
    ++from;
  }
  return end;
}

}  // namespace

long stamp_find(const uint8_t* image, size_t size) {
  uint8_t marker[kStampMarkerSize];
  stamp_marker(marker);
  const uint8_t* end = image + size;
  const uint8_t* first = find_marker(image, end, marker);
  if (first == end) return -1;
  if (find_marker(first + 1, end, marker) != end) return -1;
  size_t field = static_cast<size_t>(first - image) + kStampMarkerSize;
  if (field + kSha256Size > size) return -1;
  return static_cast<long>(field);
}

void stamp_compute(const uint8_t* image, size_t size, size_t field, uint8_t (&value)[kSha256Size]) {
  static const uint8_t kZeros[kSha256Size] = {};
  Sha256 sha;
  sha.add(image, field);
  sha.add(kZeros, kSha256Size);
  sha.add(image + field + kSha256Size, size - field - kSha256Size);
  sha.finish(value);
}

bool stamp_write(uint8_t* image, size_t size) {
  long field = stamp_find(image, size);
  if (field < 0) return false;
  uint8_t value[kSha256Size];
  stamp_compute(image, size, static_cast<size_t>(field), value);
  std::memcpy(image + field, value, kSha256Size);
  return true;
}

bool stamp_verify(const uint8_t* image, size_t size) {
  long field = stamp_find(image, size);
  if (field < 0) return false;
  uint8_t value[kSha256Size];
  stamp_compute(image, size, static_cast<size_t>(field), value);
  if (std::memcmp(image + field, value, kSha256Size) != 0) return false;
  // A stamped program accepts only its own file; an unstamped one (the test
  // programs) accepts any correctly stamped image.
  bool own_stamped = false;
  bool own_matches = true;
  for (size_t i = 0; i < kSha256Size; ++i) {
    uint8_t own = kavor_program_stamp[kStampMarkerSize + i];
    own_stamped |= own != 0;
    own_matches &= own == value[i];
  }
  return !own_stamped || own_matches;
}

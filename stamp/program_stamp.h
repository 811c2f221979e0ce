// The program file's stamp: a field in the program's own data, a marker and
// then the check value, which the build writes into the linked file. The check
// value is the SHA-256 of the whole file with the value bytes zeroed, so an
// unstamped file (value all zero) or any changed byte reads as altered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stamp/sha256.h"

constexpr size_t kStampMarkerSize = 16;
constexpr size_t kStampSize = kStampMarkerSize + kSha256Size;

// The marker, as this program's own stamp field holds it. Taken from the
// field at run time so that the marker's bytes occur only once in the file.
void stamp_marker(uint8_t (&marker)[kStampMarkerSize]);

// Offset of the value field in the image: just after the only copy of the
// marker. -1 when the marker is missing or occurs more than once.
long stamp_find(const uint8_t* image, size_t size);

// The check value of an image whose value field starts at `field`.
void stamp_compute(const uint8_t* image, size_t size, size_t field, uint8_t (&value)[kSha256Size]);

// Writes the check value into the image's field; false when it has none.
bool stamp_write(uint8_t* image, size_t size);

// True when the image carries a value field holding its own check value and,
// when this program itself is stamped, the same value as this program's.
bool stamp_verify(const uint8_t* image, size_t size);

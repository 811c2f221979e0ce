// Finds a byte string in memory: two of its bytes, chosen as unlikely in
// program files, are tested at many positions at once, and only where both
// match is the whole string compared.
#pragma once

#include <cstdint>

class ChunkFinder {
 public:
  // `needle` (1 byte or more) must outlive the finder.
  ChunkFinder(const uint8_t* needle, long length);

  // The leftmost start s with from <= s and s + length <= end at which the
  // needle occurs in data, or -1.
  long find(const uint8_t* data, long from, long end) const;

 private:
  long scalar_find(const uint8_t* data, long from, long last) const;

  const uint8_t* needle_;
  long length_;
  long first_at_;  // offsets of the two tested bytes
  long second_at_;
};

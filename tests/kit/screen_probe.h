// Reading the virtual screen back in tests: characters as raw code page 437
// bytes and attributes, one run of cells at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"

namespace kit_test {

inline std::string chars_at(int row, int col, int count) {
  std::string s;
  for (int c = col; c < col + count; ++c) s += static_cast<char>(bios::peek(row, c).ch);
  return s;
}

inline std::vector<uint8_t> attrs_at(int row, int col, int count) {
  std::vector<uint8_t> a;
  for (int c = col; c < col + count; ++c) a.push_back(bios::peek(row, c).attr);
  return a;
}

inline std::vector<uint8_t> same_attr(uint8_t attr, int count) {
  return std::vector<uint8_t>(static_cast<size_t>(count), attr);
}

// Marks every cell, so a test can tell the cells a display left alone.
inline void fill_screen(uint8_t ch, uint8_t attr) {
  for (int r = 0; r < bios::kRows; ++r)
    for (int c = 0; c < bios::kCols; ++c) bios::poke(r, c, ch, attr);
}

}  // namespace kit_test

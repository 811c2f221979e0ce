// Screen cells as short text for picture tests. Characters: the single-line
// box set as { } [ ] - |, the arrows 30 and 31 as ^ and ~, printable ASCII as
// itself. Attributes: . 0x00, F 0x0F, g 0x07, B 0x1F, L 0x79, f 0x70.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/screen.h"
#include "tests/support/program_reset.h"

namespace picture {

inline char glyph(uint8_t ch) {
  switch (ch) {
    case 0xDA:
      return '{';
    case 0xBF:
      return '}';
    case 0xC0:
      return '[';
    case 0xD9:
      return ']';
    case 0xC4:
      return '-';
    case 0xB3:
      return '|';
    case 30:
      return '^';
    case 31:
      return '~';
    default:
      return ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?';
  }
}

inline char role(uint8_t attribute) {
  switch (attribute) {
    case 0x00:
      return '.';
    case 0x0F:
      return 'F';
    case 0x07:
      return 'g';
    case 0x1F:
      return 'B';
    case 0x79:
      return 'L';
    case 0x70:
      return 'f';
    default:
      return '?';
  }
}

// Columns first..last of one screen row.
inline std::string text(int row, int first, int last) {
  std::string out;
  for (int col = first; col <= last; ++col) out += glyph(bios::peek(row, col).ch);
  return out;
}

inline std::string attrs(int row, int first, int last) {
  std::string out;
  for (int col = first; col <= last; ++col) out += role(bios::peek(row, col).attr);
  return out;
}

inline std::string repeat(int count, char ch) {
  return std::string(static_cast<size_t>(count), ch);
}

// The world of a dialog test: the main screen drawn as at start-up, with
// the cursor hidden, and a copy of it to compare with.
struct OverMainScreen : ::testing::Test {
  platform::TestBackend host;
  bios::VideoState main_screen;

  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
    main_screen = bios::video();
  }

  bool as_main_screen(int row, int col) const {
    return bios::peek(row, col) == main_screen.cells[row][col];
  }
};

}  // namespace picture

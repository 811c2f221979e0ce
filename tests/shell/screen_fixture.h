// A fresh test world for the screen tests: the virtual screen, the program
// values and the settings at their start-up values, and cell assertions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "tests/support/program_reset.h"

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() {
    reset_program_state();
    set_default_settings();
  }
  ~ScreenTest() override { reset_program_state(); }

  static bios::Cell at(int row, int col) { return bios::peek(row, col); }

  // Count cells of one character and attribute from (row, col) on.
  static void expect_run(int row, int col, int count, uint8_t ch, uint8_t attribute) {
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col + i));
      EXPECT_EQ(at(row, col + i).ch, ch);
      EXPECT_EQ(at(row, col + i).attr, attribute);
    }
  }
  static void expect_text(int row, int col, const char* text, uint8_t attribute) {
    for (int i = 0; text[i] != '\0'; ++i) {
      SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col + i));
      EXPECT_EQ(at(row, col + i).ch, static_cast<uint8_t>(text[i]));
      EXPECT_EQ(at(row, col + i).attr, attribute);
    }
  }

  platform::TestBackend host;
};

// A copy of the whole screen, to compare before and after.
struct ScreenCopy {
  bios::Cell cells[bios::kRows][bios::kCols];
  ScreenCopy() { std::memcpy(cells, bios::video().cells, sizeof cells); }
};

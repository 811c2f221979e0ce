#include "operations/filter_button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "tests/support/program_reset.h"

namespace {

std::string padded(std::string value) {
  value.resize(40, ' ');
  return value;
}

std::string field_text() {
  std::string out;
  for (int col = 36; col <= 75; ++col) out += static_cast<char>(bios::peek(17, col).ch);
  return out;
}

struct FilterButton : ::testing::Test {
  platform::TestBackend host;
  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
  }
};

TEST_F(FilterButton, TheBoxShowsTheNameWithBackslashesAndKeepsSlashes) {
  std::memcpy(settings.program_name, "C:/UTIL/X.COM A", 15);
  EXPECT_THROW(filter_button(), platform::KeyboardExhausted);
  EXPECT_EQ(field_text(), padded("C:\\UTIL\\X.COM A"));
  // Pressed while the box is up: the label in the pressed attribute.
  EXPECT_EQ(bios::peek(17, 7).attr, 0x4F);
}

TEST_F(FilterButton, EscKeepsTheTypedNameAndReleasesTheButton) {
  bios::VideoState main_screen = bios::video();
  host.type_text("C:\\UTIL\\Y.EXE ARG\x1b");
  filter_button();
  EXPECT_EQ(std::string(settings.program_name), padded("C:/UTIL/Y.EXE ARG"));
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col)
      EXPECT_EQ(bios::peek(row, col), main_screen.cells[row][col]) << row << "," << col;
}

// Until the filter is built, a confirmed name must not look like a passed check.
TEST_F(FilterButton, AConfirmedNameSaysThatNothingIsRun) {
  host.type_text("X.EXE\n");
  filter_button();
  std::string window;
  for (int row = 9; row <= 17; ++row)
    for (int col = 36; col <= 75; ++col) window += static_cast<char>(bios::peek(row, col).ch);
  EXPECT_NE(window.find("nothing is run."), std::string::npos) << window;
}

}  // namespace

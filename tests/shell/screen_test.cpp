// The screen primitives and the pauses.
#include "shell/screen.h"

#include <gtest/gtest.h>

#include "shell/pause.h"
#include "shell/shell_state.h"
#include "tests/shell/screen_fixture.h"

namespace {

using Primitives = ScreenTest;

TEST_F(Primitives, PutRunTakesTheColumnFirstAndLeavesTheCursorThere) {
  screen_PutRun(10, 3, 4, 'x', 0x1E);
  expect_run(3, 10, 4, 'x', 0x1E);
  EXPECT_EQ(at(3, 14).ch, ' ');
  EXPECT_EQ(bios::video().cursor_row, 3);
  EXPECT_EQ(bios::video().cursor_col, 10);
}

TEST_F(Primitives, PutTextWritesFromTheCursorWithoutWrappingOrMovingIt) {
  cursor_MoveTo(5, 76);
  screen_PutText("abcdef", 0x70);
  expect_text(5, 76, "abcd", 0x70);
  expect_run(6, 0, 2, ' ', 0x07);
  EXPECT_EQ(bios::video().cursor_col, 76);
}

TEST_F(Primitives, CursorToggleFlipsVisibility) {
  ASSERT_TRUE(bios::cursor_visible());
  cursor_Toggle();
  EXPECT_FALSE(bios::cursor_visible());
  EXPECT_EQ(bios::video().cursor_end, bios::kCursorEnd);
  cursor_Toggle();
  EXPECT_TRUE(bios::cursor_visible());
  EXPECT_EQ(bios::video().cursor_start, bios::kCursorStart);
}

TEST_F(Primitives, ScrollByZeroBlanksAndByOneMovesTheRectangle) {
  screen_PutRun(0, 0, 80 * 25, '#', 0x1F);
  screen_PutRun(2, 3, 1, 'a', 0x1F);
  screen_PutRun(2, 4, 1, 'b', 0x1F);
  screen_ScrollUp(1, 3, 2, 4, 5, 0x0F);
  expect_text(3, 2, "b###", 0x1F);
  expect_run(4, 2, 4, ' ', 0x0F);
  screen_ScrollDown(1, 3, 2, 4, 5, 0x0F);
  expect_run(3, 2, 4, ' ', 0x0F);
  expect_text(4, 2, "b###", 0x1F);
  screen_ScrollUp(0, 3, 2, 4, 5, 0x0F);
  expect_run(4, 2, 4, ' ', 0x0F);
  expect_run(4, 6, 1, '#', 0x1F);
  screen_Clear();
  for (int row = 0; row < bios::kRows; ++row) expect_run(row, 0, 80, ' ', 0x07);
}

TEST_F(Primitives, PausesAreShortTimedWaitsAndCalibrationDoesNotWait) {
  pause_Calibrate();
  EXPECT_GT(shell_state::pause_count, 0u);
  EXPECT_EQ(host.pauses_ms, 0);
  pause_Button();
  int button = host.pauses_ms;
  pause_Short();
  EXPECT_GT(button, 0);
  EXPECT_EQ(host.pauses_ms - button, button / 10);
}

}  // namespace

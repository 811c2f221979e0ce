#include "dialogs/paths_slide.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialogs.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "tests/dialogs/over_main_screen.h"

namespace {

using picture::attrs;
using picture::repeat;
using picture::text;

struct PathsSlide : OverMainScreen {
  // Rows 10 to 16 after a step at `shift` (4 to 42): the channel's lines
  // from column 35 to the bracket's corner, the button, the bracket's
  // vertical line between two cleared columns.
  void expect_channel(int shift) {
    const int corner = shift + 34;
    EXPECT_EQ(text(10, 35, corner), "└" + repeat(shift - 2, "─") + "┐");
    EXPECT_EQ(text(16, 35, corner), "┌" + repeat(shift - 2, "─") + "┘");
    EXPECT_EQ(attrs(10, 35, corner), repeat(shift, 'F'));
    EXPECT_EQ(attrs(16, 35, corner), repeat(shift, 'F'));
    for (int row = 11; row <= 15; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(text(row, shift + 33, shift + 35), " │ ");
      EXPECT_EQ(attrs(row, shift + 33, shift + 35), ".F.");
    }
    EXPECT_EQ(text(13, shift + 19, shift + 32), "││  Unlock  ││");
  }

  // Opening: the channel is empty behind the button, from its home on.
  void expect_empty_behind(int shift) {
    for (int row = 11; row <= 15; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(text(row, 19, shift + 18), repeat(shift, ' '));
      EXPECT_EQ(attrs(row, 19, shift + 18), repeat(shift, '.'));
    }
    for (int row : {11, 15}) EXPECT_EQ(attrs(row, shift + 19, shift + 32), repeat(14, '.'));
  }
};

// A terminal draws only at waits and pauses: each step must get its frame.
TEST_F(PathsSlide, EveryStepIsShownForAShortPause) {
  const int steps = kSlideEnd / 2 + 1;
  open_slide();
  EXPECT_EQ(host.presents, steps - 1);
  close_slide();
  EXPECT_EQ(host.presents, 2 * (steps - 1));
  EXPECT_EQ(host.pauses_ms, 2 * (steps - 1) * 15);
}

TEST_F(PathsSlide, TheFirstStepsClearTheButtonsHomeAndShowItMoved) {
  open_slide_step(0);
  for (int row = 11; row <= 15; ++row) EXPECT_EQ(attrs(row, 19, 32), repeat(14, '.')) << row;
  EXPECT_TRUE(as_main_screen(12, 33));
  open_slide_step(2);
  EXPECT_EQ(shell_state::button_shift, 2);
  EXPECT_EQ(text(13, 21, 34), "││  Unlock  ││");
  EXPECT_EQ(text(13, 35, 35), "│");  // the window is not cut yet
}

TEST_F(PathsSlide, EachOpeningStepMovesTheBracketAndTheButtonTogether) {
  int done = 0;
  for (int shift : {4, 6, 24, 42}) {
    SCOPED_TRACE(shift);
    for (; done <= shift; done += 2) open_slide_step(done);
    EXPECT_EQ(shell_state::button_shift, shift);
    expect_channel(shift);
    expect_empty_behind(shift);
    // Everything else is still the main screen.
    EXPECT_TRUE(picture::unchanged_outside(*main_screen, {{10, 19, 16, shift + 35}}));
  }
}

TEST_F(PathsSlide, TheLeftCornersAreDrawnOnlyAtTheFirstCut) {
  open_slide_step(6);
  EXPECT_TRUE(as_main_screen(10, 35));
  EXPECT_TRUE(as_main_screen(16, 35));
  open_slide_step(4);
  EXPECT_EQ(text(10, 35, 35), "└");
  EXPECT_EQ(text(16, 35, 35), "┌");
}

TEST_F(PathsSlide, OpeningSplitsTheWindowAndMovesTheUnlockButton) {
  open_slide();
  EXPECT_EQ(shell_state::button_shift, 44);
  // The upper box closes on row 10, the lower one opens on row 16.
  EXPECT_EQ(text(10, 35, 76), "└" + repeat(40, "─") + "┘");
  EXPECT_EQ(text(16, 35, 76), "┌" + repeat(40, "─") + "┐");
  EXPECT_EQ(attrs(10, 35, 76), repeat(42, 'F'));
  // The channel between them is empty but for the button at its far end.
  for (int row = 11; row <= 15; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text(row, 19, 62), repeat(44, ' '));
    EXPECT_EQ(attrs(row, 19, 62), repeat(44, '.'));
  }
  EXPECT_EQ(text(13, 63, 76), "││  Unlock  ││");
  EXPECT_EQ(text(11, 63, 78), repeat(16, ' '));
  // The rest of the window's box stays: rows 8 and 18, and rows 9 and 17.
  EXPECT_EQ(text(8, 35, 76), "┌" + repeat(40, "─") + "┐");
  EXPECT_EQ(text(9, 35, 35), "│");
  EXPECT_EQ(text(17, 76, 76), "│");
}

// The closing slide runs over the dialog: its fields go at once, its labels
// as the button passes over them, and the window's right-hand line comes
// back at the first step past it.
TEST_F(PathsSlide, EachClosingStepClearsBehindTheBracket) {
  EXPECT_THROW(run_paths_dialog(0), platform::KeyboardExhausted);
  int done = kSlideEnd;
  for (int shift : {42, 40, 38, 20, 4}) {
    SCOPED_TRACE(shift);
    for (; done >= shift; done -= 2) close_slide_step(done);
    EXPECT_EQ(shell_state::button_shift, shift);
    expect_channel(shift);
    for (int row : {9, 17}) EXPECT_EQ(attrs(row, 36, 75), repeat(40, '.')) << row;
    // Left of the button the dialog's labels are still there.
    if (shift == 20) {
      EXPECT_EQ(text(12, 36, 38), "▲ M");
    }
    const bool right_line = shift <= 40;
    for (int row = 10; row <= 16; ++row) {
      SCOPED_TRACE(row);
      for (int col = shift + 35; col <= 78; ++col) {
        const bool line = right_line && col == 76;
        EXPECT_EQ(text(row, col, col), line ? "│" : " ") << col;
        EXPECT_EQ(attrs(row, col, col), line ? "F" : ".") << col;
      }
    }
  }
  close_slide_step(2);
  for (int row = 10; row <= 16; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text(row, 35, 76), "│" + repeat(40, ' ') + "│");
    EXPECT_EQ(attrs(row, 35, 38), "F...");
  }
  EXPECT_EQ(text(13, 19, 35), "  ││  Unlock  │││");
  for (int row : {11, 15}) EXPECT_EQ(attrs(row, 19, 34), repeat(16, '.')) << row;
  close_slide_step(0);
  EXPECT_EQ(shell_state::button_shift, 0);
  EXPECT_EQ(text(13, 19, 32), "││  Unlock  ││");
  EXPECT_EQ(attrs(13, 33, 34), "..");
}

}  // namespace

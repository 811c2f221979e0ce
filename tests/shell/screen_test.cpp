// The screen primitives and the pauses.
#include "shell/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_backend.h"
#include "shell/buttons.h"
#include "shell/pause.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

using picture::repeat;

// Nothing is drawn here: the tests start from the reset screen, which is blank and grey on black.
class Primitives : public ::testing::Test {
 protected:
  Primitives() { reset_program_state(); }
  ~Primitives() override { reset_program_state(); }
  platform::TestBackend host;
};

TEST_F(Primitives, PutRunTakesTheColumnFirstAndLeavesTheCursorThere) {
  // Column 10, row 3, four cells: the run covers columns 10 to 13, and the picture includes one
  // cell more on each side to show that these stay as they were. The cursor stays on the first
  // cell of the run.
  screen_PutRun(10, 3, 4, 'x', 0x1E);
  EXPECT_TRUE(picture::shows({" xxxx ", "gyyyyg"}, {3, 9, 3, 14}));
  EXPECT_EQ(bios::video().cursor_row, 3);
  EXPECT_EQ(bios::video().cursor_col, 10);
}

TEST_F(Primitives, PutTextWritesFromTheCursorWithoutWrappingOrMovingIt) {
  cursor_MoveTo(5, 76);
  // Only four cells are left from column 76 to 79, so "ef" is dropped. The start of row 6 is
  // checked as well, since wrapped text would appear there.
  screen_PutText("abcdef", 0x70);
  EXPECT_TRUE(picture::shows({" abcd", "gffff", "     ", "ggggg"}, {5, 75, 6, 79}));
  EXPECT_TRUE(picture::shows({"  ", "gg"}, {6, 0, 6, 1}));
  EXPECT_EQ(bios::video().cursor_col, 76);
}

TEST_F(Primitives, CursorToggleFlipsVisibility) {
  ASSERT_TRUE(bios::cursor_visible());
  cursor_Toggle();
  EXPECT_FALSE(bios::cursor_visible());
  // Hiding leaves the cursor's end line alone, and the second toggle must bring back the start
  // line.
  EXPECT_EQ(bios::video().cursor_end, bios::kCursorEnd);
  cursor_Toggle();
  EXPECT_TRUE(bios::cursor_visible());
  EXPECT_EQ(bios::video().cursor_start, bios::kCursorStart);
}

TEST_F(Primitives, ScrollByZeroBlanksAndByOneMovesTheRectangle) {
  // Unlike the text above, a run goes on over the row ends, so 80 * 25 cells from the corner fill
  // the whole screen.
  screen_PutRun(0, 0, 80 * 25, '#', 0x1F);
  screen_PutRun(2, 3, 1, 'a', 0x1F);
  screen_PutRun(2, 4, 1, 'b', 0x1F);
  const picture::Area around = {2, 1, 5, 6};  // the rectangle is rows 3-4, columns 2-5
  // clang-format off
  screen_ScrollUp(1, 3, 2, 4, 5, 0x0F);
  EXPECT_TRUE(picture::shows({"######", "BBBBBB",
                              "#b####", "BBBBBB",
                              "#    #", "BFFFFB",
                              "######", "BBBBBB"},
                             around));
  screen_ScrollDown(1, 3, 2, 4, 5, 0x0F);
  EXPECT_TRUE(picture::shows({"######", "BBBBBB",
                              "#    #", "BFFFFB",
                              "#b####", "BBBBBB",
                              "######", "BBBBBB"},
                             around));
  // A count of zero blanks the whole rectangle; it does not mean that nothing happens.
  screen_ScrollUp(0, 3, 2, 4, 5, 0x0F);
  EXPECT_TRUE(picture::shows({"######", "BBBBBB",
                              "#    #", "BFFFFB",
                              "#    #", "BFFFFB",
                              "######", "BBBBBB"},
                             around));
  // clang-format on
  screen_Clear();
  for (int row = 0; row < bios::kRows; ++row) {
    EXPECT_EQ(picture::text(row), repeat(80, ' ')) << row;
    EXPECT_EQ(picture::attrs(row), repeat(80, 'g')) << row;
  }
}

// What the screen showed when each pause began, and how long the pauses
// had lasted by then.
class PauseRecorder : public platform::TestBackend {
 public:
  // Keeps a picture for pauses only, as other reasons to present would add entries. The count of
  // milliseconds read here does not yet include the pause that is about to start.
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    if (why != platform::PresentReason::kPause) return;
    write_button.push_back(picture::dump({8, 3, 10, 16}));
    waited_before.push_back(pauses_ms);
  }
  std::vector<std::vector<std::string>> write_button;
  std::vector<int> waited_before;
};

// Every pause first shows the screen, so that the user sees the button
// pressed before the wait; calibration does not wait.
TEST(Pauses, EachPauseShowsThePressedButtonBeforeItWaits) {
  // A plain TEST has no fixture, so the reset is called by hand at both ends.
  reset_program_state();
  PauseRecorder host;
  main_Draw();
  pause_Calibrate();
  EXPECT_EQ(host.pauses_ms, 0);
  EXPECT_TRUE(host.write_button.empty());
  panel_Button(1, kPressed);
  pause_Button();
  // Calibration has added nothing to the total, so this is the length of the button pause alone;
  // the short pause must be a tenth of it, by integer division.
  const int button = host.pauses_ms;
  pause_Short();
  EXPECT_GT(button, 0);
  EXPECT_EQ(host.pauses_ms - button, button / 10);
  // clang-format off
  const std::vector<std::string> pressed = {
      "│  ┌──────┐  │", "FBBBBBBBBBBBBF",
      "│  │Write │  │", "FBBBRRRRRRBBBF",
      "│  └──────┘  │", "FBBBBBBBBBBBBF"};
  // clang-format on
  EXPECT_EQ(host.write_button, (std::vector<std::vector<std::string>>{pressed, pressed}));
  // Two entries, one for each pause: the first was shown before any wait, the second after the
  // button pause alone.
  EXPECT_EQ(host.waited_before, (std::vector<int>{0, button}));
  reset_program_state();
}

}  // namespace

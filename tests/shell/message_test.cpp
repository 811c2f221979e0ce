// The message window and the hint bar.
#include "shell/message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/test_backend.h"
#include "shell/buttons.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

using picture::repeat;

// The message window's inside.
constexpr picture::Area kWindow = {9, 36, 17, 75};

// The base and its host member are built before a derived test's own setup, so each test begins
// with a freshly reset state and the main screen drawn; the teardown resets again while host still
// exists.
class ScreenWorld : public ::testing::Test {
 protected:
  ScreenWorld() {
    reset_program_state();
    main_Draw();
  }
  ~ScreenWorld() override { reset_program_state(); }
  platform::TestBackend host;
};

class MessageTest : public ScreenWorld {
 protected:
  // Runs after the main screen is drawn, so every message test starts with a blank window and its
  // cursor at row 9, column 36.
  MessageTest() { msg_Clear(); }
  // The window's row as text, columns 36 to 75.
  static std::string window_row(int row) { return picture::text(row, 36, 75); }
};

TEST_F(MessageTest, AfterClearALineStartsAtColumn37) {
  // The line feed leads from row 9 to row 10, where column 36 stays blank and the 12 characters
  // fill columns 37 to 48. msg_col thus names the last cell written, not the next free one.
  msg_Print("\nVerifying : ");
  EXPECT_TRUE(picture::shows({" Verifying : ", repeat(13, 'F')}, {10, 36, 10, 48}));
  EXPECT_EQ(shell_state::msg_row, 10);
  EXPECT_EQ(shell_state::msg_col, 48);
}

TEST_F(MessageTest, ClearBlanksTheWindowAndHomesTheCursor) {
  msg_Print("\nsomething");
  msg_Clear();
  for (int row = 9; row <= 17; ++row)
    EXPECT_TRUE(picture::shows({repeat(40, ' '), repeat(40, 'F')}, {row, 36, row, 75}));
  EXPECT_EQ(shell_state::msg_row, 9);
  EXPECT_EQ(shell_state::msg_col, 36);
  EXPECT_EQ(bios::video().cursor_row, 9);
  EXPECT_EQ(bios::video().cursor_col, 36);
}

TEST_F(MessageTest, TextPastColumn75ContinuesAtColumn36OfTheNextRow) {
  msg_Print("\n");
  msg_Print(std::string(39, 'a').c_str());  // columns 37 to 75
  // The row is full at column 75, so b and c go to columns 36 and 37 of row 11, without the blank
  // column that a line feed leaves.
  msg_Print("bc");
  EXPECT_EQ(window_row(10), " " + std::string(39, 'a'));
  EXPECT_TRUE(picture::shows({"bc", "FF"}, {11, 36, 11, 37}));
  // A continuation line holds 40 characters.
  msg_Print(std::string(38, 'd').c_str());
  // The two letters and 38 more have filled all 40 columns of row 11, so this one opens row 12.
  msg_Print("e");
  EXPECT_EQ(window_row(11), "bc" + std::string(38, 'd'));
  EXPECT_TRUE(picture::shows({"e", "F"}, {12, 36, 12, 36}));
}

TEST_F(MessageTest, LineFeedOnTheLastRowScrollsTheWindow) {
  picture::Snapshot drawn;
  for (int i = 1; i <= 8; ++i) msg_Print(("\nline " + std::to_string(i)).c_str());
  EXPECT_EQ(shell_state::msg_row, 17);
  msg_Print("\nlast");
  EXPECT_EQ(shell_state::msg_row, 17);
  EXPECT_EQ(window_row(9), " line 1" + std::string(33, ' '));
  EXPECT_EQ(window_row(16), " line 8" + std::string(33, ' '));
  EXPECT_EQ(window_row(17), " last" + std::string(35, ' '));
  // The box around the window, and all the rest, is untouched.
  EXPECT_TRUE(picture::unchanged_outside(drawn, {kWindow}));
}

TEST_F(MessageTest, RepaintOfTheMainScreenBlanksTheWindowButKeepsItsCursor) {
  msg_Print("\nfirst\nsecond");
  main_Draw();
  for (int row = 9; row <= 17; ++row) EXPECT_EQ(window_row(row), std::string(40, ' ')) << row;
  // The second line feed reached row 11, and the six letters of "second" end at column 42. The
  // next text goes on at column 43 although the repaint has blanked what stood before it.
  EXPECT_EQ(shell_state::msg_row, 11);
  EXPECT_EQ(shell_state::msg_col, 42);
  msg_Print(" on");
  EXPECT_TRUE(picture::shows({" on", "FFF"}, {11, 43, 11, 45}));
}

TEST_F(MessageTest, SlashesAreShownAsBackslashesAndControlsAsGlyphs) {
  msg_Print("\nC:/DOS/X.COM\x01");
  EXPECT_TRUE(picture::shows({"C:\\DOS\\X.COM☺", repeat(13, 'F')}, {10, 37, 10, 49}));
}

TEST_F(MessageTest, EndLineReportsAnAbortOnceThenEndAgain) {
  shell_state::aborted = true;
  // The call starts a new row, prints the abort text and clears the flag, so the second call
  // prints the normal end on the row below. Indents of 13 and 15 give both texts the same centre.
  msg_End();
  EXPECT_TRUE(picture::shows({repeat(13, ' ') + "* Aborted *", repeat(24, 'F')}, {10, 37, 10, 60}));
  EXPECT_FALSE(shell_state::aborted);
  msg_End();
  EXPECT_TRUE(picture::shows({repeat(15, ' ') + "* End *", repeat(22, 'F')}, {11, 37, 11, 58}));
}

using HintTest = ScreenWorld;

// The hint bar's layout, columns 1 to 78: left arrows, line, text, line,
// right arrows.
std::vector<std::string> bar(const char* text, int left_arrows, int right_arrows) {
  // Counts bytes, so the text must be plain ASCII for the attribute row to have one letter per
  // cell.
  const int n = static_cast<int>(std::strlen(text));
  return {repeat(left_arrows, "»") + "│" + text + "│" + repeat(right_arrows, "«"),
          repeat(left_arrows, 'B') + "F" + repeat(n, 'y') + "F" + repeat(right_arrows, 'B')};
}
constexpr picture::Area kBar = {23, 1, 23, 78};

TEST_F(HintTest, CentredBetweenArrowRuns) {
  // The bar has 78 columns; 20 characters and two lines leave 56, so 28 arrows stand on each side.
  // The default text has 57 characters and leaves 19, and the odd arrow goes to the right.
  hint_Show(" Push ESC to abort. ");
  EXPECT_TRUE(picture::shows(bar(" Push ESC to abort. ", 28, 28), kBar));
  hint_Default();
  EXPECT_TRUE(picture::shows(
      bar(" To make a selection, push the first letter of a button. ", 9, 10), kBar));
  hint_Show("");
  EXPECT_TRUE(picture::shows(bar("", 38, 38), kBar));
}

TEST_F(HintTest, TextTooLongForTheBarStaysInsideColumns1To78) {
  for (int length : {74, 75, 76, 77, 100}) {
    SCOPED_TRACE(length);
    // Redrawn for each length, and copied only afterwards, so that the comparison sees just the
    // one hint.
    main_Draw();
    picture::Snapshot before;
    std::string text(length, 'x');
    hint_Show(text.c_str());
    EXPECT_TRUE(picture::unchanged_outside(before, {kBar}));
    // With 74 characters one arrow is left on each side. With 75 the only arrow goes right, so the
    // left line stands in column 1; from 76 on both lines stand at the ends of the bar.
    EXPECT_EQ(picture::text(23, 1, 1), length >= 75 ? "│" : "»");
    EXPECT_EQ(picture::text(23, 78, 78), length >= 76 ? "│" : "«");
  }
}

}  // namespace

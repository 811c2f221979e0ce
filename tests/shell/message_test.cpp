// The message window and the hint bar.
#include "shell/message.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/buttons.h"
#include "shell/shell_state.h"
#include "tests/shell/screen_fixture.h"

namespace {

class MessageTest : public ScreenTest {
 protected:
  MessageTest() {
    main_Draw();
    msg_Clear();
  }
  // The window's row as text, columns 36 to 75.
  static std::string window_row(int row) {
    std::string s;
    for (int col = 36; col <= 75; ++col) s += static_cast<char>(at(row, col).ch);
    return s;
  }
};

TEST_F(MessageTest, AfterClearALineStartsAtColumn37) {
  msg_Print("\nVerifying : ");
  expect_text(10, 37, "Verifying : ", 0x0F);
  EXPECT_EQ(at(10, 36).ch, ' ');
  EXPECT_EQ(shell_state::msg_row, 10);
  EXPECT_EQ(shell_state::msg_col, 48);
}

TEST_F(MessageTest, ClearBlanksTheWindowAndHomesTheCursor) {
  msg_Print("\nsomething");
  msg_Clear();
  for (int row = 9; row <= 17; ++row) expect_run(row, 36, 40, ' ', 0x0F);
  EXPECT_EQ(shell_state::msg_row, 9);
  EXPECT_EQ(shell_state::msg_col, 36);
  EXPECT_EQ(bios::video().cursor_row, 9);
  EXPECT_EQ(bios::video().cursor_col, 36);
}

TEST_F(MessageTest, TextPastColumn75ContinuesAtColumn36OfTheNextRow) {
  msg_Print("\n");
  msg_Print(std::string(39, 'a').c_str());  // columns 37 to 75
  msg_Print("bc");
  EXPECT_EQ(window_row(10), " " + std::string(39, 'a'));
  expect_text(11, 36, "bc", 0x0F);
  // A continuation line holds 40 characters.
  msg_Print(std::string(38, 'd').c_str());
  msg_Print("e");
  EXPECT_EQ(window_row(11), "bc" + std::string(38, 'd'));
  expect_text(12, 36, "e", 0x0F);
}

TEST_F(MessageTest, LineFeedOnTheLastRowScrollsTheWindow) {
  for (int i = 1; i <= 8; ++i) msg_Print(("\nline " + std::to_string(i)).c_str());
  EXPECT_EQ(shell_state::msg_row, 17);
  msg_Print("\nlast");
  EXPECT_EQ(shell_state::msg_row, 17);
  EXPECT_EQ(window_row(9), " line 1" + std::string(33, ' '));
  EXPECT_EQ(window_row(16), " line 8" + std::string(33, ' '));
  EXPECT_EQ(window_row(17), " last" + std::string(35, ' '));
  // The box around the window is untouched.
  expect_run(8, 36, 40, 0xC4, 0x0F);
  expect_run(18, 36, 40, 0xC4, 0x0F);
  for (int row = 9; row <= 17; ++row) {
    expect_run(row, 35, 1, 0xB3, 0x0F);
    expect_run(row, 76, 1, 0xB3, 0x0F);
  }
}

TEST_F(MessageTest, RepaintOfTheMainScreenBlanksTheWindowButKeepsItsCursor) {
  msg_Print("\nfirst\nsecond");
  main_Draw();
  for (int row = 9; row <= 17; ++row) EXPECT_EQ(window_row(row), std::string(40, ' ')) << row;
  EXPECT_EQ(shell_state::msg_row, 11);
  EXPECT_EQ(shell_state::msg_col, 42);
  msg_Print(" on");
  expect_text(11, 43, " on", 0x0F);
}

TEST_F(MessageTest, SlashesAreShownAsBackslashesAndControlsAsGlyphs) {
  msg_Print("\nC:/DOS/X.COM\x01");
  expect_text(10, 37, "C:\\DOS\\X.COM\x01", 0x0F);
}

TEST_F(MessageTest, EndLineReportsAnAbortOnceThenEndAgain) {
  shell_state::aborted = true;
  msg_End();
  expect_text(10, 50, "* Aborted *", 0x0F);
  expect_run(10, 37, 13, ' ', 0x0F);
  EXPECT_FALSE(shell_state::aborted);
  msg_End();
  expect_text(11, 52, "* End *", 0x0F);
  expect_run(11, 37, 15, ' ', 0x0F);
}

class HintTest : public ScreenTest {
 protected:
  HintTest() { main_Draw(); }
  // The hint bar's layout: left arrows, line, text, line, right arrows.
  static void expect_bar(const char* text, int left_arrows, int right_arrows) {
    int n = static_cast<int>(std::strlen(text));
    expect_run(23, 1, left_arrows, 0xAF, 0x1F);
    expect_run(23, 1 + left_arrows, 1, 0xB3, 0x0F);
    expect_text(23, 2 + left_arrows, text, 0x1E);
    expect_run(23, 2 + left_arrows + n, 1, 0xB3, 0x0F);
    expect_run(23, 3 + left_arrows + n, right_arrows, 0xAE, 0x1F);
    EXPECT_EQ(left_arrows + n + right_arrows + 2, 78);
  }
};

TEST_F(HintTest, CentredBetweenArrowRuns) {
  hint_Show(" Push ESC to abort. ");
  expect_bar(" Push ESC to abort. ", 28, 28);
  hint_Default();
  expect_bar(" To make a selection, push the first letter of a button. ", 9, 10);
  hint_Show("");
  expect_bar("", 38, 38);
}

TEST_F(HintTest, TextTooLongForTheBarStaysInsideColumns1To78) {
  for (int length : {74, 75, 76, 77, 100}) {
    SCOPED_TRACE(length);
    main_Draw();
    ScreenCopy before;
    std::string text(length, 'x');
    hint_Show(text.c_str());
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col)
        if (row != 23 || col == 0 || col == 79) {
          EXPECT_EQ(at(row, col), before.cells[row][col]) << row << "," << col;
        }
    EXPECT_EQ(at(23, 1).ch, length >= 75 ? 0xB3 : 0xAF);
    EXPECT_EQ(at(23, 78).ch, length >= 76 ? 0xB3 : 0xAE);
  }
}

}  // namespace

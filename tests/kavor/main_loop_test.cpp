// The main loop's key table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crc/file_crc.h"
#include "kavor/startup.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "tests/shell/screen_fixture.h"

namespace {

class MainLoopTest : public ScreenTest {
 protected:
  MainLoopTest() {
    main_Draw();
    msg_Clear();
  }
  static void expect_unchanged(const ScreenCopy& want) {
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col)
        EXPECT_EQ(at(row, col), want.cells[row][col]) << row << "," << col;
  }
};

TEST(KeyTable, WholeCodesInLowerAndUpperCase) {
  struct Case {
    uint16_t lower, upper;
    const char* button;
  } cases[] = {
      {0x1177, 0x1157, "Write"},  {0x266C, 0x264C, "Lock"},   {0x2F76, 0x2F56, "Verify"},
      {0x1675, 0x1655, "Unlock"}, {0x2166, 0x2146, "Filter"}, {0x2368, 0x2348, "Help"},
      {0x1970, 0x1950, "Paths"},  {0x1E61, 0x1E41, "Adjust"}, {0x1265, 0x1245, "Ext."},
      {0x1F73, 0x1F53, "Sample"}, {0x1474, 0x1454, "Track"},  {0x1071, 0x1051, "Quit"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(button_for_key(c.lower), c.button);
    EXPECT_STREQ(button_for_key(c.upper), c.button);
    // The letter's character alone, or with the scan code of another key.
    EXPECT_EQ(button_for_key(c.lower & 0xFF), nullptr) << c.button;
    EXPECT_EQ(button_for_key(0x3900 | (c.upper & 0xFF)), nullptr) << c.button;
  }
}

TEST_F(MainLoopTest, KillAndUnlistedKeysChangeNothing) {
  ScreenCopy drawn;
  const uint16_t keys[] = {
      0x256B, 0x254B,  // k, K
      0x0071, 0x1E71,  // q's character with no scan code, and with another key's
      0x2F00, 0x2200,  // Alt+V, Alt+G
      0x011B, 0x1C0D, 0x3B00, 0x4800, 0x3920, 0x1E00,
  };
  for (uint16_t key : keys) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(run_button(key));
  }
  expect_unchanged(drawn);
  EXPECT_EQ(host.pauses_ms, 0);
}

TEST_F(MainLoopTest, HelpAdjustAndExtLeftWithEscGiveBackTheScreenAsDrawn) {
  for (uint16_t key : {0x2368, 0x2348, 0x1E61, 0x1E41, 0x1265, 0x1245}) {
    SCOPED_TRACE(key);
    ScreenCopy drawn;
    host.type(0x011B);
    EXPECT_TRUE(run_button(key));
    EXPECT_EQ(host.keys_left(), 0u);
    expect_unchanged(drawn);
  }
}

TEST_F(MainLoopTest, RowsWithoutTheirOperationsSaySoAndGiveBackTheScreenAsDrawn) {
  // Sample and Track: pressed, then released again with the default hint;
  // the message window says the operation is not built.
  const struct {
    uint16_t key;
    const char* line;
  } rows[] = {{0x1F73, "Sample is not built yet."}, {0x1474, "Track is not built yet."}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.line);
    msg_Clear();
    ScreenCopy drawn;
    run_button(r.key);
    std::string line;
    for (int col = 37; col < 37 + static_cast<int>(std::string(r.line).size()); ++col)
      line += static_cast<char>(at(10, col).ch);
    EXPECT_EQ(line, r.line);
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col)
        if (row < 9 || row > 17 || col < 36 || col > 75) {
          EXPECT_EQ(at(row, col), drawn.cells[row][col]) << row << "," << col;
        }
  }
}

// What the screen showed each time it was drawn during a pause or a poll of
// the keyboard, that is while an operation ran.
class ShownWhileRunning : public platform::TestBackend {
 public:
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    if (why == platform::PresentReason::kPause || why == platform::PresentReason::kPoll)
      shown.push_back({bios::peek(20, 53).attr, bios::peek(13, 7).attr, bios::row_text(23)});
  }
  struct Shown {
    uint8_t adjust_label, verify_label;
    std::string hint_row;
  };
  std::vector<Shown> shown;
};

class MainLoopRowTest : public MainLoopTest {
 protected:
  // An Archive of one record that matches, so that Verify polls the keyboard
  // and no alert waits for a key; then the main screen as start-up leaves it.
  void verify_setting() {
    running.write_file("A.EXE", "program");
    uint16_t crc = 0;
    ASSERT_TRUE(file_crc("/A.EXE", &crc));
    char record[32];
    std::snprintf(record, sizeof record, "\x05/A.EXE %-6u\n", crc);
    running.write_file("CRC.CHK", record);
    main_Draw();
    msg_Clear();
  }
  ShownWhileRunning running;  // installed after the fixture's own backend
};

TEST_F(MainLoopRowTest, AdjustPausesWithItsButtonPressed) {
  running.type(0x011B);
  run_button(0x1E41);
  ASSERT_FALSE(running.shown.empty());
  EXPECT_EQ(running.shown[0].adjust_label, 0x4F);
  EXPECT_GT(running.pauses_ms, 0);
}

TEST_F(MainLoopRowTest, VerifyRunsWithItsButtonPressedAndTheAbortHint) {
  verify_setting();
  run_button(0x2F76);
  ASSERT_FALSE(running.shown.empty());
  for (const ShownWhileRunning::Shown& shown : running.shown) {
    EXPECT_EQ(shown.verify_label, 0x4F);
    EXPECT_NE(shown.hint_row.find("│ Push ESC to abort. │"), std::string::npos) << shown.hint_row;
  }
}

TEST_F(MainLoopRowTest, VerifyStoppedWithEscEndsAbortedAndTheNextVerifyEndsNormally) {
  verify_setting();
  running.type_after_polls(0, 0x011B);
  run_button(0x2F76);
  expect_text(shell_state::msg_row, 50, "* Aborted *", 0x0F);
  EXPECT_FALSE(shell_state::aborted);
  run_button(0x2F56);
  expect_text(shell_state::msg_row, 52, "* End *", 0x0F);
  EXPECT_EQ(running.keys_left(), 0u);
}

TEST_F(MainLoopTest, VerifyEndsWithTheEndLineTheDefaultHintAndTheButtonReleased) {
  run_button(0x2F76);
  expect_text(shell_state::msg_row, 52, "* End *", 0x0F);
  expect_text(13, 7, "Verify", 0x79);
  expect_run(12, 4, 1, 0xDA, 0x1F);
  expect_text(23, 11, " To make a selection, push the first letter of a button. ", 0x1E);
}

TEST_F(MainLoopTest, LoopRunsUntilQAndThenQuits) {
  cursor_Toggle();  // hidden, as start-up leaves it
  host.type({0x256B, 0x0071, 0x1E71, 0x1071});
  EXPECT_EQ(main_loop(), 0);
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_TRUE(bios::cursor_visible());
}

}  // namespace

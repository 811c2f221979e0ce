// The main loop: the keys a user types and the button each one runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "crc/file_crc.h"
#include "kavor/startup.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "tests/support/key_names.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

using kbd::key;

// The message window's inside.
constexpr picture::Area kWindow = {9, 36, 17, 75};

class MainLoopTest : public ::testing::Test {
 protected:
  MainLoopTest() {
    reset_program_state();
    main_Draw();
    msg_Clear();
  }
  ~MainLoopTest() override { reset_program_state(); }
  platform::TestBackend host;
};

// Each button is chosen by the first letter of its label, in either case.
TEST(KeyTable, EachButtonsLetterInLowerAndUpperCase) {
  const struct {
    const char* letters;
    const char* button;
  } rows[] = {
      {"w W", "Write"},  {"l L", "Lock"},   {"v V", "Verify"}, {"u U", "Unlock"},
      {"f F", "Filter"}, {"h H", "Help"},   {"p P", "Paths"},  {"a A", "Adjust"},
      {"e E", "Ext."},   {"s S", "Sample"}, {"t T", "Track"},  {"q Q", "Quit"},
  };
  const uint16_t space_scan = key("Space") & 0xFF00;
  for (const auto& row : rows) {
    for (uint16_t code : kbd::keys(row.letters)) {
      SCOPED_TRACE(kbd::name(code));
      EXPECT_STREQ(button_for_key(code), row.button);
      // The letter's character alone, or with the scan code of another key.
      EXPECT_EQ(button_for_key(code & 0xFF), nullptr);
      EXPECT_EQ(button_for_key(space_scan | (code & 0xFF)), nullptr);
    }
  }
}

TEST_F(MainLoopTest, KillAndUnlistedKeysChangeNothing) {
  picture::Snapshot drawn;
  std::vector<uint16_t> codes = kbd::keys("k K Alt+V Alt+G Esc Enter F1 Up Space Alt+A");
  codes.push_back(key("q") & 0xFF);                          // q's character with no scan code
  codes.push_back((key("a") & 0xFF00) | (key("q") & 0xFF));  // and with another key's
  // Ctrl+C, Ctrl+\ and Ctrl+Z, as the terminal gives them on a PC keyboard's keys.
  for (uint16_t ctrl : {0x2E03, 0x2B1C, 0x2C1A}) codes.push_back(ctrl);
  for (uint16_t code : codes) {
    SCOPED_TRACE(kbd::name(code));
    EXPECT_FALSE(run_button(code));
  }
  EXPECT_TRUE(picture::unchanged(drawn));
  EXPECT_EQ(host.pauses_ms, 0);
}

TEST_F(MainLoopTest, HelpAdjustAndExtLeftWithEscGiveBackTheScreenAsDrawn) {
  for (uint16_t code : kbd::keys("h H a A e E")) {
    SCOPED_TRACE(kbd::name(code));
    main_Draw();
    picture::Snapshot drawn;
    host.type(key("Esc"));
    EXPECT_TRUE(run_button(code));
    EXPECT_EQ(host.keys_left(), 0u);
    if (code == key("a") || code == key("A")) {
      // Adjust puts plain blanks (grey on black) between the middle
      // separators on row 8, where the main screen has black ones.
      constexpr picture::Area kBetweenSeparators = {8, 17, 8, 18};
      EXPECT_TRUE(picture::unchanged_outside(drawn, {kBetweenSeparators}));
      EXPECT_EQ(picture::bytes(8, 17, 18), "  ");
      EXPECT_EQ(picture::attr_values(8, 17, 18), picture::attr_run(2, 0x07));
    } else {
      EXPECT_TRUE(picture::unchanged(drawn));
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
      shown.push_back({picture::dump({19, 50, 21, 61}), picture::dump({12, 3, 14, 16}),
                       picture::dump({23, 0, 23, 79})});
  }
  struct Shown {
    std::vector<std::string> adjust, verify, hint;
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

// clang-format off
const std::vector<std::string> kAdjustPressed = {
    "▄▄▄▄▄▄▄▄▄▄▄▄", "bbbbbbbbbbbb",
    "  │Adjust│  ", "BBBRRRRRRBBB",
    "▀▀▀▀▀▀▀▀▀▀▀▀", "bbbbbbbbbbbb"};
const std::vector<std::string> kVerifyPressed = {
    "│  ┌──────┐  │", "FBBBBBBBBBBBBF",
    "│  │Verify│  │", "FBBBRRRRRRBBBF",
    "│  └──────┘  │", "FBBBBBBBBBBBBF"};
const std::vector<std::string> kAbortHint = {
    "║»»»»»»»»»»»»»»»»»»»»»»»»»»»»│ Push ESC to abort. │««««««««««««««««««««««««««««║",
    "FBBBBBBBBBBBBBBBBBBBBBBBBBBBBFyyyyyyyyyyyyyyyyyyyyFBBBBBBBBBBBBBBBBBBBBBBBBBBBBF"};
// clang-format on

TEST_F(MainLoopRowTest, AdjustPausesWithItsButtonPressed) {
  running.type(key("Esc"));
  run_button(key("A"));
  ASSERT_FALSE(running.shown.empty());
  EXPECT_EQ(running.shown[0].adjust, kAdjustPressed);
  EXPECT_GT(running.pauses_ms, 0);
}

TEST_F(MainLoopRowTest, VerifyRunsWithItsButtonPressedAndTheAbortHint) {
  verify_setting();
  run_button(key("v"));
  ASSERT_FALSE(running.shown.empty());
  for (const ShownWhileRunning::Shown& shown : running.shown) {
    EXPECT_EQ(shown.verify, kVerifyPressed);
    EXPECT_EQ(shown.hint, kAbortHint);
  }
}

TEST_F(MainLoopRowTest, VerifyStoppedWithEscEndsAbortedAndTheNextVerifyEndsNormally) {
  verify_setting();
  running.type_after_polls(0, key("Esc"));
  run_button(key("v"));
  EXPECT_EQ(picture::text(shell_state::msg_row, 36, 75),
            std::string(14, ' ') + "* Aborted *" + std::string(15, ' '));
  EXPECT_FALSE(shell_state::aborted);
  run_button(key("V"));
  EXPECT_EQ(picture::text(shell_state::msg_row, 36, 75),
            std::string(16, ' ') + "* End *" + std::string(17, ' '));
  EXPECT_EQ(running.keys_left(), 0u);
}

TEST_F(MainLoopTest, VerifyEndsWithTheEndLineTheDefaultHintAndTheButtonReleased) {
  picture::Snapshot drawn;
  run_button(key("v"));
  EXPECT_EQ(picture::text(shell_state::msg_row, 36, 75),
            std::string(16, ' ') + "* End *" + std::string(17, ' '));
  EXPECT_EQ(picture::attrs(shell_state::msg_row, 36, 75), std::string(40, 'F'));
  EXPECT_TRUE(picture::unchanged_outside(drawn, {kWindow}));
}

// What the screen showed each time it was drawn while the program waited for
// a key or polled the keyboard: one button's cells and the hint bar.
class ShownAtKeys : public platform::TestBackend {
 public:
  explicit ShownAtKeys(picture::Area button) : button_(button) {}
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    if (why == platform::PresentReason::kWait || why == platform::PresentReason::kPoll)
      shown.push_back({picture::dump(button_), picture::dump({23, 0, 23, 79})});
  }
  struct Shown {
    std::vector<std::string> button, hint;
  };
  std::vector<Shown> shown;

 private:
  picture::Area button_;
};

// A raised button of the left panel, pressed, with its two separators.
std::vector<std::string> pressed_button(const std::string& label) {
  return {"│  ┌──────┐  │", "FBBBBBBBBBBBBF", "│  │" + label + "│  │",
          "FBBBRRRRRRBBBF", "│  └──────┘  │", "FBBBBBBBBBBBBF"};
}

TEST(MainLoopShown, WriteRunsWithItsButtonPressedAndTheAbortHint) {
  reset_program_state();
  {
    ShownAtKeys host({8, 3, 10, 16});
    host.write_file("A.EXE", "a");
    host.write_file("B.EXE", "b");
    main_Draw();
    msg_Clear();
    run_button(key("w"));
    ASSERT_FALSE(host.shown.empty());  // the walk polls between files
    for (const ShownAtKeys::Shown& shown : host.shown) {
      EXPECT_EQ(shown.button, pressed_button("Write "));
      EXPECT_EQ(shown.hint, kAbortHint);
    }
  }
  reset_program_state();
}

// The box of Lock covers Unlock and the box of Unlock covers Lock; the
// button of the running operation stays in sight, pressed, with the abort
// hint, while the box waits for the name.
TEST(MainLoopShown, LockAndUnlockWaitForTheNameWithTheirButtonPressedAndTheAbortHint) {
  const struct {
    const char* key;
    picture::Area button;
    const char* label;
  } rows[] = {{"l", {8, 19, 10, 32}, " Lock "}, {"u", {12, 19, 14, 32}, "Unlock"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    reset_program_state();
    {
      ShownAtKeys host(r.button);
      main_Draw();
      msg_Clear();
      host.type(key("Esc"));
      run_button(key(r.key));
      ASSERT_FALSE(host.shown.empty());
      EXPECT_EQ(host.shown.front().button, pressed_button(r.label));
      EXPECT_EQ(host.shown.front().hint, kAbortHint);
    }
  }
  reset_program_state();
}

// The box of Filter covers Help; the Filter button stays in sight, pressed,
// with the Filter's own hint, while the box waits for the program's name.
TEST(MainLoopShown, FilterWaitsForTheNameWithItsButtonPressedAndItsHint) {
  // clang-format off
  const std::vector<std::string> filter_hint = {
      "║»»»»»»│ Program will be verified and loaded if ok; push ESC to abort. │«««««««║",
      "FBBBBBBFyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyFBBBBBBBF"};
  // clang-format on
  reset_program_state();
  {
    ShownAtKeys host({16, 3, 18, 16});
    main_Draw();
    msg_Clear();
    host.type(key("Esc"));
    run_button(key("f"));
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.front().button, pressed_button("Filter"));
    EXPECT_EQ(host.shown.front().hint, filter_hint);
  }
  reset_program_state();
}

TEST_F(MainLoopTest, LoopRunsUntilQAndThenQuits) {
  cursor_Toggle();  // hidden, as start-up leaves it
  host.type(key("k"));
  host.type(key("q") & 0xFF);                          // q's character alone
  host.type((key("a") & 0xFF00) | (key("q") & 0xFF));  // with the A key's scan code
  host.type(key("q"));
  EXPECT_EQ(main_loop(), 0);
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_TRUE(bios::cursor_visible());
}

}  // namespace

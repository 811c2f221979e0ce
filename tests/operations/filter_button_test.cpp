#include "operations/filter_button.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "tests/filter/filter_world.h"
#include "tests/operations/verify_test_helpers.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"
#include "text/text.h"

namespace {

std::string padded(std::string value) {
  value.resize(40, ' ');
  return value;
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
  EXPECT_EQ(picture::text(17, 36, 75), padded("C:\\UTIL\\X.COM A"));
  // Pressed while the box is up: the label in the pressed attribute.
  EXPECT_EQ(picture::attrs(17, 7, 12), "RRRRRR");
}

TEST_F(FilterButton, EscKeepsTheTypedNameAndReleasesTheButton) {
  const picture::Snapshot main_screen;
  host.type_text("C:\\UTIL\\Y.EXE ARG\x1b");
  filter_button();
  EXPECT_EQ(std::string(settings.program_name), padded("C:/UTIL/Y.EXE ARG"));
  EXPECT_TRUE(picture::unchanged(main_screen));
}

// The world of the checks: the interpreter and X.EXE in the Archive.
struct FilterChecks : ::testing::Test, filter_test::World {
  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
    program("COMMAND.COM", "shell");
    program("X.EXE", "x");
    archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE"}});
  }
  // The Filter button with this text typed into the box and ENTER; true when
  // it ended KAVOR with exit code 0.
  // `then` is typed after it (an answer to the alert).
  bool push_filter(const std::string& typed, const std::string& then = "") {
    host.type_text(typed + "\n" + then);
    try {
      filter_button();
    } catch (const platform::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
      return true;
    }
    return false;
  }
  void expect_back_on_main_screen() {
    EXPECT_EQ(picture::bytes(23, 1, 78).find(" Program will be verified"), std::string::npos);
    EXPECT_EQ(bios::peek(17, 7).attr, released_label_attr);
  }
  uint8_t released_label_attr = 0;
};

TEST_F(FilterChecks, FailureTableInTheMessageWindow) {
  released_label_attr = bios::peek(17, 7).attr;
  struct Case {
    const char* situation;
    std::function<void(FilterChecks&)> setup;
    const char* typed;
    const char* window;
  } cases[] = {
      {"empty name", [](FilterChecks&) {}, "", ""},
      // The program is the text up to the first blank: here none.
      {"a blank before the name", [](FilterChecks&) {}, " X.EXE", ""},
      {"file missing", [](FilterChecks&) {}, "NOPE.EXE", "Not found on disk : NOPE.EXE"},
      {"command interpreter missing: no obstacle, the program decides",
       [](FilterChecks& t) { ::unlink(t.host.host("COMMAND.COM").c_str()); }, "NOPE.EXE",
       "Not found on disk : \\COMMAND.COM|Not found on disk : NOPE.EXE"},
      {"Archive cannot be opened",
       [](FilterChecks& t) { ::unlink(t.host.host("CRC.CHK").c_str()); }, "X.EXE",
       "Impossible to open CRCs file"},
      {"name not in the Archive", [](FilterChecks& t) { t.program("Y.EXE", "y"); }, "\\Y.EXE",
       "Not found in archive : \\Y.EXE"},
      {"interpreter not in the Archive",
       [](FilterChecks& t) {
         t.archive("CRC.CHK", 5, {{"/X.EXE"}, {"/Y.EXE", 1}});
       },
       "X.EXE", "Not found in archive : \\COMMAND.COM"},
      {"CRC cannot be computed",
       [](FilterChecks& t) {
         ::unlink(t.host.host("X.EXE").c_str());
         t.host.make_dir("X.EXE");
         t.archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE", 1}});
       },
       "X.EXE", "***** Error reading file *****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    const std::string archive_bytes = host.read_file("CRC.CHK");
    c.setup(*this);
    settings.program_name[0] = '\0';
    str_PadTo(settings.program_name, 40);
    EXPECT_FALSE(push_filter(c.typed));
    std::string window = verify_test::msg_window();
    window.erase(0, window.find_first_not_of(' '));
    EXPECT_EQ(window, c.window);
    EXPECT_EQ(runs(), "");
    expect_back_on_main_screen();
    // The next case starts from the standard world again.
    ::rmdir(host.host("X.EXE").c_str());
    program("COMMAND.COM", "shell");
    program("X.EXE", "x");
    host.write_file("CRC.CHK", archive_bytes);
    archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE"}});
  }
}

TEST_F(FilterChecks, BothPassedTheScreenIsLeftAndTheProgramRunsWithItsArguments) {
  EXPECT_TRUE(push_filter("x.exe A /b C:\\D"));
  EXPECT_EQ(runs(), "x [A] [/b] [C:\\D]\n");
  EXPECT_EQ(host.suspends, 1);
  // The leave-screen sequence: a cleared white-on-black screen, the cursor
  // visible at the top left.
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col)
      ASSERT_EQ(bios::peek(row, col), (bios::Cell{' ', 0x07})) << row << "," << col;
  EXPECT_TRUE(bios::cursor_visible());
}

TEST_F(FilterChecks, AbsentInterpreterIsNoObstacle) {
  ::unlink(host.host("COMMAND.COM").c_str());
  EXPECT_TRUE(push_filter("X.EXE"));
  EXPECT_EQ(runs(), "x\n");
}

TEST_F(FilterChecks, AChangedProgramShowsTheAlertAndRunsNothingEvenAfterUpdate) {
  released_label_attr = bios::peek(17, 7).attr;
  host.write_file("X.EXE", "#!/bin/sh\necho changed >> '" + host.host("RUNS") + "'\n");
  EXPECT_FALSE(push_filter("X.EXE", "c"));
  EXPECT_EQ(runs(), "");
  expect_back_on_main_screen();

  EXPECT_FALSE(push_filter("", "u"));  // the box keeps X.EXE
  EXPECT_NE(verify_test::msg_window().find("New CRC written."), std::string::npos)
      << verify_test::msg_window();
  EXPECT_EQ(runs(), "");

  EXPECT_TRUE(push_filter(""));
  EXPECT_EQ(runs(), "changed\n");
}

// A changed command interpreter raises the alert before the program is
// looked at, and nothing runs; the program's record is not touched by U.
TEST_F(FilterChecks, AChangedInterpreterShowsTheAlertAndRunsNothing) {
  released_label_attr = bios::peek(17, 7).attr;
  host.write_file("COMMAND.COM", "#!/bin/sh\n# changed\n");
  // The speed byte and the interpreter's record are 21 bytes.
  const std::string program_record = host.read_file("CRC.CHK").substr(21);
  ASSERT_EQ(program_record.substr(0, 7), "/X.EXE ");
  EXPECT_FALSE(push_filter("NOPE.EXE", "u"));
  std::string window = verify_test::msg_window();
  window.erase(0, window.find_first_not_of(' '));
  EXPECT_EQ(window, "New CRC written.");  // and nothing about NOPE.EXE
  EXPECT_EQ(runs(), "");
  EXPECT_EQ(host.read_file("CRC.CHK").substr(21), program_record);
  expect_back_on_main_screen();
}

// ESC pushed while the program's CRC is taken: an alert for a changed
// program still waits for its own letter (here U), and nothing runs.
TEST_F(FilterChecks, EscDuringALongCrcStopsTheLaunchAndNeverReachesTheAlert) {
  released_label_attr = bios::peek(17, 7).attr;
  const std::string large = "\n#" + std::string(3u << 20, 'p') + "\n";
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    program("X.EXE", "x");
    if (!changed) host.write_file("X.EXE", host.read_file("X.EXE") + large);
    archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE"}});
    if (changed) host.write_file("X.EXE", host.read_file("X.EXE") + large);
    msg_Clear();
    host.type_after_work_steps(0, keys::kEsc);
    if (changed) host.answer(0x1675);  // u
    EXPECT_FALSE(push_filter("X.EXE"));
    EXPECT_EQ(runs(), "");
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(verify_test::msg_window().find("New CRC written.") != std::string::npos, changed)
        << verify_test::msg_window();
    expect_back_on_main_screen();
  }
}

TEST_F(FilterChecks, TheAlertIsTheModifiedVariantOverTheFilterButton) {
  host.write_file("X.EXE", "changed");
  host.type_text("X.EXE\n");
  EXPECT_THROW(filter_button(), platform::KeyboardExhausted);  // waiting in the box
  EXPECT_EQ(picture::bytes(9, 4, 31), "     !!! A L E R T !!!      ");
  EXPECT_EQ(picture::bytes(10, 3, 32), " This file has been modified  ");
  EXPECT_EQ(picture::bytes(15, 3, 32), "  U : Update CRC in archive.  ");
  EXPECT_NE(picture::bytes(23, 1, 78).find(" Push one of the displayed letters. "),
            std::string::npos);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/screen.h"
#include "tests/dialogs/over_main_screen.h"

namespace {

using picture::attrs;
using picture::repeat;
using picture::text;

constexpr int kLock = 0;
constexpr int kUnlock = 4;

std::string padded(std::string value, size_t width = 40) {
  value.resize(width, ' ');
  return value;
}

struct NameBox : OverMainScreen {
  void expect_main_screen() { EXPECT_TRUE(picture::unchanged(*main_screen)); }

  // The rows of the message window's columns 35 to 76 that the edges cleared.
  void expect_cleared(int first, int last) {
    for (int row = first; row <= last; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(text(row, 35, 76), repeat(42, ' '));
      EXPECT_EQ(attrs(row, 35, 76), repeat(42, '.'));
    }
  }

  // The box's three rows at screen column 19, with the label and the field.
  void expect_box(int top, const std::string& label, const std::string& field) {
    const std::string lines = repeat(40, "─");
    EXPECT_EQ(text(top, 19, 77), " " + repeat(12, "─") + "   ┌" + lines + "┐ ");
    EXPECT_EQ(attrs(top, 19, 77), repeat(14, 'F') + ".." + repeat(43, 'F'));
    EXPECT_EQ(text(top + 1, 19, 77), label + "│" + field + "│ ");
    EXPECT_EQ(attrs(top + 1, 19, 77), repeat(17, 'F') + repeat(40, 'f') + "F.");
    EXPECT_EQ(text(top + 2, 19, 77), " " + repeat(12, "─") + "   └" + lines + "┘ ");
    EXPECT_EQ(attrs(top + 2, 19, 77), repeat(14, 'g') + ".." + repeat(43, 'F'));
  }
};

TEST_F(NameBox, ProgramNameBoxPicture) {
  std::memcpy(settings.program_name, "C:\\UTIL\\X.COM", 13);
  EXPECT_THROW(enter_program_name(), platform::KeyboardExhausted);
  expect_cleared(8, 15);
  expect_box(16, " Program Name : ", padded("C:\\UTIL\\X.COM"));
  EXPECT_TRUE(bios::cursor_visible());
}

TEST_F(NameBox, LockAndUnlockBoxesCoverTheOtherButton) {
  const struct {
    int variant, top, cleared_first, cleared_last;
  } cases[] = {{kLock, 12, 8, 11}, {kUnlock, 8, 11, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    main_Draw();
    std::memcpy(settings.lock_name, "C:/TOOLS/", 9);
    EXPECT_THROW(enter_file_or_dir(c.variant), platform::KeyboardExhausted);
    expect_cleared(c.cleared_first, c.cleared_last);
    if (c.variant == kLock) expect_cleared(15, 18);
    // On screen the name has backslashes.
    expect_box(c.top, " File or Dir. : ", padded("C:\\TOOLS\\"));
  }
}

TEST_F(NameBox, TheBoxesLookTheSameInMonochrome) {
  settings.mono = true;
  main_Draw();
  EXPECT_THROW(enter_file_or_dir(kUnlock), platform::KeyboardExhausted);
  expect_box(8, " File or Dir. : ", padded(""));
}

// Each step of a moving edge is drawn and shown for a short pause: Filter's
// top edge makes 8 steps, Lock's top and bottom 4 each, Unlock's bottom 8.
TEST_F(NameBox, EveryEdgeStepIsShownForAShortPause) {
  struct Case {
    int (*open)();
  };
  const Case cases[] = {{enter_program_name}, {[] { return enter_file_or_dir(kLock); }}, {[] {
                          return enter_file_or_dir(kUnlock);
                        }}};
  for (const Case& c : cases) {
    host.pauses_ms = 0;
    host.type(0x011B);  // ESC at once
    c.open();
    EXPECT_EQ(host.pauses_ms, 8 * 15);
  }
}

TEST_F(NameBox, EnterGivesOneAndTheMainScreenComesBack) {
  host.type_text("C:\\UTIL\\X.COM\n");
  EXPECT_EQ(enter_program_name(), 1);
  EXPECT_EQ(std::string(settings.program_name), padded("C:\\UTIL\\X.COM"));
  expect_main_screen();
  EXPECT_FALSE(bios::cursor_visible());
}

TEST_F(NameBox, EscGivesZeroAndKeepsTheTextForNextTime) {
  host.type_text("TOOLS\\\x1b");
  EXPECT_EQ(enter_file_or_dir(kLock), 0);
  EXPECT_EQ(std::string(settings.lock_name), padded("TOOLS\\"));
  expect_main_screen();

  EXPECT_THROW(enter_file_or_dir(kUnlock), platform::KeyboardExhausted);
  EXPECT_EQ(text(9, 36, 75), padded("TOOLS\\"));
}

TEST_F(NameBox, AFullFortyCharacterNameIsKeptWhole) {
  const std::string name = "C:\\" + repeat(33, 'A') + ".EXE";
  ASSERT_EQ(name.size(), 40u);
  host.type_text(name);  // typing stays in the one field
  host.type(keys::kEnter);
  EXPECT_EQ(enter_program_name(), 1);
  EXPECT_EQ(std::string(settings.program_name), name);
}

// A name left shorter than the field (or longer) still opens: the box
// fits it to 40 characters first, where the kit would stop the program.
TEST_F(NameBox, ANameOfAnyLengthIsFittedToTheField) {
  std::strcpy(settings.program_name, "X.EXE");
  host.type(keys::kEnter);
  EXPECT_EQ(enter_program_name(), 1);
  EXPECT_EQ(std::string(settings.program_name), padded("X.EXE"));

  std::memset(settings.lock_name, 'L', kNameBuffer - 1);
  settings.lock_name[kNameBuffer - 1] = '\0';
  host.type(keys::kEnter);
  EXPECT_EQ(enter_file_or_dir(kLock), 1);
  EXPECT_EQ(std::string(settings.lock_name), repeat(40, 'L'));
}

TEST_F(NameBox, UpAndDownStayInTheOneField) {
  host.type({keys::kDown, keys::kUp});
  host.type_text("X\n");
  EXPECT_EQ(enter_file_or_dir(kLock), 1);
  EXPECT_EQ(std::string(settings.lock_name), padded("X"));
}

}  // namespace

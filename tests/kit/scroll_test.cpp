// A menu taller than its display: Track's 18 entries in 8 rows, scrolled to
// keep the current entry shown, with a key function that chooses the result.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "tests/support/screen_picture.h"

namespace {

// Each test builds the same 18-entry menu over a screen of dots, moves or types keys, and checks
// the eight visible rows or what sed_Go returns. Keys are queued before sed_Go, which hands them
// to entry_key until that sets an exit value. entry_entered logs field numbers in g_entered, so a
// test can compare the order in which entries were entered. The window moves just far enough to
// show the current entry: going from entry 0 to 12 shows 5 to 12.
constexpr uint8_t kEntry = 0x70;
constexpr uint8_t kChosen = 0x07;
constexpr int kTop = 9;
constexpr int kLeft = 48;
constexpr int kRows = 8;

std::vector<int> g_entered;

void entry_entered(kit::Sed* sed) {
  g_entered.push_back(kit::sed_GetFieldNo(sed));
}

// Down / Up move in field order, ENTER chooses (number + 1), a digit picks
// the entry whose second character it is, ESC gives 0.
void entry_key(kit::Sed* sed) {
  uint16_t key = bios::key_wait();
  int n = kit::sed_GetFieldCount(sed);
  switch (key) {
    case keys::kDown:
      kit::sed_IncField(sed);
      return;
    case keys::kUp:
      kit::sed_DecField(sed);
      return;
    case keys::kEnter:
      // The + 1 keeps ENTER on entry 0, which gives 1, apart from ESC, which gives 0.
      kit::sed_SetExit(sed, kit::sed_GetFieldNo(sed) + 1);
      return;
    case keys::kEsc:
      kit::sed_SetExit(sed, 0);
      return;
    default:
      break;
  }
  char ch = static_cast<char>(key & 0xFF);
  // The first match wins: '1' finds entry 1 (" 1 S1.S1") before entry 11, and '0' finds entry 10.
  // A key that matches no entry sets no exit value.
  for (int i = 0; i < n; ++i) {
    if (kit::field_GetMerge(sed, i)[1] == ch) {
      kit::sed_GotoField(sed, i);
      kit::sed_SetExit(sed, i + 1);
      return;
    }
  }
}

const kit::FieldFuncs kEntryFuncs = {entry_entered, nullptr, entry_key, nullptr, nullptr};

std::string entry_text(int n) {
  if (n == 0) return " Q Quit         ";
  // Two digits, a space, twelve columns and a space make 16 characters; the 17th is the NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%2d %-12s ", n, ("S" + std::to_string(n) + ".S1").c_str());
  return text;
}

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_entered.clear();
    // The dots must be there before md_Repaint, as expect_window looks for them just above and
    // below the display.
    picture::fill('.', 0x11);
    menu = kit::menu_Open();
    for (int n = 0; n < 18; ++n)
      kit::menu_Printf(menu, "@p[%d, 0]@f[%s]", n, entry_text(n).c_str(), nullptr, &kEntryFuncs);
    kit::menu_Flush(menu);
    sed = kit::sed_Open(menu);
    kit::md_SetPosition(sed, kTop, kLeft);
    kit::md_SetColors(sed, kEntry, kEntry, kChosen);
    kit::md_SetHeight(sed, kRows);
    kit::md_Repaint(sed);
  }
  void TearDown() override {
    kit::menu_Close(menu);
    kit::sed_Close(sed);
  }

  // The display shows entries first .. first+7, `current` in its colour.
  void expect_window(int first, int current) {
    for (int r = 0; r < kRows; ++r) {
      SCOPED_TRACE("display row " + std::to_string(r));
      EXPECT_EQ(picture::bytes(kTop + r, kLeft, kLeft + 15), entry_text(first + r));
      EXPECT_EQ(picture::attr_values(kTop + r, kLeft, kLeft + 15),
                picture::attr_run(16, first + r == current ? kChosen : kEntry));
    }
    // Rows 17 and 8 border the display; a dot lost there means a row was drawn outside the eight.
    EXPECT_EQ(picture::bytes(kTop + kRows, kLeft, kLeft + 15),
              std::string(16, '.'));  // below the window
    EXPECT_EQ(picture::bytes(kTop - 1, kLeft, kLeft + 15), std::string(16, '.'));
  }

  platform::TestBackend tb;
  kit::Menu* menu = nullptr;
  kit::Sed* sed = nullptr;
};

TEST_F(ScrollTest, OpensOnTheFirstEightEntries) {
  expect_window(0, 0);
}

TEST_F(ScrollTest, StartFieldBelowTheWindowScrollsItIntoView) {
  kit::sed_GotoField(sed, 12);
  expect_window(5, 12);
  tb.type(keys::kEnter);
  EXPECT_EQ(kit::sed_Go(sed), 13);
  // Exactly one number: sed_GotoField before sed_Go logs nothing.
  EXPECT_EQ(g_entered, std::vector<int>{12});  // fentry when the editor starts
}

TEST_F(ScrollTest, StartFieldOutsideTheMenuIsIgnored) {
  // The last entry is 17, so 18 is the first number past the end and -1 the first before the
  // start.
  kit::sed_GotoField(sed, 18);
  kit::sed_GotoField(sed, -1);
  expect_window(0, 0);
  tb.type(keys::kEnter);
  EXPECT_EQ(kit::sed_Go(sed), 1);
}

TEST_F(ScrollTest, MovingDownPastTheWindowScrollsOneRowAtATime) {
  for (int i = 0; i < 8; ++i) tb.type(keys::kDown);
  tb.type(keys::kEnter);
  EXPECT_EQ(kit::sed_Go(sed), 9);
  expect_window(1, 8);
  EXPECT_EQ(g_entered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // With entries 1 to 8 shown, entry 8 stands on the last display row, 9 + 7 = 16.
  EXPECT_EQ(bios::video().cursor_row, kTop + 7);
  EXPECT_EQ(bios::video().cursor_col, kLeft);
}

TEST_F(ScrollTest, WrapsFromTheLastEntryToTheFirstAndBack) {
  kit::sed_GotoField(sed, 17);
  expect_window(10, 17);
  tb.type({keys::kDown, keys::kEnter});
  EXPECT_EQ(kit::sed_Go(sed), 1);
  expect_window(0, 0);

  // The second run goes on from entry 0, where the first ended, so Up wraps to 17; ESC gives 0 but
  // leaves the window there.
  tb.type({keys::kUp, keys::kEsc});
  EXPECT_EQ(kit::sed_Go(sed), 0);
  expect_window(10, 17);
}

TEST_F(ScrollTest, KeyFunctionEndsTheEditorWithItsOwnChoice) {
  tb.type_text("9");
  EXPECT_EQ(kit::sed_Go(sed), 10);
  expect_window(2, 9);
  EXPECT_STREQ(kit::field_GetMerge(sed, 9), " 9 S9.S1        ");
}

}  // namespace

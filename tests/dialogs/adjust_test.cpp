#include "dialogs/adjust.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/verify.h"
#include "operations/write.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/message.h"
#include "tests/dialogs/dialog_picture.h"

namespace {

using dialog_picture::attrs;
using dialog_picture::kButtonPauseMs;
using dialog_picture::repeat;
using dialog_picture::text;

// Rows of the panel, columns 3 to 77.
const std::string kEdge =
    "#abaabbababaababaabbabaaababaabbababaababaabbaababaababaabbababaababaabbab#";
const std::string kCapTop =
    "# mmmmmmm mmmmmmm mmmmmmm mmmmmmm mmmmmmm mmmmmmm mmmmmmm mmmmmmm mmmmmmm #";
const std::string kCapBottom =
    "# wwwwwww wwwwwww wwwwwww wwwwwww wwwwwww wwwwwww wwwwwww wwwwwww wwwwwww #";
const std::string kEdgeAttrs = repeat(75, 'F');
const std::string kCapAttrs = "FF" + repeat(71, 's') + "FF";

// The cell row with cell `selected` pressed.
std::string cells(int selected) {
  std::string row = "# ";
  for (int n = 1; n <= 9; ++n)
    row += n == selected ? "  |" + std::to_string(n) + "|   " : " | " + std::to_string(n) + " |  ";
  return row + "#";
}
std::string cell_attrs(int selected) {
  std::string row = "FF";
  for (int n = 1; n <= 9; ++n) row += n == selected ? "BBPPPBBF" : "BBLLLBBF";
  return row + "F";
}

struct Adjust : dialog_picture::OverMainScreen {
  void expect_row(int row, const std::string& want_text, const std::string& want_attrs,
                  const bios::VideoState& v = bios::video()) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(text(row, 3, 77, v), want_text);
    EXPECT_EQ(attrs(row, 3, 77, v), want_attrs);
  }

  // The topmost row holding the panel's edge (a dark-shade block in column
  // 3), or -1; and whether the left panel stands a row higher.
  static int edge_row(const bios::VideoState& v) {
    for (int row = 19; row <= 22; ++row)
      if (v.cells[row][3].ch == 178) return row;
    return -1;
  }
  static bool panel_up(const bios::VideoState& v) { return v.cells[7][16].ch == 0xC3; }
};

TEST_F(Adjust, EachLiftShowsOneRowMoreOfThePanel) {
  struct Row {
    int row;
    std::string text, attrs;
  };
  const struct {
    int lift;
    std::vector<Row> rows;
  } lifts[] = {
      {2, {{21, kEdge, kEdgeAttrs}, {22, kCapTop, kCapAttrs}}},
      {1, {{20, kEdge, kEdgeAttrs}, {21, kCapTop, kCapAttrs}, {22, cells(5), cell_attrs(5)}}},
      {0,
       {{19, kEdge, kEdgeAttrs},
        {20, kCapTop, kCapAttrs},
        {21, cells(5), cell_attrs(5)},
        {22, kCapBottom, kCapAttrs}}},
  };
  for (const auto& lift : lifts) {
    SCOPED_TRACE("lift " + std::to_string(lift.lift));
    draw_gauge(lift.lift);
    for (const Row& r : lift.rows) expect_row(r.row, r.text, r.attrs);
    // Above the panel and outside its columns the main screen stays.
    EXPECT_TRUE(picture::unchanged_outside(picture::Snapshot(main_screen),
                                           {{19 + lift.lift, 3, bios::kRows - 1, 77}}));
  }
}

TEST_F(Adjust, TheOpenPanelWaitsWithTheLeftPanelMovedUpAndItsHint) {
  host.type(keys::kEsc);
  run_adjust();
  ASSERT_EQ(host.waits().size(), 1u);
  const bios::VideoState& open = host.waits()[0]->video;
  expect_row(19, kEdge, kEdgeAttrs, open);
  expect_row(20, kCapTop, kCapAttrs, open);
  expect_row(21, cells(5), cell_attrs(5), open);
  expect_row(22, kCapBottom, kCapAttrs, open);
  // The left panel a row higher, joined on row 7, row 18 black.
  EXPECT_EQ(text(7, 3, 32, open), "|{----------}>--<{----------}|");
  EXPECT_EQ(attrs(7, 3, 32, open), "F" + repeat(12, 'B') + "FggF" + repeat(12, 'B') + "F");
  for (int row = 8; row <= 17; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text(row, 3, 32, open), text(row + 1, 3, 32, main_screen));
    EXPECT_EQ(attrs(row, 3, 32, open), attrs(row + 1, 3, 32, main_screen));
  }
  EXPECT_EQ(text(18, 3, 32, open), repeat(30, ' '));
  EXPECT_EQ(attrs(18, 3, 32, open), repeat(30, '.'));
  EXPECT_EQ(text(23, 12, 67, open), "| Select the number of bytes used for CRC computation. |");
}

TEST_F(Adjust, ADigitShowsTheOldCellReleasedAndTheNewOnePressed) {
  host.type_text("7");
  run_adjust();
  const auto shown = host.pauses(kButtonPauseMs);
  ASSERT_EQ(shown.size(), 2u);
  for (const auto* frame : shown) {
    expect_row(21, cells(7), cell_attrs(7), frame->video);
    expect_row(20, kCapTop, kCapAttrs, frame->video);
  }
}

TEST_F(Adjust, OneAcceptedKeyThenTheMainScreenComesBack) {
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    int speed_after;
    size_t button_pauses;
  } cases[] = {
      {"7 with speed 5", {0x0837}, 7, 2},
      {"the current speed's digit", {0x0635}, 5, 2},
      {"1", {0x0231}, 1, 2},
      {"9", {0x0A39}, 9, 2},
      {"ENTER", {keys::kEnter}, 5, 1},
      {"ESC", {keys::kEsc}, 5, 1},
      {"0 is ignored", {0x0B30, keys::kEsc}, 5, 1},
      {"letters are ignored", {0x1E61, 0x2C5A, 0x1F73, keys::kEnter}, 5, 1},
      {"Alt+N is not the digit 1", {0x3100, keys::kEsc}, 5, 1},
      {"keys without a character, then 3", {keys::kF1, keys::kUp, keys::kPgDn, 0x0433}, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (uint16_t key : c.keys) host.type(key);
    run_adjust();
    EXPECT_EQ(settings.crc_speed, c.speed_after);
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(host.pauses(kButtonPauseMs).size(), c.button_pauses);
    // Rows 7 and 8, the lower buttons, Kill, Quit and the band all back; the
    // two blanks between the middle separators on row 8 come back plain
    // (light grey on black) where the main screen left them black on black.
    bios::VideoState want = main_screen;
    want.cells[8][17] = want.cells[8][18] = bios::Cell{' ', 0x07};
    EXPECT_TRUE(picture::unchanged(picture::Snapshot(want)));
  }
}

// A terminal draws only at waits and pauses: every step of the rise and of
// the sinking gets a frame of its own.
TEST_F(Adjust, EveryStepOfTheRiseAndTheSinkingIsShown) {
  host.type_text("2");
  run_adjust();
  std::vector<std::pair<int, bool>> steps;
  for (const auto& frame : host.frames)
    steps.push_back({edge_row(frame.video), panel_up(frame.video)});
  const std::vector<std::pair<int, bool>> want = {
      {21, false}, {20, false}, {20, true},  {19, true},   // rise, then the wait for the key
      {19, true},  {19, true},                             // the two pauses of a digit
      {20, true},  {20, false}, {21, false}, {-1, false},  // sinking, to the band alone
  };
  EXPECT_EQ(steps, want);
  // Sunk: rows 19 to 21 black from column 3 to 77, the band back on row 22,
  // before the buttons are drawn again.
  ASSERT_EQ(host.frames.size(), want.size());
  const bios::VideoState& sunk = host.frames.back().video;
  for (int row = 19; row <= 21; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text(row, 3, 77, sunk), repeat(75, ' '));
    EXPECT_EQ(attrs(row, 3, 77, sunk), repeat(75, '.'));
  }
  EXPECT_EQ(text(22, 3, 77, sunk), text(22, 3, 77, main_screen));
  EXPECT_EQ(attrs(22, 3, 77, sunk), kEdgeAttrs);
}

TEST_F(Adjust, TheSpeedGoesToTheNextWriteAndAVerifiedArchiveBringsItsOwn) {
  host.write_file("A.EXE", "123456789");
  host.type_text("7");
  run_adjust();
  write_archive();
  ASSERT_FALSE(host.read_file("CRC.CHK").empty());
  EXPECT_EQ(host.read_file("CRC.CHK")[0], 7);

  host.write_file("CRC.CHK", "\x03/A.EXE 12297 \n");  // written at speed 3
  verify_archive();
  EXPECT_EQ(settings.crc_speed, 3);
  main_Draw();
  host.frames.clear();
  host.type(keys::kEsc);
  run_adjust();
  ASSERT_EQ(host.waits().size(), 1u);
  expect_row(21, cells(3), cell_attrs(3), host.waits()[0]->video);
}

}  // namespace

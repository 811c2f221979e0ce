// Grid moves for key functions of the program's own: by screen position,
// staying put at the grid's edge, and in field order with wrap-around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"

namespace {

constexpr uint16_t kShiftTab = 0x0F00;

// As the extensions editor's key function: arrows are grid moves, Tab and
// Shift-Tab field order, ESC ends the editor with the number of the field it
// stands in; then the kit's edit keys and page keys; a printable character
// is put into the field and the editing position moves on.
void grid_key(kit::Sed* sed) {
  uint16_t key = bios::key_wait();
  switch (key) {
    case keys::kUp:
      kit::sed_UpField(sed);
      return;
    case keys::kDown:
      kit::sed_DownField(sed);
      return;
    case keys::kLeft:
      kit::sed_LeftField(sed);
      return;
    case keys::kRight:
      kit::sed_RightField(sed);
      return;
    case keys::kTab:
      kit::sed_IncField(sed);
      return;
    case kShiftTab:
      kit::sed_DecField(sed);
      return;
    case keys::kEsc:
      kit::sed_SetExit(sed, kit::sed_GetFieldNo(sed));
      return;
    default:
      break;
  }
  if (kit::sed_EditKey(sed, key) || kit::sed_PageKey(sed, key)) return;
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch >= 32 && ch <= 126) {
    kit::sed_PutChar(sed, ch);
    kit::sed_IncChar(sed);
  }
}

const kit::FieldFuncs kGridFuncs = {nullptr, nullptr, grid_key, kit::string_funcs.fcopy_in,
                                    kit::string_funcs.fcopy_out};

// Fields at the given (row, col) cells, three characters each.
struct Grid {
  std::vector<std::string> texts;
  kit::Menu* menu = kit::menu_Open();
  kit::Sed* sed = nullptr;

  explicit Grid(const std::vector<std::pair<int, int>>& cells) : texts(cells.size(), "   ") {
    for (size_t i = 0; i < cells.size(); ++i)
      kit::menu_Printf(menu, "@p[%d, %d]@f[###]", cells[i].first, cells[i].second, texts[i].data(),
                       &kGridFuncs);
    kit::menu_Flush(menu);
    sed = kit::sed_Open(menu);
    kit::md_SetPosition(sed, 0, 0);
    kit::md_Repaint(sed);
  }
  ~Grid() {
    kit::menu_Close(menu);
    kit::sed_Close(sed);
  }
};

// The extensions grid: 24 fields, 8 to a row, rows 11, 14 and 17.
std::vector<std::pair<int, int>> extension_cells() {
  std::vector<std::pair<int, int>> cells;
  for (int n = 0; n < 24; ++n) cells.push_back({11 + 3 * (n / 8), 37 + 5 * (n % 8)});
  return cells;
}

struct MoveCase {
  int start;
  uint16_t key;
  int expected;
};

void check_moves(const std::vector<std::pair<int, int>>& cells,
                 const std::vector<MoveCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("from field " + std::to_string(c.start) + " key " + std::to_string(c.key));
    platform::TestBackend tb;
    Grid g(cells);
    kit::sed_GotoField(g.sed, c.start);
    tb.type({c.key, keys::kEsc});
    EXPECT_EQ(kit::sed_Go(g.sed), c.expected);
  }
}

TEST(GridMoves, TwentyFourFieldGrid) {
  using namespace keys;
  check_moves(extension_cells(), {
                                     {0, kRight, 1},
                                     {0, kDown, 8},
                                     {9, kDown, 17},
                                     {20, kUp, 12},
                                     {12, kLeft, 11},
                                     {3, kUp, 3},      // top row
                                     {21, kDown, 21},  // bottom row
                                     {8, kLeft, 8},    // first column: no wrap to field 7
                                     {7, kRight, 7},   // last column: no wrap to field 8
                                     {23, kTab, 0},    // field order wraps
                                     {0, kShiftTab, 23},
                                     {7, kTab, 8},
                                 });
}

TEST(GridMoves, OneField) {
  using namespace keys;
  check_moves(
      {{1, 17}},
      {{0, kUp, 0}, {0, kDown, 0}, {0, kLeft, 0}, {0, kRight, 0}, {0, kTab, 0}, {0, kShiftTab, 0}});
}

TEST(GridMoves, TwoFieldsOneAboveTheOther) {
  using namespace keys;
  check_moves({{1, 1}, {9, 1}}, {{0, kDown, 1},
                                 {1, kUp, 0},
                                 {0, kUp, 0},
                                 {1, kDown, 1},
                                 {0, kLeft, 0},
                                 {1, kRight, 1},
                                 {1, kTab, 0}});
}

TEST(GridMoves, TypingThreeCharactersInTheLastFieldOfARowGoesToTheNextRow) {
  platform::TestBackend tb;
  Grid g(extension_cells());
  kit::sed_GotoField(g.sed, 7);
  tb.type_text("xxx");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(g.sed), 8);
  EXPECT_EQ(g.texts[7], "xxx");
}

// A key function of the program's own hands the edit and page keys to the
// kit: Backspace on a field's first character does nothing, Backspace and
// End work inside the field, PgDn goes a page on (here: the last field).
TEST(GridMoves, EditAndPageKeysFromAKeyFunction) {
  using namespace keys;
  platform::TestBackend tb;
  Grid g(extension_cells());
  kit::sed_GotoField(g.sed, 8);
  tb.type_text("abc");  // the third character moves on to field 9
  tb.type({kBackspace, kLeft, kEnd, kBackspace, kHome, kDel});
  tb.type_text("E");
  tb.type({kPgDn, kEsc});
  EXPECT_EQ(kit::sed_Go(g.sed), 23);
  EXPECT_EQ(g.texts[8], "E  ");
  EXPECT_EQ(g.texts[9], "   ");
}

TEST(GridMoves, TypingPastTheLastFieldGoesToTheFirst) {
  platform::TestBackend tb;
  Grid g(extension_cells());
  kit::sed_GotoField(g.sed, 23);
  tb.type_text("xxxx");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(g.sed), 0);
  EXPECT_EQ(g.texts[23], "xxx");
  EXPECT_EQ(g.texts[0], "x  ");
}

}  // namespace

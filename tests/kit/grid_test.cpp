// Grid moves for key functions of the program's own: by screen position,
// staying put at the grid's edge, and in field order with wrap-around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"

namespace {

// Arrows are grid moves, Tab and Backspace field order, ESC ends the editor
// with the number of the field it stands in, 'x' is typed into the field.
void grid_key(kit::Sed* sed) {
  switch (bios::key_wait()) {
    case keys::kUp:
      kit::sed_UpField(sed);
      break;
    case keys::kDown:
      kit::sed_DownField(sed);
      break;
    case keys::kLeft:
      kit::sed_LeftField(sed);
      break;
    case keys::kRight:
      kit::sed_RightField(sed);
      break;
    case keys::kTab:
      kit::sed_IncField(sed);
      break;
    case keys::kBackspace:
      kit::sed_DecField(sed);
      break;
    case keys::kEsc:
      kit::sed_SetExit(sed, kit::sed_GetFieldNo(sed));
      break;
    case 0x2D78:  // 'x'
      kit::sed_PutChar(sed, 'x');
      kit::sed_IncChar(sed);
      break;
    default:
      break;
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
                                     {0, kBackspace, 23},
                                     {7, kTab, 8},
                                 });
}

TEST(GridMoves, OneField) {
  using namespace keys;
  check_moves({{1, 17}}, {{0, kUp, 0},
                          {0, kDown, 0},
                          {0, kLeft, 0},
                          {0, kRight, 0},
                          {0, kTab, 0},
                          {0, kBackspace, 0}});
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

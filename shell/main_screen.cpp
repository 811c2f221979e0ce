// The main screen, built as one menu of the screen kit.
#include <cstring>

#include "kit/kit.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/message_window.h"
#include "shell/painter.h"
#include "shell/screen.h"

namespace {

// Puts every run into the menu as a template at its own cell.
class MenuPainter : public Painter {
 public:
  explicit MenuPainter(kit::Menu* menu) : menu_(menu) {}
  void run(int col, int row, int count, uint8_t ch, uint8_t attribute) override {
    char cells[81];
    // The buffer holds one screen row of 80 characters and its NUL. A count below 1 must not reach
    // memset, which would take a negative one as a huge size.
    if (count > 80) count = 80;
    if (count < 1) return;
    std::memset(cells, ch, count);
    cells[count] = '\0';
    // The position takes the row first, the other way round from run().
    kit::menu_Printf(menu_, "@p[%d, %d]@c[%c]%s", row, col, attribute, cells);
  }

 private:
  kit::Menu* menu_;
};

// The name in block letters, five pixel rows high. The first pixel row is the
// lower half of row 0, whose upper half is the banner's top line; the others
// are the halves of rows 1 and 2.
constexpr int kNameCol = 31;
constexpr const char* kNameArt[5] = {
    "X..X XXX X.X XXX XXX.", "X.X. X.X X.X X.X X..X", "XX.. XXX X.X X.X XXX.",
    "X.X. X.X X.X X.X X.X.", "X..X X.X .X. XXX X..X",
};
// The length of each kNameArt row; pixel() does not check its indexes, so the two must change
// together.
constexpr int kNameWidth = 21;

constexpr const char* kNotice = "Guards program and system files by their CRCs";

bool pixel(int pixel_row, int i) {
  return kNameArt[pixel_row][i] == 'X';
}

// One screen cell shows two pixels, one above the other. For i = 3 the five pixel rows read X,
// three dots, X: row 0 gets 0xDB, row 1 a blank and row 2 0xDC.
uint8_t halves(bool upper, bool lower) {
  if (upper && lower) return 0xDB;
  if (upper) return 0xDF;
  if (lower) return 0xDC;
  return ' ';
}

void paint_banner(Painter& p) {
  uint8_t banner = attr(ATTR_BANNER);
  p.cell(0, 0, glyph::kFullBlock, banner);
  p.run(1, 0, 78, glyph::kUpperHalf, banner);
  p.cell(79, 0, glyph::kFullBlock, banner);
  p.cell(0, 1, glyph::kUpperHalf, banner);
  p.run(1, 1, 78, ' ', banner);
  p.cell(79, 1, glyph::kUpperHalf, banner);
  p.run(0, 2, 80, ' ', banner);
  // Has to follow the plain banner rows, which would otherwise cover the letters. In row 0 the
  // upper half is always set, so the banner's top line runs on through the name.
  for (int i = 0; i < kNameWidth; ++i) {
    p.cell(kNameCol + i, 0, halves(true, pixel(0, i)), banner);
    p.cell(kNameCol + i, 1, halves(pixel(1, i), pixel(2, i)), banner);
    p.cell(kNameCol + i, 2, halves(pixel(3, i), pixel(4, i)), banner);
  }
  p.text(62, 1, "Virus", attr(ATTR_SUBTITLE));
  p.text(58, 2, "Control Device", attr(ATTR_SUBTITLE));
  p.run(0, 3, 80, ' ', banner);
  // Centred: the 45 characters start at column (80 - 45) / 2 = 17.
  p.text((80 - static_cast<int>(std::strlen(kNotice))) / 2, 3, kNotice, banner);
  p.run(0, 4, 80, glyph::kLowerHalf, banner);
}

void paint_message_box(Painter& p) {
  using namespace message_window;
  uint8_t frame = attr(ATTR_FRAME);
  p.cell(kLeft - 1, kTop - 1, glyph::kTopLeft, frame);
  p.run(kLeft, kTop - 1, kWidth, glyph::kHorizontal, frame);
  p.cell(kRight + 1, kTop - 1, glyph::kTopRight, frame);
  for (int row = kTop; row <= kBottom; ++row) {
    p.cell(kLeft - 1, row, glyph::kVertical, frame);
    p.run(kLeft, row, kWidth, ' ', frame);
    p.cell(kRight + 1, row, glyph::kVertical, frame);
  }
  p.cell(kLeft - 1, kBottom + 1, glyph::kBottomLeft, frame);
  p.run(kLeft, kBottom + 1, kWidth, glyph::kHorizontal, frame);
  p.cell(kRight + 1, kBottom + 1, glyph::kBottomRight, frame);
}

// The panel buttons are placed with button_shift, so it must be 0 here for them to stand in the
// left panel.
void paint_main_screen(Painter& p) {
  paint_banner(p);
  for (int row = 5; row <= 23; ++row) {
    p.cell(0, row, glyph::kDoubleVertical, attr(ATTR_FRAME));
    p.cell(79, row, glyph::kDoubleVertical, attr(ATTR_FRAME));
  }
  paint_kill_button(p);
  paint_upper_button(p, 1, false);
  paint_upper_button(p, 2, false);
  for (int index = 1; index <= 6; ++index) paint_panel_button(p, index, false);
  paint_message_box(p);
  paint_quit_button(p, false);
  for (int index = 1; index <= 3; ++index) paint_lower_button(p, index, false);
  paint_band(p, 1, 78);
  // hint_Default() shows the same words; change both together.
  paint_hint(p, " To make a selection, push the first letter of a button. ");
}

}  // namespace

// Collects the screen as templates in a menu, which is flushed and handed to a sed. Only row 24,
// the bottom of the double frame, is written straight to the screen, after sed_Go has returned.
void main_Draw() {
  kit::Menu* menu = kit::menu_Open();
  MenuPainter painter(menu);
  paint_main_screen(painter);
  kit::menu_Flush(menu);
  kit::Sed* sed = kit::sed_Open(menu);
  kit::md_SetPosition(sed, 0, 0);
  kit::md_SetColors(sed, attr(ATTR_PLAIN), attr(ATTR_PLAIN), attr(ATTR_FIELD));
  kit::md_Repaint(sed);
  kit::sed_Go(sed);  // no fields: returns at once
  screen_PutRun(0, 24, 1, glyph::kDoubleBottomLeft, 0x0F);
  screen_PutRun(1, 24, 78, glyph::kDoubleHorizontal, 0x0F);
  screen_PutRun(79, 24, 1, glyph::kDoubleBottomRight, 0x0F);
  kit::menu_Close(menu);
  kit::sed_Close(sed);
}

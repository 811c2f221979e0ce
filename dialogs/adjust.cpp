// The CRC speed panel: it rises in three lifts while the left panel moves up
// a row, takes one key, and sinks back in the same steps.
#include "dialogs/adjust.h"

#include <cstdint>

#include "dialogs/dialog_draw.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/glyphs.h"
#include "shell/message.h"
#include "shell/pause.h"
#include "shell/screen.h"

namespace {

constexpr int kRight = 77;
constexpr int kWidth = kRight - kGaugeLeft + 1;
constexpr int kBottom = 22;  // the band's row: the panel is cut off below it
constexpr int kCells = 9;
constexpr int kCellWidth = 8;
constexpr int kCapWidth = 7;
constexpr uint8_t kDarkShade = 178;

// The left panel with its separators, moved up a row while the panel is up.
constexpr int kPanelTop = 7;
constexpr int kPanelBottom = 18;
constexpr int kPanelLeft = 3;
constexpr int kPanelRight = 32;

void sides(int row) {
  put_frame(kGaugeLeft, row, 1, kDarkShade);
  put_frame(kRight, row, 1, kDarkShade);
}

// The band's own cells, with a dark-shade block at each end.
void edge_row(int row) {
  char line[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) line[i] = static_cast<char>(band_char(kGaugeLeft + i));
  line[0] = line[kWidth - 1] = static_cast<char>(kDarkShade);
  line[kWidth] = '\0';
  screen_PutTextAt(row, kGaugeLeft, line, attr(ATTR_FRAME));
}

// Nine cap halves of seven blocks each, single blanks between them, from
// column 5 to column 75.
void caps_row(int row, uint8_t half) {
  char line[kCells * kCellWidth];
  int n = 0;
  for (int cell = 0; cell < kCells; ++cell) {
    if (cell > 0) line[n++] = ' ';
    for (int i = 0; i < kCapWidth; ++i) line[n++] = static_cast<char>(half);
  }
  line[n] = '\0';
  screen_PutTextAt(row, kGaugeLeft + 2, line, attr(ATTR_SHADOW));
}

// The blanks of columns 4 and 76 come only with this row: the rows below it
// keep those the higher lifts wrote.
void cap_top_row(int row) {
  sides(row);
  put_frame(kGaugeLeft + 1, row, 1, ' ');
  put_frame(kRight - 1, row, 1, ' ');
  caps_row(row, glyph::kLowerHalf);
}

void cell_row(int edge_row) {
  sides(edge_row + 2);
  for (int cell = 1; cell <= kCells; ++cell)
    draw_cell(cell, kGaugeLeft, edge_row, cell == settings.crc_speed);
}

void cap_bottom_row(int row) {
  sides(row);
  caps_row(row, glyph::kUpperHalf);
}

void clear_row(int row) {
  clear_area(row, kGaugeLeft, row, kRight);
}

// The left panel moves up a row; T-junctions join the separators between
// the button columns on the row it freed.
void panel_up() {
  screen_ScrollUp(1, kPanelTop, kPanelLeft, kPanelBottom, kPanelRight, 0);
  put_frame(16, kPanelTop, 1, 0xC3);
  screen_PutRun(17, kPanelTop, 2, glyph::kHorizontal, attr(ATTR_PLAIN));
  put_frame(19, kPanelTop, 1, 0xB4);
}

// The junctions become the separators' tops again, with plain blanks
// between them.
void panel_down() {
  screen_ScrollDown(1, kPanelTop, kPanelLeft, kPanelBottom, kPanelRight, 0);
  put_frame(16, kPanelTop + 1, 1, glyph::kVertical);
  screen_PutRun(17, kPanelTop + 1, 2, ' ', attr(ATTR_PLAIN));
  put_frame(19, kPanelTop + 1, 1, glyph::kVertical);
}

// A digit 1 to 9, ENTER or ESC; anything else is ignored. A key without a
// character gives its scan code on the next read: that code is skipped, so
// that Alt+N (scan code 0x31) is not taken for the digit 1.
int read_choice() {
  for (;;) {
    const int ch = dos::getch_noecho();
    if (ch == 0) {
      dos::getch_noecho();
      continue;
    }
    if ((ch >= '1' && ch <= '9') || ch == keys::kEnterChar || ch == keys::kEscChar) return ch;
  }
}

}  // namespace

void draw_cell(int cell, int left, int edge_row, bool selected) {
  if (cell < 1 || cell > kCells) return;
  const int row = edge_row + 2;
  const int c = left + 2 + kCellWidth * (cell - 1);
  const uint8_t frame = attr(ATTR_BUTTON_FRAME);
  const uint8_t face = attr(selected ? ATTR_PRESSED : ATTR_LABEL);
  const uint8_t digit = static_cast<uint8_t>('0' + cell);
  screen_PutRun(c, row, 1, ' ', frame);
  if (selected) {  // the bars move one place inwards
    screen_PutRun(c + 1, row, 1, ' ', frame);
    screen_PutRun(c + 2, row, 1, glyph::kVertical, face);
    screen_PutRun(c + 3, row, 1, digit, face);
    screen_PutRun(c + 4, row, 1, glyph::kVertical, face);
    screen_PutRun(c + 5, row, 1, ' ', frame);
  } else {
    screen_PutRun(c + 1, row, 1, glyph::kVertical, frame);
    screen_PutRun(c + 2, row, 1, ' ', face);
    screen_PutRun(c + 3, row, 1, digit, face);
    screen_PutRun(c + 4, row, 1, ' ', face);
    screen_PutRun(c + 5, row, 1, glyph::kVertical, frame);
  }
  screen_PutRun(c + 6, row, 1, ' ', frame);
  screen_PutRun(c + 7, row, 1, ' ', attr(ATTR_FRAME));
}

void draw_gauge(int lift) {
  if (lift < 0 || lift > 2) return;
  const int edge = kGaugeTop + lift;
  edge_row(edge);
  if (edge + 1 <= kBottom) cap_top_row(edge + 1);
  if (edge + 2 <= kBottom) cell_row(edge);
  if (edge + 3 <= kBottom) cap_bottom_row(edge + 3);
}

// Each step of the rise and of the sinking is shown for a short pause: a
// terminal draws only when the program waits or pauses.
void run_adjust() {
  draw_gauge(2);
  pause_Short();
  draw_gauge(1);
  pause_Short();
  panel_up();
  pause_Short();
  draw_gauge(0);
  hint_Show(" Select the number of bytes used for CRC computation. ");

  const int choice = read_choice();
  if (choice >= '1' && choice <= '9') {
    draw_cell(settings.crc_speed, kGaugeLeft, kGaugeTop, false);
    settings.crc_speed = choice - '0';
    draw_cell(settings.crc_speed, kGaugeLeft, kGaugeTop, true);
    pause_Button();
  }
  pause_Button();

  clear_row(kGaugeTop);
  draw_gauge(1);
  pause_Short();
  panel_down();
  pause_Short();
  clear_row(kGaugeTop + 1);
  draw_gauge(2);
  pause_Short();
  clear_row(kGaugeTop + 2);
  draw_band(kGaugeLeft, kRight);
  pause_Short();
  quit_Button(false);
  kill_Button(false);
  lower_Button(1, kReleased);
  lower_Button(2, kReleased);
  lower_Button(3, kReleased);
  hint_Default();
}

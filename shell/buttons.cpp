// The buttons of the main screen, released and pressed, and the Kill
// animation.
#include "shell/buttons.h"

#include <initializer_list>

#include "shell/attributes.h"
#include "shell/painter.h"
#include "shell/pause.h"
#include "shell/shell_state.h"

namespace {

constexpr const char* kPanelLabels[] = {"Write ", " Lock ", "Verify", "Unlock", "Filter", " Help "};
constexpr const char* kUpperLabels[] = {"Sample", "Track "};
constexpr const char* kLowerLabels[] = {"Paths ", "Adjust", " Ext. "};
constexpr int kUpperCols[] = {42, 58};
constexpr int kLowerCols[] = {36, 50, 64};
constexpr int kUpperRow = 6;
constexpr int kLowerRow = 20;

// Kill and Quit share one shape; t is the top row.
constexpr int kKillTop = 5;
constexpr int kQuitTop = 19;

// The band of row 22, columns 1 to 78: 'a' is 0xF0, 'b' is 0xF7.
constexpr char kBand[] =
    "aababaabbababaababaabbabaaababaabbababaababaabbaababaababaabbababaababaabbabab";
// One character for each of columns 1 to 78, the closing NUL not counted; band_char indexes the
// array with col - 1 and relies on this.
static_assert(sizeof kBand - 1 == 78);

// Box lines and side blanks of Kill and Quit, without the label.
void paint_small_box(Painter& p, int top) {
  p.cell(14, top, glyph::kTopLeft, attr(ATTR_PLAIN));
  p.run(15, top, 6, glyph::kHorizontal, attr(ATTR_PLAIN));
  p.cell(21, top, glyph::kTopRight, attr(ATTR_PLAIN));
  p.cell(14, top + 2, glyph::kBottomLeft, attr(ATTR_PLAIN));
  p.run(15, top + 2, 6, glyph::kHorizontal, attr(ATTR_PLAIN));
  p.cell(21, top + 2, glyph::kBottomRight, attr(ATTR_PLAIN));
  p.cell(13, top + 1, ' ', attr(ATTR_BUTTON_FRAME));
  p.cell(22, top + 1, ' ', attr(ATTR_BUTTON_FRAME));
  p.cell(14, top + 1, glyph::kVertical, attr(ATTR_KEY_LABEL));
  p.cell(21, top + 1, glyph::kVertical, attr(ATTR_KEY_LABEL));
}

// Sample and Track, Paths, Adjust and Ext.: m is the middle row, c the first
// column.
void paint_flat_button(Painter& p, int m, int c, const char* label, bool pressed) {
  // A pressed button is narrower: its side lines move one column inwards while the label stays.
  // With c = 42 the lines stand at columns 43 and 52 when released, at 44 and 51 when pressed, and
  // the label at 45 to 50.
  int s = pressed ? 1 : 0;
  uint8_t frame = attr(ATTR_BUTTON_FRAME);
  p.run(c, m - 1, 12, glyph::kLowerHalf, attr(ATTR_SHADOW));
  p.run(c, m + 1, 12, glyph::kUpperHalf, attr(ATTR_SHADOW));
  // Blanked before the lines are drawn, because a released line stands on c + 1 or c + 10. For a
  // pressed button this wipes the released lines.
  for (int col : {c, c + 1, c + 10, c + 11}) p.cell(col, m, ' ', frame);
  // Wipes the lines that a pressed button had in these two cells.
  if (!pressed) {
    p.cell(c + 2, m, ' ', attr(ATTR_LABEL));
    p.cell(c + 9, m, ' ', attr(ATTR_LABEL));
  }
  p.cell(c + 1 + s, m, glyph::kVertical, frame);
  p.cell(c + 10 - s, m, glyph::kVertical, frame);
  p.text(c + 3, m, label, attr(pressed ? ATTR_PRESSED : ATTR_LABEL));
}

}  // namespace

// Draws one of six buttons, two to a row; any other index draws nothing, which keeps the label
// lookup in range. Index 4 without a shift gives c = 16 and r = 12: outer lines at columns 19 and
// 32, rows 12 to 14. button_shift moves whichever button is drawn, not just Unlock.
void paint_panel_button(Painter& p, int index, bool pressed) {
  if (index < 1 || index > 6) return;
  int c = 16 * ((index - 1) % 2) + shell_state::button_shift;
  int r = 8 + 4 * ((index - 1) / 2);
  int s = pressed ? 2 : 0;
  uint8_t frame = attr(ATTR_BUTTON_FRAME);
  for (int row = r; row <= r + 2; ++row) {
    p.cell(c + 3, row, glyph::kVertical, attr(ATTR_FRAME));
    p.cell(c + 16, row, glyph::kVertical, attr(ATTR_FRAME));
  }
  // Each state covers what the other left, so a button can change without being cleared first. The
  // pressed box is two columns narrower at either side, so the released outline is blanked on all
  // three rows. Going back, the longer lines cover the old corners and only the middle row needs
  // blanks.
  if (pressed) {
    for (int row = r; row <= r + 2; ++row)
      for (int col : {c + 4, c + 5, c + 14, c + 15}) p.cell(col, row, ' ', frame);
  } else {
    p.cell(c + 5, r + 1, ' ', frame);
    p.cell(c + 14, r + 1, ' ', frame);
    p.cell(c + 6, r + 1, ' ', attr(ATTR_LABEL));
    p.cell(c + 13, r + 1, ' ', attr(ATTR_LABEL));
  }
  int left = c + 4 + s;
  int right = c + 15 - s;
  p.cell(left, r, glyph::kTopLeft, frame);
  p.run(left + 1, r, 10 - 2 * s, glyph::kHorizontal, frame);
  p.cell(right, r, glyph::kTopRight, frame);
  p.cell(left, r + 1, glyph::kVertical, frame);
  p.cell(right, r + 1, glyph::kVertical, frame);
  p.cell(left, r + 2, glyph::kBottomLeft, frame);
  p.run(left + 1, r + 2, 10 - 2 * s, glyph::kHorizontal, frame);
  p.cell(right, r + 2, glyph::kBottomRight, frame);
  p.text(c + 7, r + 1, kPanelLabels[index - 1], attr(pressed ? ATTR_PRESSED : ATTR_LABEL));
}

void paint_kill_button(Painter& p) {
  paint_small_box(p, kKillTop);
  p.text(15, kKillTop + 1, " Kill ", attr(ATTR_KEY_LABEL));
}

void paint_quit_button(Painter& p, bool active) {
  paint_small_box(p, kQuitTop);
  if (active)
    p.text(15, kQuitTop + 1, " Bye! ", attr(ATTR_KEY_PRESSED));
  else
    p.text(15, kQuitTop + 1, " Quit ", attr(ATTR_KEY_LABEL));
}

// Cutting the range to 1 to 78 spares the frame lines at columns 0 and 79; a first column beyond
// the last draws nothing.
void paint_band(Painter& p, int first, int last) {
  if (first < 1) first = 1;
  if (last > 78) last = 78;
  for (int col = first; col <= last; ++col) p.cell(col, 22, band_char(col), attr(ATTR_FRAME));
}

void panel_Button(int index, bool pressed) {
  paint_panel_button(screen_painter(), index, pressed);
}

void paint_upper_button(Painter& p, int index, bool pressed) {
  if (index < 1 || index > 2) return;
  paint_flat_button(p, kUpperRow, kUpperCols[index - 1], kUpperLabels[index - 1], pressed);
}

void paint_lower_button(Painter& p, int index, bool pressed) {
  if (index < 1 || index > 3) return;
  paint_flat_button(p, kLowerRow, kLowerCols[index - 1], kLowerLabels[index - 1], pressed);
}

void upper_Button(int index, bool pressed) {
  paint_upper_button(screen_painter(), index, pressed);
}

void lower_Button(int index, bool pressed) {
  paint_lower_button(screen_painter(), index, pressed);
}

void quit_Button(bool active) {
  paint_quit_button(screen_painter(), active);
}

// Ends with the button at rest in either case. When active, it returns only after the whole
// animation, which does not touch the label cells, so the highlight lasts until the final line.
void kill_Button(bool active) {
  Painter& p = screen_painter();
  paint_kill_button(p);
  if (!active) return;
  p.text(15, kKillTop + 1, " Kill ", attr(ATTR_KEY_PRESSED));
  animate_kill_button();
  p.text(15, kKillTop + 1, " Kill ", attr(ATTR_KEY_LABEL));
}

void animate_kill_button() {
  struct OutlineCell {
    int row;
    int col;
    uint8_t ch;
  };
  // The Kill box's outline, clockwise from the top-left corner: eight cells
  // on each long side and the two vertical lines, 18 in all.
  OutlineCell outline[18];
  // All 18 entries are filled and the loop below draws each one, so a cell added here needs a
  // larger array.
  int n = 0;
  outline[n++] = {5, 14, glyph::kTopLeft};
  for (int col = 15; col <= 20; ++col) outline[n++] = {5, col, glyph::kHorizontal};
  outline[n++] = {5, 21, glyph::kTopRight};
  outline[n++] = {6, 21, glyph::kVertical};
  outline[n++] = {7, 21, glyph::kBottomRight};
  for (int col = 20; col >= 15; --col) outline[n++] = {7, col, glyph::kHorizontal};
  outline[n++] = {7, 14, glyph::kBottomLeft};
  outline[n++] = {6, 14, glyph::kVertical};
  static_assert(sizeof outline / sizeof outline[0] == 18);

  Painter& p = screen_painter();
  for (const OutlineCell& cell : outline) {
    // These are the colours paint_small_box gives the same cells; the two must agree, or the light
    // would leave a trail.
    uint8_t normal = cell.ch == glyph::kVertical ? attr(ATTR_KEY_LABEL) : attr(ATTR_PLAIN);
    p.cell(cell.col, cell.row, cell.ch, attr(ATTR_FRAME));
    pause_Short();
    p.cell(cell.col, cell.row, cell.ch, normal);
  }
  // A terminal draws only when the program waits or pauses: without a short
  // pause at each step of the bars they would never be seen.
  for (int i = 0; i <= 8; ++i) {
    // The bars grow outwards to columns 4 and 31.
    p.cell(12 - i, 6, glyph::kFullBlock, attr(ATTR_FRAME));
    p.cell(23 + i, 6, glyph::kFullBlock, attr(ATTR_FRAME));
    pause_Short();
  }
  // Starts one step beyond the bars' ends: columns 3 and 32 hold no bar, so the full bars stand
  // for one more pause.
  for (int i = 9; i >= 0; --i) {
    p.cell(12 - i, 6, ' ', attr(ATTR_FRAME));
    p.cell(23 + i, 6, ' ', attr(ATTR_FRAME));
    pause_Short();
  }
}

uint8_t band_char(int col) {
  if (col < 1 || col > 78) return ' ';
  return kBand[col - 1] == 'a' ? 0xF0 : 0xF7;
}

void draw_band(int first, int last) {
  paint_band(screen_painter(), first, last);
}

/*
 * Draws a narrow panel by moving two vertical edges inward over a wider box, and undoes it by
 * moving them back out. Both directions repaint columns from kTop to kBottom and save nothing that
 * was underneath, so closing leaves a blank framed box.
 */
#include "operations/track_panel.h"

#include <cstdint>

#include "shell/attributes.h"
#include "shell/glyphs.h"
#include "shell/screen.h"

namespace {

constexpr int kTop = 8;
constexpr int kBottom = 18;
constexpr int kInsideLeft = 48;  // the panel's 16 columns inside its edges
constexpr int kInsideWidth = 16;
constexpr uint8_t kBlack = 0x00;
constexpr uint8_t kTeeRight = 0xC3;  // the divider's ends
constexpr uint8_t kTeeLeft = 0xB4;

void clear_column(int col) {
  screen_ScrollUp(0, kTop, col, kBottom, col, kBlack);
}

void edge(int col, uint8_t top, uint8_t bottom) {
  const uint8_t frame = attr(ATTR_FRAME);
  screen_PutRun(col, kTop, 1, top, frame);
  for (int row = kTop + 1; row < kBottom; ++row)
    screen_PutRun(col, row, 1, glyph::kVertical, frame);
  screen_PutRun(col, kBottom, 1, bottom, frame);
}

// A horizontal line beside both corners of an edge.
void corner_lines(int col) {
  screen_PutRun(col, kTop, 1, glyph::kHorizontal, attr(ATTR_FRAME));
  screen_PutRun(col, kBottom, 1, glyph::kHorizontal, attr(ATTR_FRAME));
}

}  // namespace

void track_panel_open() {
  // The column an edge leaves is blanked before the edge is drawn one further in: k = 1 clears 35
  // and 76 and draws at 36 and 75; k = 12 ends at 47 and 64.
  for (int k = 1; k <= 12; ++k) {
    clear_column(34 + k);
    edge(35 + k, glyph::kTopLeft, glyph::kBottomLeft);
    clear_column(77 - k);
    edge(76 - k, glyph::kTopRight, glyph::kBottomRight);
  }
  const uint8_t frame = attr(ATTR_FRAME);
  const uint8_t field = attr(ATTR_FIELD);
  for (int row = kTop; row <= kBottom; ++row) {
    screen_PutRun(kInsideLeft - 1, row, 1, glyph::kVertical, frame);
    screen_PutRun(kInsideLeft, row, kInsideWidth, ' ', field);
    screen_PutRun(kInsideLeft + kInsideWidth, row, 1, glyph::kVertical, frame);
  }
  // Must follow the loop, which puts plain verticals in row 17 too; row 18 remains as a single
  // line below the divider.
  screen_PutRun(kInsideLeft - 1, 17, 1, kTeeRight, frame);
  screen_PutRun(kInsideLeft, 17, kInsideWidth, glyph::kHorizontal, field);
  screen_PutRun(kInsideLeft + kInsideWidth, 17, 1, kTeeLeft, frame);
}

void track_panel_close() {
  screen_ScrollUp(0, kTop, kInsideLeft - 1, kBottom, kInsideLeft + kInsideWidth, kBlack);
  screen_PutRun(kInsideLeft, kTop, kInsideWidth, glyph::kHorizontal, attr(ATTR_FRAME));
  screen_PutRun(kInsideLeft, kBottom, kInsideWidth, glyph::kHorizontal, attr(ATTR_FRAME));
  // Down to k = 0, so the edges finish at 35 and 76. Clearing also wipes the corner rows, so the
  // corner lines come after it.
  for (int k = 12; k >= 0; --k) {
    clear_column(36 + k);
    edge(35 + k, glyph::kTopLeft, glyph::kBottomLeft);
    corner_lines(36 + k);
    clear_column(75 - k);
    edge(76 - k, glyph::kTopRight, glyph::kBottomRight);
    corner_lines(75 - k);
  }
}

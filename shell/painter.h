// Where the drawers put their cells: straight on the screen through the BIOS,
// or into the main screen's menu, so that one description of each button
// serves both the drawers and main_Draw's picture.
#pragma once

#include <cstdint>

#include "shell/glyphs.h"

class Painter {
 public:
  virtual ~Painter() = default;
  // Count copies of the character from (row, column) on, in one row.
  virtual void run(int col, int row, int count, uint8_t ch, uint8_t attribute) = 0;
  void cell(int col, int row, uint8_t ch, uint8_t attribute) { run(col, row, 1, ch, attribute); }
  void text(int col, int row, const char* text, uint8_t attribute);
};

// The screen through screen_PutRun.
Painter& screen_painter();

// The drawers of buttons.h on any painter.
void paint_panel_button(Painter& painter, int index, bool pressed);
void paint_upper_button(Painter& painter, int index, bool pressed);
void paint_lower_button(Painter& painter, int index, bool pressed);
void paint_kill_button(Painter& painter);
void paint_quit_button(Painter& painter, bool active);
void paint_band(Painter& painter, int first, int last);
void paint_hint(Painter& painter, const char* text);

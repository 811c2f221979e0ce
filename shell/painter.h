// Where the drawers put their cells: straight on the screen through the BIOS,
// or into the main screen's menu, so that one description of each button
// serves both the drawers and main_Draw's picture.
#pragma once

#include <cstdint>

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

// Box characters of code page 437.
namespace glyph {
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;
constexpr uint8_t kDoubleVertical = 0xBA;
constexpr uint8_t kDoubleHorizontal = 0xCD;
constexpr uint8_t kDoubleBottomLeft = 0xC8;
constexpr uint8_t kDoubleBottomRight = 0xBC;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLowerHalf = 0xDC;
constexpr uint8_t kUpperHalf = 0xDF;
constexpr uint8_t kRightArrows = 0xAF;  // "»"
constexpr uint8_t kLeftArrows = 0xAE;   // "«"
}  // namespace glyph

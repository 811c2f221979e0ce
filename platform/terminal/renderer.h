// Turns the virtual text screen into the bytes that bring a terminal from the
// last frame to this one. It never writes anywhere itself: the caller sends
// the bytes (one write per frame), so tests can read them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/video.h"

namespace terminal {

// How a cell looks on the terminal (its SGR state). Colours are ANSI indexes,
// -1 in the monochrome form that sends no colour at all.
struct Style {
  int8_t fg = -1;  // 0-15, 8-15 the bright ones
  int8_t bg = -1;  // 0-7
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const Style&) const = default;
};

// The look of a PC attribute byte: foreground bits 0-3, background bits 4-6,
// blink bit 7 as the 16 ANSI colours; `mono` reads it as the monochrome
// adapter does (underline, bright, reverse, invisible).
Style style_of(uint8_t attr, bool mono);

// The character a cell shows: the monochrome adapter hides the text of the
// invisible attributes.
uint8_t shown_char(const bios::Cell& cell, bool mono);

// The SGR sequence that changes the terminal from `from` to `to`; a full one
// when `from` is unknown.
std::string style_change(const Style* from, const Style& to);

class Renderer {
 public:
  // The terminal's size in cells; a change draws everything again.
  void resize(int rows, int cols);
  // The next frame draws every cell (after entering the screen, say).
  void invalidate();

  // The bytes of one frame, empty when nothing on the screen changed; a
  // frame that changes more than one row is bracketed by the
  // synchronized-update mode. Mode 7 is drawn without colours.
  std::string frame(const bios::VideoState& video);

  bool too_small() const { return rows_ < bios::kRows || cols_ < bios::kCols; }

 private:
  // Returns the number of rows with a changed cell.
  int draw_cells(const bios::VideoState& video, bool full, std::string& out);
  void draw_cursor(const bios::VideoState& video, std::string& out);
  void move_to(int row, int col, const bios::VideoState& video, std::string& out);
  Style needed_style(const bios::Cell& cell) const;
  bool gap_unchanged(int row, int from, int to, const bios::VideoState& video) const;
  void small_message(std::string& out);

  int rows_ = bios::kRows;
  int cols_ = bios::kCols;
  bool valid_ = false;  // drawn_ is what the terminal shows
  bool message_shown_ = false;
  bios::Cell drawn_[bios::kRows][bios::kCols];
  bool mono_ = false;
  // What the terminal is known to have; unknown after a repaint or resize.
  bool style_known_ = false;
  Style style_;
  int cur_row_ = -1;  // -1: the cursor position is unknown
  int cur_col_ = -1;
  int cursor_shown_ = -1;  // -1 unknown, else 0 or 1
};

}  // namespace terminal

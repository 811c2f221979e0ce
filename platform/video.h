// The virtual PC text adapter: 80 x 25 cells of a code page 437 character and
// an attribute byte, a video mode and a hardware cursor. The BIOS video
// functions and the direct video-memory writes of the program act on it; the
// backend draws it on the host.
#pragma once

#include <cstdint>
#include <string>

namespace bios {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// The normal cursor shape of a colour adapter: start line 6, end line 7.
constexpr uint8_t kCursorStart = 0x06;
constexpr uint8_t kCursorEnd = 0x07;
constexpr uint8_t kCursorHiddenBit = 0x20;

struct VideoState {
  Cell cells[kRows][kCols];
  int mode = 3;
  int cursor_row = 0;
  int cursor_col = 0;
  // The BIOS data-area bytes 0x40:0x61 (start line) and 0x40:0x60 (end line).
  uint8_t cursor_start = kCursorStart;
  uint8_t cursor_end = kCursorEnd;
  // Bumped on every change, so a renderer can tell when nothing changed.
  uint64_t generation = 0;
};

// The adapter of the process.
VideoState& video();
// Blank screen in 0x07, mode 3, cursor home and visible.
void reset_video(int mode = 3);

int get_video_mode();                               // INT 10h function 0Fh
void set_video_mode(int mode);                      // function 00h: clears, normal cursor
void set_cursor_shape(uint8_t start, uint8_t end);  // function 01h
void set_cursor_position(int row, int col);         // function 02h (page 0)
// Functions 06h and 07h; 0 lines blanks the rectangle. Out-of-range
// rectangles are clipped to the screen.
void scroll_up(int lines, int top, int left, int bottom, int right, uint8_t attr);
void scroll_down(int lines, int top, int left, int bottom, int right, uint8_t attr);
// Function 09h: count copies from the cursor cell on, row-major, stopping at
// the end of the screen; the cursor does not move.
void write_char_attr(uint8_t ch, uint8_t attr, int count);
// Direct write into text-mode video memory; cells outside the screen are
// ignored.
void poke(int row, int col, uint8_t ch, uint8_t attr);
// The characters into one row from (row, col) on, as many pokes; what falls
// outside the screen is ignored.
void poke_run(int row, int col, const uint8_t* chars, int count, uint8_t attr);
Cell peek(int row, int col);

// The cursor is shown when bit 5 of the start line is clear.
bool cursor_visible();

// For tests and debugging: one row as UTF-8 text (code page 437 glyphs), and
// its attributes as two hex digits per cell.
std::string row_text(int row);
std::string row_attrs(int row);

}  // namespace bios

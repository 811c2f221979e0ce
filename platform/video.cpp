/*
 * Keeps one screen state for the process and carries out the BIOS calls and direct memory writes
 * on it. Functions that change the state end in touch(), which moves the generation number on; a
 * call turned away by its range check returns before that and leaves the number alone. Cursor
 * positions are stored unchecked, so the character writer tests them itself, while scrolls clip
 * their rectangle first. Row dumps read through peek(), which answers a default cell off the
 * screen.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace bios {
namespace {

VideoState g_video;

void touch() {
  ++g_video.generation;
}

struct Rect {
  int top, left, bottom, right;
  // Bounds are inclusive, so a one-cell rectangle has top == bottom and is not empty.
  bool empty() const { return top > bottom || left > right; }
};

Rect clip(int top, int left, int bottom, int right) {
  return {std::max(top, 0), std::max(left, 0), std::min(bottom, kRows - 1),
          std::min(right, kCols - 1)};
}

void blank_row(const Rect& r, int row, uint8_t attr) {
  for (int c = r.left; c <= r.right; ++c) g_video.cells[row][c] = Cell{' ', attr};
}

}  // namespace

VideoState& video() {
  return g_video;
}

void reset_video(int mode) {
  g_video = VideoState{};
  g_video.mode = mode;
  touch();
}

int get_video_mode() {
  return g_video.mode;
}

void set_video_mode(int mode) {
  // Setting a mode clears the screen and gives back the normal cursor.
  uint64_t generation = g_video.generation;
  g_video = VideoState{};
  g_video.mode = mode;
  // Carried over the wipe so that the number keeps rising; restarting it could repeat a value a
  // renderer has already seen.
  g_video.generation = generation;
  touch();
}

void set_cursor_shape(uint8_t start, uint8_t end) {
  g_video.cursor_start = start;
  g_video.cursor_end = end;
  touch();
}

void set_cursor_position(int row, int col) {
  g_video.cursor_row = row;
  g_video.cursor_col = col;
  touch();
}

void scroll_up(int lines, int top, int left, int bottom, int right, uint8_t attr) {
  Rect r = clip(top, left, bottom, right);
  if (r.empty()) return;
  int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  for (int row = r.top; row <= r.bottom - lines; ++row)
    std::copy(&g_video.cells[row + lines][r.left], &g_video.cells[row + lines][r.right] + 1,
              &g_video.cells[row][r.left]);
  for (int row = r.bottom - lines + 1; row <= r.bottom; ++row) blank_row(r, row, attr);
  touch();
}

void scroll_down(int lines, int top, int left, int bottom, int right, uint8_t attr) {
  Rect r = clip(top, left, bottom, right);
  if (r.empty()) return;
  int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // Bottom row first: going down from the top would overwrite rows before they are copied.
  for (int row = r.bottom; row >= r.top + lines; --row)
    std::copy(&g_video.cells[row - lines][r.left], &g_video.cells[row - lines][r.right] + 1,
              &g_video.cells[row][r.left]);
  for (int row = r.top; row < r.top + lines; ++row) blank_row(r, row, attr);
  touch();
}

void write_char_attr(uint8_t ch, uint8_t attr, int count) {
  int pos = g_video.cursor_row * kCols + g_video.cursor_col;
  if (g_video.cursor_row < 0 || g_video.cursor_col < 0 || g_video.cursor_col >= kCols) return;
  // From row 24, column 78, pos is 1998, so at most two cells are written.
  for (int i = 0; i < count && pos + i < kRows * kCols; ++i)
    g_video.cells[(pos + i) / kCols][(pos + i) % kCols] = Cell{ch, attr};
  touch();
}

void poke(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  g_video.cells[row][col] = Cell{ch, attr};
  touch();
}

void poke_run(int row, int col, const uint8_t* chars, int count, uint8_t attr) {
  if (row < 0 || row >= kRows) return;
  // With col -3 the loop starts at chars[3], which lands in column 0.
  for (int i = std::max(0, -col); i < count && col + i < kCols; ++i)
    g_video.cells[row][col + i] = Cell{chars[i], attr};
  touch();
}

Cell peek(int row, int col) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return Cell{};
  return g_video.cells[row][col];
}

bool cursor_visible() {
  return (g_video.cursor_start & kCursorHiddenBit) == 0;
}

std::string row_text(int row) {
  std::string out;
  for (int c = 0; c < kCols; ++c) cp437::append_utf8(out, peek(row, c).ch);
  return out;
}

std::string row_attrs(int row) {
  std::string out;
  char hex[3];
  for (int c = 0; c < kCols; ++c) {
    std::snprintf(hex, sizeof hex, "%02X", peek(row, c).attr);
    out += hex;
  }
  return out;
}

}  // namespace bios

#include "shell/screen.h"

#include "platform/video.h"

void screen_Clear() {
  bios::scroll_up(0, 0, 0, bios::kRows - 1, bios::kCols - 1, 0x07);
}

void cursor_Toggle() {
  // The shape as the BIOS data area keeps it; bit 5 of the start line hides the cursor.
  const bios::VideoState& video = bios::video();
  bios::set_cursor_shape(video.cursor_start ^ bios::kCursorHiddenBit, video.cursor_end);
}

void cursor_MoveTo(int row, int col) {
  bios::set_cursor_position(row, col);
}

void screen_PutRun(int col, int row, int count, uint8_t ch, uint8_t attribute) {
  bios::set_cursor_position(row, col);
  bios::write_char_attr(ch, attribute, count);
}

void screen_PutChars(int col, int row, const uint8_t* chars, int count, uint8_t attribute) {
  if (count <= 0) return;
  bios::poke_run(row, col, chars, count, attribute);
  bios::set_cursor_position(row, col + count - 1);
}

void screen_PutText(const char* text, uint8_t attribute) {
  // Straight into video memory from the cursor cell; the text never wraps,
  // so whatever passes column 79 is dropped.
  const bios::VideoState& video = bios::video();
  int row = video.cursor_row;
  for (int col = video.cursor_col; *text != '\0' && col < bios::kCols; ++col, ++text)
    bios::poke(row, col, static_cast<uint8_t>(*text), attribute);
}

void screen_PutTextAt(int row, int col, const char* text, uint8_t attribute) {
  cursor_MoveTo(row, col);
  screen_PutText(text, attribute);
}

void screen_ScrollUp(int lines, int top, int left, int bottom, int right, uint8_t attribute) {
  bios::scroll_up(lines, top, left, bottom, right, attribute);
}

void screen_ScrollDown(int lines, int top, int left, int bottom, int right, uint8_t attribute) {
  bios::scroll_down(lines, top, left, bottom, right, attribute);
}

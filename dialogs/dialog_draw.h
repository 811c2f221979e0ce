// Drawing shared by the dialogs that slide over the message window: black
// clears and frame runs.
#pragma once

#include <cstdint>
#include <cstring>

#include "shell/attributes.h"
#include "shell/glyphs.h"
#include "shell/screen.h"

// Blanks the rectangle on black (a scroll of zero lines).
inline void clear_area(int top, int left, int bottom, int right) {
  screen_ScrollUp(0, top, left, bottom, right, 0);
}

// `count` copies of a frame character from (row, column) on.
inline void put_frame(int col, int row, int count, uint8_t ch) {
  screen_PutRun(col, row, count, ch, attr(ATTR_FRAME));
}

// A vertical frame line on rows `top` to `bottom`.
inline void frame_column(int col, int top, int bottom) {
  for (int row = top; row <= bottom; ++row) put_frame(col, row, 1, glyph::kVertical);
}

// `count` copies of `ch` and a NUL into `out`, for templates.
inline const char* put_text_run(char* out, int count, uint8_t ch) {
  std::memset(out, ch, static_cast<size_t>(count));
  out[count] = '\0';
  return out;
}

// A name buffer exactly as long as its field, as the kit requires: blank-
// filled when an operation left it shorter, and ended at the field's width
// should it hold more, so that what the field copies back is the whole text.
inline void fit_name(char* name, int width) {
  const size_t length = std::strlen(name);
  if (length < static_cast<size_t>(width))
    std::memset(name + length, ' ', static_cast<size_t>(width) - length);
  name[width] = '\0';
}

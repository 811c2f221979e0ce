#include "dialogs/paths_slide.h"

#include "dialogs/dialog_draw.h"
#include "shell/buttons.h"
#include "shell/pause.h"
#include "shell/shell_state.h"

namespace {
constexpr int kUnlock = 4;

// The right-hand end of the channel, three columns wide from `col`: the
// lines of rows 10 and 16 and the vertical line between them.
void draw_bracket(int col) {
  put_frame(col, 10, 2, glyph::kHorizontal);
  put_frame(col + 2, 10, 1, glyph::kTopRight);
  frame_column(col + 2, 11, 15);
  put_frame(col, 16, 2, glyph::kHorizontal);
  put_frame(col + 2, 16, 1, glyph::kBottomRight);
}

void draw_unlock_button() {
  panel_Button(kUnlock, kReleased);
}
}  // namespace

void open_slide_step(int shift) {
  shell_state::button_shift = shift;
  if (shift == 0) {
    clear_area(11, 19, 15, 32);
    return;
  }
  if (shift == kSlideEnd) {
    // Close the upper and the lower box at the right.
    put_frame(76, 10, 1, glyph::kBottomRight);
    put_frame(76, 16, 1, glyph::kTopRight);
    clear_area(11, 61, 15, 78);
  } else if (shift >= 4) {
    clear_area(11, shift + 17, 15, shift + 35);
    draw_bracket(shift + 32);
    if (shift == 4) {
      put_frame(35, 10, 1, glyph::kBottomLeft);
      put_frame(35, 16, 1, glyph::kTopLeft);
    }
  }
  draw_unlock_button();
}

void close_slide_step(int shift) {
  shell_state::button_shift = shift;
  if (shift == kSlideEnd) {
    // The dialog's fields and its copy of the button go.
    clear_area(9, 36, 9, 75);
    clear_area(17, 36, 17, 75);
    clear_area(11, 63, 15, 77);
    return;
  }
  if (shift >= 4) {
    clear_area(11, shift + 21, 15, shift + 33);
    draw_bracket(shift + 32);
    clear_area(10, shift + 35, 16, shift + 36);
    if (shift == 40) frame_column(76, 10, 16);
  } else if (shift == 2) {
    clear_area(10, 36, 16, 38);
    clear_area(11, 23, 15, 35);
    frame_column(35, 10, 16);
  } else {
    clear_area(11, 21, 15, 34);
  }
  draw_unlock_button();
}

// Each step is shown for a short pause: a terminal draws only when the
// program waits or pauses, and would show the whole slide as one frame.
void open_slide() {
  for (int shift = 0; shift <= kSlideEnd; shift += 2) {
    open_slide_step(shift);
    if (shift != kSlideEnd) pause_Short();
  }
}

void close_slide() {
  for (int shift = kSlideEnd; shift >= 0; shift -= 2) {
    close_slide_step(shift);
    if (shift != 0) pause_Short();
  }
}

#include "settings/paths_slide.h"

#include "settings/dialog_draw.h"
#include "shell/buttons.h"
#include "shell/pause.h"
#include "shell/program_state.h"

namespace {
constexpr int kUnlock = 4;

// The right-hand end of the channel, three columns wide from `col`: the
// lines of rows 10 and 16 and the vertical line between them.
void bracket_Draw(int col) {
  frame_Put(col, 10, 2, glyph::kHorizontal);
  frame_Put(col + 2, 10, 1, glyph::kTopRight);
  frame_Column(col + 2, 11, 15);
  frame_Put(col, 16, 2, glyph::kHorizontal);
  frame_Put(col + 2, 16, 1, glyph::kBottomRight);
}

void unlock_Draw() {
  panel_Button(kUnlock, kReleased);
}
}  // namespace

void slide_OpenStep(int shift) {
  button_shift = shift;
  if (shift == 0) {
    area_Clear(11, 19, 15, 32);
    return;
  }
  if (shift == kSlideEnd) {
    // Close the upper and the lower box at the right.
    frame_Put(76, 10, 1, glyph::kBottomRight);
    frame_Put(76, 16, 1, glyph::kTopRight);
    area_Clear(11, 61, 15, 78);
  } else if (shift >= 4) {
    area_Clear(11, shift + 17, 15, shift + 35);
    bracket_Draw(shift + 32);
    if (shift == 4) {
      frame_Put(35, 10, 1, glyph::kBottomLeft);
      frame_Put(35, 16, 1, glyph::kTopLeft);
    }
  }
  unlock_Draw();
}

void slide_CloseStep(int shift) {
  button_shift = shift;
  if (shift == kSlideEnd) {
    // The dialog's fields and its copy of the button go.
    area_Clear(9, 36, 9, 75);
    area_Clear(17, 36, 17, 75);
    area_Clear(11, 63, 15, 77);
    return;
  }
  if (shift >= 4) {
    area_Clear(11, shift + 21, 15, shift + 33);
    bracket_Draw(shift + 32);
    area_Clear(10, shift + 35, 16, shift + 36);
    if (shift == 40) frame_Column(76, 10, 16);
  } else if (shift == 2) {
    area_Clear(10, 36, 16, 38);
    area_Clear(11, 23, 15, 35);
    frame_Column(35, 10, 16);
  } else {
    area_Clear(11, 21, 15, 34);
  }
  unlock_Draw();
}

// Each step is shown for a short pause: a terminal draws only when the
// program waits or pauses, and would show the whole slide as one frame.
void slide_Open() {
  for (int shift = 0; shift <= kSlideEnd; shift += 2) {
    slide_OpenStep(shift);
    if (shift != kSlideEnd) pause_Short();
  }
}

void slide_Close() {
  for (int shift = kSlideEnd; shift >= 0; shift -= 2) {
    slide_CloseStep(shift);
    if (shift != 0) pause_Short();
  }
}

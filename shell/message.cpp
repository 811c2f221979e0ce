// The message window and the hint bar.
#include "shell/message.h"

#include <algorithm>

#include "shell/attributes.h"
#include "shell/message_window.h"
#include "shell/painter.h"
#include "shell/screen.h"
#include "shell/shell_state.h"

namespace {

using message_window::kBottom;
using message_window::kLeft;
using message_window::kRight;
using message_window::kTop;
constexpr int kHintRow = 23;
// The widest text whose two vertical lines still fit in columns 1 to 78.
constexpr int kHintMax = 76;

}  // namespace

void msg_Clear() {
  screen_ScrollUp(0, kTop, kLeft, kBottom, kRight, attr(ATTR_FRAME));
  shell_state::msg_col = kLeft;
  shell_state::msg_row = kTop;
  cursor_MoveTo(kTop, kLeft);
}

void msg_NewLine() {
  if (shell_state::msg_row >= kBottom) {
    screen_ScrollUp(1, kTop, kLeft, kBottom, kRight, attr(ATTR_FRAME));
    shell_state::msg_row = kBottom;
  } else {
    ++shell_state::msg_row;
  }
  shell_state::msg_col = kLeft;
}

void msg_Print(const char* text) {
  const uint8_t attribute = attr(ATTR_FRAME);
  while (*text != '\0') {
    if (*text == '\n') {
      msg_NewLine();
      ++text;
      continue;
    }
    // The column moves before each character is written, so a fresh line
    // starts at column 37 and a continued one at column 36. The characters
    // up to the line's end or the window's edge go in one run.
    int start = shell_state::msg_col + 1;
    if (start > kRight) {
      msg_NewLine();
      start = shell_state::msg_col;
    }
    uint8_t run[kRight + 1];
    const int room = std::min(kRight - start + 1, static_cast<int>(sizeof run));
    int count = 0;
    for (; count < room && text[count] != '\0' && text[count] != '\n'; ++count)
      run[count] = text[count] == '/' ? '\\' : static_cast<uint8_t>(text[count]);
    screen_PutChars(start, shell_state::msg_row, run, count, attribute);
    shell_state::msg_col = start + count - 1;
    text += count;
  }
}

void msg_End() {
  if (shell_state::aborted) {
    msg_Print("\n             * Aborted *");
    shell_state::aborted = false;
  } else {
    msg_Print("\n               * End *");
  }
}

void paint_hint(Painter& p, const char* text) {
  // A text too long for the bar is cut so that the bar stays in columns 1
  // to 78.
  if (text == nullptr) text = "";
  int n = 0;
  while (n < kHintMax && text[n] != '\0') ++n;
  int left = (78 - (n + 2)) / 2;
  if (left > 0) p.run(1, kHintRow, left, glyph::kRightArrows, attr(ATTR_BUTTON_FRAME));
  p.cell(left + 1, kHintRow, glyph::kVertical, attr(ATTR_FRAME));
  for (int i = 0; i < n; ++i)
    p.cell(left + 2 + i, kHintRow, static_cast<uint8_t>(text[i]), attr(ATTR_HINT));
  p.cell(left + 2 + n, kHintRow, glyph::kVertical, attr(ATTR_FRAME));
  int right_count = 78 - (left + 3 + n) + 1;
  if (right_count > 0)
    p.run(left + 3 + n, kHintRow, right_count, glyph::kLeftArrows, attr(ATTR_BUTTON_FRAME));
}

void hint_Show(const char* text) {
  paint_hint(screen_painter(), text);
}

void hint_Default() {
  hint_Show(" To make a selection, push the first letter of a button. ");
}

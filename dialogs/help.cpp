// The help system: curtains close and open over the message window, which
// then shows one page per button letter in the help attribute, with that
// button pressed while its page is written.
#include "dialogs/help.h"

#include "dialogs/help_pages.h"
#include "platform/keyboard.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/glyphs.h"
#include "shell/message.h"
#include "shell/message_window.h"
#include "shell/pause.h"
#include "shell/screen.h"
#include "shell/shell_state.h"

namespace {

using message_window::kBottom;
using message_window::kLeft;
using message_window::kRight;
using message_window::kTop;
constexpr int kBoxTop = 8;
constexpr int kBoxBottom = 18;
constexpr int kCurtainSteps = 20;
constexpr uint16_t kGeneralPage = 0x2348;

void help_newline() {
  if (shell_state::msg_row >= kBottom) {
    screen_ScrollUp(1, kTop, kLeft, kBottom, kRight, attr(ATTR_HINT));
    shell_state::msg_row = kBottom;
  } else {
    ++shell_state::msg_row;
  }
  shell_state::msg_col = kLeft;
}

void column_blank(int col, uint8_t attribute) {
  screen_ScrollUp(0, kBoxTop, col, kBoxBottom, col, attribute);
}

// An upright bar: a corner at each end and vertical lines between.
void bar_draw(int col, uint8_t top, uint8_t bottom, uint8_t attribute) {
  screen_PutRun(col, kBoxTop, 1, top, attribute);
  for (int row = kTop; row <= kBottom; ++row)
    screen_PutRun(col, row, 1, glyph::kVertical, attribute);
  screen_PutRun(col, kBoxBottom, 1, bottom, attribute);
}

// The bar at `col` with the box's top and bottom lines in `beside`.
void bar_with_lines(int col, int beside, uint8_t top, uint8_t bottom, uint8_t attribute) {
  bar_draw(col, top, bottom, attribute);
  screen_PutRun(beside, kBoxTop, 1, glyph::kHorizontal, attribute);
  screen_PutRun(beside, kBoxBottom, 1, glyph::kHorizontal, attribute);
}

void button_draw(const HelpPage& page, bool pressed) {
  switch (page.button) {
    case HelpButton::kPanel:
      panel_Button(page.index, pressed);
      break;
    case HelpButton::kUpper:
      upper_Button(page.index, pressed);
      break;
    case HelpButton::kLower:
      lower_Button(page.index, pressed);
      break;
    case HelpButton::kKill:  // the flash ends with the button in its normal look
      if (pressed) animate_kill_button();
      break;
    case HelpButton::kNone:
      break;
  }
}

bool has_button(const HelpPage& page) {
  return page.button == HelpButton::kPanel || page.button == HelpButton::kUpper ||
         page.button == HelpButton::kLower;
}

void page_show(const HelpPage& page) {
  help_clear();
  button_draw(page, kPressed);
  for (int i = 0; i < page.count; ++i) help_print(page.strings[i]);
  if (has_button(page)) {
    pause_Button();
    button_draw(page, kReleased);
  }
}

}  // namespace

void help_clear() {
  screen_ScrollUp(0, kTop, kLeft, kBottom, kRight, attr(ATTR_HINT));
  shell_state::msg_col = kLeft;
  shell_state::msg_row = kTop;
  cursor_MoveTo(kTop, kLeft);
}

void help_print(const char* text) {
  for (; *text != '\0'; ++text) {
    const uint8_t ch = static_cast<uint8_t>(*text);
    if (ch == '\n') {
      help_newline();
      continue;
    }
    // As in the message window: the column moves before the character.
    if (++shell_state::msg_col > kRight) help_newline();
    screen_PutRun(shell_state::msg_col, shell_state::msg_row, 1, ch == '/' ? '\\' : ch,
                  attr(ATTR_HINT));
  }
}

// Each step of a curtain is shown for a short pause: a terminal draws only
// when the program waits or pauses.
void curtain_close(uint8_t attribute) {
  for (int k = 1; k <= kCurtainSteps; ++k) {
    column_blank(kLeft - 2 + k, 0);
    bar_draw(kLeft - 1 + k, glyph::kTopLeft, glyph::kBottomLeft, attribute);
    column_blank(kRight + 2 - k, 0);
    bar_draw(kRight + 1 - k, glyph::kTopRight, glyph::kBottomRight, attribute);
    pause_Short();
  }
}

void curtain_open(uint8_t attribute) {
  for (int k = kCurtainSteps; k >= 0; --k) {
    column_blank(kLeft + k, attribute);
    bar_with_lines(kLeft - 1 + k, kLeft + k, glyph::kTopLeft, glyph::kBottomLeft, attribute);
    column_blank(kRight - k, attribute);
    bar_with_lines(kRight + 1 - k, kRight - k, glyph::kTopRight, glyph::kBottomRight, attribute);
    if (k > 0) pause_Short();
  }
}

void run_help() {
  hint_Show(" Push ESC to exit the help system ");
  msg_Clear();
  curtain_close(attr(ATTR_FRAME));
  curtain_open(attr(ATTR_HINT));
  page_show(*help_page_for(kGeneralPage));
  for (;;) {
    const uint16_t key = bios::key_wait();
    if (key == keys::kEsc) break;
    if (const HelpPage* page = help_page_for(key)) page_show(*page);
  }
  help_clear();
  curtain_close(attr(ATTR_HINT));
  curtain_open(attr(ATTR_FRAME));
  hint_Default();
}

// The one-line name boxes: " Program Name : " for Filter and " File or
// Dir. : " for Lock and Unlock. Each slides into the message window, takes
// one 40-character name, and repaints the main screen when it closes.
#include <cstdint>

#include "dialogs/dialog_draw.h"
#include "dialogs/dialog_editor.h"
#include "dialogs/dialogs.h"
#include "kit/kit.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/pause.h"
#include "shell/screen.h"
#include "text/text.h"

namespace {

constexpr int kLockVariant = 0;
constexpr int kBoxColumn = 19;
// The box's own attributes, the same in the colour and the monochrome set.
constexpr int kBright = 0x0F;
constexpr int kGrey = 0x07;

// A single-line edge across the message window, columns 35 to 76.
void draw_edge(int row, uint8_t left, uint8_t right) {
  put_frame(35, row, 1, left);
  put_frame(36, row, kNameLength, glyph::kHorizontal);
  put_frame(76, row, 1, right);
}

void top_edge(int row) {
  draw_edge(row, glyph::kTopLeft, glyph::kTopRight);
}
void bottom_edge(int row) {
  draw_edge(row, glyph::kBottomLeft, glyph::kBottomRight);
}

// The edge moves one row per step and clears the row it leaves. Each step
// is shown for a short pause, or a terminal would draw only its end.
void top_edge_Descend(int from, int to) {
  for (int row = from; row <= to; ++row) {
    clear_area(row - 1, 35, row - 1, 76);
    top_edge(row);
    pause_Short();
  }
}

void bottom_edge_Rise(int from, int to) {
  for (int row = from; row >= to; --row) {
    clear_area(row + 1, 35, row + 1, 76);
    bottom_edge(row);
    pause_Short();
  }
}

// Three rows at screen column 19: the label block over the other button of
// the left panel's right-hand column, the boxed field over the message
// window's columns 35 to 76.
void define_box(kit::Menu* menu, const char* label, char* buffer) {
  char lines[kNameLength + 1];
  char pattern[kNameLength + 1];
  put_text_run(pattern, kNameLength, '#');
  // Before any attribute directive: the editor's regular colour.
  kit::menu_Printf(menu, "@p[0, 0] %s ", put_text_run(lines, 12, glyph::kHorizontal));
  put_text_run(lines, kNameLength, glyph::kHorizontal);
  kit::menu_Printf(menu, "@p[0, 16]@c[%c]%c%s%c ", kBright, glyph::kTopLeft, lines,
                   glyph::kTopRight);
  kit::menu_Printf(menu, "@p[1, 0]%s%c", label, glyph::kVertical);
  kit::menu_Printf(menu, "@p[1, 17]@f[%s]", pattern, buffer, &kit::string_funcs);
  kit::menu_Printf(menu, "@p[1, 57]%c", glyph::kVertical);
  char short_lines[13];
  kit::menu_Printf(menu, "@p[2, 0]@c[%c] %s ", kGrey,
                   put_text_run(short_lines, 12, glyph::kHorizontal));
  kit::menu_Printf(menu, "@p[2, 16]@c[%c]%c%s%c ", kBright, glyph::kBottomLeft, lines,
                   glyph::kBottomRight);
}

// Runs the box at the screen row, then repaints the whole main screen: the
// message window comes back empty and every button released.
int run_box(const char* label, char* buffer, int row) {
  fit_name(buffer, kNameLength);
  kit::Menu* menu = kit::menu_Open();
  define_box(menu, label, buffer);
  const int result = run_dialog(menu, row, kBoxColumn);
  main_Draw();
  return result;
}

}  // namespace

int enter_program_name() {
  // The top edge sweeps the message window from row 9 down to row 16.
  top_edge_Descend(9, 16);
  return run_box(" Program Name : ", settings.program_name, 16);
}

int enter_file_or_dir(int variant) {
  const bool lock = variant == kLockVariant;
  if (lock) {
    top_edge_Descend(9, 12);
    bottom_edge_Rise(17, 14);
  } else {
    bottom_edge_Rise(17, 10);
  }
  path_ToBackslash(settings.lock_name);
  return run_box(" File or Dir. : ", settings.lock_name, lock ? 12 : 8);
}

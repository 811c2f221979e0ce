// The two-field path dialog: Source Path and Archive name for Paths, the
// modified and the reference file for Sample; then, for Paths, the save
// question.
#include <cctype>
#include <cstdint>

#include "dialogs/dialog_draw.h"
#include "dialogs/dialog_editor.h"
#include "dialogs/dialogs.h"
#include "dialogs/paths_slide.h"
#include "kit/kit.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "text/text.h"

namespace {

constexpr int kPathsVariant = 1;
constexpr uint8_t kUpArrow = 30;
constexpr uint8_t kDownArrow = 31;

int frame() {
  return attr(ATTR_FRAME);
}

// A single-line box row at column 0, 44 columns wide: corners round 40
// horizontal lines, then 2 blanks.
void box_row(kit::Menu* menu, int row, uint8_t left, uint8_t right) {
  char line[kNameLength + 1];
  kit::menu_Printf(menu, "@p[%d, 0]@c[%c]%c%s%c  ", row, frame(), left,
                   put_text_run(line, kNameLength, glyph::kHorizontal), right);
}

// The field row of a box: vertical lines round a 40-character field.
void field_row(kit::Menu* menu, int row, char* buffer) {
  char pattern[kNameLength + 1];
  kit::menu_Printf(menu, "@p[%d, 0]@c[%c]%c", row, frame(), glyph::kVertical);
  kit::menu_Printf(menu, "@p[%d, 1]@f[%s]", row, put_text_run(pattern, kNameLength, '#'), buffer,
                   &kit::string_funcs);
  kit::menu_Printf(menu, "@p[%d, 41]%c  ", row, glyph::kVertical);
}

// A copy of the released Unlock button on rows top..top+2, its box starting
// at column `col`, with the window's vertical lines two columns before it
// and just after it: it stands where the opening slide left the button.
void copy_unlock_button(kit::Menu* menu, int top, int col) {
  char line[11];
  put_text_run(line, 10, glyph::kHorizontal);
  for (int row = top; row < top + 3; ++row)
    kit::menu_Printf(menu, "@p[%d, %d]@c[%c] %c", row, col - 2, frame(), glyph::kVertical);
  const int button = attr(ATTR_BUTTON_FRAME);
  kit::menu_Printf(menu, "@p[%d, %d]@c[%c]%c%s%c", top, col, button, glyph::kTopLeft, line,
                   glyph::kTopRight);
  kit::menu_Printf(menu, "@p[%d, %d]@c[%c]%c ", top + 1, col, button, glyph::kVertical);
  kit::menu_Printf(menu, "@p[%d, %d]@c[%c] Unlock ", top + 1, col + 2, attr(ATTR_LABEL));
  kit::menu_Printf(menu, "@p[%d, %d]@c[%c] %c", top + 1, col + 10, button, glyph::kVertical);
  kit::menu_Printf(menu, "@p[%d, %d]@c[%c]%c%s%c", top + 2, col, button, glyph::kBottomLeft, line,
                   glyph::kBottomRight);
  for (int row = top; row < top + 3; ++row)
    kit::menu_Printf(menu, "@p[%d, %d]@c[%c]%c  ", row, col + 12, frame(), glyph::kVertical);
}

// The labels between the boxes, with arrows from each label to its field.
void labels(kit::Menu* menu, int variant) {
  char line[28];
  if (variant == kPathsVariant) {
    kit::menu_Printf(menu, "@p[4, 2]@c[%c]%c Enter Source Path  %c", frame(), kUpArrow, kUpArrow);
    kit::menu_Printf(menu, "@p[5, 1]%s", put_text_run(line, 24, glyph::kHorizontal));
    kit::menu_Printf(menu, "@p[6, 2]%c Enter Archive Name %c", kDownArrow, kDownArrow);
  } else {
    kit::menu_Printf(menu, "@p[4, 1]@c[%c]%c Modified File Name/Path ", frame(), kUpArrow);
    kit::menu_Printf(menu, "@p[5, 0]%s", put_text_run(line, 27, glyph::kHorizontal));
    kit::menu_Printf(menu, "@p[6, 1]%c Reference File Name/Path", kDownArrow);
  }
}

// 11 rows of 44 columns at screen row 8, column 35: the upper box over the
// message window's upper part, the labels and the Unlock copy in the
// channel, the lower box over the window's lower part.
void define_pair(kit::Menu* menu, int variant, char* first, char* second) {
  char blanks[45];
  put_text_run(blanks, 44, ' ');
  box_row(menu, 0, glyph::kTopLeft, glyph::kTopRight);
  field_row(menu, 1, first);
  box_row(menu, 2, glyph::kBottomLeft, glyph::kBottomRight);
  kit::menu_Printf(menu, "@p[3, 0]%s", blanks);
  labels(menu, variant);
  copy_unlock_button(menu, 4, 29);
  kit::menu_Printf(menu, "@p[7, 0]@c[%c]%s", frame(), blanks);
  box_row(menu, 8, glyph::kTopLeft, glyph::kTopRight);
  field_row(menu, 9, second);
  box_row(menu, 10, glyph::kBottomLeft, glyph::kBottomRight);
}

// The save question: 4 rows at screen row 11, column 36, the answer field
// in the gap between "file?" and "(Y,N)".
void define_question(kit::Menu* menu, char* answer) {
  kit::menu_Printf(menu, "@p[1, 0]@c[%c]   Save paths in", frame());
  kit::menu_Printf(menu, "@p[2, 0]   KAVOR.CFG file?   (Y,N)");
  kit::menu_Printf(menu, "@p[2, 19]@f[#]", answer, &kit::string_funcs);
  copy_unlock_button(menu, 1, 28);
}

}  // namespace

int enter_path_pair(int variant) {
  const bool paths = variant == kPathsVariant;
  char* first = paths ? settings.source_path : settings.modified_name;
  char* second = paths ? settings.archive_name : settings.reference_name;
  fit_name(first, kNameLength);
  fit_name(second, kNameLength);
  path_ToBackslash(first);
  path_ToBackslash(second);
  kit::Menu* menu = kit::menu_Open();
  define_pair(menu, variant, first, second);
  const int result = run_dialog(menu, 8, 35);
  path_ToSlash(first);
  path_ToSlash(second);
  return result;
}

int ask_save_paths() {
  char answer[2] = " ";
  kit::Menu* menu = kit::menu_Open();
  define_question(menu, answer);
  // Only the typed letter counts: a "y" left with ESC is a yes too.
  run_dialog(menu, 11, 36);
  return std::toupper(static_cast<unsigned char>(answer[0])) == 'Y' ? 1 : 0;
}

int run_paths_dialog(int variant) {
  open_slide();
  hint_Show(" Push ENTER after an entry, ESC to abort. ");
  int result = enter_path_pair(variant);
  if (variant == kPathsVariant) {
    // Asked whatever the entry's end was: ESC keeps the typed text too.
    hint_Show(" Type Y for Yes, N for No, then push ENTER. ");
    if (ask_save_paths() == 1 && save_configuration() == 0) result = -1;
  }
  close_slide();
  hint_Default();
  return result;
}

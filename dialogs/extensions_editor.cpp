// The extensions editor. The message window's box shrinks to a lid and two
// sides, 24 small boxes fill it, and the kit's editor runs one field per
// extension; the arrows move across the grid and stop at its edges.
#include "dialogs/extensions_editor.h"

#include <cstring>

#include "dialogs/dialog_draw.h"
#include "dialogs/dialog_editor.h"
#include "kit/kit.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/glyphs.h"
#include "shell/pause.h"
#include "shell/screen.h"

namespace {

constexpr int kPatterns = kExtensionCount - 1;  // entry 25 is the end mark
constexpr int kWidth = 3;
constexpr int kGridCols = 8;
constexpr int kBoxCol = 36;
constexpr uint8_t kDownArrow = 31;

bool empty_entry(const char* entry) {
  return entry[0] == ' ';
}

// The lid: the box's top edge moves down from row 8 to row 10.
void lid_step(int k) {
  clear_area(8 + k, 35, 8 + k, 76);
  put_frame(35, 9 + k, 1, glyph::kTopLeft);
  put_frame(36, 9 + k, 40, glyph::kHorizontal);
  put_frame(76, 9 + k, 1, glyph::kTopRight);
}

// One side moves a column inwards: `from` cleared, `to` drawn from row 10
// to row 18.
void side_move(int from, int to, uint8_t top, uint8_t bottom) {
  clear_area(10, from, 18, from);
  put_frame(to, 10, 1, top);
  for (int row = 11; row <= 17; ++row) put_frame(to, row, 1, glyph::kVertical);
  put_frame(to, 18, 1, bottom);
}

void title_draw() {
  char title[] = "? Enter files extensions ?";
  title[0] = title[sizeof title - 2] = static_cast<char>(kDownArrow);
  cursor_MoveTo(9, 43);
  screen_PutText(title, attr(ATTR_FRAME));
}

// Eight boxes side by side on one row: `left`, three `middle`, `right`.
void boxes_row(int row, uint8_t left, uint8_t middle, uint8_t right) {
  char line[kGridCols * 5 + 1];
  for (int box = 0; box < kGridCols; ++box) {
    char* cell = line + 5 * box;
    cell[0] = static_cast<char>(left);
    std::memset(cell + 1, middle, 3);
    cell[4] = static_cast<char>(right);
  }
  line[kGridCols * 5] = '\0';
  cursor_MoveTo(row, kBoxCol);
  screen_PutText(line, attr(ATTR_FRAME));
}

void boxes_draw(int i) {
  const int top = 10 + 3 * i;
  boxes_row(top, glyph::kTopLeft, glyph::kHorizontal, glyph::kTopRight);
  boxes_row(top + 1, glyph::kVertical, ' ', glyph::kVertical);
  boxes_row(top + 2, glyph::kBottomLeft, glyph::kHorizontal, glyph::kBottomRight);
}

void entry_do_nothing(kit::Sed*) {}
int exit_accept(kit::Sed*) {
  return 1;
}

}  // namespace

int grid_special_key(kit::Sed* sed, uint16_t key) {
  switch (key) {
    case keys::kEsc:
      kit::sed_SetExit(sed, 0);
      return 1;
    case keys::kUp:
      kit::sed_UpField(sed);
      return 1;
    case keys::kDown:
      kit::sed_DownField(sed);
      return 1;
    case keys::kLeft:
      kit::sed_LeftField(sed);
      return 1;
    case keys::kRight:
      kit::sed_RightField(sed);
      return 1;
    case keys::kEnter:
      if (kit::sed_GetFieldNo(sed) == kPatterns - 1) {
        kit::sed_SetExit(sed, kPatterns - 1);
      } else {
        kit::sed_IncField(sed);
      }
      return 1;
    default:
      return 0;
  }
}

void extension_key(kit::Sed* sed) {
  const uint16_t key = bios::key_wait();
  if (grid_special_key(sed, key) != 0) return;
  if (kit::sed_EditKey(sed, key) || kit::sed_PageKey(sed, key)) return;
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch < 32 || ch > 126) return;
  kit::sed_PutChar(sed, ch);
  kit::sed_IncChar(sed);  // past the field's last character: the next field, 24 to 1
}

void edit_extension_fields() {
  const kit::FieldFuncs funcs = {entry_do_nothing, exit_accept, extension_key,
                                 kit::string_funcs.fcopy_in, kit::string_funcs.fcopy_out};
  kit::Menu* menu = kit::menu_Open();
  for (int n = 0; n < kPatterns; ++n) {
    // The kit refuses a buffer shorter than its field.
    fit_name(settings.extensions[n], kWidth);
    kit::menu_Printf(menu, "@p[%d, %d]@f[###]", 11 + 3 * (n / kGridCols), 37 + 5 * (n % kGridCols),
                     settings.extensions[n], &funcs);
  }
  // Positions in the templates are screen positions; the result is not
  // used: ESC and ENTER in the last field both keep what was typed.
  run_dialog(menu, 0, 0);
}

void close_up_extensions() {
  for (int i = 0; i < kPatterns; ++i) {
    if (!empty_entry(settings.extensions[i])) continue;
    int j = i + 1;
    while (j < kPatterns && empty_entry(settings.extensions[j])) ++j;
    if (j == kPatterns) return;
    std::memcpy(settings.extensions[i], settings.extensions[j], kWidth);
    std::memset(settings.extensions[j], ' ', kWidth);
  }
}

// Each step of the drawing is shown for a short pause: a terminal draws
// only when the program waits or pauses.
void run_extensions_editor() {
  lid_step(0);
  pause_Short();
  lid_step(1);
  pause_Short();
  side_move(35, 36, glyph::kTopLeft, glyph::kBottomLeft);
  side_move(76, 75, glyph::kTopRight, glyph::kBottomRight);
  pause_Short();
  title_draw();
  pause_Short();
  for (int i = 0; i < 3; ++i) {
    boxes_draw(i);
    if (i < 2) pause_Short();
  }
  edit_extension_fields();
  close_up_extensions();
  main_Draw();
}

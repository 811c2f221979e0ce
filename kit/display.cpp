// The menu display: where the menu stands on the screen, its colours, the
// rows it shows, and the painting of cells, fields and the hardware cursor.
#include <algorithm>

#include "kit/kit_internal.h"
#include "platform/video.h"

namespace kit {
namespace {

uint8_t cell_attr(const Sed* sed, const MenuCell& cell) {
  switch (cell.kind) {
    case CellKind::kRegular:
      return sed->regular;
    case CellKind::kAttr:
      return cell.attr;
    default:
      return 0;  // unwritten: blank on black
  }
}

// Moves the window so the current field's row is inside it; true when it moved.
bool scroll_to_current(Sed* sed) {
  const Menu* m = sed->menu;
  int shown = display_rows(sed);
  int top = sed->top;
  if (m->field_count > 0 && shown > 0) {
    int row = m->fields[sed->current].row;
    if (row < top) top = row;
    if (row >= top + shown) top = row - shown + 1;
  }
  top = std::clamp(top, 0, std::max(m->rows - shown, 0));
  bool moved = top != sed->top;
  sed->top = top;
  return moved;
}

}  // namespace

int display_rows(const Sed* sed) {
  int rows = sed->menu->rows;
  return sed->height < 0 ? rows : std::min(sed->height, rows);
}

void paint_field(Sed* sed, int index) {
  Field& f = sed->menu->fields[index];
  int row = f.row - sed->top;
  if (row < 0 || row >= display_rows(sed)) return;
  uint8_t attr = index == sed->current ? sed->current_attr : sed->field_attr;
  for (int i = 0, k = 0; i < f.width; ++i) {
    char ch = f.pattern[i] == '#' ? f.text[k++] : f.pattern[i];
    bios::poke(sed->row + row, sed->col + f.col + i, static_cast<uint8_t>(ch), attr);
  }
}

void place_cursor(const Sed* sed) {
  const Menu* m = sed->menu;
  if (!sed->running || m->field_count == 0) return;
  const Field& f = m->fields[sed->current];
  int offset = f.edit_count > 0 ? f.edit_cell[sed->pos] : 0;
  int row = std::clamp(sed->row + f.row - sed->top, 0, bios::kRows - 1);
  int col = std::clamp(sed->col + f.col + offset, 0, bios::kCols - 1);
  bios::set_cursor_position(row, col);
}

void show_current(Sed* sed, int old_field) {
  if (sed->painted) {
    if (scroll_to_current(sed)) {
      md_Repaint(sed);
    } else {
      if (old_field != sed->current && old_field >= 0 && old_field < sed->menu->field_count)
        paint_field(sed, old_field);
      paint_field(sed, sed->current);
    }
  }
  place_cursor(sed);
}

void md_SetPosition(Sed* sed, int row, int col) {
  sed->row = row;
  sed->col = col;
}

void md_SetColors(Sed* sed, uint8_t regular, uint8_t field, uint8_t current) {
  sed->regular = regular;
  sed->field_attr = field;
  sed->current_attr = current;
}

void md_SetHeight(Sed* sed, int rows) {
  sed->height = rows > 0 ? rows : -1;
  scroll_to_current(sed);
}

void md_Repaint(Sed* sed) {
  Menu* m = sed->menu;
  scroll_to_current(sed);
  int shown = display_rows(sed);
  // A menu made of fields alone lies over a picture its caller drew around
  // the fields (the extensions grid): only the fields are painted.
  if (m->has_text) {
    for (int r = 0; r < shown; ++r) {
      const MenuCell* cells = m->cells[sed->top + r];
      for (int c = 0; c < m->cols; ++c)
        bios::poke(sed->row + r, sed->col + c, cells[c].ch, cell_attr(sed, cells[c]));
    }
  }
  for (int i = 0; i < m->field_count; ++i) paint_field(sed, i);
  sed->painted = true;
  place_cursor(sed);
}

}  // namespace kit

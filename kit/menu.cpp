// Menus and their templates: the directives @p[ROW, COL], @c[ATTR] and
// @f[PATTERN], the printf conversions, and text placed cell by cell.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "kit/conversion.h"
#include "kit/kit_internal.h"

namespace kit {
namespace {

constexpr int kExpandSize = 256;  // more than any directive can use

void note_extent(Menu* m, int row, int last_col) {
  m->rows = std::max(m->rows, row + 1);
  m->cols = std::max(m->cols, last_col + 1);
}

// Text outside fields; cells outside the menu's 80 columns are dropped.
void put_cell(Menu* m, uint8_t ch) {
  int r = m->cur_row;
  int c = m->cur_col;
  if (r >= 0 && r < kMenuRows && c >= 0 && c < kMenuCols) {
    MenuCell& cell = m->cells[r][c];
    cell.ch = ch;
    cell.kind = m->attr < 0 ? CellKind::kRegular : CellKind::kAttr;
    cell.attr = m->attr < 0 ? 0 : static_cast<uint8_t>(m->attr);
    note_extent(m, r, c);
    m->has_text = true;
  }
  if (m->cur_col < kMenuCols) ++m->cur_col;  // no overflow however far a directive points
}

// The text between a directive's brackets with its conversions done.
int expand(const char* begin, const char* end, va_list* ap, char* out) {
  int n = 0;
  char piece[kExpandSize];
  for (const char* s = begin; s < end;) {
    if (*s == '%') {
      const char* next = s + 1;
      int len = format_conversion(next, ap, piece, sizeof piece);
      if (len >= 0) {
        len = std::min(len, kExpandSize - 1 - n);
        std::memcpy(out + n, piece, len);
        n += len;
        s = next;
        continue;
      }
    }
    if (n < kExpandSize - 1) out[n++] = *s;
    ++s;
  }
  out[n] = '\0';
  return n;
}

// Reads "[-]digits" after blanks; false when there is no number.
bool read_int(const char*& s, int& value) {
  while (*s == ' ') ++s;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  if (*s < '0' || *s > '9') return false;
  long v = 0;
  while (*s >= '0' && *s <= '9') v = std::min(v * 10 + (*s++ - '0'), 100000L);
  value = static_cast<int>(negative ? -v : v);
  while (*s == ' ') ++s;
  return true;
}

void position_directive(Menu* m, const char* text) {
  int row = 0;
  int col = 0;
  const char* s = text;
  if (!read_int(s, row) || *s++ != ',' || !read_int(s, col) || *s != '\0') return;
  m->cur_row = row;
  m->cur_col = std::min(col, kMenuCols);
}

// The attribute is the first byte between the brackets once their
// conversions are done: "@c[%c]" with the byte as argument (0 included), or
// the byte written literally.
void attribute_directive(Menu* m, const char* begin, const char* end, va_list* ap) {
  char out[kExpandSize];
  if (expand(begin, end, ap, out) > 0) m->attr = static_cast<uint8_t>(out[0]);
}

void field_directive(Menu* m, const char* begin, const char* end, va_list* ap) {
  char pattern[kExpandSize];
  int len = expand(begin, end, ap, pattern);
  char* buffer = va_arg(*ap, char*);
  const FieldFuncs* funcs = va_arg(*ap, const FieldFuncs*);
  int row = m->cur_row;
  int col = m->cur_col;
  m->cur_col = std::min(m->cur_col + len, kMenuCols);
  if (m->field_count >= kMaxFields) return;
  Field& f = m->fields[m->field_count++];
  f = Field{};
  f.row = row;
  f.col = col;
  f.buffer = buffer;
  f.funcs = funcs;
  // A field lies inside the menu: it is cut at the 80th column, and one that
  // starts outside the menu keeps no cells at all.
  bool inside = row >= 0 && row < kMenuRows && col >= 0 && col < kMenuCols;
  f.width = inside ? std::min({len, kFieldMax, kMenuCols - col}) : 0;
  for (int i = 0; i < f.width; ++i) {
    char ch = pattern[i] == '\0' ? ' ' : pattern[i];
    f.pattern[i] = ch;
    if (ch == '#') f.edit_cell[f.edit_count++] = i;
  }
  std::memset(f.text, ' ', f.edit_count);
  if (f.width > 0) note_extent(m, row, col + f.width - 1);
}

// "@c[]]" is the literal attribute byte ']', which ends no bracket.
const char* closing_bracket(char directive, const char* open) {
  if (directive == 'c' && open[1] == ']' && open[2] == ']') return open + 2;
  return std::strchr(open + 1, ']');
}

void run_template(Menu* m, const char* templ, va_list* ap) {
  const char* s = templ;
  while (*s != '\0') {
    if (s[0] == '@' && (s[1] == 'p' || s[1] == 'c' || s[1] == 'f') && s[2] == '[') {
      const char* close = closing_bracket(s[1], s + 2);
      if (close != nullptr) {
        const char* begin = s + 3;
        if (s[1] == 'p') {
          char text[kExpandSize];
          expand(begin, close, ap, text);
          position_directive(m, text);
        } else if (s[1] == 'c') {
          attribute_directive(m, begin, close, ap);
        } else {
          field_directive(m, begin, close, ap);
        }
        s = close + 1;
        continue;
      }
    }
    if (*s == '%') {
      const char* next = s + 1;
      char out[kExpandSize];
      int len = format_conversion(next, ap, out, sizeof out);
      if (len >= 0) {
        for (int i = 0; i < len; ++i) put_cell(m, static_cast<uint8_t>(out[i]));
        s = next;
        continue;
      }
    }
    put_cell(m, static_cast<uint8_t>(*s++));
  }
}

}  // namespace

Menu* menu_Open() {
  return new Menu{};
}

void menu_Printf(Menu* menu, const char* templ, ...) {
  if (menu == nullptr || templ == nullptr) return;
  va_list ap;
  va_start(ap, templ);
  run_template(menu, templ, &ap);
  va_end(ap);
}

// The menu's extent is kept up to date by every template, so nothing is left
// to do when the definition ends.
void menu_Flush(Menu*) {}

void menu_Close(Menu* menu) {
  delete menu;
}

}  // namespace kit

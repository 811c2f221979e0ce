// The kit's template reader, menu_Printf, against a model of the template
// language written from its description: the directives @p[ROW, COL],
// @c[ATTR] and @f[PATTERN] with conversions inside them, the printf
// conversions outside them, and text placed cell by cell, on a menu of at
// most 50 x 80 cells and 64 fields. The picture, the fields, the arguments
// each field took and the state carried to the next template must agree.
//
// A call's arguments must match its conversions, so the input is a list of
// templates that each hold at most one conversion, built from pieces: a
// kind byte; for text, a length and that many bytes (no "%"); for a
// conversion, a text before it, its flags, width, precision, length
// modifier, conversion character, its argument values, and a text after it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "kit/kit.h"
#include "kit/kit_internal.h"

namespace {

using kit::Menu;

constexpr int kRows = 50;
constexpr int kCols = 80;
constexpr int kFieldLimit = 64;
constexpr int kFieldWidth = 80;
constexpr size_t kExpanded = 255;  // longest text of one directive or conversion
// call lists exactly this many buffer pairs in each of its cases, so a change here needs the same
// change there.
constexpr int kPairs = 8;          // fields one template may hold

// ---------------------------------------------------------------- arguments

enum class Kind {
  // Keep this order: value_kind computes the first six by adding. Signed types start at 0 and
  // unsigned ones at 3, each in the order plain, l, ll, so "%lu" gives 3 + 1 = 4, kULong.
  kInt,
  kLong,
  kLongLong,
  kUnsigned,
  kULong,
  kULongLong,
  kDouble,
  kLongDouble,
  kText
};

// The values of one conversion's arguments.
struct Values {
  int width = 0;
  int precision = 0;
  long long integer = 0;
  double real = 0;
  std::string text;
};

struct Conversion {
  std::string flags;
  bool width_star = false;
  int width = -1;
  bool has_precision = false;
  bool precision_star = false;
  int precision = -1;
  std::string length;  // "", "hh", "h", "l", "ll", "L"
  char conv = 0;
};

// Reads all the digits but caps the value at 255 after each one, so a long number cannot overflow:
// "336" goes 3, 33, 255. Without digits it gives 0, which makes the precision in "%.d" 0.
int number(const std::string& s, size_t& at) {
  long value = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9')
    value = std::min(value * 10 + (s[at++] - '0'), 255L);
  return static_cast<int>(value);
}

// A conversion at `at` (just past its "%"); `at` moves past it.
bool parse(const std::string& s, size_t& at, Conversion& c) {
  // Works on a copy of the position, so that `at` stays put when this is no conversion and the
  // caller can treat the "%" as plain text.
  size_t i = at;
  auto is = [&](const char* set) { return i < s.size() && std::strchr(set, s[i]) != nullptr; };
  while (is("-+ #0")) c.flags += s[i++];
  if (is("*")) {
    c.width_star = true;
    ++i;
  } else if (is("0123456789")) {
    c.width = number(s, i);
  }
  if (is(".")) {
    ++i;
    c.has_precision = true;
    if (is("*")) {
      c.precision_star = true;
      ++i;
    } else {
      c.precision = number(s, i);
    }
  }
  // Two-letter modifiers come before their one-letter beginnings; with "h" first, "%hhd" would
  // stop at the second h and be refused.
  for (const char* length : {"hh", "h", "ll", "l", "L"}) {
    if (s.compare(i, std::strlen(length), length) == 0) {
      c.length = length;
      i += c.length.size();
      break;
    }
  }
  if (!is("cdieEfgGosuxX%")) return false;
  c.conv = s[i++];
  at = i;
  return true;
}

// The type in which the argument travels. hh and h count as plain int, because a variadic call
// promotes them; c and s ignore the length, and L matters only for the floating conversions.
Kind value_kind(const Conversion& c) {
  const bool integer = std::strchr("di", c.conv) != nullptr;
  const bool natural = std::strchr("ouxX", c.conv) != nullptr;
  if (integer || natural) {
    int size = c.length == "l" ? 1 : c.length == "ll" ? 2 : 0;
    return static_cast<Kind>((natural ? 3 : 0) + size);
  }
  if (c.conv == 'c') return Kind::kInt;
  if (c.conv == 's') return Kind::kText;
  return c.length == "L" ? Kind::kLongDouble : Kind::kDouble;
}

// What the conversion shows, by the C library's own printf.
std::string format(Conversion c, const Values& v) {
  if (c.conv == '%') return "%";
  // A negative width argument means left alignment, as in printf: -12 adds the flag "-" and
  // becomes width 12. long long keeps the negation from overflowing.
  if (c.width_star) {
    long long w = v.width;
    if (w < 0) {
      c.flags += '-';
      w = -w;
    }
    c.width = static_cast<int>(std::min(w, 255LL));
  }
  if (c.precision_star) c.precision = v.precision < 0 ? -1 : std::min(v.precision, 255);
  std::string f = "%" + c.flags;
  if (c.width >= 0) f += std::to_string(c.width);
  if (c.precision >= 0) f += "." + std::to_string(c.precision);
  char out[kExpanded + 1];
  int n = 0;
  switch (value_kind(c)) {
    case Kind::kInt: {
      // The value is first cut to the type the modifier names, so that the "ll" format can print
      // it afterwards: 300 with "hh" becomes 44.
      long long x = c.length == "hh"  ? static_cast<signed char>(v.integer)
                    : c.length == "h" ? static_cast<short>(v.integer)
                                      : static_cast<int>(v.integer);
      n = c.conv == 'c' ? std::snprintf(out, sizeof out, (f + "c").c_str(), static_cast<int>(x))
                        : std::snprintf(out, sizeof out, (f + "ll" + c.conv).c_str(), x);
      break;
    }
    case Kind::kLong:
    case Kind::kLongLong:
      n = std::snprintf(out, sizeof out, (f + "ll" + c.conv).c_str(),
                        value_kind(c) == Kind::kLong
                            ? static_cast<long long>(static_cast<long>(v.integer))
                            : v.integer);
      break;
    case Kind::kUnsigned: {
      const auto u = static_cast<unsigned long long>(v.integer);
      unsigned long long x = c.length == "hh"  ? static_cast<unsigned char>(u)
                             : c.length == "h" ? static_cast<unsigned short>(u)
                                               : static_cast<unsigned>(u);
      n = std::snprintf(out, sizeof out, (f + "ll" + c.conv).c_str(), x);
      break;
    }
    case Kind::kULong:
    case Kind::kULongLong:
      n = std::snprintf(out, sizeof out, (f + "ll" + c.conv).c_str(),
                        static_cast<unsigned long long>(v.integer));
      break;
    case Kind::kDouble:
      n = std::snprintf(out, sizeof out, (f + c.conv).c_str(), v.real);
      break;
    case Kind::kLongDouble:
      n = std::snprintf(out, sizeof out, (f + "L" + c.conv).c_str(),
                        static_cast<long double>(v.real));
      break;
    case Kind::kText:
      n = std::snprintf(out, sizeof out, (f + "s").c_str(), v.text.c_str());
      break;
  }
  // snprintf returns the length it wanted, not what it stored: 1e300 with "%f" wants 308
  // characters while out holds 255. The clamp avoids reading past out and turns an error's
  // negative result into an empty text. Passing the length also keeps a NUL made by "%c".
  return std::string(out, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(kExpanded))));
}

// -------------------------------------------------------------------- model

struct Cell {
  uint8_t ch = ' ';
  int attr = -2;  // -2 unwritten, -1 regular colour, else the attribute
};

struct ModelField {
  int row, col, width;
  std::string pattern;
  int pair;  // which of the template's buffers it took
};

// Lives through all the templates of one input, so the cursor, colour, fields and extent that one
// template leaves are the start of the next. The cursor may stand outside the grid: row is not
// limited to it, and col may be negative but stops at 80.
struct Model {
  Cell cells[kRows][kCols];
  std::vector<ModelField> fields;
  int rows = 0, cols = 0;
  bool has_text = false;
  int row = 0, col = 0, attr = -1;
};

// One template through the model. `values` are the arguments of its one
// conversion. Returns the number of fields it took buffers for before the
// conversion's arguments (pairs_before) and in all (pairs).
struct Taken {
  int pairs_before = -1;
  int pairs = 0;
  bool conversion = false;  // the conversion took its arguments
};

// Runs one template over a Model that it changes in place. run does not reset taken_, so each
// template needs its own object; the Model and the Values are held by reference and must outlive
// the run.
class TemplateModel {
 public:
  TemplateModel(Model& m, const Values& values) : m_(m), values_(values) {}

  // Looks at each position for a directive, then for a conversion, and otherwise puts the
  // character as text. An "@p[" with no "]" after it, or a "%" that parse refuses, falls through
  // to the text.
  Taken run(const std::string& t) {
    for (size_t i = 0; i < t.size();) {
      if (t.compare(i, 1, "@") == 0 && i + 2 < t.size() && std::strchr("pcf", t[i + 1]) &&
          t[i + 1] != '\0' && t[i + 2] == '[') {
        const char kind = t[i + 1];
        // In "@c[]]" the attribute is itself a "]", code 93, so the second bracket closes. Taking
        // the first would leave the directive empty.
        size_t close = kind == 'c' && t.compare(i + 3, 2, "]]") == 0 ? i + 4 : t.find(']', i + 3);
        if (close != std::string::npos) {
          // The closing bracket was sought before the conversions are expanded, so a "]" that
          // comes from an argument does not end the directive. "@p[%d, 5]" with the argument 3
          // moves to row 3, column 5.
          const std::string inside = expand(t.substr(i + 3, close - i - 3));
          if (kind == 'p') position(inside);
          if (kind == 'c' && !inside.empty()) m_.attr = static_cast<uint8_t>(inside[0]);
          // expand has already run, so a conversion inside this pattern takes its arguments before
          // the field takes its buffer. In "@f[##]@f[%s]" pairs_before is 1 and pairs ends at 2.
          if (kind == 'f') field(inside);
          i = close + 1;
          continue;
        }
      }
      if (t[i] == '%') {
        size_t at = i + 1;
        Conversion c;
        if (parse(t, at, c)) {
          for (char ch : convert(c)) put(static_cast<uint8_t>(ch));
          i = at;
          continue;
        }
      }
      put(static_cast<uint8_t>(t[i++]));
    }
    return taken_;
  }

 private:
  std::string convert(const Conversion& c) {
    if (c.conv != '%') {
      if (taken_.pairs_before < 0) taken_.pairs_before = taken_.pairs;
      taken_.conversion = true;
    }
    return format(c, values_);
  }

  std::string expand(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      Conversion c;
      size_t at = i + 1;
      if (text[i] == '%' && parse(text, at, c)) {
        // convert runs even when out is full, since the arguments are taken whether or not their
        // text fits. out stays within 255 characters, so the room left cannot go below zero.
        out += convert(c).substr(0, kExpanded - out.size());
        i = at;
        continue;
      }
      if (out.size() < kExpanded) out += text[i];
      ++i;
    }
    return out;
  }

  void put(uint8_t ch) {
    // Characters outside the grid are dropped but still move the cursor: "abcde" from column -3
    // shows only "d" and "e", in columns 0 and 1.
    if (m_.row >= 0 && m_.row < kRows && m_.col >= 0 && m_.col < kCols) {
      m_.cells[m_.row][m_.col] = {ch, m_.attr};
      extent(m_.row, m_.col);
      m_.has_text = true;
    }
    // Stops at 80, so text beyond the right edge is lost instead of going on in the next row.
    if (m_.col < kCols) ++m_.col;
  }

  void extent(int row, int col) {
    m_.rows = std::max(m_.rows, row + 1);
    m_.cols = std::max(m_.cols, col + 1);
  }

  // "ROW, COL": blanks around each number, a sign allowed, nothing else.
  static bool read_number(const std::string& s, size_t& i, long& value) {
    while (i < s.size() && s[i] == ' ') ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i == s.size() || s[i] < '0' || s[i] > '9') return false;
    value = 0;
    // The cap keeps both the sum and the later cast to int from overflowing; a position that large
    // is outside the grid anyway.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
      value = std::min(value * 10 + (s[i++] - '0'), 100000L);
    if (negative) value = -value;
    while (i < s.size() && s[i] == ' ') ++i;
    return true;
  }

  void position(std::string text) {
    text = text.substr(0, text.find('\0'));
    size_t i = 0;
    long row = 0, col = 0;
    // Both numbers go to locals first, so a malformed text such as "3, 5x" leaves the cursor where
    // it was.
    if (!read_number(text, i, row) || i == text.size() || text[i++] != ',') return;
    if (!read_number(text, i, col) || i != text.size()) return;
    m_.row = static_cast<int>(row);
    m_.col = static_cast<int>(std::min(col, static_cast<long>(kCols)));
  }

  void field(const std::string& pattern) {
    const int length = static_cast<int>(pattern.size());
    const int row = m_.row;
    const int col = m_.col;
    // Counted before the limit of 64 is checked: a field that is dropped still uses up its buffer
    // and moves the cursor, or later fields would be matched with the wrong buffers.
    const int pair = taken_.pairs++;
    m_.col = std::min(m_.col + length, kCols);
    if (static_cast<int>(m_.fields.size()) >= kFieldLimit) return;
    const bool inside = row >= 0 && row < kRows && col >= 0 && col < kCols;
    // A pattern of 5 characters at column 78 is cut to width 2, while the cursor goes to 80. A
    // field that starts outside the grid is kept, with width 0 and an empty pattern.
    const int width = inside ? std::min({length, kFieldWidth, kCols - col}) : 0;
    std::string shown = pattern.substr(0, static_cast<size_t>(width));
    std::replace(shown.begin(), shown.end(), '\0', ' ');
    m_.fields.push_back({row, col, width, shown, pair});
    if (width > 0) extent(row, col + width - 1);
  }

  Model& m_;
  const Values& values_;
  Taken taken_;
};

// -------------------------------------------------------------- the calls

char buffers[kPairs][4];
const kit::FieldFuncs* const funcs = &kit::string_funcs;

#define PAIR(i) buffers[i], funcs

// The template's one conversion takes its arguments after the buffers of
// the first `before` fields.
template <typename... Args>
void call(Menu* m, const char* t, int before, Args... a) {
  // All eight pairs go along each time, since a variadic function may leave trailing arguments
  // unread. The text before a conversion has at most 12 characters, room for three of the shortest
  // field, "@f[]", so cases 0 to 3 are enough.
  switch (before) {
    case 0:
      return kit::menu_Printf(m, t, a..., PAIR(0), PAIR(1), PAIR(2), PAIR(3), PAIR(4), PAIR(5),
                              PAIR(6), PAIR(7));
    case 1:
      return kit::menu_Printf(m, t, PAIR(0), a..., PAIR(1), PAIR(2), PAIR(3), PAIR(4), PAIR(5),
                              PAIR(6), PAIR(7));
    case 2:
      return kit::menu_Printf(m, t, PAIR(0), PAIR(1), a..., PAIR(2), PAIR(3), PAIR(4), PAIR(5),
                              PAIR(6), PAIR(7));
    case 3:
      return kit::menu_Printf(m, t, PAIR(0), PAIR(1), PAIR(2), a..., PAIR(3), PAIR(4), PAIR(5),
                              PAIR(6), PAIR(7));
    default:  // the pieces give at most three fields before the conversion
      fuzz_fail("a template the pieces cannot make");
  }
}

template <typename Value>
void call_value(Menu* m, const char* t, int before, const Conversion& c, const Values& v,
                Value value) {
  if (c.width_star && c.precision_star) return call(m, t, before, v.width, v.precision, value);
  if (c.width_star) return call(m, t, before, v.width, value);
  if (c.precision_star) return call(m, t, before, v.precision, value);
  call(m, t, before, value);
}

// Each cast must give the type the conversion reads, since a variadic call does not convert to an
// expected type. For "%hhd" the int is passed uncut, so the cutting is left to menu_Printf.
void call_conversion(Menu* m, const char* t, int before, const Conversion& c, const Values& v) {
  switch (value_kind(c)) {
    case Kind::kInt:
      return call_value(m, t, before, c, v, static_cast<int>(v.integer));
    case Kind::kLong:
      return call_value(m, t, before, c, v, static_cast<long>(v.integer));
    case Kind::kLongLong:
      return call_value(m, t, before, c, v, v.integer);
    case Kind::kUnsigned:
      return call_value(m, t, before, c, v, static_cast<unsigned>(v.integer));
    case Kind::kULong:
      return call_value(m, t, before, c, v, static_cast<unsigned long>(v.integer));
    case Kind::kULongLong:
      return call_value(m, t, before, c, v, static_cast<unsigned long long>(v.integer));
    case Kind::kDouble:
      return call_value(m, t, before, c, v, v.real);
    case Kind::kLongDouble:
      return call_value(m, t, before, c, v, static_cast<long double>(v.real));
    case Kind::kText:
      return call_value(m, t, before, c, v, v.text.c_str());
  }
}

// ------------------------------------------------------------- the pieces

std::string plain_text(FuzzInput& in, int limit) {
  std::string text = in.text(limit);
  // A stray "%" could add a second conversion that has no arguments, and a NUL would end t.c_str()
  // early while the model reads the whole string.
  std::erase_if(text, [](char c) { return c == '%' || c == '\0'; });
  return text;
}

std::string conversion_text(FuzzInput& in) {
  std::string t = "%";
  for (int n = in.upto(3); n > 0; --n) t += "-+ #0"[in.upto(4)];
  const uint8_t width = in.byte();
  if (width % 3 == 1) t += "*";
  if (width % 3 == 2) t += std::to_string(width / 3 * 4);  // up to 336
  const uint8_t precision = in.byte();
  if (precision % 4 != 0) t += ".";
  if (precision % 4 == 2) t += "*";
  if (precision % 4 == 3) t += std::to_string(precision / 4 * 5);  // up to 315
  static const char* const kLengths[] = {"", "hh", "h", "l", "ll", "L"};
  t += kLengths[in.upto(5)];
  static const char kChars[] = "cdieEfgGosuxX%%cdsqk!@[]";  // and a few that are none
  t += kChars[in.byte() % (sizeof kChars - 1)];
  size_t at = 1;
  Conversion c;
  if (parse(t, at, c) && c.conv == '%' && (c.width_star || c.precision_star))
    t.erase(std::remove(t.begin(), t.end(), '*'), t.end());  // "%*%" takes nothing
  return t;
}

Values values(FuzzInput& in) {
  Values v;
  auto number = [&in] {
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = x << 8 | in.byte();
    return x;
  };
  // Only the low 16 bits count here, and the low 8 for the precision, both signed, so negative
  // widths and precisions can occur.
  v.width = static_cast<int>(static_cast<int16_t>(number()));
  v.precision = static_cast<int>(static_cast<int8_t>(number()));
  v.integer = static_cast<long long>(number());
  const uint64_t bits = number();
  std::memcpy(&v.real, &bits, sizeof v.real);
  v.text = plain_text(in, 40);
  return v;
}

// The fields of a template, wherever the menu stands.
int pairs_of(const std::string& t) {
  // The scratch model is reused and fills up over time, which does not alter the result: field
  // counts a pair before it looks at the limit, and the cursor plays no part.
  static auto* scratch = new Model;
  return TemplateModel(*scratch, Values{}).run(t).pairs;
}

// ------------------------------------------------------------- comparison

// The picture; compared once at the end, the rest after every template.
void compare_cells(const Menu& menu, const Model& model) {
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const kit::MenuCell& got = menu.cells[r][c];
      const Cell& want = model.cells[r][c];
      const int attr = got.kind == kit::CellKind::kUnwritten ? -2
                       : got.kind == kit::CellKind::kRegular ? -1
                                                             : got.attr;
      if (got.ch != want.ch || attr != want.attr)
        fuzz_fail("cell " + std::to_string(r) + "," + std::to_string(c) + " holds " +
                  std::to_string(got.ch) + "/" + std::to_string(attr) + ", the model " +
                  std::to_string(want.ch) + "/" + std::to_string(want.attr));
    }
}

void compare(const Menu& menu, const Model& model) {
  fuzz_check(menu.field_count == static_cast<int>(model.fields.size()), "another field count");
  for (int i = 0; i < menu.field_count; ++i) {
    const kit::Field& f = menu.fields[i];
    const ModelField& want = model.fields[static_cast<size_t>(i)];
    fuzz_check(f.row == want.row && f.col == want.col && f.width == want.width,
               "a field stands elsewhere or has another width");
    fuzz_check(std::string(f.pattern, static_cast<size_t>(f.width)) == want.pattern,
               "a field has another pattern");
    const auto cells = static_cast<int>(std::count(want.pattern.begin(), want.pattern.end(), '#'));
    fuzz_check(f.edit_count == cells, "a field has another number of cells to type into");
    // For the pattern "a#b#" the cells are 1 and 3. The search for the next "#" stays inside the
    // pattern because edit_count was compared with the number of "#" above.
    for (int k = 0, at = 0; k < f.edit_count; ++k, ++at) {
      while (want.pattern[static_cast<size_t>(at)] != '#') ++at;
      fuzz_check(f.edit_cell[k] == at, "a field's typing cell stands elsewhere");
    }
    fuzz_check(f.buffer == buffers[want.pair] && f.funcs == funcs,
               "a field took another buffer or function set");
  }
  fuzz_check(menu.rows == model.rows && menu.cols == model.cols, "another extent of the menu");
  fuzz_check(menu.has_text == model.has_text, "another answer to whether text was written");
  fuzz_check(menu.cur_row == model.row && menu.cur_col == model.col && menu.attr == model.attr,
             "another state carried to the next template");
}

}  // namespace

// Feeds up to 32 templates to one menu and one model side by side; comparing after each one ties a
// wrong field or cursor to the template that caused it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  Menu* menu = kit::menu_Open();
  auto* model = new Model;
  for (int piece = 0; piece < 32 && !in.empty(); ++piece) {
    const uint8_t kind = in.byte();
    if (kind % 2 == 0) {
      // 60 characters could hold 15 fields of the form "@f[]", but call passes only 8 pairs, so
      // the end is cut off until no more than 8 remain.
      std::string t = plain_text(in, 60);
      while (pairs_of(t) > kPairs) t.pop_back();
      TemplateModel(*model, Values{}).run(t);
      call(menu, t.c_str(), 0);
    } else {
      const std::string before = plain_text(in, 12);
      const std::string conversion = conversion_text(in);
      Conversion c;
      size_t at = 1;
      parse(conversion, at, c);
      const std::string after = plain_text(in, 12);
      const Values v = values(in);
      const std::string t = before + conversion + after;
      // The model has to run before the call, because it finds how many buffers go ahead of the
      // conversion's arguments.
      const Taken taken = TemplateModel(*model, v).run(t);
      if (!taken.conversion)
        call(menu, t.c_str(), 0);
      else
        call_conversion(menu, t.c_str(), taken.pairs_before, c, v);
    }
    compare(*menu, *model);
  }
  compare_cells(*menu, *model);
  kit::menu_Close(menu);
  delete model;
  return 0;
}

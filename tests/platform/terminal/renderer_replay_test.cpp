// The renderer's frames replayed on a small model of a terminal (cursor
// moves, autowrap, colours): after any sequence of changes the model must
// show exactly the virtual screen, so every cheap move and every skipped
// cell was right.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/renderer.h"

namespace {

using terminal::Style;

// Bytes given to play reach either escape, which moves the cursor or sets the style, or put, which
// stores a glyph with the style in force. Cells, style and cursor last from one play to the next,
// because a frame carries only what differs from the one before.
class TerminalModel {
 public:
  TerminalModel(int rows, int cols)
      : rows_(rows),
        cols_(cols),
        glyph_(rows, std::vector<std::string>(cols, " ")),
        look_(rows, std::vector<Style>(cols)) {}

  // An ASSERT in move's callers leaves only the function it stands in, so the caller of play has
  // to test HasFatalFailure before it trusts the model.
  void play(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == '\r') {
        move(row_, 0), ++i;
      } else if (b == '\n') {
        ASSERT_LT(row_ + 1, rows_) << "a line feed would scroll";
        move(row_ + 1, col_), ++i;
      } else if (b == '\b') {
        ASSERT_FALSE(wrap_) << "backspace with a wrap pending";
        move(row_, std::max(col_ - 1, 0)), ++i;
      } else {
        ASSERT_GE(b, 0x20) << "raw control byte";
        // The lead byte gives the length of the UTF-8 sequence: 0xE2, which begins the full block
        // E2 96 88, is below 0xF0, so three bytes make one glyph.
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        put(bytes.substr(i, n));
        i += n;
      }
    }
  }

  const std::string& glyph(int r, int c) const { return glyph_[r][c]; }
  const Style& look(int r, int c) const { return look_[r][c]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_shown() const { return cursor_shown_; }

 private:
  void move(int r, int c) {
    row_ = r;
    col_ = c;
    wrap_ = false;
  }

  void put(const std::string& g) {
    // Filling the last column does not move the cursor; the next glyph does. On 80 columns a glyph
    // at column 79 leaves col_ at 79 with wrap_ set, so the bottom right cell can be drawn without
    // a scroll. A move in between cancels the wrap.
    if (wrap_) {
      ASSERT_LT(row_ + 1, rows_) << "autowrap would scroll";
      move(row_ + 1, 0);
    }
    glyph_[row_][col_] = g;
    look_[row_][col_] = sgr_;
    if (col_ == cols_ - 1)
      wrap_ = true;
    else
      ++col_;
  }

  // Returns the index just past the sequence, where play goes on. Since it returns a value it
  // can't use ASSERT, so its failures are not fatal.
  size_t escape(const std::string& s, size_t i) {
    EXPECT_EQ(s[i + 1], '[');
    size_t j = i + 2;
    bool priv = j < s.size() && s[j] == '?';
    if (priv) ++j;
    std::vector<int> p;
    // -1 marks a parameter left out, for which arg puts in the default: "\x1b[;5H" gives {-1, 5},
    // that is row 1, column 5. A bare "\x1b[m" gives {-1} and so resets the style.
    int n = -1;
    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
      if (s[j] == ';') {
        p.push_back(n);
        n = -1;
      } else {
        n = (n < 0 ? 0 : n * 10) + (s[j] - '0');
      }
    }
    p.push_back(n);
    char final = s[j];
    auto arg = [&](size_t k, int def) { return k < p.size() && p[k] >= 0 ? p[k] : def; };
    // Private modes other than 25, such as the 2026 bracket around a frame, are consumed without
    // effect.
    if (priv) {
      if (arg(0, 0) == 25) cursor_shown_ = final == 'h';
      return j + 1;
    }
    switch (final) {
      case 'H':
        // The terminal counts from 1 and the model from 0: "\x1b[6;11H" goes to row 5, column 10.
        move(arg(0, 1) - 1, arg(1, 1) - 1);
        break;
      case 'G':
        move(row_, arg(0, 1) - 1);
        break;
      case 'A':
        // Vertical moves are not clamped as the sideways ones are, so one that leaves the screen
        // fails the range check after the switch.
        move(row_ - arg(0, 1), col_);
        break;
      case 'B':
        move(row_ + arg(0, 1), col_);
        break;
      case 'C':
        move(row_, std::min(col_ + arg(0, 1), cols_ - 1));
        break;
      case 'D':
        move(row_, std::max(col_ - arg(0, 1), 0));
        break;
      case 'J':
        // Erased cells take the background in force, and the cursor stays where it is.
        for (int r = 0; r < rows_; ++r)
          for (int c = 0; c < cols_; ++c) glyph_[r][c] = " ", look_[r][c] = Style{-1, sgr_.bg};
        break;
      case 'm':
        for (size_t k = 0; k < p.size(); ++k) sgr(arg(k, 0));
        break;
      default:
        ADD_FAILURE() << "unexpected sequence " << s.substr(i, j + 1 - i);
    }
    EXPECT_TRUE(row_ >= 0 && row_ < rows_ && col_ >= 0 && col_ < cols_);
    return j + 1;
  }

  void sgr(int code) {
    if (code == 0) sgr_ = Style{};
    if (code == 1) sgr_.bold = true;
    if (code == 22) sgr_.bold = false;
    if (code == 4) sgr_.underline = true;
    if (code == 24) sgr_.underline = false;
    if (code == 5) sgr_.blink = true;
    if (code == 25) sgr_.blink = false;
    if (code == 7) sgr_.reverse = true;
    if (code == 27) sgr_.reverse = false;
    if (code >= 30 && code <= 37) sgr_.fg = static_cast<int8_t>(code - 30);
    // Bright colours follow the eight plain ones: 93 becomes 11.
    if (code >= 90 && code <= 97) sgr_.fg = static_cast<int8_t>(code - 90 + 8);
    if (code == 39) sgr_.fg = -1;
    if (code >= 40 && code <= 47) sgr_.bg = static_cast<int8_t>(code - 40);
    if (code == 49) sgr_.bg = -1;
  }

  int rows_, cols_;
  std::vector<std::vector<std::string>> glyph_;
  std::vector<std::vector<Style>> look_;
  Style sgr_;
  int row_ = 0, col_ = 0;
  bool wrap_ = false;
  bool cursor_shown_ = true;
};

const std::string& glyph_of(uint8_t code) {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t(256);
    for (int i = 0; i < 256; ++i) cp437::append_utf8(t[i], static_cast<uint8_t>(i));
    return t;
  }();
  return table[code];
}

// The model shows the screen: every glyph, every colour (a blank shows only
// its background), and the cursor where the adapter has it.
void expect_shows(const TerminalModel& m, const bios::VideoState& v, bool mono) {
  for (int r = 0; r < bios::kRows; ++r)
    for (int c = 0; c < bios::kCols; ++c) {
      const bios::Cell& cell = v.cells[r][c];
      const uint8_t ch = terminal::shown_char(cell, mono);
      const Style want = terminal::style_of(cell.attr, mono);
      const Style& got = m.look(r, c);
      // In colour a blank's foreground can't be seen, and the renderer may leave an older one in
      // force. In monochrome the whole style is compared, as underline and reverse show on a blank
      // too.
      const bool blank = !mono && (ch == ' ' || ch == 0 || ch == 0xFF);
      if (m.glyph(r, c) != glyph_of(ch) || (blank ? got.bg != want.bg : got != want)) {
        FAIL() << "row " << r << " col " << c << ": code " << int(cell.ch) << " attr "
               << int(cell.attr) << " shows \"" << m.glyph(r, c) << "\" fg " << int(got.fg)
               << " bg " << int(got.bg);
      }
    }
  bool visible = (v.cursor_start & bios::kCursorHiddenBit) == 0;
  ASSERT_EQ(m.cursor_shown(), visible);
  // A hidden cursor may stay wherever the last drawing left it.
  if (visible) {
    ASSERT_EQ(m.row(), v.cursor_row);
    ASSERT_EQ(m.col(), v.cursor_col);
  }
}

// Changes of the kinds the program makes: single cells, runs of one
// character, text, scrolls of a window, the cursor.
void change(bios::VideoState& v, std::mt19937& rng) {
  // Gives 0 to n - 1, so n must be above zero.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const uint8_t chars[] = {' ', 'a', 'Z', 0xDB, 0xC4, 0xCD, 0x00, 0xFF, 0x10, 0xB2, '!'};
  const uint8_t attrs[] = {0x07, 0x1E, 0x1F, 0x70, 0x4F, 0x8C, 0x00, 0x0F, 0x17, 0x9E};
  // The counts must match the lengths of the two arrays.
  auto cell = [&] { return bios::Cell{chars[pick(11)], attrs[pick(10)]}; };
  switch (pick(6)) {
    case 0:
      v.cells[pick(bios::kRows)][pick(bios::kCols)] = cell();
      break;
    case 1: {
      int r = pick(bios::kRows), c = pick(bios::kCols), n = 1 + pick(40);
      bios::Cell k = cell();
      for (int i = 0; i < n && c + i < bios::kCols; ++i) v.cells[r][c + i] = k;
      break;
    }
    case 2: {
      // The bottom row is at most kRows - 1, so reading row r + 1 below stays on the screen. With
      // bottom equal to top nothing is copied and the row is only blanked.
      int top = pick(bios::kRows - 1), left = pick(bios::kCols - 1);
      int bottom = top + pick(bios::kRows - top), right = left + pick(bios::kCols - left);
      for (int r = top; r < bottom; ++r)
        for (int c = left; c <= right; ++c) v.cells[r][c] = v.cells[r + 1][c];
      for (int c = left; c <= right; ++c) v.cells[bottom][c] = bios::Cell{' ', attrs[pick(10)]};
      break;
    }
    case 3:
      // The row is picked anew for each column, which scatters the changes over the screen.
      for (int c = 0; c < bios::kCols; ++c) v.cells[pick(bios::kRows)][c] = cell();
      break;
    case 4: {  // typing in a field: the cursor stays on the changed row
      // With c at most kCols - 21 and i at most 19, the text ends before the last column.
      int r = pick(bios::kRows), c = pick(bios::kCols - 20), n = 1 + pick(20);
      for (int i = 0; i < n; ++i) v.cells[r][c + i] = bios::Cell{chars[1 + pick(3)], 0x1F};
      v.cursor_row = r;
      v.cursor_col = c + pick(n);
      v.cursor_start = bios::kCursorStart;
      break;
    }
    default:
      v.cursor_row = pick(bios::kRows);
      v.cursor_col = pick(bios::kCols);
      v.cursor_start = pick(2) ? bios::kCursorStart : bios::kCursorStart | bios::kCursorHiddenBit;
  }
}

// One renderer and one model live through all the frames, so an error left by an early frame can
// still show in a later one.
void replay(int rows, int cols, int mode, unsigned seed) {
  std::mt19937 rng(seed);
  terminal::Renderer renderer;
  renderer.resize(rows, cols);
  TerminalModel model(rows, cols);
  bios::VideoState v;
  v.mode = mode;
  for (int frame = 0; frame < 100; ++frame) {
    int changes = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < changes; ++i) change(v, rng);
    model.play(renderer.frame(v));
    if (::testing::Test::HasFatalFailure()) return;
    expect_shows(model, v, mode == 7);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(RendererReplay, ATerminalOfTheScreensSizeShowsEveryFrame) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    replay(bios::kRows, bios::kCols, 3, seed);
    if (HasFatalFailure()) return;
  }
}

// At 100 columns the screen's rows end short of the terminal's edge, so a row's end sets no
// pending wrap. Only the screen's own area is compared.
TEST(RendererReplay, ALargerTerminalAndTheMonochromeMode) {
  for (unsigned seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE(seed);
    replay(30, 100, 3, seed);
    if (HasFatalFailure()) return;
    replay(bios::kRows, bios::kCols, 7, seed + 100);
    if (HasFatalFailure()) return;
  }
}

}  // namespace

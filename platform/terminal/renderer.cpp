#include "platform/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace terminal {
namespace {

constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kResetAndClear = "\x1b[0m\x1b[2J";

// Short lines, so that the small-terminal message fits a narrow terminal
// without wrapping: `text` cut at blanks into pieces of at most `width`
// characters, a word longer than that cut where the width ends.
std::vector<std::string> wrapped(std::string_view text, int width) {
  std::vector<std::string> pieces;
  const size_t w = static_cast<size_t>(std::max(width, 1));
  while (!text.empty()) {
    size_t cut = text.size() <= w ? text.size() : text.rfind(' ', w);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(w, text.size());
    pieces.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return pieces;
}

// The PC's colour order (blue first) in ANSI order (red first).
constexpr int8_t kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The UTF-8 glyph of every code, built once.
const std::array<std::string, 256>& glyphs() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int code = 0; code < 256; ++code) cp437::append_utf8(t[code], static_cast<uint8_t>(code));
    return t;
  }();
  return table;
}

// "ESC [ n final", the number left out where it is the default 1.
std::string csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string cursor_position(int row, int col) {
  if (col == 0) return row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(row + 1) + "H";
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

void keep_shorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// The shortest way from a known position to another. With `wrap_pending`
// the cursor has just written the last column of the terminal and waits to
// wrap; only a carriage return or an absolute move is sure to act the same
// on every terminal then.
std::string shortest_move(int r0, int c0, int row, int col, bool wrap_pending) {
  std::string best = cursor_position(row, col);
  std::string right = col > 0 ? csi(col, 'C') : "";
  std::string vertical = row > r0 ? csi(row - r0, 'B') : row < r0 ? csi(r0 - row, 'A') : "";
  keep_shorter(best, "\r" + vertical + right);
  if (row > r0 && row - r0 <= 3) {
    std::string lines;
    for (int i = r0; i < row; ++i) lines += "\r\n";
    keep_shorter(best, lines + right);
  }
  if (wrap_pending) return best;
  std::string column = "\x1b[" + std::to_string(col + 1) + "G";
  keep_shorter(best, vertical + column);
  if (col > c0) keep_shorter(best, vertical + csi(col - c0, 'C'));
  if (col < c0) keep_shorter(best, vertical + (col == c0 - 1 ? "\b" : csi(c0 - col, 'D')));
  if (col == c0) keep_shorter(best, vertical);
  return best;
}

std::string colour_code(int8_t colour, bool background) {
  if (colour < 0) return background ? "49" : "39";
  if (background) return std::to_string(40 + colour);
  return std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8);
}

void add_flag(std::string& params, bool from, bool to, const char* on, const char* off) {
  if (from == to) return;
  if (!params.empty()) params += ';';
  params += to ? on : off;
}

}  // namespace

Style style_of(uint8_t attr, bool mono) {
  int fg = attr & 0x07;
  int bg = (attr >> 4) & 0x07;
  Style s;
  s.blink = (attr & 0x80) != 0;
  if (!mono) {
    s.fg = static_cast<int8_t>(kPcToAnsi[fg] + ((attr & 0x08) ? 8 : 0));
    s.bg = kPcToAnsi[bg];
    return s;
  }
  // The monochrome adapter: a light background is reverse video, black
  // text is invisible, blue text is underlined, bit 3 is bright.
  if (bg == 7) {
    s.reverse = true;
    return s;
  }
  if (fg == 0) return Style{};
  s.underline = fg == 1;
  s.bold = (attr & 0x08) != 0;
  return s;
}

uint8_t shown_char(const bios::Cell& cell, bool mono) {
  bool invisible = mono && (cell.attr & 0x07) == 0 && ((cell.attr >> 4) & 0x07) != 7;
  return invisible ? ' ' : cell.ch;
}

std::string style_change(const Style* from, const Style& to) {
  Style reset;
  std::string params;
  if (from == nullptr) {
    params = "0";
    from = &reset;
  }
  add_flag(params, from->bold, to.bold, "1", "22");
  add_flag(params, from->underline, to.underline, "4", "24");
  add_flag(params, from->reverse, to.reverse, "7", "27");
  add_flag(params, from->blink, to.blink, "5", "25");
  for (bool background : {false, true}) {
    int8_t a = background ? from->bg : from->fg;
    int8_t b = background ? to.bg : to.fg;
    if (a == b) continue;
    if (!params.empty()) params += ';';
    params += colour_code(b, background);
  }
  if (params.empty()) return "";
  return "\x1b[" + params + "m";
}

void Renderer::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  message_shown_ = false;
  invalidate();
}

void Renderer::invalidate() {
  valid_ = false;
  style_known_ = false;
  cur_row_ = cur_col_ = -1;
  cursor_shown_ = -1;
}

std::string Renderer::frame(const bios::VideoState& video) {
  std::string body;
  if (too_small()) {
    if (message_shown_) return "";
    small_message(body);
  } else {
    bool mono = video.mode == 7;
    bool full = !valid_ || mono != mono_;
    mono_ = mono;
    const int rows_changed = draw_cells(video, full, body);
    valid_ = true;
    draw_cursor(video, body);
    // A change within one row (a status word, a typed character, the
    // cursor) shows as one step anyway; the bracket is for the frames that
    // would show half drawn: a repaint, a scroll, a box.
    if (!full && rows_changed <= 1) return body;
  }
  if (body.empty()) return "";
  std::string out;
  out.reserve(body.size() + kBeginUpdate.size() + kEndUpdate.size());
  out += kBeginUpdate;
  out += body;
  out += kEndUpdate;
  return out;
}

void Renderer::small_message(std::string& out) {
  out += kResetAndClear;
  out += kHideCursor;
  out += "\x1b[H";
  const std::string lines[] = {
      "This program needs a terminal", "of at least 80 x 25 characters;",
      "this one is " + std::to_string(cols_) + " x " + std::to_string(rows_) + "."};
  int shown = 0;
  for (const std::string& line : lines)
    for (const std::string& piece : wrapped(line, cols_)) {
      if (shown == rows_) break;
      if (shown++ > 0) out += "\r\n";
      out += piece;
    }
  message_shown_ = true;
  valid_ = false;
  style_known_ = false;
  cur_row_ = cur_col_ = -1;
  cursor_shown_ = 0;
}

// A blank in colour shows only its background: it takes the foreground and
// blink that are in force, which saves the changes back and forth around
// the spaces between words of another colour.
Style Renderer::needed_style(const bios::Cell& cell) const {
  Style s = style_of(cell.attr, mono_);
  uint8_t ch = shown_char(cell, mono_);
  bool blank = ch == ' ' || ch == 0x00 || ch == 0xFF;
  if (blank && !mono_ && style_known_ && style_.fg >= 0) {
    s.fg = style_.fg;
    s.blink = style_.blink;
  }
  return s;
}

int Renderer::draw_cells(const bios::VideoState& video, bool full, std::string& out) {
  int rows_changed = 0;
  if (full) {
    out += kResetAndClear;
    style_ = Style{};
    style_known_ = true;
  }
  const auto& glyph = glyphs();
  for (int r = 0; r < bios::kRows; ++r) {
    bool row_changed = false;
    for (int c = 0; c < bios::kCols; ++c) {
      const bios::Cell& cell = video.cells[r][c];
      if (!full && cell == drawn_[r][c]) continue;
      row_changed = true;
      move_to(r, c, video, out);
      Style s = needed_style(cell);
      if (!style_known_ || s != style_) {
        out += style_change(style_known_ ? &style_ : nullptr, s);
        style_ = s;
        style_known_ = true;
      }
      out += glyph[shown_char(cell, mono_)];
      drawn_[r][c] = cell;
      ++cur_col_;
    }
    rows_changed += row_changed ? 1 : 0;
  }
  return rows_changed;
}

// True when the cells from..to of the row already show what the frame has,
// in the current style and one byte each, so writing them again is the
// cheapest cursor move.
bool Renderer::gap_unchanged(int row, int from, int to, const bios::VideoState& video) const {
  if (!style_known_) return false;
  for (int c = from; c <= to; ++c) {
    const bios::Cell& cell = video.cells[row][c];
    if (!(cell == drawn_[row][c])) return false;
    if (needed_style(cell) != style_) return false;
    if (glyphs()[shown_char(cell, mono_)].size() != 1) return false;
  }
  return true;
}

void Renderer::move_to(int row, int col, const bios::VideoState& video, std::string& out) {
  if (cur_row_ == row && cur_col_ == col) return;
  // The last column of the terminal was just written: the next character
  // goes to the start of the next row by itself.
  if (cur_row_ >= 0 && cur_col_ >= cols_ && row == cur_row_ + 1 && col == 0 && row < rows_) {
    cur_row_ = row;
    cur_col_ = 0;
    return;
  }
  std::string best = cur_row_ < 0 ? cursor_position(row, col)
                                  : shortest_move(cur_row_, std::min(cur_col_, cols_ - 1), row, col,
                                                  cur_col_ >= cols_);
  if (cur_row_ == row && col > cur_col_ && static_cast<size_t>(col - cur_col_) < best.size() &&
      gap_unchanged(row, cur_col_, col - 1, video)) {
    best.clear();
    for (int c = cur_col_; c < col; ++c) best += glyphs()[shown_char(video.cells[row][c], mono_)];
  }
  out += best;
  cur_row_ = row;
  cur_col_ = col;
}

void Renderer::draw_cursor(const bios::VideoState& video, std::string& out) {
  // A cursor placed off the screen is hidden, as a PC shows none there.
  bool visible = (video.cursor_start & bios::kCursorHiddenBit) == 0 && video.cursor_row >= 0 &&
                 video.cursor_row < bios::kRows && video.cursor_col >= 0 &&
                 video.cursor_col < bios::kCols;
  if (visible) {
    move_to(video.cursor_row, video.cursor_col, video, out);
    if (cursor_shown_ != 1) out += kShowCursor;
  } else if (cursor_shown_ != 0) {
    out += kHideCursor;
  }
  cursor_shown_ = visible ? 1 : 0;
}

}  // namespace terminal

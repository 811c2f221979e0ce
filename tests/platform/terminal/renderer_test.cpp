#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

using terminal::Renderer;
using terminal::Style;

constexpr const char* kBegin = "\x1b[?2026h";
constexpr const char* kEnd = "\x1b[?2026l";

std::string framed(const std::string& body) {
  return kBegin + body + kEnd;
}

bios::VideoState hidden_cursor_screen() {
  bios::VideoState v;
  v.cursor_start = bios::kCursorStart | bios::kCursorHiddenBit;
  return v;
}

// The text of the output without its escape sequences and line moves; fails
// the test on any other control byte.
std::string text_of(const std::string& out) {
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
      EXPECT_LT(i + 1, out.size());
      EXPECT_EQ(out[i + 1], '[');
      i += 2;
      while (i < out.size() && !(out[i] >= 0x40 && out[i] <= 0x7E)) ++i;
      continue;
    }
    if (b == '\r' || b == '\n' || b == '\b') continue;
    EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "raw control byte " << int(b) << " at " << i;
    text += out[i];
  }
  return text;
}

// True when an SGR sequence of the output sets a foreground or background.
bool sends_a_colour(const std::string& out) {
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (std::sregex_iterator it(out.begin(), out.end(), sgr), end; it != end; ++it) {
    std::string params = (*it)[1];
    size_t start = 0;
    while (start <= params.size()) {
      size_t stop = params.find(';', start);
      if (stop == std::string::npos) stop = params.size();
      int n = stop > start ? std::stoi(params.substr(start, stop - start)) : 0;
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) return true;
      start = stop + 1;
    }
  }
  return false;
}

TEST(Renderer, NothingIsSentWhenNoCellChanged) {
  Renderer r;
  bios::VideoState v;
  std::string first = r.frame(v);
  EXPECT_EQ(first.rfind(kBegin, 0), 0u);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 8), kEnd);
  EXPECT_EQ(r.frame(v), "");
  v.generation += 5;  // a write of the same content changes nothing on screen
  v.cells[3][3] = bios::Cell{' ', 0x07};
  EXPECT_EQ(r.frame(v), "");
}

TEST(Renderer, OneChangedCellIsAMoveAndTheCharacter) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  r.frame(v);
  v.cells[5][10].ch = 'X';
  EXPECT_EQ(r.frame(v), "\x1b[6;11HX");
  v.cells[5][11] = {0xDB, 0x1E};  // the next cell, in yellow on blue: no move
  EXPECT_EQ(r.frame(v), "\x1b[93;44m\xE2\x96\x88");
  v.cells[5][12] = {0xDB, 0x1E};
  v.cells[5][13] = {'!', 0x1E};
  EXPECT_EQ(r.frame(v), "\xE2\x96\x88!");  // same colours: no change sent
}

TEST(Renderer, AnUnchangedCellBetweenTwoChangesIsWrittenAgainInsteadOfAMove) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  v.cells[0][11].ch = 'a';
  r.frame(v);
  v.cells[0][10].ch = 'X';
  v.cells[0][12].ch = 'Y';
  EXPECT_EQ(r.frame(v), "\x1b[1;11HXaY");
}

TEST(Renderer, CheapMovesBetweenRows) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  r.frame(v);
  v.cells[2][0].ch = 'A';
  v.cells[3][0].ch = 'B';  // from (2,1) to (3,0)
  v.cells[3][70].ch = 'C';
  EXPECT_EQ(r.frame(v), framed("\x1b[3HA\r\nB\x1b[71GC"));
}

// Only a frame that changes more than one row is bracketed by the
// synchronized-update mode; a change within a row shows as one step anyway.
TEST(Renderer, OnlyFramesOfSeveralRowsAreBracketed) {
  const struct {
    std::vector<std::pair<int, int>> cells;
    bool bracketed;
  } table[] = {
      {{{4, 0}}, false},
      {{{4, 0}, {4, 79}}, false},
      {{{4, 79}, {5, 0}}, true},
      {{{0, 0}, {24, 79}}, true},
  };
  for (const auto& row : table) {
    Renderer r;
    bios::VideoState v = hidden_cursor_screen();
    r.frame(v);
    for (auto [at_row, at_col] : row.cells) v.cells[at_row][at_col].ch = '#';
    const std::string out = r.frame(v);
    EXPECT_EQ(out.rfind(kBegin, 0) == 0, row.bracketed) << out;
    EXPECT_EQ(out.size() >= 8 && out.substr(out.size() - 8) == kEnd, row.bracketed) << out;
  }
}

// On a terminal exactly 80 columns wide a row drawn to its end goes on to
// the next by itself; on a wider one the row is changed by a move.
TEST(Renderer, AWholeRowRunsOnIntoTheNextOnlyWhereTheTerminalWraps) {
  for (int cols : {80, 81}) {
    Renderer r;
    r.resize(25, cols);
    bios::VideoState v = hidden_cursor_screen();
    r.frame(v);
    for (int c = 0; c < bios::kCols; ++c) v.cells[3][c].ch = 'a';
    v.cells[4][0].ch = 'b';
    const std::string moved = cols == 80 ? "" : "\r\n";
    EXPECT_EQ(r.frame(v), framed("\x1b[4H" + std::string(80, 'a') + moved + "b")) << cols;
  }
}

TEST(Renderer, ABlankKeepsTheForegroundInForce) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  r.frame(v);
  const uint8_t attrs[] = {0x1E, 0x1E, 0x17, 0x1E, 0x9E};
  for (int c = 0; c < 5; ++c) v.cells[2][c] = {static_cast<uint8_t>("ab cd"[c]), attrs[c]};
  EXPECT_EQ(r.frame(v), "\x1b[3H\x1b[93;44mab c\x1b[5md");
  v.cells[2][6] = {' ', 0x40};  // a blank of another background still changes it
  EXPECT_EQ(r.frame(v), "\x1b[C\x1b[41m ");
}

TEST(Renderer, AttributesAsAnsiColoursAndBlink) {
  struct Case {
    uint8_t attr;
    const char* sgr;  // from a terminal in an unknown state
  } table[] = {
      {0x07, "\x1b[0;37;40m"}, {0x0F, "\x1b[0;97;40m"}, {0x1E, "\x1b[0;93;44m"},
      {0x4F, "\x1b[0;97;41m"}, {0x70, "\x1b[0;30;47m"}, {0x8C, "\x1b[0;5;91;40m"},
      {0x31, "\x1b[0;34;46m"}, {0x06, "\x1b[0;33;40m"}, {0xF0, "\x1b[0;5;30;47m"},
  };
  for (const Case& c : table)
    EXPECT_EQ(terminal::style_change(nullptr, terminal::style_of(c.attr, false)), c.sgr)
        << int(c.attr);
}

TEST(Renderer, OnlyTheChangedPartsOfTheStyleAreSent) {
  Style plain = terminal::style_of(0x07, false);
  EXPECT_EQ(terminal::style_change(&plain, terminal::style_of(0x87, false)), "\x1b[5m");
  Style blinking = terminal::style_of(0x87, false);
  EXPECT_EQ(terminal::style_change(&blinking, terminal::style_of(0x17, false)), "\x1b[25;44m");
  EXPECT_EQ(terminal::style_change(&plain, plain), "");
}

TEST(Renderer, MonochromeModeSendsNoColours) {
  struct Case {
    uint8_t attr;
    const char* sgr;
    uint8_t shown;
  } table[] = {
      {0x07, "\x1b[0m", 'x'},   {0x0F, "\x1b[0;1m", 'x'},   {0x70, "\x1b[0;7m", 'x'},
      {0x01, "\x1b[0;4m", 'x'}, {0x87, "\x1b[0;5m", 'x'},   {0x00, "\x1b[0m", ' '},
      {0x08, "\x1b[0m", ' '},   {0x09, "\x1b[0;1;4m", 'x'},
  };
  for (const Case& c : table) {
    EXPECT_EQ(terminal::style_change(nullptr, terminal::style_of(c.attr, true)), c.sgr)
        << int(c.attr);
    EXPECT_EQ(terminal::shown_char(bios::Cell{'x', c.attr}, true), c.shown) << int(c.attr);
  }
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  v.mode = 7;
  v.cells[0][0] = {'R', 0x70};
  std::string out = r.frame(v);
  EXPECT_FALSE(sends_a_colour(out)) << out;
  EXPECT_NE(out.find("\x1b[7mR\x1b[27m"), std::string::npos);
}

TEST(Renderer, EveryCodeIsDrawnThroughTheUnicodeTable) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  std::string expected;
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) {
      auto code = static_cast<uint8_t>((row * bios::kCols + col) % 256);
      v.cells[row][col] = {code, static_cast<uint8_t>(code ^ 0x5A)};
      cp437::append_utf8(expected, code);
    }
  EXPECT_EQ(text_of(r.frame(v)), expected);
}

TEST(Renderer, CursorFollowsTheShapeAndPosition) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  r.frame(v);
  v.cursor_start = bios::kCursorStart;
  v.cursor_row = 24;
  v.cursor_col = 79;
  // The last cell drawn was the bottom right one: the cursor waits to wrap.
  EXPECT_EQ(r.frame(v), "\r\x1b[79C\x1b[?25h");
  v.cursor_col = 78;
  EXPECT_EQ(r.frame(v), "\b");
  v.cursor_start |= bios::kCursorHiddenBit;
  EXPECT_EQ(r.frame(v), "\x1b[?25l");
  v.cursor_start = bios::kCursorStart;
  v.cursor_row = 25;  // off the screen: the old trick to hide it
  EXPECT_EQ(r.frame(v), "");
}

TEST(Renderer, SmallTerminalGetsAPlainMessageAndAResizeRepaints) {
  Renderer r;
  bios::VideoState v;
  r.frame(v);
  r.resize(20, 60);
  std::string message = r.frame(v);
  EXPECT_NE(message.find("at least 80 x 25"), std::string::npos);
  EXPECT_NE(message.find("60 x 20"), std::string::npos);
  // Its lines fit a narrow terminal too.
  const std::string text = message.substr(message.rfind("\x1b[H") + 3);
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 40u);
  EXPECT_LE(text.size() - start, 40u);
  v.cells[1][1].ch = 'Z';
  EXPECT_EQ(r.frame(v), "");
  r.resize(30, 100);
  std::string repaint = r.frame(v);
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(text_of(repaint).size(), size_t(bios::kRows * bios::kCols));
}

// On a terminal too small even for the message's own lines, they are wrapped
// at its width and no more of them are sent than it has rows: nothing wraps
// or scrolls, and the first lines, which say what is needed, stay in view.
TEST(Renderer, SmallMessageFitsEvenATinyTerminal) {
  struct Case {
    int rows, cols;
    std::vector<std::string> lines;
  } cases[] = {
      {3, 20, {"This program needs a", "terminal", "of at least 80 x 25"}},
      {2, 10, {"This", "program"}},
      {1, 1, {"T"}},
      {20,
       30,
       {"This program needs a terminal", "of at least 80 x 25", "characters;",
        "this one is 30 x 20."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    Renderer r;
    bios::VideoState v;
    r.resize(c.rows, c.cols);
    std::string message = r.frame(v);
    std::string text = message.substr(message.rfind("\x1b[H") + 3);
    text = text.substr(0, text.find("\x1b[?2026l"));
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(Renderer, AModeChangeRepaintsEverything) {
  Renderer r;
  bios::VideoState v = hidden_cursor_screen();
  r.frame(v);
  v.mode = 7;
  EXPECT_NE(r.frame(v).find("\x1b[2J"), std::string::npos);
}

}  // namespace

// The virtual screen as text, for tests: whole pictures written inline, one
// text row (code page 437 shown as Unicode) and one attribute row (one legend
// letter per cell) for each screen row; and a snapshot to tell which cells
// changed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/video.h"

namespace picture {

// A rectangle of cells, both corners included.
struct Area {
  int top = 0;
  int left = 0;
  int bottom = bios::kRows - 1;
  int right = bios::kCols - 1;
  bool contains(int row, int col) const {
    return row >= top && row <= bottom && col >= left && col <= right;
  }
};

// One letter for each attribute byte a picture uses. Bytes without a letter
// show as '?', which no picture expects, so they always fail and the
// message gives their value.
class Legend {
 public:
  Legend(std::initializer_list<std::pair<char, uint8_t>> letters);
  char letter(uint8_t attribute) const;
  bool has(uint8_t attribute) const { return letter(attribute) != '?'; }

 private:
  std::vector<std::pair<char, uint8_t>> letters_;
};

// The letters of the attribute bytes of both screen sets:
//   .  0x00 black            g  0x07 grey on black    F  0x0F white on black
//   b  0x01 blue on black    B  0x1F white on blue    m  0x1D magenta on blue
//   y  0x1E yellow on blue   L  0x79 blue on grey     f  0x70 black on grey
//   R  0x4F white on red     A  0xCF blinking white on red
//   a  0xF0 blinking black on grey
const Legend& standard_legend();

// Columns first..last of one row: the characters as Unicode glyphs, and the
// attributes as legend letters.
std::string text(int row, int first = 0, int last = bios::kCols - 1);
std::string attrs(int row, int first = 0, int last = bios::kCols - 1,
                  const Legend& legend = standard_legend());

// The raw bytes of the same cells, for tests of the kit and of codes that
// share a glyph (0 and 32 both show blank): the code page 437 characters, and
// the attribute bytes.
std::string bytes(int row, int first, int last);
std::vector<uint8_t> attr_values(int row, int first, int last);
inline std::vector<uint8_t> attr_run(int count, uint8_t attr) {
  return std::vector<uint8_t>(static_cast<size_t>(count), attr);
}
// Code page 437 bytes as the glyphs `text` shows for them.
std::string glyphs(std::string_view cp437_bytes);

// The message window's rows 9 to 17, columns 36 to 75, as text with the
// trailing blanks cut; the empty rows after the last written one dropped.
std::vector<std::string> window_lines();

// The area as a picture: for each of its rows the text row, then the
// attribute row.
std::vector<std::string> dump(const Area& area = {}, const Legend& legend = standard_legend());

// A picture from its text rows and its attribute rows, written apart when
// one text goes with several sets of attributes.
std::vector<std::string> combine(const std::vector<std::string>& text_rows,
                                 const std::vector<std::string>& attr_rows);

// Compares the area with a picture in the form of `dump`; a failure names
// each row that differs, the first column where it differs, and the bytes
// of that cell.
::testing::AssertionResult shows(const std::vector<std::string>& want, const Area& area = {},
                                 const Legend& legend = standard_legend());

// Every cell of the screen at the time of the copy.
class Snapshot {
 public:
  Snapshot();
  // The cells of a screen kept earlier (a frame a test platform copied).
  explicit Snapshot(const bios::VideoState& video);
  bios::Cell at(int row, int col) const { return cells_[row][col]; }

 private:
  bios::Cell cells_[bios::kRows][bios::kCols];
};

// Every cell outside the given areas is as in the snapshot; a failure names
// the first cell that changed, with its old and its new bytes.
::testing::AssertionResult unchanged_outside(const Snapshot& before,
                                             std::initializer_list<Area> changed = {});
inline ::testing::AssertionResult unchanged(const Snapshot& before) {
  return unchanged_outside(before, {});
}

// Marks every cell, so that a test can tell the cells a drawing left alone.
void fill(uint8_t ch, uint8_t attr);

inline std::string repeat(int count, char ch) {
  return std::string(static_cast<size_t>(count), ch);
}
// A run of one glyph given as UTF-8 ("─").
std::string repeat(int count, const char* glyph);

}  // namespace picture

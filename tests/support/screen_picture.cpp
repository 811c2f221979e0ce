/*
 * Reads the cells of the virtual screen as text and attribute letters and compares them with
 * expected pictures. dump joins text and attrs into two lines for each screen row, and shows
 * compares that list with the wanted one and writes the failure report. Snapshot keeps a copy of
 * the cells for unchanged_outside. The readers see the screen as it is when they are called, so a
 * Snapshot must be taken before the drawing that is to be checked.
 */
#include "tests/support/screen_picture.h"

#include <cstdio>

#include "platform/cp437.h"

namespace picture {
namespace {

// The code points of a UTF-8 text; the pictures hold nothing longer than
// three bytes a glyph, but four are read too.
std::u32string code_points(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow, and the shift leaves its data bits. For "│", the
    // bytes E2 94 82, two follow, the mask is 0x0F, and the steps 0x02, 0x94, 0x2502 give the code
    // point.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    // Stops at the end of the string too, so a glyph cut short does not read past it.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i)
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

std::string cell_bytes(const bios::Cell& cell) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "character 0x%02X (", cell.ch);
  std::string out = buf;
  cp437::append_utf8(out, cell.ch);
  std::snprintf(buf, sizeof buf, "), attribute 0x%02X", cell.attr);
  return out + buf;
}

std::string where(int row, int col) {
  return "row " + std::to_string(row) + " column " + std::to_string(col);
}

}  // namespace

Legend::Legend(std::initializer_list<std::pair<char, uint8_t>> letters) : letters_(letters) {}

char Legend::letter(uint8_t attribute) const {
  // The first letter with this value wins, so each value should be listed once.
  for (const auto& [letter, value] : letters_)
    if (value == attribute) return letter;
  return '?';
}

const Legend& standard_legend() {
  static const Legend legend = {{'.', 0x00}, {'g', 0x07}, {'F', 0x0F}, {'b', 0x01},
                                {'B', 0x1F}, {'m', 0x1D}, {'y', 0x1E}, {'L', 0x79},
                                {'f', 0x70}, {'R', 0x4F}, {'A', 0xCF}, {'a', 0xF0}};
  return legend;
}

std::string text(int row, int first, int last) {
  std::string out;
  // A glyph can take up to three bytes, so the length of the result is not the number of columns.
  for (int col = first; col <= last; ++col) cp437::append_utf8(out, bios::peek(row, col).ch);
  return out;
}

std::string attrs(int row, int first, int last, const Legend& legend) {
  std::string out;
  for (int col = first; col <= last; ++col) out += legend.letter(bios::peek(row, col).attr);
  return out;
}

std::string bytes(int row, int first, int last) {
  std::string out;
  for (int col = first; col <= last; ++col) out += static_cast<char>(bios::peek(row, col).ch);
  return out;
}

std::vector<uint8_t> attr_values(int row, int first, int last) {
  std::vector<uint8_t> out;
  for (int col = first; col <= last; ++col) out.push_back(bios::peek(row, col).attr);
  return out;
}

std::string glyphs(std::string_view cp437_bytes) {
  std::string out;
  for (char ch : cp437_bytes) cp437::append_utf8(out, static_cast<uint8_t>(ch));
  return out;
}

std::vector<std::string> window_lines() {
  std::vector<std::string> lines;
  for (int row = 9; row <= 17; ++row) {
    std::string line = text(row, 36, 75);
    // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Only empty rows at the end are gone; those between written rows stay, so entry i is still
  // screen row 9 + i.
  return lines;
}

std::vector<std::string> dump(const Area& area, const Legend& legend) {
  std::vector<std::string> rows;
  for (int row = area.top; row <= area.bottom; ++row) {
    rows.push_back(text(row, area.left, area.right));
    rows.push_back(attrs(row, area.left, area.right, legend));
  }
  return rows;
}

std::vector<std::string> combine(const std::vector<std::string>& text_rows,
                                 const std::vector<std::string>& attr_rows) {
  std::vector<std::string> rows;
  // Runs to the longer of the two lists and fills the gaps with a note, so text and attribute
  // lines keep alternating and a failure report shows which row was left out.
  for (size_t i = 0; i < text_rows.size() || i < attr_rows.size(); ++i) {
    rows.push_back(i < text_rows.size() ? text_rows[i] : "(no text row)");
    rows.push_back(i < attr_rows.size() ? attr_rows[i] : "(no attribute row)");
  }
  return rows;
}

::testing::AssertionResult shows(const std::vector<std::string>& want, const Area& area,
                                 const Legend& legend) {
  const std::vector<std::string> got = dump(area, legend);
  // Must come before the loop, which uses the indexes of got for want as well.
  if (want.size() != got.size())
    return ::testing::AssertionFailure()
           << "the picture has " << want.size() << " lines; the area has " << got.size() / 2
           << " rows, that is " << got.size() << " lines";
  std::string report;
  for (size_t i = 0; i < got.size(); ++i) {
    if (want[i] == got[i]) continue;
    // Two lines belong to each screen row: index 3 is the attribute line of the second row, top +
    // 1.
    const int row = area.top + static_cast<int>(i / 2);
    const bool attributes = i % 2 == 1;
    // Attribute letters are single bytes and are copied as they are; text is decoded, so that an
    // index counts cells and not bytes.
    const std::u32string w =
        attributes ? std::u32string(want[i].begin(), want[i].end()) : code_points(want[i]);
    const std::u32string g = code_points(got[i]);
    size_t col = 0;
    while (col < w.size() && col < g.size() && w[col] == g[col]) ++col;
    // When one row is only the beginning of the other, this is the column just after the shorter
    // one.
    const int screen_col = area.left + static_cast<int>(col);
    report += attributes ? "\nattributes of " : "\ntext of ";
    report += where(row, screen_col) + " differ";
    if (w.size() != g.size())
      report += " (the picture's row has " + std::to_string(w.size()) + " cells, not " +
                std::to_string(g.size()) + ")";
    report += "; the screen has " + cell_bytes(bios::peek(row, screen_col));
    report += "\n  want: " + want[i] + "\n   got: " + got[i];
  }
  // The loop goes through all the lines, so the report holds every row that differs and not just
  // the first.
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report;
}

Snapshot::Snapshot() {
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) cells_[row][col] = bios::peek(row, col);
}

Snapshot::Snapshot(const bios::VideoState& video) {
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) cells_[row][col] = video.cells[row][col];
}

::testing::AssertionResult unchanged_outside(const Snapshot& before,
                                             std::initializer_list<Area> changed) {
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) {
      bool inside = false;
      // The areas may overlap; with an empty list no cell is exempt and the whole screen is
      // compared.
      for (const Area& area : changed) inside = inside || area.contains(row, col);
      if (inside || bios::peek(row, col) == before.at(row, col)) continue;
      return ::testing::AssertionFailure()
             << "the cell at " << where(row, col) << " changed from "
             << cell_bytes(before.at(row, col)) << " to " << cell_bytes(bios::peek(row, col));
    }
  return ::testing::AssertionSuccess();
}

// The pair should be one that the drawing does not use itself, or a cell it has written looks like
// one it left alone.
void fill(uint8_t ch, uint8_t attr) {
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) bios::poke(row, col, ch, attr);
}

std::string repeat(int count, const char* glyph) {
  std::string out;
  // The count is in glyphs, not bytes; zero or less gives an empty string.
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

}  // namespace picture

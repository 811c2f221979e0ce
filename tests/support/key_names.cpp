/*
 * Translates between key names and 16-bit key codes in both directions. key tries a printable
 * character, then the table of named keys, then the function keys, then Alt with a letter, and
 * keys calls it for each part of a list. name searches the same tables the other way round and
 * falls back to a hex number.
 */
#include "tests/support/key_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kbd {
namespace {

// The keyboard's rows: the first key's scan code, the characters of the
// keys unshifted and shifted.
struct KeyRow {
  // Scan codes rise by one along a row, so a key's place in the string gives its code: w has index
  // 1 in the row from 0x10, hence 0x11 and 0x1177. Both strings must list the keys in the same
  // order.
  uint8_t first_scan;
  std::string_view plain, shifted;
};
constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

struct NamedKey {
  std::string_view name;
  uint16_t code;
};
constexpr NamedKey kNamed[] = {
    {"Esc", 0x011B}, {"Enter", 0x1C0D}, {"Backspace", 0x0E08}, {"Tab", 0x0F09},   {"Space", 0x3920},
    {"Up", 0x4800},  {"Down", 0x5000},  {"Left", 0x4B00},      {"Right", 0x4D00}, {"Home", 0x4700},
    {"End", 0x4F00}, {"PgUp", 0x4900},  {"PgDn", 0x5100},      {"Ins", 0x5200},   {"Del", 0x5300},
};

// The scan code and character of a printable character's key; 0 for none.
uint16_t printable(char ch) {
  if (ch == ' ') return 0x3920;
  for (const KeyRow& row : kRows)
    for (std::string_view keys : {row.plain, row.shifted}) {
      size_t at = keys.find(ch);
      if (at != std::string_view::npos)
        return static_cast<uint16_t>((row.first_scan + at) << 8 | static_cast<uint8_t>(ch));
    }
  return 0;
}

}  // namespace

uint16_t key(std::string_view name) {
  if (name.size() == 1) {
    if (uint16_t code = printable(name[0])) return code;
  }
  for (const NamedKey& named : kNamed)
    if (named.name == name) return named.code;
  if (name.size() >= 2 && name[0] == 'F') {
    // A rest without leading digits gives 0 and fails the range check; F1 gives 0x3B00 and F10
    // 0x4400.
    int number = std::atoi(std::string(name.substr(1)).c_str());
    if (number >= 1 && number <= 10) return static_cast<uint16_t>((0x3A + number) << 8);
  }
  if (name.size() == 5 && name.substr(0, 4) == "Alt+") {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[4])));
    // Alt codes keep the scan code and have a zero character byte: v is 0x2F76, so Alt+V is
    // 0x2F00.
    if (std::isalpha(static_cast<unsigned char>(letter))) return printable(letter) & 0xFF00;
  }
  ADD_FAILURE() << "no key is named \"" << name << "\"";
  return 0;
}

std::vector<uint16_t> keys(std::string_view names) {
  std::vector<uint16_t> out;
  size_t at = 0;
  while (at < names.size()) {
    size_t end = names.find(' ', at);
    if (end == std::string_view::npos) end = names.size();
    // Blanks in a row leave an empty part, which is skipped.
    if (end > at) out.push_back(key(names.substr(at, end - at)));
    at = end + 1;
  }
  return out;
}

std::string name(uint16_t code) {
  // The table comes first so that 0x3920 is named "Space" and not a bare blank.
  for (const NamedKey& named : kNamed)
    if (named.code == code) return std::string(named.name);
  const char ch = static_cast<char>(code & 0xFF);
  // The whole code must match; a character with another key's scan code ends as a hex number.
  if (ch != 0 && printable(ch) == code) return std::string(1, ch);
  if (ch == 0) {
    for (char letter = 'a'; letter <= 'z'; ++letter)
      if ((printable(letter) & 0xFF00) == code) {
        std::string alt = "Alt+";
        alt += static_cast<char>(std::toupper(letter));
        return alt;
      }
    if (code >= 0x3B00 && code <= 0x4400) return 'F' + std::to_string((code >> 8) - 0x3A);
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", code);
  return hex;
}

}  // namespace kbd

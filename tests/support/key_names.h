// Keys by name, as a US PC keyboard gives their BIOS codes (scan code in the
// high byte, character in the low byte): "w" 0x1177, "W" 0x1157, "Esc",
// "Enter", "Up", "F1", "Alt+V", "Space". The codes come from the keyboard's
// own rows of keys, not from the program's tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kbd {

// The code of one named key; an unknown name fails the test and gives 0.
uint16_t key(std::string_view name);
// The codes of names separated by blanks ("w W Esc").
std::vector<uint16_t> keys(std::string_view names);
// The name of a code, for messages ("W", "Alt+V", "0x0071").
std::string name(uint16_t code);

}  // namespace kbd

// The BIOS codes a US PC keyboard gives for characters.
#pragma once

#include <cstdint>

namespace keymap {

// The code of the key that types this character: letters, digits and
// punctuation with their scan codes (a = 0x1E61, A = 0x1E41); CR and LF give
// ENTER, 27 ESC, 8 Backspace, 9 Tab, 127 Backspace; other codes 1 to 26 are
// Ctrl+letter; codes 128 to 255 come with scan code 0.
uint16_t from_char(uint8_t ch);

// Alt+letter: character 0 with the letter's scan code; 0 for a non-letter.
uint16_t alt_letter(char letter);

}  // namespace keymap

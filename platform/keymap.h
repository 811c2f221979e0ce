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

// The key pressed with Alt held, as the BIOS gives it: always character 0,
// so that no program takes it for the key alone. Letters and punctuation
// keep their scan code; the digit row, the function keys and the editing
// keys have codes of their own (Alt+1 0x7800, Alt+F1 0x6800, Alt+Up 0x9800);
// Alt+Enter 0x1C00, Alt+Backspace 0x0E00, Alt+Tab 0xA500. 0 for a key the
// BIOS gives nothing for with Alt (a Ctrl+letter, a code page 437 character).
uint16_t alt_key(uint16_t key);

}  // namespace keymap

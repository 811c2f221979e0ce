// Code page 437 as Unicode: every one of the 256 codes has a visible glyph
// (the control codes show the PC's symbols, never a raw control byte).
#pragma once

#include <cstdint>
#include <string>

namespace cp437 {

char32_t to_unicode(uint8_t code);
// Appends the UTF-8 form of the code's glyph.
void append_utf8(std::string& out, uint8_t code);

}  // namespace cp437

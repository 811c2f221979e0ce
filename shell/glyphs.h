// The code page 437 characters the screens draw with.
#pragma once

#include <cstdint>

// Box characters of code page 437.
namespace glyph {
constexpr uint8_t kTopLeft = 0xDA;
constexpr uint8_t kTopRight = 0xBF;
constexpr uint8_t kBottomLeft = 0xC0;
constexpr uint8_t kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4;
constexpr uint8_t kVertical = 0xB3;
constexpr uint8_t kDoubleVertical = 0xBA;
constexpr uint8_t kDoubleHorizontal = 0xCD;
constexpr uint8_t kDoubleBottomLeft = 0xC8;
constexpr uint8_t kDoubleBottomRight = 0xBC;
constexpr uint8_t kFullBlock = 0xDB;
constexpr uint8_t kLowerHalf = 0xDC;
constexpr uint8_t kUpperHalf = 0xDF;
constexpr uint8_t kRightArrows = 0xAF;  // "»"
constexpr uint8_t kLeftArrows = 0xAE;   // "«"
}  // namespace glyph

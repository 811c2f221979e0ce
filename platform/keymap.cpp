#include "platform/keymap.h"

#include <cctype>
#include <cstring>

#include "platform/keyboard.h"

namespace keymap {
namespace {

// Scan codes of the printable ASCII characters, from 0x20 to 0x7E.
// clang-format off
constexpr uint8_t kScan[95] = {
  0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
  0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
  0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
  0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
  0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
  0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
  0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
  0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
  0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
  0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
  0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
  0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};
// clang-format on

uint16_t with_scan(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

}  // namespace

uint16_t from_char(uint8_t ch) {
  switch (ch) {
    case '\r':
    case '\n':
      return keys::kEnter;
    case 27:
      return keys::kEsc;
    case 8:
    case 127:
      return keys::kBackspace;
    case 9:
      return keys::kTab;
    default:
      break;
  }
  if (ch >= 0x20 && ch <= 0x7E) return with_scan(kScan[ch - 0x20], ch);
  if (ch >= 1 && ch <= 26) return with_scan(kScan['a' + ch - 1 - 0x20], ch);
  // Ctrl with \ ] 6 and -, on the keys that give 0x1C to 0x1F.
  if (ch >= 0x1C && ch <= 0x1F) return with_scan(kScan["\\]^_"[ch - 0x1C] - 0x20], ch);
  return ch;  // scan code 0
}

uint16_t alt_letter(char letter) {
  if (!std::isalpha(static_cast<unsigned char>(letter))) return 0;
  int lower = std::tolower(static_cast<unsigned char>(letter));
  return static_cast<uint16_t>(kScan[lower - 0x20] << 8);
}

uint16_t alt_key(uint16_t key) {
  const uint8_t ch = key & 0xFF;
  const uint8_t scan = key >> 8;
  if (key == keys::kEnter || key == keys::kBackspace) return static_cast<uint16_t>(scan << 8);
  if (key == keys::kTab) return 0xA500;  // Alt+Tab
  if (ch >= 0x20 && ch <= 0x7E) {
    // The digit row from 1 to "=" moves to 0x78 to 0x83.
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((scan + 0x76) << 8);
    return static_cast<uint16_t>(scan << 8);
  }
  if (ch != 0) return 0;
  if (scan >= 0x3B && scan <= 0x44) return static_cast<uint16_t>((scan + 0x2D) << 8);  // F1-F10
  if (scan >= 0x47 && scan <= 0x53) return static_cast<uint16_t>((scan + 0x50) << 8);  // Home-Del
  return 0;
}

}  // namespace keymap

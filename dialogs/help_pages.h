// The fixed pages of the help system, one for each button letter.
#pragma once

#include <cstdint>

// The button drawn pressed while a page is written.
enum class HelpButton { kNone, kKill, kPanel, kUpper, kLower };

struct HelpPage {
  uint16_t upper;  // whole BIOS codes: the letter with its own scan code
  uint16_t lower;
  HelpButton button;
  int index;  // of the button, for its drawer
  const char* const* strings;
  int count;
};

// The page of a key, or null when the key has none.
const HelpPage* help_page_for(uint16_t key);

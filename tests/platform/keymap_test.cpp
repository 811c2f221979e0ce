// The codes the platform gives typed characters, against the keyboard's own
// rows of keys.
#include "platform/keymap.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/key_names.h"

namespace {

// Both ends are included, from space to tilde, and each character serves as its own key name for
// the lookup in the keyboard's rows.
TEST(Keymap, EveryPrintableCharacterGivesTheCodeOfItsKey) {
  for (int ch = 0x20; ch <= 0x7E; ++ch) {
    const std::string name(1, static_cast<char>(ch));
    EXPECT_EQ(keymap::from_char(static_cast<uint8_t>(ch)), kbd::key(name)) << name;
  }
}

// Two bytes may share a key: CR and LF both give Enter, 8 and 127 both give Backspace.
TEST(Keymap, ControlCharactersGiveTheirKeys) {
  const struct {
    uint8_t ch;
    const char* key;
  } cases[] = {{'\r', "Enter"},  {'\n', "Enter"},    {27, "Esc"},
               {8, "Backspace"}, {127, "Backspace"}, {9, "Tab"}};
  for (const auto& c : cases) EXPECT_EQ(keymap::from_char(c.ch), kbd::key(c.key)) << c.key;
}

TEST(Keymap, AltLettersHaveTheLettersScanCodeAndNoCharacter) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string name = std::string("Alt+") + letter;
    EXPECT_EQ(keymap::alt_letter(letter), kbd::key(name)) << name;
    // Names come back with a capital: 'a' is 97, and 97 - 32 = 65 is 'A', so "Alt+a" returns as
    // "Alt+A".
    EXPECT_EQ(kbd::name(kbd::key(name)), std::string("Alt+") + static_cast<char>(letter - 32));
  }
  // A character that is not a letter gives 0.
  EXPECT_EQ(keymap::alt_letter('1'), 0);
}

}  // namespace

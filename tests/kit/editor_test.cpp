// The editor with the standard text field: key sequences, the buffer texts
// and results they give, the colours of the current field and the hardware
// cursor, and the stop for a buffer shorter than its field.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "tests/support/screen_picture.h"

namespace {

// Three different values, so the attribute of a cell tells whether it was painted as plain text,
// as a field or as the current field.
constexpr uint8_t kRegular = 0x07;
constexpr uint8_t kField = 0x0F;
constexpr uint8_t kCurrent = 0x70;

// Two five-character fields, one below the other, at screen rows 3 and 4.
struct TwoFields {
  // Five characters and the terminator, as long as the field's five '#' cells; a shorter text
  // would stop the program when the editor copies it in.
  char first[6] = "ABCDE";
  char second[6] = "FGHIJ";
  kit::Menu* menu = nullptr;
  kit::Sed* sed = nullptr;

  // The menu keeps the addresses of first and second, and the editor writes through them later. A
  // copy of this struct would therefore edit the original's buffers and close the same menu twice.
  TwoFields() {
    menu = kit::menu_Open();
    // The field directive takes two arguments, the buffer and its functions. The label fills
    // columns 10 and 11 of the screen, so the field stands in columns 12 to 16.
    kit::menu_Printf(menu, "@p[0, 0]1:@f[#####]", first, &kit::string_funcs);
    kit::menu_Printf(menu, "@p[1, 0]2:@f[#####]", second, &kit::string_funcs);
    kit::menu_Flush(menu);
    sed = kit::sed_Open(menu);
    kit::md_SetPosition(sed, 3, 10);
    kit::md_SetColors(sed, kRegular, kField, kCurrent);
    kit::md_Repaint(sed);
  }
  ~TwoFields() {
    kit::menu_Close(menu);
    kit::sed_Close(sed);
  }
};

// One script: the keys, then the text, then the end key are queued in that order, and the editor
// is run once over them.
struct KeyCase {
  const char* name;
  // The keyboard's Insert state at the start; an Ins among the keys toggles it.
  bool insert;
  std::vector<uint16_t> keys;
  const char* text;  // typed after the keys, before the end key
  uint16_t end;
  const char* first;
  const char* second;
  // What sed_Go returns: 0 after ESC, and the field number plus 1 after ENTER in the last field,
  // so 2 for the second field.
  int result;
};

// The letter typed after a move shows where the move ended. For example, Down and Left from the
// first field lead back to its last cell, so "z" turns ABCDE into ABCDz. Typing 123456 fills the
// first field with five characters and puts the 6 over the F of the second.
TEST(EditorKeys, SequencesGiveTheseTextsAndResults) {
  using namespace keys;
  const KeyCase cases[] = {
      {"overwrite", false, {}, "xy", kEsc, "xyCDE", "FGHIJ", 0},
      {"insert pushes the rest right", true, {}, "xy", kEsc, "xyABC", "FGHIJ", 0},
      {"Ins follows the keyboard's Insert state", false, {kIns}, "x", kEsc, "xABCD", "FGHIJ", 0},
      {"typing past the end goes to the next field",
       false,
       {},
       "123456",
       kEsc,
       "12345",
       "6GHIJ",
       0},
      {"typing past the last field goes to the first",
       false,
       {kDown},
       "123456",
       kEsc,
       "6BCDE",
       "12345",
       0},
      {"Right crosses into the next field",
       false,
       {kRight, kRight, kRight, kRight, kRight},
       "z",
       kEsc,
       "ABCDE",
       "zGHIJ",
       0},
      {"Left at the first character wraps to the last field's end",
       false,
       {kLeft},
       "z",
       kEsc,
       "ABCDE",
       "FGHIz",
       0},
      {"Right at the last field's end wraps to the first",
       false,
       {kDown, kEnd, kRight},
       "z",
       kEsc,
       "zBCDE",
       "FGHIJ",
       0},
      {"Left crosses back into the previous field",
       false,
       {kDown, kLeft},
       "z",
       kEsc,
       "ABCDz",
       "FGHIJ",
       0},
      {"End and Home", false, {kEnd}, "z", kEsc, "ABCDz", "FGHIJ", 0},
      {"Home", false, {kEnd, kHome}, "z", kEsc, "zBCDE", "FGHIJ", 0},
      {"Del pulls the rest left", false, {kRight, kDel}, "", kEsc, "ACDE ", "FGHIJ", 0},
      {"Del on the last character", false, {kEnd, kDel}, "", kEsc, "ABCD ", "FGHIJ", 0},
      {"Backspace deletes left of the cursor",
       false,
       {kRight, kRight, kBackspace},
       "",
       kEsc,
       "ACDE ",
       "FGHIJ",
       0},
      {"Backspace on a field's first character does nothing",
       false,
       {kDown, kBackspace},
       "z",
       kEsc,
       "ABCDE",
       "zGHIJ",
       0},
      {"ENTER moves to the next field", false, {kEnter}, "z", kEsc, "ABCDE", "zGHIJ", 0},
      {"ENTER in the last field ends with its number + 1",
       false,
       {kEnter},
       "",
       kEnter,
       "ABCDE",
       "FGHIJ",
       2},
      {"Up from the first field wraps to the last", false, {kUp}, "z", kEnter, "ABCDE", "zGHIJ", 2},
      {"Down from the last field wraps to the first",
       false,
       {kDown, kDown},
       "z",
       kEsc,
       "zBCDE",
       "FGHIJ",
       0},
      {"a field move starts at the field's first character",
       false,
       {kEnd, kDown, kUp},
       "z",
       kEsc,
       "zBCDE",
       "FGHIJ",
       0},
      {"PgDn and PgUp are page moves", false, {kPgDn}, "z", kEsc, "ABCDE", "zGHIJ", 0},
      {"PgUp", false, {kDown, kPgUp}, "z", kEsc, "zBCDE", "FGHIJ", 0},
      {"codes 160 to 254 are typed",
       false,
       {0x00A0, 0x00FE},
       "",
       kEsc,
       "\xA0\xFE"
       "CDE",
       "FGHIJ",
       0},
      {"other codes are ignored",
       false,
       {0x007F, 0x00FF, 0x0009, 0x1E00, 0x3B00, 0x2E03, 0x2B1C, 0x2C1A},
       "",
       kEsc,
       "ABCDE",
       "FGHIJ",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the fields so that it exists while they are painted and is destroyed after
    // them. A new one per row starts with an empty key queue.
    platform::TestBackend tb;
    // Set in rows with false too, so no row depends on the state another left.
    bios::set_insert(c.insert);
    TwoFields f;
    for (uint16_t k : c.keys) tb.type(k);
    tb.type_text(c.text);
    tb.type(c.end);
    EXPECT_EQ(kit::sed_Go(f.sed), c.result);
    EXPECT_STREQ(f.first, c.first);
    EXPECT_STREQ(f.second, c.second);
    // An editor that ended too early could still give the right texts; keys left in the queue
    // would show it.
    EXPECT_EQ(tb.keys_left(), 0u);
  }
}

// ESC ends the editor but does not discard anything: both buffers receive what was typed.
TEST(Editor, EscCopiesEveryFieldBackAndTheScreenShowsTheTexts) {
  platform::TestBackend tb;
  TwoFields f;
  tb.type_text("ab");
  tb.type(keys::kDown);
  tb.type_text("cd");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(f.sed), 0);
  EXPECT_STREQ(f.first, "abCDE");
  EXPECT_STREQ(f.second, "cdHIJ");
  EXPECT_EQ(picture::bytes(3, 10, 16), "1:abCDE");
  EXPECT_EQ(picture::bytes(4, 10, 16), "2:cdHIJ");
  // The field that was left goes back to the plain field colour, while the one the editor ended in
  // keeps the current colour.
  EXPECT_EQ(picture::attr_values(3, 12, 16), picture::attr_run(5, kField));
  EXPECT_EQ(picture::attr_values(4, 12, 16), picture::attr_run(5, kCurrent));
  EXPECT_EQ(picture::attr_values(3, 10, 11), picture::attr_run(2, kRegular));
}

TEST(Editor, FieldTextsFromTheBuffersShowWhenTheEditorStarts) {
  platform::TestBackend tb;
  TwoFields f;
  EXPECT_EQ(picture::bytes(3, 12, 16), "     ");  // not copied in before sed_Go
  // With no key queued the editor throws at its first wait, after it has copied the texts in and
  // painted them.
  EXPECT_THROW(kit::sed_Go(f.sed), platform::KeyboardExhausted);
  EXPECT_EQ(picture::bytes(3, 12, 16), "ABCDE");
  EXPECT_EQ(picture::bytes(4, 12, 16), "FGHIJ");
  EXPECT_EQ(picture::attr_values(3, 12, 16), picture::attr_run(5, kCurrent));
}

// sed_Go puts the fields on the screen itself, so what the user types shows
// even when the caller never painted the display.
TEST(Editor, TypingShowsWithoutARepaintBeforeTheEditor) {
  platform::TestBackend tb;
  char text[] = "ABCD";
  kit::Menu* m = kit::menu_Open();
  kit::menu_Printf(m, "@p[0, 1]@f[####]", text, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  kit::md_SetPosition(s, 2, 3);
  kit::md_SetColors(s, kRegular, kField, kCurrent);
  tb.type_text("xy");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(s), 0);
  // The display starts at column 3 and the field one cell further, so its four cells are columns 4
  // to 7.
  EXPECT_EQ(picture::bytes(2, 4, 7), "xyCD");
  EXPECT_EQ(picture::attr_values(2, 4, 7), picture::attr_run(4, kCurrent));
  kit::menu_Close(m);
  kit::sed_Close(s);
}

// The cursor is read when the editor waits for the key after the script.
TEST(Editor, HardwareCursorStandsAtTheEditingPosition) {
  // Keys to press and the screen position where the cursor must then stand.
  struct Case {
    std::vector<uint16_t> keys;
    int row;
    int col;
  };
  using namespace keys;
  const Case cases[] = {
      {{}, 5, 23},                                // first '#' after "(" at column 22
      {{kRight}, 5, 24},                          // the next '#' cell
      {{kRight, kRight}, 5, 26},                  // skips the fixed "-"
      {{kEnd}, 5, 27},                            // last '#' cell
      {{kDown}, 6, 20},                           // second field
      {{kEnd, kRight}, 6, 20},                    // crossing into it
      {{0x1E61, 0x1E61, 0x1E61, 0x1E61}, 6, 20},  // typing past the end
  };
  for (const auto& c : cases) {
    platform::TestBackend tb;
    char a[] = "1234";
    char b[] = "xy";
    kit::Menu* m = kit::menu_Open();
    // Placed at column 20, the "(" falls on 22, the '#' cells on 23, 24, 26 and 27, and the fixed
    // "-" on 25. The buffer holds the four '#' characters without the fixed ones.
    kit::menu_Printf(m, "@p[0, 2]@f[(##-##)]", a, &kit::string_funcs);
    kit::menu_Printf(m, "@p[1, 0]@f[##]", b, &kit::string_funcs);
    kit::menu_Flush(m);
    kit::Sed* s = kit::sed_Open(m);
    kit::md_SetPosition(s, 5, 20);
    kit::md_Repaint(s);
    // No end key follows, so the editor runs out of keys and throws while the cursor is still at
    // the position to be checked. The code 0x1E61 carries an 'a' in its low byte; four of them
    // fill the first field.
    for (uint16_t k : c.keys) tb.type(k);
    EXPECT_THROW(kit::sed_Go(s), platform::KeyboardExhausted);
    EXPECT_EQ(bios::video().cursor_row, c.row);
    EXPECT_EQ(bios::video().cursor_col, c.col);
    kit::menu_Close(m);
    kit::sed_Close(s);
  }
}

TEST(Editor, BufferLongerThanItsFieldGetsExactlyTheFieldsCharactersBack) {
  platform::TestBackend tb;
  char buffer[] = "ABCDEFGH";
  kit::Menu* m = kit::menu_Open();
  kit::menu_Printf(m, "@f[###]", buffer, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  tb.type_text("xyz");  // the third character wraps to the same field's start
  tb.type_text("w");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(s), 0);
  // "xyz" fills the field and "w" then replaces the "x", giving "wyz". Position 3 keeps its D: a
  // terminator written after the field's text would cut the buffer there.
  EXPECT_STREQ(buffer, "wyzDEFGH");
  kit::menu_Close(m);
  kit::sed_Close(s);
}

TEST(Editor, OneFieldStaysInItsFieldAndEnterEndsWithOne) {
  platform::TestBackend tb;
  char name[] = "     ";
  kit::Menu* m = kit::menu_Open();
  kit::menu_Printf(m, "@f[#####]", name, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  tb.type_text("ab");
  // In a menu of one field both moves lead back to that field's first character, so the "c"
  // replaces the "a".
  tb.type({keys::kDown, keys::kUp});
  tb.type_text("c");
  tb.type(keys::kEnter);
  EXPECT_EQ(kit::sed_Go(s), 1);
  EXPECT_STREQ(name, "cb   ");
  kit::menu_Close(m);
  kit::sed_Close(s);
}

// The first buffer fits, so the stop comes from the second field, when the editor copies the texts
// in and before it reads a key.
TEST(Editor, BufferShorterThanItsFieldStopsTheProgram) {
  platform::TestBackend tb;
  char good[] = "12345";
  char shorter[] = "abc";
  kit::Menu* m = kit::menu_Open();
  kit::menu_Printf(m, "@f[#####]", good, &kit::string_funcs);
  kit::menu_Printf(m, "@p[1, 0]@f[#####]", shorter, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  try {
    kit::sed_Go(s);
    // ADD_FAILURE lets the test go on to close the menu and the editor; FAIL would return from
    // here.
    ADD_FAILURE() << "the editor ran";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 5);
  }
  EXPECT_EQ(tb.console, "Error in field_SetString:  string too short.\n");
  EXPECT_STREQ(shorter, "abc");  // nothing written past it
  kit::menu_Close(m);
  kit::sed_Close(s);
}

TEST(Editor, FieldExitCanRefuseToLeave) {
  platform::TestBackend tb;
  // Static, so the lambda can count without a capture; one with a capture could not become a plain
  // function pointer.
  static int refusals = 0;
  // The initialiser runs once per process, so a repeated run of the test needs this reset.
  refusals = 0;
  // The second entry is called when a field is about to be left, and a result of 0 keeps the
  // editor in it. The keys and the copying are those of the standard text field.
  const kit::FieldFuncs guarded = {nullptr,
                                   [](kit::Sed*) {
                                     ++refusals;
                                     return 0;
                                   },
                                   kit::string_funcs.fkey, kit::string_funcs.fcopy_in,
                                   kit::string_funcs.fcopy_out};
  char a[] = "AB";
  char b[] = "CD";
  kit::Menu* m = kit::menu_Open();
  kit::menu_Printf(m, "@f[##]", a, &guarded);
  kit::menu_Printf(m, "@p[1, 0]@f[##]", b, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  // Both keys try to leave and are refused, one count each. The cursor stays on the first
  // character, so "z" replaces the A.
  tb.type({keys::kDown, keys::kEnter});
  tb.type_text("z");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(s), 0);
  EXPECT_STREQ(a, "zB");
  EXPECT_STREQ(b, "CD");
  // ESC ended the editor without asking the exit function, or the count would be 3.
  EXPECT_EQ(refusals, 2);
  kit::menu_Close(m);
  kit::sed_Close(s);
}

}  // namespace

/*
 * Queues keystrokes on the recording test host, runs the extensions editor until it returns, and
 * then checks what it left behind. Screen and cursor are read from frames the host copied while
 * the editor was open, because the main screen is painted again once it closes. The edited table
 * is read from the global settings, where the tests also place the starting entries. Keys have to
 * be queued before the editor is started, since nothing can feed it during the call. The last test
 * carries an edited pattern on into writing an archive.
 */
#include "dialogs/extensions_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "operations/write.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "tests/dialogs/dialog_picture.h"

namespace {

using dialog_picture::attrs;
using dialog_picture::repeat;
using dialog_picture::text;

using Keys = std::vector<uint16_t>;
using Table = std::vector<std::string>;

constexpr uint16_t kEsc = keys::kEsc;
constexpr uint16_t kEnter = keys::kEnter;
constexpr uint16_t kUp = keys::kUp;
constexpr uint16_t kDown = keys::kDown;
constexpr uint16_t kLeft = keys::kLeft;
constexpr uint16_t kRight = keys::kRight;

struct ExtensionsEditor : dialog_picture::OverMainScreen {
  // Entries 1 to 24 as given, the rest blank.
  static void set_table(const Table& entries) {
    // Each given entry must be exactly three characters long: the four bytes copied are those
    // three and the terminating NUL, which table() relies on to find the end of an entry.
    for (int i = 0; i < kExtensionCount; ++i) {
      const std::string e = i < static_cast<int>(entries.size()) ? entries[i] : "   ";
      std::memcpy(settings.extensions[i], e.c_str(), 4);
    }
  }
  // The first `count` entries.
  static Table table(int count) {
    Table out;
    for (int i = 0; i < count; ++i) out.emplace_back(settings.extensions[i]);
    return out;
  }
  // Queues the movement keys, then the text, then the ESC that closes the editor. An empty queue
  // afterwards shows the editor lasted until that ESC, so input that closes the editor by itself
  // must not go through here: the ESC would be left over and fail the check.
  void run(const Keys& keys, const std::string& typed = "") {
    for (uint16_t key : keys) host.type(key);
    host.type_text(typed);
    host.type(kEsc);
    run_extensions_editor();
    EXPECT_EQ(host.keys_left(), 0u);
  }
  // The screen cell of the cursor at the last wait for a key.
  std::pair<int, int> last_cursor() const {
    // The last wait is the one answered by the closing key, so its frame shows the cursor after
    // the other keys have taken effect. Without a wait the result is {-1, -1}, which matches no
    // cell.
    const auto waits = host.waits();
    if (waits.empty()) return {-1, -1};
    return {waits.back()->video.cursor_row, waits.back()->video.cursor_col};
  }
};

// From field 1, two Downs reach field 17, the first of the third row of eight, and seven Rights go
// on to field 24.
const Keys kToField24 = {kDown, kDown, kRight, kRight, kRight, kRight, kRight, kRight, kRight};

TEST_F(ExtensionsEditor, TheGridOfBoxesStandsInTheShrunkenWindow) {
  host.type(kEsc);
  run_extensions_editor();
  ASSERT_EQ(host.waits().size(), 1u);
  const bios::VideoState& v = host.waits()[0]->video;
  const std::string tops = "{---}{---}{---}{---}{---}{---}{---}{---}";
  const std::string bottoms = "[---][---][---][---][---][---][---][---]";
  const std::string blanks = "|   ||   ||   ||   ||   ||   ||   ||   |";
  // Each string covers columns 35 to 76, 42 cells: a black cell, eight boxes of five cells, a
  // black cell. On row 11 the three f cells are columns 37 to 39, the inside of field 1, where the
  // cursor stands.
  const struct {
    int row;
    std::string text, attrs;
  } rows[] = {
      {8, repeat(42, ' '), repeat(42, '.')},
      {9, "        ~ Enter files extensions ~        ",
       repeat(8, '.') + repeat(26, 'F') + repeat(8, '.')},
      {10, " " + tops + " ", "." + repeat(40, 'F') + "."},
      {11, " |EXE||COM||BAT||SYS||BAS||   ||   ||   | ", ".FfffF" + repeat(35, 'F') + "."},
      {12, " " + bottoms + " ", "." + repeat(40, 'F') + "."},
      {13, " " + tops + " ", "." + repeat(40, 'F') + "."},
      {14, " " + blanks + " ", "." + repeat(40, 'F') + "."},
      {15, " " + bottoms + " ", "." + repeat(40, 'F') + "."},
      {16, " " + tops + " ", "." + repeat(40, 'F') + "."},
      {17, " " + blanks + " ", "." + repeat(40, 'F') + "."},
      {18, " " + bottoms + " ", "." + repeat(40, 'F') + "."},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(text(r.row, 35, 76, v), r.text);
    EXPECT_EQ(attrs(r.row, 35, 76, v), r.attrs);
  }
  EXPECT_EQ(last_cursor(), (std::pair<int, int>{11, 37}));
  // In text mode, bit 5 (0x20) of the cursor's start line hides it, so a smaller value means a
  // visible cursor. SetUp leaves it hidden.
  EXPECT_TRUE(v.cursor_start < 0x20) << "the cursor is shown while the editor runs";
}

TEST_F(ExtensionsEditor, EachStepOfTheDrawingIsShown) {
  host.type(kEsc);
  run_extensions_editor();
  // Lid at row 9, lid at row 10, the sides, the title, two rows of boxes;
  // then the wait with the third row.
  // Seen at the lid's left end, at column 36 of rows 12, 15 and 16, and at
  // the title's first cell.
  std::vector<std::string> steps;
  for (const auto& f : host.frames)
    steps.push_back(text(9, 35, 36, f.video) + text(12, 36, 36, f.video) +
                    text(15, 36, 36, f.video) + text(16, 36, 36, f.video) +
                    text(9, 43, 43, f.video));
  // Six characters per frame: two from row 9, one each from rows 12, 15 and 16, then the title
  // cell. In the fifth, "  [||~", row 12 has turned from a window side into the bottom corner of
  // the first row of boxes; the last has the top corner of the third row on row 16.
  EXPECT_EQ(steps, (std::vector<std::string>{"{-   -", "      ", "  ||| ", "  |||~", "  [||~",
                                             "  [[|~", "  [[{~"}));
}

TEST_F(ExtensionsEditor, TheArrowsMoveAcrossTheGridAndStopAtItsEdges) {
  // Fields lie on rows 11, 14 and 17 and start at column 37 plus 5 for each field to the left, so
  // field 8 starts at 37 + 35 = 72. In the last-column case the seventh Right gets there and the
  // eighth changes nothing.
  const struct {
    const char* name;
    Keys keys;
    int row, col;
  } cases[] = {
      {"Up in the top row", {kUp}, 11, 37},
      {"Left in the first column", {kDown, kLeft}, 14, 37},
      {"Right in the last column",
       {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kRight},
       11,
       72},
      {"Down in the bottom row", {kDown, kDown, kDown, kRight}, 17, 42},
      {"Down and Right", {kDown, kRight}, 14, 42},
      {"Up from the middle row", {kDown, kRight, kUp}, 11, 42},
      {"ENTER in field 1 moves on", {kEnter}, 11, 42},
      {"ENTER in field 8 goes to field 9",
       {kRight, kRight, kRight, kRight, kRight, kRight, kRight, kEnter},
       14,
       37},
      {"End and Home stay in the field", {keys::kEnd, kLeft, keys::kHome}, 11, 37},
      {"PgDn goes to the last field", {keys::kPgDn}, 17, 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest calls SetUp once per test, so each case calls it again to get default settings, a
    // fresh main screen and an empty frame list.
    SetUp();
    run(c.keys);
    EXPECT_EQ(last_cursor(), (std::pair<int, int>{c.row, c.col}));
  }
}

TEST_F(ExtensionsEditor, TypingRunsAcrossFieldsAndRows) {
  // The third character fills a field and moves the cursor on without ENTER, and from field 24 it
  // wraps to field 1 instead of ending the editor.
  const struct {
    const char* name;
    Keys keys;
    std::string typed;
    int row, col;
  } cases[] = {
      {"one character moves one place", {}, "A", 11, 38},
      {"three characters in field 8 go on to field 9",
       {kRight, kRight, kRight, kRight, kRight, kRight, kRight},
       "ABC",
       14,
       37},
      {"three characters in field 24 go on to field 1", kToField24, "ABC", 11, 37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    run(c.keys, c.typed);
    EXPECT_EQ(last_cursor(), (std::pair<int, int>{c.row, c.col}));
  }
}

TEST_F(ExtensionsEditor, TheTableIsTakenOverAndClosedUp) {
  // An entry counts as blank when its first character is a space. Closing up moves later entries
  // forward in order, so "ABCD" typed from field 8 fills fields 8 and 9 and ends up as entries 6
  // and 7. With nothing in use behind it, " AB" keeps its text.
  const struct {
    const char* name;
    Table before;
    Keys keys;
    std::string typed;
    Table after;  // entries 1 to 8
  } cases[] = {
      {"COM blanked",
       {"EXE", "COM", "BAT", "SYS", "BAS"},
       {kRight},
       "   ",
       {"EXE", "BAT", "SYS", "BAS", "   ", "   ", "   ", "   "}},
      {"a blank-first entry is replaced by the next one in use",
       {"EXE", " AB", "BAT"},
       {},
       "",
       {"EXE", "BAT", "   ", "   ", "   ", "   ", "   ", "   "}},
      {"a blank-first entry with none behind it ends the list",
       {"EXE", " AB"},
       {},
       "",
       {"EXE", " AB", "   ", "   ", "   ", "   ", "   ", "   "}},
      {"gaps anywhere close up in order",
       {"   ", "A  ", "   ", "   ", "B  ", "   ", "C  "},
       {},
       "",
       {"A  ", "B  ", "C  ", "   ", "   ", "   ", "   ", "   "}},
      {"typed in field 8 and on into field 9",
       {"EXE", "COM", "BAT", "SYS", "BAS"},
       {kRight, kRight, kRight, kRight, kRight, kRight, kRight},
       "ABCD",
       {"EXE", "COM", "BAT", "SYS", "BAS", "ABC", "D  ", "   "}},
      {"wildcards and lower case are kept as typed",
       {"EXE", "COM", "BAT"},
       {kRight},
       "e?eC* com",
       {"EXE", "e?e", "C* ", "com", "   ", "   ", "   ", "   "}},
      {"the no-extension entry closed up like any",
       {"EXE", "COM", "BAT"},
       {kRight, kRight, kRight, kRight, kRight},
       ".",
       {"EXE", "COM", "BAT", ".  ", "   ", "   ", "   ", "   "}},
      {"Insert on puts the character in front",
       {"EXE"},
       {keys::kIns},
       "C",
       {"CEX", "   ", "   ", "   ", "   ", "   ", "   ", "   "}},
      {"ENTER in field 24 ends the editor with the text taken over",
       {"EXE"},
       {kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter,
        kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter,
        kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter},
       "Z\n",
       {"EXE", "Z  ", "   ", "   ", "   ", "   ", "   ", "   "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // This has to follow SetUp, which puts the default settings back.
    set_table(c.before);
    for (uint16_t key : c.keys) host.type(key);
    host.type_text(c.typed);
    // ENTER in field 24 closes the editor itself, so text ending in a newline gets no ESC; one
    // would stay in the queue and fail the next check. That is why run() is not used here.
    if (c.typed.empty() || c.typed.back() != '\n') host.type(kEsc);
    run_extensions_editor();
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(table(8), c.after);
    // Index 24 is the entry after the 24 editable ones and has to stay blank as the end of the
    // list.
    EXPECT_EQ(std::string(settings.extensions[24]), "   ");
    // main_Draw repaints the whole main screen: the window boxed and empty.
    EXPECT_TRUE(picture::unchanged(picture::Snapshot(main_screen)));
  }
}

TEST_F(ExtensionsEditor, AllTwentyFourFieldsFilledLeaveTheEndMarkBlank) {
  std::string typed;
  // The 72 characters fill the 24 fields exactly, from "XAZ" to "XXZ". The middle letter differs
  // in each, so a lost, swapped or shifted entry shows up.
  for (int n = 0; n < 24; ++n) typed += std::string("X") + static_cast<char>('A' + n) + "Z";
  run({}, typed);
  Table want;
  for (int n = 0; n < 24; ++n) want.push_back(std::string("X") + static_cast<char>('A' + n) + "Z");
  EXPECT_EQ(table(24), want);
  EXPECT_EQ(std::string(settings.extensions[24]), "   ");
  EXPECT_EQ(last_cursor(), (std::pair<int, int>{11, 37}));  // round to field 1
}

TEST_F(ExtensionsEditor, ALowerCasePatternStillTakesUpperCaseFiles) {
  // With EXE as the one starting entry, GAME.COM can get into the archive only through the pattern
  // typed into field 2.
  set_table({"EXE"});
  host.write_file("GAME.COM", "program");
  host.write_file("NOTE.TXT", "text");
  run({kRight}, "com");
  write_archive();
  const std::string archive = host.read_file("CRC.CHK");
  // The slash before and the space after tie the match to a whole file name in an archive record.
  EXPECT_NE(archive.find("/GAME.COM "), std::string::npos) << archive;
  EXPECT_EQ(archive.find("NOTE.TXT"), std::string::npos) << archive;
}

}  // namespace

/*
 * Runs Track from its sample menu to the last report line, against scripted keys, files written by
 * the test and the emulated text screen. A test first puts files on the disk and keys in the
 * queue, then calls track() or run_sample_menu(), and afterwards compares screen cells, message
 * lines, remaining keys and files with what it expects. Keys have to be queued before the call,
 * because the call returns only when the whole dialogue is over. Screens from the middle of a run
 * come from the copies that the backend takes at its waits. The remembered menu choice is program
 * state that outlives a call, so tests with several rounds either reset it or count on it.
 */
#include "operations/track.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "operations/operations_state.h"
#include "platform/cp437.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "samples/sample_search.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "tests/support/key_names.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

// Keys reach only the waits (the menu, the alert), not the walk's polls,
// unless `polls_see_keys`; the screen is kept each time a key is waited for.
class KeysOnWait : public platform::TestBackend {
 public:
  // A poll (wait false) gets no key while polls_see_keys is false, so keys queued for the alert
  // stay there during the walk instead of being taken by its checks for ESC.
  std::optional<uint16_t> next_key(bool wait, bool consume) override {
    if (!wait && !polls_see_keys) return std::nullopt;
    // The copy is taken before the key is handed out, so it shows what the user would see while
    // deciding, not the effect of that key.
    if (wait) at_waits.push_back(bios::video());
    return TestBackend::next_key(wait, consume);
  }
  // Set by the tests that push ESC during the walk; without it the walk's polls would find no key
  // and the walk would run to its end.
  bool polls_see_keys = false;
  // One copy for each key waited for, so the index is the number of keys already taken by waits:
  // with Down and ENTER in the menu, 0 and 1 are menu screens and 2 is the alert.
  std::vector<bios::VideoState> at_waits;
};

// Columns 35 to 76 of a row as UTF-8, and their attributes: . 0x00,
// F 0x0F, g 0x07, f 0x70.
std::string cells(const bios::VideoState& screen, int row) {
  // 35 to 76 is 42 columns, the message window with both its edges, so an expected string has to
  // stand for 42 cells.
  std::string out;
  for (int col = 35; col <= 76; ++col) cp437::append_utf8(out, screen.cells[row][col].ch);
  return out;
}
std::string attrs(const bios::VideoState& screen, int row) {
  std::string out;
  for (int col = 35; col <= 76; ++col) {
    switch (screen.cells[row][col].attr) {
      case 0x00:
        out += '.';
        break;
      case 0x0F:
        out += 'F';
        break;
      case 0x07:
        out += 'g';
        break;
      case 0x70:
        out += 'f';
        break;
      default:
        // No expected string contains a question mark, so an attribute outside the four known ones
        // makes the comparison fail.
        out += '?';
    }
  }
  return out;
}

// Both lists need 11 entries, for rows 8 to 18 in order; a shorter list would be read past its
// end. Row 8 is entry 0 and row 18 is entry 10.
void expect_picture(const bios::VideoState& screen, const std::vector<std::string>& text,
                    const std::vector<std::string>& attributes) {
  for (int row = 8; row <= 18; ++row) {
    EXPECT_EQ(cells(screen, row), text[row - 8]) << "row " << row;
    EXPECT_EQ(attrs(screen, row), attributes[row - 8]) << "row " << row;
  }
}

// Fills columns 35 to 46 and again 65 to 76, on both sides of the narrowed panel: 12 + 18 + 12 =
// 42 columns.
const std::string kBlack12 = "            ";
const std::string kDefaultHint = " To make a selection, push the first letter of a button. ";

// Takes the order from the directory search itself, because menu entries are compared by position
// and the order in which files were written need not be the order in which the search finds them.
std::vector<std::string> names_in_directory_order() {
  std::vector<std::string> names;
  dos::Search search;
  for (bool found = search.first("*.S?", 0x17); found; found = search.next())
    names.emplace_back(search.found().name);
  return names;
}

// Starts each test from reset program state with the main screen drawn and the message window
// empty, so that window_lines() holds only what the test itself caused.
class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    main_Draw();
    msg_Clear();
  }

  // Sample files hold the inverted bytes of the code to look for, while the program files in these
  // tests hold it plain. Writing the same string both ways is what makes a match: 'v' (0x76) is
  // stored in the sample as 0x89.
  static std::string complemented(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(~c);
    return bytes;
  }

  static std::string hint_row() { return picture::text(23); }

  // Pads the path with blanks to 40 characters, the form in which the setting is kept; the walk
  // test later expects 40 characters back as well.
  void source_path(const char* path) {
    std::snprintf(settings.source_path, kNameLength + 1, "%-40s", path);
  }

  // Google Test builds a new fixture object for each test, so the key queue and the kept screens
  // do not carry over; they do carry over between the rounds of a loop inside one test.
  KeysOnWait host;
};

TEST_F(TrackTest, PanelAndMenuPictureThenTheBoxGivenBack) {
  host.write_file("PROG.S1", "x");
  hint_Default();
  const std::string default_hint = hint_row();
  host.type(keys::kEsc);
  track();
  // An assertion that stops the test, since at_waits[0] is read next. One wait means that ESC
  // ended the menu and nothing asked for a second key.
  ASSERT_EQ(host.at_waits.size(), 1u);
  // The edges closed in to columns 47 and 64; the menu on rows 9 to 16,
  // Quit current; the divider; the help text of Quit.
  expect_picture(host.at_waits[0],
                 {
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "│ Q Quit         │" + kBlack12,
                     kBlack12 + "│ 1 PROG.S1      │" + kBlack12,
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "│                │" + kBlack12,
                     kBlack12 + "├────────────────┤" + kBlack12,
                     kBlack12 + "│  Abort search  │" + kBlack12,
                 },
                 {
                     "............FffffffffffffffffF............",
                     "............FggggggggggggggggF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                     "............FffffffffffffffffF............",
                 });
  // ESC: the message window's empty frame again, its inside black on black
  // blanks; no end line, the default hint.
  const std::string edge = picture::repeat(40, "─");
  // An edge, 40 blanks and an edge give the 42 columns that cells() returns.
  const std::string inside = "│" + std::string(40, ' ') + "│";
  const std::vector<std::string> text = {
      "┌" + edge + "┐", inside, inside, inside, inside,           inside,
      inside,           inside, inside, inside, "└" + edge + "┘",
  };
  const std::string frame(42, 'F');
  const std::string blank = "F" + std::string(40, '.') + "F";
  const std::vector<std::string> attributes = {frame, blank, blank, blank, blank, blank,
                                               blank, blank, blank, blank, frame};
  expect_picture(bios::video(), text, attributes);
  EXPECT_EQ(hint_row(), default_hint);
}

// Quit, by its letter or by ENTER on it, ends Track as ESC does: no walk,
// no end line, the default hint.
TEST_F(TrackTest, QuitEndsTrackWithoutAnEndLine) {
  host.write_file("PROG.S1", "x");
  host.write_file("A.EXE", "x");
  hint_Default();
  const std::string default_hint = hint_row();
  // ENTER means Quit here because the menu opens on Quit while no sample is remembered, and
  // leaving by Quit or ESC keeps it so for the next round.
  for (const char* keys : {"q", "Q", "Enter", "Esc"}) {
    SCOPED_TRACE(keys);
    msg_Clear();
    host.type(kbd::key(keys));
    track();
    EXPECT_TRUE(picture::window_lines().empty());
    EXPECT_EQ(hint_row(), default_hint);
    EXPECT_EQ(host.keys_left(), 0u);
  }
}

TEST_F(TrackTest, MenuKeys) {
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    // The digit alternates, V01.S2, V02.S1 and so on, so that the list mixes two extensions that
    // both match *.S?.
    std::snprintf(name, sizeof name, "V%02d.S%d", i, i % 2 + 1);
    host.write_file(name, "x");
  }
  host.write_file("OTHER.TXT", "x");
  const std::vector<std::string> order = names_in_directory_order();
  // OTHER.TXT must not be counted, and 20 matches are more than the 17 entries the menu offers,
  // which the wrapping cases rely on.
  ASSERT_EQ(order.size(), 20u);
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    // The menu returns 0 for ESC, 1 for Quit and the entry number plus 1 for a sample: Right,
    // Right, Left from Quit ends on entry 1 and returns 2.
    int result;
    int entry;  // the chosen sample's entry, 0 for none
  } cases[] = {
      {"ENTER on the opening entry, Quit", {keys::kEnter}, 1, 0},
      {"Down", {keys::kDown, keys::kEnter}, 2, 1},
      {"Up from the first entry wraps to entry 17", {keys::kUp, keys::kEnter}, 18, 17},
      {"Right and Left", {keys::kRight, keys::kRight, keys::kLeft, keys::kEnter}, 2, 1},
      {"Down from entry 17 wraps to Quit", {keys::kUp, keys::kDown, keys::kEnter}, 1, 0},
      {"0 chooses entry 10 at once", {kbd::key("0")}, 11, 10},
      {"5 chooses entry 5 at once", {kbd::key("5")}, 6, 5},
      {"q chooses Quit", {kbd::key("q")}, 1, 0},
      {"Q chooses Quit", {kbd::key("Q")}, 1, 0},
      {"ESC", {keys::kEsc}, 0, 0},
      {"a letter of no entry and F1 are ignored",
       {kbd::key("x"), kbd::key("F1"), keys::kDown, keys::kEnter},
       2,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The menu opens on the remembered entry, so without this reset a case would start where the
    // previous one ended and its arrow keys would land elsewhere.
    operations_state::track_choice = 0;
    for (uint16_t key : c.keys) host.type(key);
    EXPECT_EQ(run_sample_menu(), c.result);
    EXPECT_EQ(host.keys_left(), 0u);
    if (c.entry > 0) {
      // Entries count from 1 and the list from 0: key 0 chooses entry 10, which is order[9].
      EXPECT_EQ(track_sample_name(), order[c.entry - 1]);
      EXPECT_EQ(operations_state::track_choice, c.entry);
    } else {
      EXPECT_EQ(operations_state::track_choice, 0);
    }
  }
}

// Eight rows of the menu show at a time; Up from Quit goes to entry 17 and
// the menu scrolls to keep it shown.
TEST_F(TrackTest, TheMenuScrollsToItsLastEntry) {
  for (int i = 1; i <= 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "V%02d.S1", i);
    host.write_file(name, "x");
  }
  const std::vector<std::string> order = names_in_directory_order();
  // The first key moves to entry 17 and the second only ends the menu; the screen wanted is the
  // one kept at the second wait, after the move has been drawn.
  host.type({keys::kUp, keys::kEsc});
  track();
  ASSERT_EQ(host.at_waits.size(), 2u);
  const bios::VideoState& screen = host.at_waits[1];
  for (int row = 9; row <= 16; ++row) {
    // With entry 17 on the bottom row, row 9 shows entry 10 and row 16 shows 10 + 7 = 17.
    const int entry = 10 + (row - 9);
    char text[32];
    // Two digits, a blank, 12 columns of name and a blank fill the 16 columns between the edges.
    std::snprintf(text, sizeof text, "%2d %-12s ", entry, order[entry - 1].c_str());
    EXPECT_EQ(cells(screen, row), kBlack12 + "│" + text + "│" + kBlack12) << "row " << row;
    EXPECT_EQ(attrs(screen, row),
              "............F" + std::string(16, row == 16 ? 'g' : 'f') + "F............")
        << "row " << row;
  }
  EXPECT_EQ(cells(screen, 18), kBlack12 + "│  Use this file │" + kBlack12);
}

TEST_F(TrackTest, TheMenuOpensOnTheRememberedEntry) {
  for (const char* name : {"A.S1", "B.S1", "C.S1", "D.S1"}) host.write_file(name, "x");
  const std::vector<std::string> order = names_in_directory_order();
  host.type(kbd::key("3"));
  EXPECT_EQ(run_sample_menu(), 4);
  // ENTER alone gives 4 again only if the menu opened on entry 3; opening on Quit would have given
  // 1.
  host.type(keys::kEnter);
  EXPECT_EQ(run_sample_menu(), 4);
  EXPECT_EQ(track_sample_name(), order[2]);
  // The help line shows the opening entry's text.
  std::string help;
  // The last kept screen is from the second menu, before its ENTER was taken, so the help text
  // belongs to the opening entry and not to one reached by a move.
  for (int col = 50; col <= 63; ++col)
    help += static_cast<char>(host.at_waits.back().cells[18][col].ch);
  EXPECT_EQ(help, "Use this file ");
  // With fewer samples than the remembered entry, the menu opens on Quit.
  std::remove(host.host(order[0]).c_str());
  // Two of four samples remain, fewer than the remembered 3, so the same ENTER that chose a sample
  // before now gives Quit's result, 1.
  std::remove(host.host(order[1]).c_str());
  host.type(keys::kEnter);
  EXPECT_EQ(run_sample_menu(), 1);
}

TEST_F(TrackTest, LongNamesShowTwelveColumnsAndOpenWhole) {
  const std::string sample = "virus code";
  host.write_file("AVERYLONGSAMPLENAME.S1", complemented(sample));
  host.write_file("TREE/HOST.COM", "head " + sample + " tail");
  source_path("/TREE");
  host.type({keys::kDown, keys::kEnter, kbd::key("c")});  // entry 1, then C at the alert
  track();
  std::string entry;
  for (int col = 48; col <= 63; ++col)
    entry += static_cast<char>(host.at_waits[0].cells[10][col].ch);
  // Only the first 12 characters of the name fit. The report below has the whole name, and the
  // match in HOST.COM shows that the file was opened by it, since the shortened name does not
  // exist.
  EXPECT_EQ(entry, " 1 AVERYLONGSAM ");
  EXPECT_EQ(picture::window_lines()[1], " > Sample file : AVERYLONGSAMPLENAME.S1");
  EXPECT_EQ(picture::window_lines()[3], "  >>>>>>> : \\TREE\\HOST.COM");
}

struct WalkCase {
  const char* what;
  std::vector<uint16_t> keys;  // after the menu's choice of entry 1
  std::vector<std::string> window;
  bool infected_left;
};

TEST_F(TrackTest, TheWalkGivesEachProgramFileItsVerdict) {
  const std::string sample = "\x01\x02virus\xFF\x00body";
  const std::string ok = picture::glyphs(" \xAF OK \xAE ");
  const WalkCase cases[] = {
      {"C continues",
       {kbd::key("c")},
       {"", " > Sample file : PROG.S1", " > Working on \\TREE\\*.*",
        " " + ok + " : \\TREE\\CLEAN.EXE", " > Working on \\TREE\\A\\*.*",
        "  >>>>>>> : \\TREE\\A\\INFECTED.COM", "                * End *"},
       true},
      {"K deletes the file",
       {kbd::key("K")},
       {"", " > Sample file : PROG.S1", " > Working on \\TREE\\*.*",
        " " + ok + " : \\TREE\\CLEAN.EXE", " > Working on \\TREE\\A\\*.*",
        "  >>>>>>> : \\TREE\\A\\INFECTED.COM", " File deleted.", "                * End *"},
       false},
  };
  // The files are written anew in each round because the K case deletes INFECTED.COM.
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.write_file("PROG.S1", complemented(sample));
    host.write_file("TREE/CLEAN.EXE", "nothing to see here");
    // Holds the sample in plain form, yet no line for it appears in either expected window: the
    // walk goes by the kind of file before it looks at contents.
    host.write_file("TREE/NOTES.TXT", "not a program: " + sample);
    host.write_file("TREE/A/INFECTED.COM", "MZ..." + sample + "...");
    source_path("/TREE");
    operations_state::track_choice = 0;
    // The check below counts three waits, two in the menu and one at the alert, so copies from the
    // previous round have to go.
    host.at_waits.clear();
    host.type({keys::kDown, keys::kEnter});
    for (uint16_t key : c.keys) host.type(key);
    track();
    EXPECT_EQ(picture::window_lines(), c.window);
    EXPECT_EQ(dos::exists("/TREE/A/INFECTED.COM"), c.infected_left);
    EXPECT_EQ(dos::exists("/TREE/NOTES.TXT"), true);
    // The sample-found alert was waiting for its letter.
    ASSERT_EQ(host.at_waits.size(), 3u);
    std::string line1, line2;
    for (int col = 3; col <= 32; ++col) {
      line1 += static_cast<char>(host.at_waits[2].cells[10][col].ch);
      line2 += static_cast<char>(host.at_waits[2].cells[11][col].ch);
    }
    EXPECT_EQ(line1, "     The sample has been      ");
    EXPECT_EQ(line2, "     found in this file.      ");
    // The walk leaves the setting with a closing slash added and still padded: 6 characters and 34
    // blanks make 40.
    EXPECT_EQ(std::string(settings.source_path), "/TREE/" + std::string(34, ' '));
    // Kept before hint_Default() draws over the same row; the two texts can then be compared
    // without spelling the hint out.
    const std::string after_track = hint_row();
    hint_Default();
    EXPECT_EQ(after_track, hint_row()) << "the default hint";
  }
}

// Whatever the alert's answer, the walk goes on with the next file: here
// the files of a subdirectory, which come after the infected one.
TEST_F(TrackTest, TheWalkGoesOnAfterTheAlert) {
  const std::string sample = "the virus";
  const std::string ok = picture::glyphs(" \xAF OK \xAE ");
  struct Case {
    const char* key;
    std::vector<std::string> report;  // after the alert
    bool infected_left;
  } cases[] = {
      {"c", {}, true},
      {"Esc", {}, true},
      {"k", {" File deleted."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    host.write_file("PROG.S1", complemented(sample));
    host.write_file("TREE/INFECTED.COM", "head " + sample + " tail");
    host.write_file("TREE/SUB/LATER.EXE", "clean");
    source_path("/TREE");
    operations_state::track_choice = 0;
    msg_Clear();
    host.type({keys::kDown, keys::kEnter, kbd::key(c.key)});
    track();
    std::vector<std::string> window = {"", " > Sample file : PROG.S1", " > Working on \\TREE\\*.*",
                                       "  >>>>>>> : \\TREE\\INFECTED.COM"};
    // The answer's own line, present for K only, belongs between the infected file's line and the
    // subdirectory that follows it.
    window.insert(window.end(), c.report.begin(), c.report.end());
    window.insert(window.end(),
                  {" > Working on \\TREE\\SUB\\*.*", " " + ok + " : \\TREE\\SUB\\LATER.EXE",
                   "                * End *"});
    EXPECT_EQ(picture::window_lines(), window);
    EXPECT_EQ(dos::exists("/TREE/INFECTED.COM"), c.infected_left);
    EXPECT_EQ(host.keys_left(), 0u);
  }
}

TEST_F(TrackTest, EscDuringTheWalkAborts) {
  host.write_file("PROG.S1", complemented("sample"));
  // None of the three files holds the sample, so no alert comes up and the ESC can be taken only
  // by a poll of the walk.
  for (const char* name : {"TREE/A.EXE", "TREE/B.EXE", "TREE/C.EXE"}) host.write_file(name, "x");
  source_path("/TREE");
  host.polls_see_keys = true;
  host.type({keys::kDown, keys::kEnter});
  host.type_after_polls(0, keys::kEsc);
  track();
  const std::vector<std::string> rows = picture::window_lines();
  int verdicts = 0;
  for (const std::string& row : rows)
    if (row.find(" OK ") != std::string::npos) ++verdicts;
  // The walk stops with one of the three files reported: the ESC neither cancels the line of the
  // first file nor lets the second be checked.
  EXPECT_EQ(verdicts, 1);
  EXPECT_EQ(rows.back(), "              * Aborted *");
}

// ESC pushed while a large file that holds the sample is searched: the file's
// line is on the screen meanwhile, the sample-found alert waits for the
// user's own answer, and the walk stops after that file.
TEST_F(TrackTest, EscDuringALongSearchLeavesTheAlertItsOwnKeyThenAborts) {
  const std::string sample = "the virus at the end";
  host.write_file("PROG.S1", complemented(sample));
  // The sample stands behind 3 MiB of a letter it does not contain, so it cannot be found until
  // the file has been read to its end, which leaves time for a key to arrive during the search.
  host.write_file("TREE/BIG.EXE", std::string(3u << 20, 'b') + sample);
  host.write_file("TREE/SUB/LATER.EXE", "clean");
  source_path("/TREE");
  host.polls_see_keys = true;
  host.type({keys::kDown, keys::kEnter});
  host.type_after_work_steps(0, keys::kEsc);
  // Given as an answer rather than typed, so that it is handed over when the alert waits; a typed
  // key could be taken by the search's own checks for ESC.
  host.answer(kbd::key("c"));
  track();
  // Guards the setup: the ESC is tied to a step of long work, so with no steps it would not have
  // been pushed during the search at all.
  EXPECT_GT(host.work_steps, 0);
  EXPECT_EQ(picture::window_lines(),
            (std::vector<std::string>{"", " > Sample file : PROG.S1", " > Working on \\TREE\\*.*",
                                      "  >>>>>>> : \\TREE\\BIG.EXE", "              * Aborted *"}));
  // The alert waited for its letter, with the sample-found lines up.
  ASSERT_EQ(host.at_waits.size(), 3u);
  // Column 8 is where "The sample has been" begins, after five blanks from column 3. A third wait
  // showing this text means the ESC did not answer the alert.
  EXPECT_EQ(static_cast<char>(host.at_waits[2].cells[10][8].ch), 'T');
  EXPECT_TRUE(dos::exists("/TREE/BIG.EXE"));
  EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(TrackTest, ReportsAndEmptySamples) {
  host.make_dir("DIR.S1");  // listed, as directories are, but no sample file
  host.type({keys::kDown, keys::kEnter});
  track();
  EXPECT_EQ(picture::window_lines(),
            (std::vector<std::string>{"", " > Sample file : DIR.S1", " Cannot open sample file."}));
  // An empty sample finds nothing.
  std::remove(host.host("DIR.S1").c_str());
  // Being the one sample left, this is entry 1, which is why ENTER by itself chooses it.
  host.write_file("EMPTY.S1", "");
  host.write_file("TREE/A.EXE", "anything");
  source_path("/TREE");
  host.type(keys::kEnter);  // the menu opens on entry 1, chosen last time
  track();
  EXPECT_EQ(picture::window_lines()[3], picture::glyphs("  \xAF OK \xAE  : \\TREE\\A.EXE"));
  // A sample that cannot be read: each file gets the error line.
  msg_Clear();
  // Puts an invalid handle in place of a sample, then calls the check of a single file directly,
  // so neither the menu nor the walk takes part.
  ASSERT_EQ(sample_hold(-1), -1);
  track_check_file("/TREE/A.EXE");
  EXPECT_EQ(picture::window_lines(), (std::vector<std::string>{"", " Checking : \\TREE\\A.EXE",
                                                               "         ***** File error *****"}));
  // A file of the walk that cannot be opened.
  msg_Clear();
  // The unreadable sample is still the one held, yet the report is about opening the program file,
  // so that failure ends the check before the sample matters.
  track_check_file("/TREE/GONE.EXE");
  EXPECT_EQ(picture::window_lines(),
            (std::vector<std::string>{"", " Checking : \\TREE\\GONE.EXE", " Cannot open file."}));
}

}  // namespace

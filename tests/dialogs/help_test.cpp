#include "dialogs/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "shell/attributes.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/dialogs/dialog_picture.h"

namespace {

using dialog_picture::attrs;
using dialog_picture::kButtonPauseMs;
using dialog_picture::repeat;
using dialog_picture::text;
using Frame = dialog_picture::Recorder::Frame;
using Rows = std::vector<std::string>;

struct Help : dialog_picture::OverMainScreen {
  void SetUp() override {
    OverMainScreen::SetUp();
    msg_Clear();  // as the main loop leaves the window
    main_screen = bios::video();
  }

  // Rows 9 to 17 of the window, columns 37 to 75, blanks at the end cut.
  static Rows window(const bios::VideoState& v) {
    Rows rows;
    for (int row = 9; row <= 17; ++row) {
      std::string line = text(row, 37, 75, v);
      line.erase(line.find_last_not_of(' ') + 1);
      rows.push_back(line);
    }
    return rows;
  }
  // The frames drawn from the wait that took the n-th key (0: the general
  // page's wait) up to the next wait.
  std::vector<const Frame*> after_key(size_t n) const {
    std::vector<const Frame*> out;
    size_t waits = 0;
    for (const Frame& f : host.frames) {
      if (f.why == platform::PresentReason::kWait) ++waits;
      if (waits == n + 1 && f.why != platform::PresentReason::kWait) out.push_back(&f);
    }
    return out;
  }
};

// Every page as the window shows it. "@" is the bullet mark.
TEST_F(Help, EveryPageWordForWord) {
  const struct {
    uint16_t key;
    const char* name;
    int label_row, label_col;  // the button pressed while the page is written; 0: none
    Rows rows;
  } pages[] = {
      {0x2368,
       "h",
       0,
       0,
       {"", "        - KAVOR Help System -", "", "@Push the first letter of any button",
        "to obtain a short description of the", "settings and functions.", "",
        "@Push ESCAPE to exit help.", ""}},
      {0x1071,
       "q",
       0,
       0,
       {"", "            - Quit button -", "", "@Exits KAVOR.", "", "", "", "", ""}},
      {0x256B,
       "k",
       0,
       0,
       {"", "           - Kill button -", "", "@Deletes the contaminated file.", "",
        "@This function is available in Track", "and Verify modes, and only if KAVOR",
        "detects an infection.", ""}},
      {0x1177,
       "w",
       9,
       7,
       {"           - Write button -", "@Writes the CRC for all the files of",
        "the Source Path into the Archive file.", "@To enter the Source Path and the",
        "Archive name, use the Paths button.", "@To set the CRC speed and accuracy, use",
        "the Adjust button.", "@To select the extensions of the files,", "use the Exts button."}},
      {0x266C,
       "l",
       9,
       23,
       {"            - Lock button -", "", "@Write-protects a file or a directory",
        "by changing the attribute byte to", "Read-Only.", "",
        "@Type the full name of the file to be", "locked, or enter the directory name",
        "followed by a reverse slash (\\)."}},
      {0x2F76,
       "v",
       13,
       7,
       {"           - Verify button -", "", "@Compares the actual CRCs with the",
        "ones stored into the Archive file.", "", "@Alerts the user in case of viral", "attack.",
        "@In such a case, allows the user to", "choose the best strategy."}},
      {0x1675,
       "u",
       13,
       23,
       {"           - Unlock button -", "", "@Unprotects a file or a directory",
        "by changing the attribute byte to", "Non-Read-Only.", "",
        "@Type the full name of the file to be", "unlocked, or enter the directory name",
        "followed by a reverse slash (\\)."}},
      {0x2166,
       "f",
       17,
       7,
       {"           - Filter button -", "", "@Loads and executes a program after",
        "the CRC has been checked.", "", "@The CRC must have been previously",
        "written into the Archive.", "@Type the full path and name of the",
        "file, including the extension."}},
      {0x1970,
       "p",
       20,
       39,
       {"           - Paths button -", "@Sets the Source Path and the Archive", "name.",
        "@Saves the parameters into a", "configuration file, if required.",
        "@The Source Path is used by the Write", "and Track functions.",
        "@The Archive name is used by the Write,", "Verify and Filter functions."}},
      {0x1E61,
       "a",
       20,
       53,
       {"          - Adjust button -", "", "@Sets the CRC speed and accuracy.",
        "@Choose 1 so that each byte of the file", "is included into the check.",
        "@Choose 2 in order to check 1 byte out", "of two.",
        "@9 is the fastest speed because 8 bytes", "are jumped out of 9."}},
      {0x1265,
       "e",
       20,
       67,
       {"         - Extensions button -", "", "@Sets the extensions.", "",
        "@You may enter up to 24 different", "extensions that will be used to select", "the files.",
        "", "@You may use wildcards (*,?)."}},
      {0x1F73,
       "s",
       6,
       45,
       {"           - Sample button -", "", "@Extracts one or two virus samples from",
        "a contaminated file, using a clean copy", "of the file as reference.", "",
        "@The user provides the paths and names", "of the files that will be compared and",
        "analysed."}},
      {0x1474,
       "t",
       6,
       61,
       {"            - Track button -", "@Presents a menu listing the available",
        "samples (see the Sample button).", "@Searches the Source Path, looking",
        "for a file infected by the selected", "sample.", "@Enter the Source Path with the Paths",
        "button and the files extensions with", "the Exts button."}},
  };
  // Each page in lower case, then in upper case, then ESC.
  for (const auto& p : pages) host.type(p.key);
  for (const auto& p : pages) host.type(static_cast<uint16_t>(p.key - 0x20));
  host.type(keys::kEsc);
  run_help();
  ASSERT_EQ(host.waits().size(), 2 * std::size(pages) + 1);
  EXPECT_EQ(window(host.waits()[0]->video), pages[0].rows) << "the general page comes first";

  const size_t count = std::size(pages);
  for (size_t i = 0; i < 2 * count; ++i) {
    const auto& p = pages[i % count];
    SCOPED_TRACE(std::string(p.name) + (i < count ? " (lower case)" : " (upper case)"));
    const bios::VideoState& shown = host.waits()[i + 1]->video;
    EXPECT_EQ(window(shown), p.rows);
    EXPECT_EQ(text(9, 36, 36, shown), " ");
    for (int row = 9; row <= 17; ++row)
      EXPECT_EQ(attrs(row, 36, 75, shown), repeat(40, 'H')) << row;

    // The page's button is pressed for one button pause, with the whole
    // text written, and released by the next wait.
    std::vector<const Frame*> pressed;
    for (const Frame* f : after_key(i))
      if (f->pause_ms == kButtonPauseMs) pressed.push_back(f);
    if (p.label_row == 0) {
      EXPECT_TRUE(pressed.empty());
      continue;
    }
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(attrs(p.label_row, p.label_col, p.label_col, pressed[0]->video), "P");
    EXPECT_EQ(window(pressed[0]->video), p.rows);
    EXPECT_EQ(attrs(p.label_row, p.label_col, p.label_col, shown), "L");
  }
}

TEST_F(Help, TheKillPageFlashesTheKillButtonBeforeItsText) {
  host.type({0x254B, keys::kEsc});
  run_help();
  int flashes = 0;
  for (const Frame* f : after_key(0)) {
    if (f->video.cells[5][14].attr != attr(ATTR_FRAME)) continue;  // the light's first cell
    ++flashes;
    EXPECT_EQ(window(f->video), Rows(9, "")) << "the window is cleared, the text not yet written";
  }
  EXPECT_EQ(flashes, 1);
  // The flash leaves the Kill button as the main screen has it.
  for (int row = 5; row <= 7; ++row)
    EXPECT_EQ(text(row, 13, 22, host.waits()[1]->video), text(row, 13, 22, main_screen)) << row;
}

TEST_F(Help, KeysOutsideThePageTableChangeNothing) {
  const uint16_t keys[] = {
      0x0231,    0x0B30,                                                // digits
      keys::kUp, keys::kPgDn, keys::kF1, keys::kEnter, 0x2300, 0x1100,  // Alt+H, Alt+W
      0x0068,    0x3968,  // h's character alone, and with another key's scan code
      0x1E7A,             // a letter that is no button's (z with a's scan code)
      0x2D78,    0x2D58,  // x, X
  };
  host.type(0x1177);  // the Write page first
  for (uint16_t key : keys) host.type(key);
  host.type(keys::kEsc);
  run_help();
  const auto waits = host.waits();
  ASSERT_EQ(waits.size(), std::size(keys) + 2);
  for (size_t i = 2; i < waits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(after_key(i - 1).empty()) << "nothing drawn";
    for (int row = 0; row < bios::kRows; ++row)
      EXPECT_EQ(text(row, 0, 79, waits[i]->video), text(row, 0, 79, waits[1]->video));
  }
}

TEST_F(Help, EscGivesTheWindowBackBoxedAndBlankWithTheDefaultHint) {
  host.type({0x1474, keys::kEsc});
  run_help();
  EXPECT_TRUE(picture::unchanged(picture::Snapshot(main_screen)));
  // While help was open: its hint, and the box in the help attribute.
  const bios::VideoState& open = host.waits()[0]->video;
  EXPECT_EQ(text(23, 22, 57, open), "| Push ESC to exit the help system |");
  EXPECT_EQ(text(8, 35, 76, open), "{" + repeat(40, '-') + "}");
  EXPECT_EQ(attrs(8, 35, 76, open), repeat(42, 'H'));
  EXPECT_EQ(text(13, 35, 35, open) + text(13, 76, 76, open), "||");
  EXPECT_EQ(attrs(13, 35, 35, open) + attrs(13, 76, 76, open), "HH");
}

TEST_F(Help, CurtainsCloseToTheMiddleAndOpenToABoxedWindow) {
  curtain_close(attr(ATTR_FRAME));
  ASSERT_EQ(host.frames.size(), 20u);  // each step shown
  // Halfway: ten columns wiped on each side, the bars in columns 45 and 66.
  const bios::VideoState& half = host.frames[9].video;
  EXPECT_EQ(text(8, 35, 76, half), repeat(10, ' ') + "{" + repeat(20, '-') + "}" + repeat(10, ' '));
  EXPECT_EQ(text(12, 35, 76, half),
            repeat(10, ' ') + "|" + repeat(20, ' ') + "|" + repeat(10, ' '));
  EXPECT_EQ(attrs(12, 35, 76, half), repeat(10, '.') + repeat(22, 'F') + repeat(10, '.'));
  // Closed: black but for the two bars in the middle.
  const std::string black = repeat(20, ' ');
  EXPECT_EQ(text(8, 35, 76), black + "{}" + black);
  EXPECT_EQ(text(12, 35, 76), black + "||" + black);
  EXPECT_EQ(text(18, 35, 76), black + "[]" + black);
  for (int row = 8; row <= 18; ++row)
    EXPECT_EQ(attrs(row, 35, 76), repeat(20, '.') + "FF" + repeat(20, '.')) << row;

  host.frames.clear();
  curtain_open(attr(ATTR_HINT));
  EXPECT_EQ(host.frames.size(), 20u);
  EXPECT_EQ(text(8, 35, 76), "{" + repeat(40, '-') + "}");
  EXPECT_EQ(text(18, 35, 76), "[" + repeat(40, '-') + "]");
  for (int row = 9; row <= 17; ++row)
    EXPECT_EQ(text(row, 35, 76), "|" + repeat(40, ' ') + "|") << row;
  for (int row = 8; row <= 18; ++row) EXPECT_EQ(attrs(row, 35, 76), repeat(42, 'H')) << row;
}

TEST_F(Help, HelpPrintWrapsScrollsAndShowsSlashesAsBackslashes) {
  const struct {
    const char* name;
    std::string text;
    Rows rows;  // 9 to 17, from column 36
  } cases[] = {
      {"a line starts in column 37",
       "\nC:/DOS/X.COM",
       {"", " C:\\DOS\\X.COM", "", "", "", "", "", "", ""}},
      {"a 40th character goes on in column 36 of the next line",
       "\n" + repeat(39, 'x') + "yz",
       {"", " " + repeat(39, 'x'), "yz", "", "", "", "", "", ""}},
      {"a line break on row 17 scrolls",
       "\n1\n2\n3\n4\n5\n6\n7\n8\n9",
       {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    help_clear();
    EXPECT_EQ(shell_state::msg_row, 9);
    EXPECT_EQ(shell_state::msg_col, 36);
    help_print(c.text.c_str());
    Rows rows;
    for (int row = 9; row <= 17; ++row) {
      std::string line = text(row, 36, 75);
      line.erase(line.find_last_not_of(' ') + 1);
      rows.push_back(line);
      EXPECT_EQ(attrs(row, 36, 75), repeat(40, 'H')) << row;
    }
    EXPECT_EQ(rows, c.rows);
  }
}

}  // namespace

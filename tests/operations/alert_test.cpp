// The ALERT box cell by cell, and its key loop called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "crc/archive.h"
#include "operations/verify.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "tests/operations/verify_test_helpers.h"
#include "tests/support/screen_picture.h"

namespace {

using verify_test::msg_window;

// Checks the alert in two ways: alert_dialog alone, for what it draws, and handle_alert, for what
// its keys do and what it restores. The picture test marks the whole screen, draws the box and
// compares characters and attributes with rows built by expected_box. The Alert tests draw the
// main screen first and queue the keys before handle_alert, since it reads keys until one closes
// the box. A positive calling button selects the box for a modified file, -1 the one for a found
// sample. Results are read from the screen, the files, the printer log and the keys left over.
constexpr uint8_t kMarkChar = '#';
constexpr uint8_t kMarkAttr = 0x5A;

// The shared letters, and the cells the box leaves marked.
const picture::Legend kLetters = {{'F', 0x0F}, {'R', 0x4F}, {'A', 0xCF},     {'B', 0x1F},
                                  {'f', 0x70}, {'a', 0xF0}, {'#', kMarkAttr}};

// The hint bar, columns 1 to 78.
std::string hint_bar() {
  return picture::text(23, 1, 78);
}

// Columns 2 to 33 of one row: the characters, and one letter per cell for
// its attribute (F frame, P alert band and messages, A title, B choices and
// double lines, # not drawn).
struct BoxRow {
  int row;
  std::string chars;
  std::string roles;
};

// Takes exactly 30 characters; with the two frame cells they fill columns 2 to 33.
std::string framed(const std::string& inside) {
  return "\xB3" + inside + "\xB3";
}
std::string roles_framed(char inside) {
  return "F" + std::string(30, inside) + "F";
}
// 2 + 1 + 27 = 30 characters, the inner width that framed needs.
std::string arrow(char code) {
  return framed(std::string("  ") + code + std::string(27, ' '));
}

// Builds the rows from top to bottom. Rows 8 to 14 are the same in both boxes but for the two
// message lines. The U line exists only for a modified file, so that box has 12 rows and ends at
// 19, and the sample box has 11 and ends at 18.
std::vector<BoxRow> expected_box(bool modified) {
  std::vector<BoxRow> rows = {
      {8, "#" + std::string(30, ' ') + "#", "#" + std::string(30, 'P') + "#"},
      {9, framed("\xDB     !!! A L E R T !!!      \xDB"), "FP" + std::string(28, 'A') + "PF"},
      {10, framed(modified ? " This file has been modified  " : "     The sample has been      "),
       roles_framed('P')},
      {11, framed(modified ? "    since last CRC count.     " : "     found in this file.      "),
       roles_framed('P')},
      {12, "\xC6" + std::string(30, '\xCD') + "\xB5", roles_framed('B')},
      {13, arrow('\x1F'), roles_framed('B')},
      {14, framed("  K : Delete infected file.   "), roles_framed('B')},
  };
  // From here row numbers are counted, since the U line pushes the rest down by one: P is on row
  // 16 with it and on 15 without.
  int row = 15;
  if (modified)
    rows.push_back({row++, framed("  U : Update CRC in archive.  "), roles_framed('B')});
  rows.push_back({row++, framed("  P : Print file name (LPT1). "), roles_framed('B')});
  rows.push_back({row++, framed("  C : Continue.               "), roles_framed('B')});
  rows.push_back({row++, arrow('\x1E'), roles_framed('B')});
  rows.push_back({row, "\xD4" + std::string(30, '\xCD') + "\xBE", roles_framed('B')});
  return rows;
}

struct PictureCase {
  const char* name;
  bool mono;
  // Only the sign matters for the box expected: above 0 is a modified file, -1 a found sample.
  int calling_button;
  std::map<char, uint8_t> attrs;
};

// Gives the attribute for each role letter of BoxRow. In mono the alert band and the choices share
// 0x70, so there only the title's 0xF0 stands out from them.
const std::map<char, uint8_t> kColour = {{'F', 0x0F}, {'P', 0x4F}, {'A', 0xCF}, {'B', 0x1F}};
const std::map<char, uint8_t> kMono = {{'F', 0x0F}, {'P', 0x70}, {'A', 0xF0}, {'B', 0x70}};

class AlertPicture : public testing::TestWithParam<PictureCase> {
 protected:
  verify_test::Screen screen;
};

TEST_P(AlertPicture, DrawsTheBoxCellByCellAndNothingElseButTheHint) {
  const PictureCase& param = GetParam();
  settings.mono = param.mono;
  picture::fill(kMarkChar, kMarkAttr);
  // Taken after the marking and before the box is drawn, so any cell that differs later was
  // written by alert_dialog.
  const picture::Snapshot marked;
  alert_dialog(param.calling_button);

  const std::vector<BoxRow> box = expected_box(param.calling_button > 0);
  std::vector<std::string> want;
  for (const BoxRow& row : box) {
    // Guards the table above: a row that isn't 32 wide would shift the comparison and blame the
    // wrong cells.
    ASSERT_EQ(row.chars.size(), 32u);
    ASSERT_EQ(row.roles.size(), 32u);
    // Turns roles into the letters of kLetters by way of the attribute. In colour P becomes 0x4F
    // and so R; in mono it becomes 0x70 and so f. A # stays as it is and demands the mark's
    // attribute.
    std::string letters;
    for (char role : row.roles)
      letters += role == '#' ? '#' : kLetters.letter(param.attrs.at(role));
    // Two strings for each row, in this order: first the characters, then the attribute letters.
    want.push_back(picture::glyphs(row.chars));
    want.push_back(letters);
  }
  const picture::Area area = {box.front().row, 2, box.back().row, 33};
  EXPECT_TRUE(picture::shows(want, area, kLetters));
  // Row 23 is left out because the hint is drawn there; its text is checked on its own below.
  EXPECT_TRUE(picture::unchanged_outside(marked, {area, {23, 0, 23, 79}}));
  EXPECT_NE(hint_bar().find("│ Push one of the displayed letters. │"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Variants, AlertPicture,
                         testing::Values(PictureCase{"ModifiedColour", false, 3, kColour},
                                         PictureCase{"ModifiedMono", true, 3, kMono},
                                         PictureCase{"FilterIsModified", false, 5, kColour},
                                         PictureCase{"SampleFoundColour", false, -1, kColour},
                                         PictureCase{"SampleFoundMono", true, -1, kMono}),
                         [](const testing::TestParamInfo<PictureCase>& param_info) {
                           return param_info.param.name;
                         });

class Alert : public testing::Test {
 protected:
  void SetUp() override {
    main_Draw();
    msg_Clear();
  }
  // The identity a CRC read through the name would have given.
  static dos::FileId checked_file(const char* path) {
    // The identity is taken from an open handle, so the file must exist when this is called. Tests
    // that don't delete pass {} instead.
    const int handle = dos::open_read(path);
    const dos::FileId id = dos::file_id(handle);
    dos::close(handle);
    return id;
  }
  verify_test::Screen screen;
  platform::TestBackend& host = screen.host;
};

TEST_F(Alert, ClosingClearsTheBoxAreaAndRedrawsTheButtonsWithTheCallerPressed) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "mono" : "colour");
    settings.mono = mono;
    main_Draw();
    msg_Clear();
    panel_Button(3, kPressed);
    hint_Show(" Push ESC to abort. ");
    // The state to come back to: button 3 pressed and the ESC hint shown, as they are when the
    // alert opens.
    const picture::Snapshot before;

    host.type_text("c");
    handle_alert("/A.COM", 1, 3, nullptr, {});

    // The area of the taller box, the one for a modified file: rows 8 to 19.
    const picture::Area box = {8, 2, 19, 33};
    EXPECT_TRUE(picture::unchanged_outside(before, {box}));
    for (int row = box.top; row <= box.bottom; ++row) {
      for (int col = box.left; col <= box.right; ++col) {
        // A blank cell may have been 0x00 or 0x07 before and must be 0x07 now; any other cell must
        // be exactly as it was.
        bios::Cell want = before.at(row, col);
        // The box area comes back white on black where no button is drawn.
        if (want.ch == ' ' && (want.attr == 0x00 || want.attr == 0x07)) want.attr = 0x07;
        EXPECT_EQ(bios::peek(row, col), want) << "row " << row << " col " << col;
      }
    }
  }
}

TEST_F(Alert, ClosingPressesOnlyTheCallingButton) {
  struct Label {
    int button, row, col;
  };
  // Where the six labels begin on the screen; each is compared over six cells.
  const Label labels[] = {{1, 9, 7}, {2, 9, 23}, {3, 13, 7}, {4, 13, 23}, {5, 17, 7}, {6, 17, 23}};
  for (int calling : {5, -1}) {
    SCOPED_TRACE(calling);
    host.type_text("c");
    handle_alert("/A.COM", 1, calling, nullptr, {});
    for (const Label& label : labels) {
      // With -1 no label equals the calling button, so all six must look released.
      const char* want = label.button == calling ? "RRRRRR" : "LLLLLL";  // pressed, released
      EXPECT_EQ(picture::attrs(label.row, label.col, label.col + 5), want) << label.button;
    }
    EXPECT_EQ(picture::text(20, 15, 20), " Quit ");
    EXPECT_NE(hint_bar().find("│ Push ESC to abort. │"), std::string::npos);
  }
}

TEST_F(Alert, KeysThatCloseAndKeysThatAreIgnored) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int calling_button;
    size_t keys_left;
  };
  // Keys hold the scan code in the high byte and the character in the low one: 0x2E63 is 'c'. The
  // 'x' behind a closing key must stay in the queue, which shows that the loop stopped reading
  // there.
  const Case cases[] = {
      {"c closes", {0x2E63, 'x'}, 3, 1},
      {"C closes", {0x2E43, 'x'}, 3, 1},
      {"ESC closes", {keys::kEsc, 'x'}, 3, 1},
      {"other keys wait", {0x2D78, keys::kEnter, 0x1E61, 0x2E63, 'x'}, 3, 1},
      // Left arrow's scan code is the code of K, Down's of P: neither acts.
      {"arrows are no letters", {keys::kLeft, keys::kDown, 0x2E63}, 3, 0},
      {"U waits in the sample box", {0x1675, 0x1655, 0x2E63}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that a key wrongly taken as K would show as a missing file.
    host.write_file("A.COM", "AB");
    host.printed.clear();
    for (uint16_t key : c.keys) host.type(key);
    handle_alert("/A.COM", 1, c.calling_button, nullptr, {});
    EXPECT_EQ(host.keys_left(), c.keys_left);
    EXPECT_TRUE(dos::exists("/A.COM"));
    EXPECT_TRUE(host.printed.empty());
    while (host.keys_left() > 0) bios::key_wait();
  }
  EXPECT_EQ(msg_window(), "");
}

TEST_F(Alert, PrintSendsTheLineEachTimeAndKeepsWaiting) {
  host.type_text("pPc");
  handle_alert("/DOS/A.COM", 1, -1, nullptr, {});
  // One line for 'p' and one for 'P'; the box then still waits, since 'c' is what ends it.
  EXPECT_EQ(host.printed, (std::vector<std::string>{"\r\n/DOS/A.COM", "\r\n/DOS/A.COM"}));
  EXPECT_EQ(msg_window(), "");
}

TEST_F(Alert, PrinterThatCannotBeOpenedIsReportedAndCloses) {
  host.printer_fails = true;
  host.type_text("px");
  handle_alert("/A.COM", 1, 3, nullptr, {});
  // The 'x' is still queued: the failed print closed the box without waiting for another key.
  EXPECT_EQ(host.keys_left(), 1u);
  EXPECT_EQ(msg_window(), "Printer access error.");
}

TEST_F(Alert, DeleteTakesLowerAndUpperCaseAndReadOnlyFiles) {
  for (const char* key : {"k", "K"}) {
    SCOPED_TRACE(key);
    msg_Clear();
    // The pass before deleted the file, so it has to be made again.
    host.write_file("A.COM", "AB");
    ASSERT_TRUE(dos::set_attributes("/A.COM", dos::kReadOnly));
    host.type_text(key);
    handle_alert("/A.COM", 1, -1, nullptr, checked_file("/A.COM"));
    EXPECT_FALSE(dos::exists("/A.COM"));
    EXPECT_EQ(msg_window(), "File deleted.");
  }
}

TEST_F(Alert, DeletePlaysTheKillAnimationAndLeavesKillInItsNormalLook) {
  host.write_file("A.COM", "AB");
  // The animation shows as added pause time, so the count is taken before the key is handled.
  const int pauses_before = host.pauses_ms;
  host.type_text("k");
  handle_alert("/A.COM", 1, 3, nullptr, checked_file("/A.COM"));
  EXPECT_GT(host.pauses_ms, pauses_before);
  EXPECT_TRUE(picture::shows({" Kill ", "LLLLLL"}, {6, 15, 6, 20}));
}

TEST_F(Alert, DeleteThatFailsSaysSoAndKeepsTheFile) {
  host.make_dir("SUB");
  host.write_file("SUB/X.COM", "AB");
  host.type_text("k");
  // The name is a directory, while the identity belongs to the file inside it; neither may be
  // removed.
  handle_alert("/SUB", 1, 3, nullptr, checked_file("/SUB/X.COM"));
  EXPECT_TRUE(dos::exists("/SUB/X.COM"));
  EXPECT_EQ(msg_window(), "   *** Error: cannot delete file ***");
}

TEST_F(Alert, UpdateOnAStreamThatCannotBeWrittenReportsTheWriteError) {
  const std::string archive = std::string("\x01") + "/A.COM 1     \n";
  host.write_file("CRC.CHK", archive);
  // Opened for reading only, so that writing the new CRC through this stream fails.
  std::FILE* stream = dos::open_stream("CRC.CHK", "rb");
  ASSERT_NE(stream, nullptr);
  std::fgetc(stream);  // the speed byte
  ArchiveRecord record{};
  // Reads past the record, so the stream stands just behind it when handle_alert gets it.
  ASSERT_TRUE(archive_read_record(stream, &record));
  host.type_text("u");
  // 16706 differs from the 1 in the archive, so even a partial write would show in the comparison
  // at the end. No key follows the 'u', so the alert has to end by itself after the error.
  handle_alert("/A.COM", 16706, 3, stream, {});
  std::fclose(stream);
  EXPECT_EQ(msg_window(), "    ***** Error writing file *****");
  EXPECT_EQ(host.read_file("CRC.CHK"), archive);
}

}  // namespace

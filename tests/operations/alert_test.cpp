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

namespace {

using verify_test::cells_text;
using verify_test::hint_bar;
using verify_test::msg_window;

constexpr uint8_t kMarkChar = '#';
constexpr uint8_t kMarkAttr = 0x5A;

void mark_screen() {
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) bios::poke(row, col, kMarkChar, kMarkAttr);
}

// Columns 2 to 33 of one row: the characters, and one letter per cell for
// its attribute (F frame, P alert band and messages, A title, B choices and
// double lines, # not drawn).
struct BoxRow {
  int row;
  std::string chars;
  std::string roles;
};

std::string framed(const std::string& inside) {
  return "\xB3" + inside + "\xB3";
}
std::string roles_framed(char inside) {
  return "F" + std::string(30, inside) + "F";
}
std::string arrow(char code) {
  return framed(std::string("  ") + code + std::string(27, ' '));
}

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
  int calling_button;
  std::map<char, uint8_t> attrs;
};

const std::map<char, uint8_t> kColour = {{'F', 0x0F}, {'P', 0x4F}, {'A', 0xCF}, {'B', 0x1F}};
const std::map<char, uint8_t> kMono = {{'F', 0x0F}, {'P', 0x70}, {'A', 0xF0}, {'B', 0x70}};

class AlertPicture : public testing::TestWithParam<PictureCase> {
 protected:
  verify_test::Screen screen;
};

TEST_P(AlertPicture, DrawsTheBoxCellByCellAndNothingElseButTheHint) {
  const PictureCase& param = GetParam();
  settings.mono = param.mono;
  mark_screen();
  alert_dialog(param.calling_button);

  bios::Cell want[bios::kRows][bios::kCols];
  for (auto& row : want)
    for (auto& cell : row) cell = {kMarkChar, kMarkAttr};
  for (const BoxRow& box : expected_box(param.calling_button > 0)) {
    ASSERT_EQ(box.chars.size(), 32u);
    ASSERT_EQ(box.roles.size(), 32u);
    for (int i = 0; i < 32; ++i) {
      if (box.roles[i] == '#') continue;
      want[box.row][2 + i] = {static_cast<uint8_t>(box.chars[i]), param.attrs.at(box.roles[i])};
    }
  }
  for (int row = 0; row < bios::kRows; ++row) {
    if (row == 23) continue;  // the hint bar, checked below
    for (int col = 0; col < bios::kCols; ++col)
      EXPECT_EQ(bios::peek(row, col), want[row][col]) << "row " << row << " col " << col;
  }
  EXPECT_NE(hint_bar().find("\xB3 Push one of the displayed letters. \xB3"), std::string::npos);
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
    bios::Cell before[bios::kRows][bios::kCols];
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col) before[row][col] = bios::peek(row, col);

    host.type_text("c");
    handle_alert("/A.COM", 1, 3, nullptr);

    for (int row = 0; row < bios::kRows; ++row) {
      for (int col = 0; col < bios::kCols; ++col) {
        bios::Cell want = before[row][col];
        // The box area comes back white on black where no button is drawn.
        const bool in_box = row >= 8 && row <= 19 && col >= 2 && col <= 33;
        if (in_box && want.ch == ' ' && (want.attr == 0x00 || want.attr == 0x07)) want.attr = 0x07;
        EXPECT_EQ(bios::peek(row, col), want) << "row " << row << " col " << col;
      }
    }
  }
}

TEST_F(Alert, ClosingPressesOnlyTheCallingButton) {
  struct Label {
    int button, row, col;
  };
  const Label labels[] = {{1, 9, 7}, {2, 9, 23}, {3, 13, 7}, {4, 13, 23}, {5, 17, 7}, {6, 17, 23}};
  for (int calling : {5, -1}) {
    SCOPED_TRACE(calling);
    host.type_text("c");
    handle_alert("/A.COM", 1, calling, nullptr);
    for (const Label& label : labels) {
      const uint8_t want = label.button == calling ? 0x4F : 0x79;  // pressed, released
      for (int col = label.col; col < label.col + 6; ++col)
        EXPECT_EQ(bios::peek(label.row, col).attr, want) << label.button << " col " << col;
    }
    EXPECT_EQ(cells_text(20, 15, 20), " Quit ");
    EXPECT_NE(hint_bar().find("\xB3 Push ESC to abort. \xB3"), std::string::npos);
  }
}

TEST_F(Alert, KeysThatCloseAndKeysThatAreIgnored) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;
    int calling_button;
    size_t keys_left;
  };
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
    host.write_file("A.COM", "AB");
    host.printed.clear();
    for (uint16_t key : c.keys) host.type(key);
    handle_alert("/A.COM", 1, c.calling_button, nullptr);
    EXPECT_EQ(host.keys_left(), c.keys_left);
    EXPECT_TRUE(dos::exists("/A.COM"));
    EXPECT_TRUE(host.printed.empty());
    while (host.keys_left() > 0) bios::key_wait();
  }
  EXPECT_EQ(msg_window(), "");
}

TEST_F(Alert, PrintSendsTheLineEachTimeAndKeepsWaiting) {
  host.type_text("pPc");
  handle_alert("/DOS/A.COM", 1, -1, nullptr);
  EXPECT_EQ(host.printed, (std::vector<std::string>{"\r\n/DOS/A.COM", "\r\n/DOS/A.COM"}));
  EXPECT_EQ(msg_window(), "");
}

TEST_F(Alert, PrinterThatCannotBeOpenedIsReportedAndCloses) {
  host.printer_fails = true;
  host.type_text("px");
  handle_alert("/A.COM", 1, 3, nullptr);
  EXPECT_EQ(host.keys_left(), 1u);
  EXPECT_EQ(msg_window(), "Printer access error.");
}

TEST_F(Alert, DeleteTakesLowerAndUpperCaseAndReadOnlyFiles) {
  for (const char* key : {"k", "K"}) {
    SCOPED_TRACE(key);
    msg_Clear();
    host.write_file("A.COM", "AB");
    ASSERT_TRUE(dos::set_attributes("/A.COM", dos::kReadOnly));
    host.type_text(key);
    handle_alert("/A.COM", 1, -1, nullptr);
    EXPECT_FALSE(dos::exists("/A.COM"));
    EXPECT_EQ(msg_window(), "File deleted.");
  }
}

TEST_F(Alert, DeletePlaysTheKillAnimationAndLeavesKillInItsNormalLook) {
  host.write_file("A.COM", "AB");
  const int pauses_before = host.pauses_ms;
  host.type_text("k");
  handle_alert("/A.COM", 1, 3, nullptr);
  EXPECT_GT(host.pauses_ms, pauses_before);
  EXPECT_EQ(cells_text(6, 15, 20), " Kill ");
  for (int col = 15; col <= 20; ++col) EXPECT_EQ(bios::peek(6, col).attr, 0x79);
}

TEST_F(Alert, DeleteThatFailsSaysSoAndKeepsTheFile) {
  host.make_dir("SUB");
  host.write_file("SUB/X.COM", "AB");
  host.type_text("k");
  handle_alert("/SUB", 1, 3, nullptr);
  EXPECT_TRUE(dos::exists("/SUB/X.COM"));
  EXPECT_EQ(msg_window(), "   *** Error: cannot delete file ***");
}

TEST_F(Alert, UpdateOnAStreamThatCannotBeWrittenReportsTheWriteError) {
  const std::string archive = std::string("\x01") + "/A.COM 1     \n";
  host.write_file("CRC.CHK", archive);
  std::FILE* stream = dos::open_stream("CRC.CHK", "rb");
  ASSERT_NE(stream, nullptr);
  std::fgetc(stream);  // the speed byte
  ArchiveRecord record{};
  ASSERT_TRUE(archive_read_record(stream, &record));
  host.type_text("u");
  handle_alert("/A.COM", 16706, 3, stream);
  std::fclose(stream);
  EXPECT_EQ(msg_window(), "    ***** Error writing file *****");
  EXPECT_EQ(host.read_file("CRC.CHK"), archive);
}

}  // namespace

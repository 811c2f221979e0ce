// Verify runs over small Archives, with the alert answered by scripted keys.
#include "operations/verify.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "crc/archive.h"
#include "crc/crc_state.h"
#include "crc/file_crc.h"
#include "operations/operations_state.h"
#include "operations/verify_button.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/operations/file_size_limit.h"
#include "tests/operations/verify_test_helpers.h"
#include "tests/support/scoped_value.h"

namespace {

using verify_test::msg_window;

// At speed 1 the CRC of a file of one or two bytes is those bytes.
constexpr const char* kAB = "AB";             // 16706
constexpr const char* kAbc = "abc";           // 7908
constexpr const char* kDigits = "123456789";  // 48879 at speed 1, 12297 at speed 3

// The poll before each record takes one waiting key (and drops it unless it
// is ESC), so a script gives each record a key of its own before the keys
// of the record's alert.
class Verify : public testing::Test {
 protected:
  void SetUp() override { main_Draw(); }

  // The Verify button as the main loop runs it; the window without the end
  // line that closes every run.
  std::string run() {
    verify_button();
    std::string shown = msg_window();
    const size_t last = shown.rfind('|');
    const std::string end = shown.substr(last == std::string::npos ? 0 : last + 1);
    EXPECT_TRUE(end == "               * End *" || end == "             * Aborted *") << shown;
    shown.erase(last == std::string::npos ? 0 : last);
    return shown;
  }

  void archive(const std::string& records, char speed = '\x01') {
    host.write_file("CRC.CHK", std::string(1, speed) + records);
  }

  verify_test::Screen screen;
  platform::TestBackend& host = screen.host;
};

TEST_F(Verify, UnchangedFilesAreOkInTheArchivesOrder) {
  host.write_file("A.COM", kAB);
  host.write_file("DOS/B.EXE", kAbc);
  archive("/DOS/B.EXE 7908  \n/A.COM 16706 \n");
  EXPECT_EQ(run(), "  ! OK !  : \\DOS\\B.EXE|  ! OK !  : \\A.COM");
  EXPECT_FALSE(shell_state::aborted);
}

TEST_F(Verify, TheArchivesSpeedByteBecomesTheCurrentSpeed) {
  host.write_file("N.TXT", kDigits);
  archive("/N.TXT 12297 \n", '\x03');
  ASSERT_EQ(settings.crc_speed, 5);
  EXPECT_EQ(run(), "  ! OK !  : \\N.TXT");
  EXPECT_EQ(settings.crc_speed, 3);
}

TEST_F(Verify, UpdateRewritesTheFieldInPlaceAndTheNextVerifyIsOk) {
  host.write_file("A.COM", kAB);
  host.write_file("B.COM", kAbc);
  archive("/A.COM 1     \nC:/B.COM 7908  \n");
  host.type_text("xu");
  EXPECT_EQ(run(), " >>>>>>>  : \\A.COM|New CRC written.|  ! OK !  : C:\\B.COM");
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x01/A.COM 16706 \nC:/B.COM 7908  \n");
  EXPECT_EQ(run(), "  ! OK !  : \\A.COM|  ! OK !  : C:\\B.COM");
}

TEST_F(Verify, UpdateOfTheLastRecordKeepsTheArchivesLength) {
  host.write_file("A.COM", kAB);
  host.write_file("B.COM", "BA");  // 16961
  archive("/A.COM 16706 \n/B.COM 65535 \n");
  host.type_text("xxU");
  run();
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x01/A.COM 16706 \n/B.COM 16961 \n");
  EXPECT_EQ(run(), "  ! OK !  : \\A.COM|  ! OK !  : \\B.COM");
}

TEST_F(Verify, DeletingAReadOnlyFileMakesTheNextVerifySayNotFound) {
  host.write_file("A.COM", kAB);
  ASSERT_TRUE(dos::set_attributes("/A.COM", dos::kReadOnly));
  archive("/A.COM 1     \n");
  host.type_text("xk");
  EXPECT_EQ(run(), " >>>>>>>  : \\A.COM|File deleted.");
  EXPECT_FALSE(dos::exists("/A.COM"));
  EXPECT_EQ(run(), "Not found : \\A.COM");
}

TEST_F(Verify, PrintTwiceThenContinueLeavesFileAndArchiveAlone) {
  host.write_file("A.COM", kAB);
  archive("/A.COM 1     \n");
  host.type_text("xppc");
  EXPECT_EQ(run(), " >>>>>>>  : \\A.COM");
  EXPECT_EQ(host.printed, (std::vector<std::string>{"\r\n/A.COM", "\r\n/A.COM"}));
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x01/A.COM 1     \n");
  EXPECT_TRUE(dos::exists("/A.COM"));
}

TEST_F(Verify, EscInTheDialogGoesOnWithTheNextRecord) {
  host.write_file("A.COM", kAB);
  host.write_file("B.COM", kAbc);
  archive("/A.COM 1     \n/B.COM 2     \n");
  host.type_text("x");
  host.type(keys::kEsc);
  host.type_text("xc");
  EXPECT_EQ(run(), " >>>>>>>  : \\A.COM| >>>>>>>  : \\B.COM");
  EXPECT_EQ(msg_window(), " >>>>>>>  : \\A.COM| >>>>>>>  : \\B.COM|               * End *");
}

TEST_F(Verify, EscBetweenRecordsStopsVerifyAsAborted) {
  for (const char* name : {"A.COM", "B.COM", "C.COM"}) host.write_file(name, kAB);
  archive("/A.COM 16706 \n/B.COM 16706 \n/C.COM 16706 \n");
  host.type_after_polls(1, keys::kEsc);
  EXPECT_EQ(run(), "  ! OK !  : \\A.COM");
  EXPECT_EQ(msg_window(), "  ! OK !  : \\A.COM|             * Aborted *");
  EXPECT_FALSE(shell_state::aborted);  // msg_End cleared it
}

// ESC pushed while a file of several blocks is read stops Verify at the next
// record, whatever the record's outcome; the alert of a changed big file
// still waits for its own answer, and a changed record after it is never
// checked, so its alert never shows.
TEST_F(Verify, EscPushedWhileALargeFileIsReadStopsAtTheNextRecord) {
  host.write_file("BIG.COM", std::string((3u << 20) + 7, 'k'));
  host.write_file("A.COM", kAB);
  settings.crc_speed = 1;
  uint16_t crc = 0;
  ASSERT_TRUE(file_crc("/BIG.COM", &crc));
  const std::string big_ok = "/BIG.COM " + (std::to_string(crc) + "     ").substr(0, 6) + "\n";
  const struct {
    std::string records;
    bool alert;  // BIG.COM changed: its alert waits for the user's answer
    std::string shown;
  } table[] = {
      {big_ok + "/A.COM 1     \n", false, "  ! OK !  : \\BIG.COM|             * Aborted *"},
      {"/BIG.COM 1     \n/A.COM 1     \n", true, " >>>>>>>  : \\BIG.COM|             * Aborted *"},
  };
  for (const auto& row : table) {
    archive(row.records);
    host.type_after_work_steps(0, keys::kEsc);
    if (row.alert) host.answer(0x2E63);  // "c" closes it
    run();
    EXPECT_EQ(msg_window(), row.shown) << row.records;
    EXPECT_FALSE(bios::key_ready()) << "the ESC outlived its Verify: " << row.records;
    EXPECT_THROW(bios::key_wait(), platform::KeyboardExhausted) << row.records;
  }
}

TEST_F(Verify, OtherKeysBetweenRecordsAreDropped) {
  host.write_file("A.COM", kAB);
  host.write_file("B.COM", kAB);
  archive("/A.COM 16706 \n/B.COM 16706 \n");
  host.type_text("x");
  EXPECT_EQ(run(), "  ! OK !  : \\A.COM|  ! OK !  : \\B.COM");
  EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(Verify, FilesOutsideTheArchiveAreNotLookedAt) {
  host.write_file("A.COM", kAB);
  archive("/A.COM 16706 \n");
  host.write_file("NEW.COM", kAbc);
  EXPECT_EQ(run(), "  ! OK !  : \\A.COM");
}

TEST_F(Verify, AFileThatCannotBeReadIsReportedWithoutAnAlert) {
  host.make_dir("SUB");
  host.write_file("A.COM", kAB);
  archive("/SUB 1     \n/A.COM 16706 \n");
  EXPECT_EQ(run(), "Verifying : \\SUB|    ***** Error reading file *****|  ! OK !  : \\A.COM");
}

TEST_F(Verify, ArchivesWithoutRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    int speed_after;
  };
  const Case cases[] = {
      {"only the speed byte", "\x09", 9},
      {"0 bytes", "", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.crc_speed = 5;
    host.write_file("CRC.CHK", c.bytes);
    EXPECT_EQ(run(), "");
    EXPECT_EQ(settings.crc_speed, c.speed_after);
    EXPECT_EQ(msg_window(), "               * End *");
  }
}

TEST_F(Verify, DamagedRecordsAreReportedAndTheSoundOnesChecked) {
  host.write_file("A.COM", kAB);
  host.write_file("B.COM", kAB);
  archive("/" + std::string(80, 'L') +
          " 1     \n/A.COM 16706 \n/B.COM 1234567890\n/B.COM 16706 \n" + "/CUT.COM");
  EXPECT_EQ(run(),
            "    ***** Damaged record skipped *****|  ! OK !  : \\A.COM|"
            "    ***** Damaged record skipped *****|  ! OK !  : \\B.COM|"
            "    ***** Damaged record skipped *****");
}

TEST_F(Verify, TheScreenFormOfTheOpenReportsInTheClearedWindowOnly) {
  msg_Print("\nearlier line");
  EXPECT_EQ(archive_open("rb+", Report::kScreen), nullptr);
  EXPECT_EQ(msg_window(), " Impossible to open CRCs file");
  EXPECT_EQ(host.console, "");
}

TEST_F(Verify, AnArchiveThatCannotBeOpenedForUpdate) {
  EXPECT_EQ(run(), " Impossible to open CRCs file");  // missing
  host.write_file("A.COM", kAB);
  archive("/A.COM 16706 \n");
  ASSERT_TRUE(dos::set_attributes("CRC.CHK", dos::kReadOnly));
  EXPECT_EQ(run(), " Impossible to open CRCs file");
}

TEST_F(Verify, TheStatusOfALongPathCoversTheVerbAndLeavesThePathWhole) {
  // 30 characters: 27 fit after the verb, 3 go on at column 36 of the next row.
  host.write_file("LONGDIRECTORY/SUBDIR/FILE.COM", kAB);
  host.write_file("A.COM", kAB);
  archive("/LONGDIRECTORY/SUBDIR/FILE.COM 16706 \n/A.COM 16706 \n");
  run();
  EXPECT_EQ(picture::text(10, 36, 75), "   ! OK !  : \\LONGDIRECTORY\\SUBDIR\\FILE.");
  EXPECT_EQ(picture::text(11, 36, 39), "COM ");
  EXPECT_EQ(picture::text(12, 36, 54), "   ! OK !  : \\A.COM");
}

// An Archive longer than the queue of CRCs taken ahead, with changed files
// answered by every choice of the alert, alone and in runs, and files read
// in several blocks (each step between two blocks takes the keys typed
// meanwhile): CRCs taken ahead on worker threads give the same screen,
// Archive, files, keys left and steps as CRCs taken in turn.
TEST_F(Verify, CrcsTakenAheadGiveWhatCrcsTakenInTurnGive) {
  struct Case {
    const char* what;
    int esc_at;       // the record whose poll finds ESC; -1 none
    bool runs;        // changed files come in runs of eight
    long block;       // bytes per read; 0 as the program reads
    int esc_at_step;  // the step of long work that finds ESC; -1 none
  };
  const Case cases[] = {
      {"whole Archive", -1, false, 0, -1},
      {"ESC at the first record", 0, false, 0, -1},
      {"ESC after alerts", 301, false, 0, -1},
      {"alerts in runs", -1, true, 0, -1},
      {"ESC inside a run of alerts", 258, true, 0, -1},
      {"files read in blocks", -1, true, 128, -1},
      {"ESC in a file read in blocks", -1, true, 128, 300},
  };
  for (const Case& c : cases) {
    struct Seen {
      std::string archive;
      bios::VideoState screen;
      size_t keys_left;
      int files_left;
      std::vector<std::string> printed;
      int work_steps;
    };
    std::array<Seen, 2> seen;
    const int workers[] = {0, -1};
    for (int w = 0; w < 2; ++w) {
      std::string records;
      std::string keys;
      std::string answers;  // typed only once the alert waits
      for (int i = 0; i < 400; ++i) {
        const std::string name = "/D" + std::to_string(i % 4) + "/F" + std::to_string(i) + ".COM";
        host.write_file(name, std::string(static_cast<size_t>(50 + i), static_cast<char>(i)));
        // Every 37th record, or eight in every 50, was changed since; the
        // answers go round the choices, and one file deleted is listed again
        // further on.
        const bool changed = c.runs ? i % 50 >= 5 && i % 50 < 13 : i % 37 == 5;
        records += name + " " + (changed ? "1     " : "") + "\n";
        keys += (i == c.esc_at) ? '\x1b' : 'x';
        std::string answer;
        if (changed && c.runs) answer = std::string(1, "kuucucku"[i % 50 - 5]);
        if (changed && !c.runs)
          answer = "kupc"[i / 37 % 4] == 'p' ? "pc" : std::string(1, "kupc"[i / 37 % 4]);
        // Keys typed ahead would all be taken by the first step of a file
        // read in blocks: there the alert's keys come when it waits.
        (c.block > 0 ? answers : keys) += answer;
        if (i == 300) records += "/D0/F5.COM 1     \n", keys += "x";        // deleted at record 5
        if (i == 200) records += "/" + std::string(80, 'X') + " 1     \n";  // damaged
      }
      // The unchanged records' fields get their CRCs from a Write-like pass.
      archive("");
      std::string filled;
      size_t at = 0;
      while (at < records.size()) {
        const size_t end = records.find('\n', at);
        std::string line = records.substr(at, end - at);
        at = end + 1;
        if (line.find(' ') == line.size() - 1) {
          uint16_t crc = 0;
          settings.crc_speed = 1;
          file_crc(line.substr(0, line.size() - 1).c_str(), &crc);
          char field[8];
          std::snprintf(field, sizeof field, "%-6u", static_cast<unsigned>(crc));
          line += field;
        }
        filled += line + "\n";
      }
      archive(filled);
      host.printed.clear();
      host.work_steps = 0;
      host.type_text(keys);
      for (const char key : answers)
        host.answer(key == 'k' ? 0x256B : key == 'u' ? 0x1675 : 0x2E63);
      if (c.esc_at_step >= 0) host.type_after_work_steps(c.esc_at_step, keys::kEsc);
      {
        ScopedValue threads(operations_state::crc_workers, workers[w]);
        ScopedValue block(crc_state::reading.block,
                          c.block > 0 ? c.block : crc_state::kDefaultReading.block);
        run();
      }
      int files_left = 0;
      for (int i = 0; i < 400; ++i)
        files_left +=
            dos::exists(("/D" + std::to_string(i % 4) + "/F" + std::to_string(i) + ".COM").c_str());
      seen[w] = {host.read_file("CRC.CHK"),
                 bios::video(),
                 host.keys_left(),
                 files_left,
                 host.printed,
                 host.work_steps};
      while (host.keys_left() > 0) bios::key_wait();  // an aborted run leaves keys
      while (true) {                                  // and answers no alert asked for
        try {
          bios::key_wait();
        } catch (const platform::KeyboardExhausted&) {
          break;
        }
      }
    }
    EXPECT_EQ(seen[1].archive, seen[0].archive) << c.what;
    EXPECT_EQ(seen[1].keys_left, seen[0].keys_left) << c.what;
    EXPECT_EQ(seen[1].files_left, seen[0].files_left) << c.what;
    EXPECT_EQ(seen[1].printed, seen[0].printed) << c.what;
    EXPECT_EQ(seen[1].work_steps, seen[0].work_steps) << c.what;
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col)
        EXPECT_EQ(seen[1].screen.cells[row][col], seen[0].screen.cells[row][col])
            << c.what << " at " << row << "," << col;
  }
}

// A record read ahead is checked again after an alert: here the file that
// the alert deleted is listed again, and is not found.
TEST_F(Verify, AFileDeletedInAnAlertIsNotFoundFurtherOn) {
  host.write_file("A.COM", kAB);
  host.write_file("B.COM", kAbc);
  archive("/A.COM 1     \n/B.COM 7908  \n/A.COM 16706 \n");
  host.type_text("xkxx");
  EXPECT_EQ(run(), " >>>>>>>  : \\A.COM|File deleted.|  ! OK !  : \\B.COM|Not found : \\A.COM");
}

// The CRCs taken ahead outlive the alerts: a Verify of many changed files,
// each answered U, reads each file once, and the next Verify finds them all.
TEST_F(Verify, AlertsAnsweredUReadEachFileOnce) {
  constexpr int kFiles = 300;
  std::string records, keys;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "/D" + std::to_string(i % 3) + "/F" + std::to_string(i) + ".EXE";
    host.write_file(name, std::string(static_cast<size_t>(4096 + i), static_cast<char>(i)));
    records += name + " 1     \n";
    keys += "xu";  // the poll's key, then U
  }
  archive(records);
  operations_state::crc_workers = 4;
  host.type_text(keys);
  run();
  const std::map<std::string, int> opens = host.opens();
  EXPECT_EQ(opens.size(), static_cast<size_t>(kFiles));
  for (const auto& [path, count] : opens) EXPECT_EQ(count, 1) << path;
  host.type_text(std::string(kFiles, 'x'));
  const std::string again = run();
  EXPECT_EQ(again.find(">>>>>>>"), std::string::npos);
  EXPECT_EQ(again.find("Damaged"), std::string::npos);
}

// A full disk under U: the answer says "Error writing file", each field is
// its old or its new CRC (a field the failed write cut across two pages is
// made whole by the next open), and the next Verify alerts exactly the
// files whose CRCs were not written.
TEST_F(Verify, AFailedUpdateLeavesEachFieldOldOrNewAndTheNextVerifyTellsTheTruth) {
  host.write_file("A.COM", kAB);  // 16706
  std::string records = "/A.COM 1     \n";
  // Records of files not on disk, then one whose field lies across the first
  // page boundary (at 4093), then one after it.
  const std::string filler = "/" + std::string(52, 'F') + " 1     \n";
  int fillers = 0;
  for (; 1 + records.size() + filler.size() + 12 <= 4092; ++fillers) records += filler;
  const std::string across = "/" + std::string(4092 - 1 - records.size() - 1 - 4, 'C') + ".COM";
  ASSERT_LE(across.size(), static_cast<size_t>(kArchivePathMax));
  host.write_file(across, kAbc);   // 7908
  host.write_file("D.COM", "BA");  // 16961
  const size_t field = 1 + records.size() + across.size() + 1;
  ASSERT_EQ(field, 4093u);
  records += across + " 1     \n/D.COM 1     \n";
  const std::string with_a = "\x01/A.COM 16706 " + records.substr(13);
  const std::string with_a_and_c = with_a.substr(0, field) + "7908  " + with_a.substr(field + 6);
  struct Case {
    const char* what;
    size_t limit;
    const std::string* after;  // the Archive after the next open
  };
  for (const Case& c : {Case{"below the field", field, &with_a},
                        Case{"inside the field's first page", field + 2, &with_a_and_c}}) {
    SCOPED_TRACE(c.what);
    archive(records);
    // Each record's poll, and U at each alert.
    const std::string keys = "xu" + std::string(static_cast<size_t>(fillers), 'x') + "xuxu";
    {
      FileSizeLimit limit(c.limit);
      host.type_text(keys);
      verify_button();
    }
    EXPECT_EQ(host.keys_left(), 0u);
    const std::string shown = msg_window();
    size_t errors = 0;
    for (size_t at = shown.find("Error writing file"); at != std::string::npos;
         at = shown.find("Error writing file", at + 1))
      ++errors;
    EXPECT_EQ(errors, 2u) << shown;  // the field across the pages and the last one
    EXPECT_NE(shown.find("Error writing file *****|               * End *"), std::string::npos);
    const bool c_written = c.after == &with_a_and_c;
    // C (continue) at each alert.
    host.type_text(std::string(static_cast<size_t>(fillers) + 2, 'x') + (c_written ? "" : "c") +
                   "xc");
    const std::string next = run();
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(host.read_file("CRC.CHK"), *c.after);
    EXPECT_FALSE(dos::exists("CRC.CHK.jnl"));
    // The window's last lines; A's went by above them.
    const std::string c_line =
        (c_written ? "  ! OK !  : \\" : " >>>>>>>  : \\") + across.substr(1, 26);
    EXPECT_NE(next.find(c_line), std::string::npos) << next;
    EXPECT_NE(next.find(" >>>>>>>  : \\D.COM"), std::string::npos) << next;
  }
}

}  // namespace

#include "operations/write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "crc/crc_state.h"
#include "crc/file_crc.h"
#include "operations/crc_ahead.h"
#include "operations/operations_state.h"
#include "operations/verify.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/operations/file_size_limit.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

// The sampled CRC of `bytes` at `speed`, shifted in bit by bit.
unsigned crc_of(const std::string& bytes, int speed) {
  uint16_t reg = 0;
  for (size_t i = static_cast<size_t>(speed) - 1; i < bytes.size(); i += static_cast<size_t>(speed))
    reg = crc_add_byte(reg, static_cast<uint8_t>(bytes[i]));
  return reg;
}

std::string record(const std::string& path, const std::string& bytes, int speed = 5) {
  char line[128];
  std::snprintf(line, sizeof line, "%s %-6u\n", path.c_str(), crc_of(bytes, speed));
  return line;
}

void set_source(const char* text) {
  std::memset(settings.source_path, ' ', kNameLength);
  std::memcpy(settings.source_path, text, std::strlen(text));
  settings.source_path[kNameLength] = '\0';
}

class WriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_default_settings();
    reset_program_state();
  }

  platform::TestBackend host;
};

TEST_F(WriteTest, CommandInterpreterFirstThenTheWalk) {
  host.write_file("COMMAND.COM", "shell program");
  host.write_file("DOS/FORMAT.COM", "format");
  host.write_file("DOS/NOTES.TXT", "not protected");
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05" + record("/COMMAND.COM", "shell program") +
                                           record("/COMMAND.COM", "shell program") +
                                           record("/DOS/FORMAT.COM", "format"));
  EXPECT_EQ(picture::window_lines(), (std::vector<std::string>{
                                         "",
                                         "  - Done - : \\COMMAND.COM",
                                         " > Working on \\*.*",
                                         "  - Done - : \\COMMAND.COM",
                                         " > Working on \\DOS\\*.*",
                                         "  - Done - : \\DOS\\FORMAT.COM",
                                         "                * End *",
                                     }));
  EXPECT_EQ(std::string(settings.source_path), "/" + std::string(39, ' '));
}

// Guarding a Linux directory: "." in the table takes its extensionless
// programs, and without an interpreter a program's record comes first.
TEST_F(WriteTest, ATreeOfExtensionlessPrograms) {
  host.write_file("usr/local/bin/cc", "compiler");
  host.write_file("usr/local/bin/start.sh", "script");
  host.write_file("usr/local/bin/README.TXT", "text");
  host.write_file("usr/local/bin/RUN.BAT", "batch");
  host.write_file("usr/local/bin/tools/ld", "linker");
  std::strcpy(settings.extensions[5], ".  ");
  set_source("/usr/local/bin");
  write_archive();
  const std::string archive = host.read_file("CRC.CHK");
  ASSERT_FALSE(archive.empty());
  EXPECT_EQ(archive[0], '\x05');
  std::vector<std::string> records;
  for (size_t at = 1, end; at < archive.size(); at = end + 1) {
    end = archive.find('\n', at);
    records.push_back(archive.substr(at, end + 1 - at));
  }
  // Files first in directory order, then the subdirectory.
  EXPECT_EQ(records.back(), record("/usr/local/bin/tools/ld", "linker"));
  std::sort(records.begin(), records.end());
  EXPECT_EQ(records, (std::vector<std::string>{record("/usr/local/bin/RUN.BAT", "batch"),
                                               record("/usr/local/bin/cc", "compiler"),
                                               record("/usr/local/bin/tools/ld", "linker")}));
}

TEST_F(WriteTest, SpeedByteAndCrcsFollowTheCurrentSpeed) {
  host.write_file("A.EXE", "123456789");
  settings.crc_speed = 3;
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x03/A.EXE 12297 \n");
}

TEST_F(WriteTest, SourcePathIsLeftNormalised) {
  host.write_file("COMMAND.COM", "c");
  host.write_file("DOS/FORMAT.COM", "f");
  set_source("DOS");
  write_archive();
  EXPECT_EQ(std::string(settings.source_path), "/DOS/" + std::string(35, ' '));
  EXPECT_EQ(host.read_file("CRC.CHK"),
            "\x05" + record("/COMMAND.COM", "c") + record("/DOS/FORMAT.COM", "f"));
}

TEST_F(WriteTest, DriveInTheSourcePathPrefixesEveryRecord) {
  host.write_file("COMMAND.COM", "c");
  host.write_file("SUB/X.EXE", "x");
  set_source("C:/");
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05" + record("C:/COMMAND.COM", "c") +
                                           record("C:/COMMAND.COM", "c") +
                                           record("C:/SUB/X.EXE", "x"));
}

TEST_F(WriteTest, PathWithWhiteSpaceIsSkippedWithALine) {
  host.write_file("MY PROG.EXE", "m");
  host.write_file("TAB\tX.COM", "t");
  host.write_file("OK.EXE", "o");
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05" + record("/OK.EXE", "o"));
  int skipped = 0;
  for (const std::string& line : picture::window_lines())
    if (line == "     ***** Blank in name: skipped *****") ++skipped;
  EXPECT_EQ(skipped, 2);
}

TEST_F(WriteTest, UnreadableFileIsReportedAndTheWalkGoesOn) {
  host.make_dir("COMMAND.COM");  // exists, but is no file to read
  host.write_file("OK.EXE", "o");
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05" + record("/OK.EXE", "o"));
  const auto lines = picture::window_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], " Analysing : \\COMMAND.COM");
  EXPECT_EQ(lines[2], "     ***** Error reading file *****");
}

TEST_F(WriteTest, ArchiveThatCannotBeOpenedEndsWithoutAnEndLine) {
  host.write_file("A.EXE", "a");
  host.write_file("CRC.CHK", "old");
  ASSERT_TRUE(dos::set_attributes("CRC.CHK", dos::kReadOnly));
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), "old");
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  EXPECT_EQ(picture::window_lines(),
            (std::vector<std::string>{"", "  Impossible to open CRCs file"}));
  EXPECT_EQ(host.console, "");  // the screen form reports on the screen only
}

// What a killed Write left beside the Archive is replaced, never followed:
// a stray file, or a link to a file of someone else's.
TEST_F(WriteTest, AStrayFreshFileIsReplacedAndALinkThereNeverFollowed) {
  host.write_file("A.EXE", "a");
  const std::string expected = "\x05" + record("/A.EXE", "a");
  host.write_file("CRC.CHK.new", "\x05/HALF.EXE 12");
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), expected);
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  host.write_file("OTHER.TXT", "theirs");
  ASSERT_EQ(::symlink(host.host("OTHER.TXT").c_str(), host.host("CRC.CHK.new").c_str()), 0);
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), expected);
  EXPECT_EQ(host.read_file("OTHER.TXT"), "theirs");
}

// The Archive's directory swapped for a link to another directory while
// the walk runs (just after the fresh file is made): the new Archive still
// takes the old one's place where the fresh file was made, and the other
// directory's Archive and journal keep their bytes.
TEST_F(WriteTest, AnArchiveDirectorySwappedForALinkMeanwhileKeepsTheRenameInIt) {
  host.write_file("SRC/A.EXE", "a");
  set_source("/SRC");
  std::strcpy(settings.archive_name, "/ARC/CRC.CHK");
  host.write_file("ARC/CRC.CHK", "\x05/OLD.EXE 1     \n");
  host.write_file("ARC/CRC.CHK.jnl", "old journal");
  host.write_file("OUTSIDE/CRC.CHK", "theirs");
  host.write_file("OUTSIDE/CRC.CHK.jnl", "their journal");
  host.on_fresh_file = [this](const char*) {
    ASSERT_EQ(::rename(host.host("ARC").c_str(), host.host("ARC.MOVED").c_str()), 0);
    ASSERT_EQ(::symlink(host.host("OUTSIDE").c_str(), host.host("ARC").c_str()), 0);
  };
  write_archive();
  EXPECT_FALSE(host.on_fresh_file);
  EXPECT_EQ(host.read_file("ARC.MOVED/CRC.CHK"), "\x05" + record("/SRC/A.EXE", "a"));
  EXPECT_FALSE(dos::exists("/ARC.MOVED/CRC.CHK.jnl"));
  EXPECT_FALSE(dos::exists("/ARC.MOVED/CRC.CHK.new"));
  EXPECT_EQ(host.read_file("OUTSIDE/CRC.CHK"), "theirs");
  EXPECT_EQ(host.read_file("OUTSIDE/CRC.CHK.jnl"), "their journal");
  EXPECT_FALSE(dos::exists("/OUTSIDE/CRC.CHK.new"));
  EXPECT_EQ(picture::window_lines().back(), "                * End *");
}

TEST_F(WriteTest, EscapeAbortsAndKeepsTheRecordsWritten) {
  for (int i = 0; i < 6; ++i) host.write_file("F" + std::to_string(i) + ".EXE", "x");
  host.type_after_polls(1, keys::kEsc);
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK").size(), 1 + 2 * record("/F0.EXE", "x").size());
  EXPECT_EQ(picture::window_lines().back(), "              * Aborted *");
  EXPECT_FALSE(shell_state::aborted);  // msg_End cleared it
}

TEST_F(WriteTest, FailedRecordWriteAbortsTheWrite) {
  for (int i = 0; i < 5; ++i) host.write_file("F" + std::to_string(i) + ".EXE", "x");
  const size_t one = record("/F0.EXE", "x").size();
  const std::string old_archive = "\x05/OLD.EXE 1     \n";
  host.write_file("CRC.CHK", old_archive);
  {
    FileSizeLimit limit(1 + 2 * one);  // room for the speed byte and two records
    write_archive();
  }
  // The old Archive stays byte for byte, and the new one goes.
  EXPECT_EQ(host.read_file("CRC.CHK"), old_archive);
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  const auto lines = picture::window_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "     ***** Error writing file *****");
  EXPECT_EQ(lines.back(), "              * Aborted *");
}

// With nothing to record, the speed byte reaches the disk only when the
// Archive is closed: a failed close is a failed Write, not an "* End *".
TEST_F(WriteTest, SpeedByteThatCannotBeWrittenAbortsTheWrite) {
  {
    FileSizeLimit limit(0);
    write_archive();
  }
  EXPECT_FALSE(dos::exists("CRC.CHK"));
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  EXPECT_EQ(
      picture::window_lines(),
      (std::vector<std::string>{"", " > Working on \\*.*", "     ***** Error writing file *****",
                                "              * Aborted *"}));
  EXPECT_FALSE(shell_state::aborted);
}

// A full disk in the middle of a Write leaves the old Archive, which the
// next Verify finds sound: no false alert for an unchanged file.
TEST_F(WriteTest, AFullDiskLeavesTheOldArchiveAndTheNextVerifyRaisesNoAlert) {
  for (int i = 0; i < 40; ++i)
    host.write_file("D/F" + std::to_string(i) + ".EXE", std::string(50 + i, 'x'));
  write_archive();
  const std::string old_archive = host.read_file("CRC.CHK");
  {
    FileSizeLimit limit(old_archive.size() / 2);
    write_archive();
  }
  EXPECT_EQ(host.read_file("CRC.CHK"), old_archive);
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  msg_Clear();
  host.type_text(std::string(40, 'x'));  // the polls' keys
  verify_archive();
  std::string shown;
  for (const std::string& line : picture::window_lines()) shown += line + "|";
  EXPECT_EQ(shown.find("Damaged"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(">>>>>>>"), std::string::npos) << shown;
  EXPECT_EQ(host.keys_left(), 0u);  // every record was checked
}

TEST_F(WriteTest, LongPathStatusGoesOverTheVerb) {
  const std::string name = std::string(30, 'L') + ".EXE";  // "/" + 34: wraps once
  host.write_file(name, "l");
  write_archive();
  const auto lines = picture::window_lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "  - Done - : \\" + std::string(26, 'L'));
  EXPECT_EQ(lines[3], std::string(4, 'L') + ".EXE");
}

TEST_F(WriteTest, ButtonAndHintAreRestored) {
  host.write_file("A.EXE", "a");
  main_Draw();
  const picture::Snapshot main_screen;
  write_archive();
  // The default hint is back on row 23.
  EXPECT_NE(
      picture::text(23, 1, 78).find(" To make a selection, push the first letter of a button. "),
      std::string::npos);
  // Outside the message window the main screen is as it was: Write released.
  EXPECT_TRUE(picture::unchanged_outside(main_screen, {{9, 36, 17, 75}}));
}

// CRCs taken ahead on worker threads change nothing that can be seen: the
// Archive, every cell of the screen and the polls that take an ESC are those
// of a Write that takes each CRC in turn. The tree holds more files than the
// queue of CRCs taken ahead, in several directories, with a name skipped.
TEST_F(WriteTest, CrcsTakenAheadGiveWhatCrcsTakenInTurnGive) {
  for (int d = 0; d < 3; ++d)
    for (int i = 0; i < 150; ++i) {
      const std::string name =
          "D" + std::to_string(d) + "/F" + std::to_string(i) + (i % 3 == 0 ? ".TXT" : ".EXE");
      host.write_file(name, std::string(static_cast<size_t>(100 + 37 * i), static_cast<char>(i)));
    }
  host.write_file("D1/SUB/DEEP.COM", "deep");
  host.write_file("D2/MY PROG.EXE", "blank");
  {
    // A name that the walk skips with a line of its own.
    std::FILE* f = std::fopen((host.host("D1") + "/BACK\\SLASH.EXE").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  struct Case {
    const char* what;
    int esc_after_polls;  // -1: none
    rlim_t file_limit;    // 0: none
  };
  const Case cases[] = {{"whole tree", -1, 0},
                        {"ESC at once", 0, 0},
                        {"ESC in the second directory", 200, 0},
                        {"ESC late", 440, 0},
                        {"a record that cannot be written", -1, 5000}};
  for (const Case& c : cases) {
    struct Seen {
      std::string archive;
      bios::VideoState screen;
      size_t keys_left;
    };
    // Also every worker there can be, whatever the machine has.
    std::array<Seen, 4> seen;
    const int workers[] = {0, 3, CrcAhead::kMaxWorkers, -1};
    for (int w = 0; w < 4; ++w) {
      reset_program_state();
      set_default_settings();
      operations_state::crc_workers = workers[w];
      if (c.esc_after_polls >= 0) host.type_after_polls(c.esc_after_polls, keys::kEsc);
      main_Draw();
      {
        std::optional<FileSizeLimit> limit;
        if (c.file_limit > 0) limit.emplace(c.file_limit);
        write_archive();
      }
      seen[w] = {host.read_file("CRC.CHK"), bios::video(), host.keys_left()};
    }
    for (int w = 1; w < 4; ++w) {
      EXPECT_EQ(seen[w].archive, seen[0].archive) << c.what << ", workers " << workers[w];
      EXPECT_EQ(seen[w].keys_left, seen[0].keys_left) << c.what << ", workers " << workers[w];
      for (int row = 0; row < bios::kRows; ++row)
        for (int col = 0; col < bios::kCols; ++col)
          EXPECT_EQ(seen[w].screen.cells[row][col], seen[0].screen.cells[row][col])
              << c.what << ", workers " << workers[w] << " at " << row << "," << col;
    }
    const auto records = std::count(seen[0].archive.begin(), seen[0].archive.end(), '\n');
    if (c.esc_after_polls < 0 && c.file_limit == 0) {
      EXPECT_EQ(records, 301);
    } else {
      EXPECT_LT(records, 301) << c.what;
    }
  }
}

// CRCs asked but never taken (an operation stopped by an ESC) are not read
// when the queue goes: its workers end after the file each has begun. Each
// read here is slow, one byte a call, so that the walk's asks all come
// before the workers could take more than a few.
TEST_F(WriteTest, CrcsAskedButNeverTakenAreNotReadWhenTheQueueGoes) {
  host.write_file("SLOW.EXE", std::string(16384, 'x'));
  crc_state::reading.block = 1;
  operations_state::crc_workers = 3;
  {
    CrcAhead ahead;
    CrcAhead::Job job{};
    std::strcpy(job.path, "SLOW.EXE");
    job.speed = 5;
    while (!ahead.full()) ahead.ask(job);
  }
  EXPECT_LT(host.opens_of("SLOW.EXE"), CrcAhead::kQueue / 2);
}

}  // namespace

#include "crc/archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "text/ascii.h"

namespace {

using namespace std::string_literals;

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { set_default_settings(); }

  // Opens CRC.CHK holding `bytes` with "rb+".
  std::FILE* open_with(const std::string& bytes) {
    host.write_file("CRC.CHK", bytes);
    return archive_open("rb+", Report::kConsole);
  }

  platform::TestBackend host;
};

TEST_F(ArchiveTest, WritesTheExampleArchiveByteForByte) {
  std::FILE* archive = archive_open("wb", Report::kConsole);
  ASSERT_NE(archive, nullptr);
  EXPECT_TRUE(archive_append_record(archive, "/COMMAND.COM", 513));
  // Each record is in the new Archive's file as soon as it is appended.
  EXPECT_EQ(host.read_file("CRC.CHK.new"), "\x05/COMMAND.COM 513   \n");
  EXPECT_TRUE(archive_append_record(archive, "/DOS/FORMAT.COM", 77));
  EXPECT_TRUE(archive_commit(archive));
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05/COMMAND.COM 513   \n/DOS/FORMAT.COM 77    \n");
}

TEST_F(ArchiveTest, WbEmptiesAnExistingArchiveAndWritesTheCurrentSpeed) {
  host.write_file("CRC.CHK", "\x05/OLD.EXE 1     \n");
  settings.crc_speed = 9;
  std::FILE* archive = archive_open("wb", Report::kConsole);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05/OLD.EXE 1     \n");  // until the new one is whole
  EXPECT_TRUE(archive_commit(archive));
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x09");
}

TEST_F(ArchiveTest, NameIsTheSettingWithoutItsTrailingBlanks) {
  host.make_dir("SUB");
  std::memcpy(settings.archive_name, "SUB/MY.CHK", 10);
  std::FILE* archive = archive_open("wb", Report::kConsole);
  ASSERT_NE(archive, nullptr);
  EXPECT_TRUE(archive_commit(archive));
  EXPECT_EQ(host.read_file("SUB/MY.CHK"), "\x05");
}

// The speed byte of a sound Archive replaces the setting, an empty file
// keeps the setting, and the records behind the byte are read, the first
// one whole.
TEST_F(ArchiveTest, TheSpeedByteSetsTheSpeedAndTheRecordsFollowIt) {
  struct Case {
    const char* what;
    std::string bytes;
    int speed;
    std::vector<std::string> records;
  } cases[] = {
      {"speed 9 and a record", "\x09/A.EXE 12    \n"s, 9, {"/A.EXE 12"}},
      {"speed 3 alone", "\x03"s, 3, {}},
      {"an empty file", ""s, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_default_settings();
    std::FILE* archive = open_with(c.bytes);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(settings.crc_speed, c.speed);
    std::vector<std::string> records;
    ArchiveRecord record{};
    while (archive_read_record(archive, &record))
      records.push_back(std::string(record.path) + " " + record.crc_text);
    EXPECT_EQ(records, c.records);
    std::fclose(archive);
  }
}

TEST_F(ArchiveTest, SpeedByteOutsideOneToNineRefusesTheArchive) {
  for (const std::string& speed : {"\x00"s, "\x0A"s, "5"s, "\xFF"s}) {
    host.console.clear();
    EXPECT_EQ(open_with(speed + "/A.EXE 12    \n"), nullptr);
    EXPECT_EQ(settings.crc_speed, 5);
    EXPECT_EQ(host.console, "\n Impossible to open CRCs file");
  }
}

TEST_F(ArchiveTest, OpenFailuresAreReported) {
  EXPECT_EQ(archive_open("rb+", Report::kConsole), nullptr);  // missing
  EXPECT_FALSE(dos::exists("CRC.CHK"));                       // and not created
  host.write_file("CRC.CHK", "\x05");
  ASSERT_TRUE(dos::set_attributes("CRC.CHK", dos::kReadOnly));
  EXPECT_EQ(archive_open("rb+", Report::kConsole), nullptr);
  EXPECT_EQ(archive_open("wb", Report::kConsole), nullptr);
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05");
  EXPECT_EQ(host.console,
            "\n Impossible to open CRCs file\n Impossible to open CRCs file"
            "\n Impossible to open CRCs file");
}

TEST_F(ArchiveTest, QuietOpenSaysNothing) {
  EXPECT_EQ(archive_open_quiet("rb+"), nullptr);  // missing
  host.write_file("CRC.CHK", "\x0A");             // a speed byte out of range
  EXPECT_EQ(archive_open_quiet("rb+"), nullptr);
  EXPECT_EQ(host.console, "");
  std::FILE* archive = archive_open_quiet("wb");
  ASSERT_NE(archive, nullptr);
  EXPECT_TRUE(archive_commit(archive));
  EXPECT_EQ(host.read_file("CRC.CHK"), "\x05");
}

TEST_F(ArchiveTest, RandomDamageNeverOverflowsAndNeverBreaksTheLength) {
  std::mt19937 random(42);
  const char alphabet[] = " \t\n\r/AZaz09:.-\x01\xff";
  for (int round = 0; round < 300; ++round) {
    std::string bytes(1, static_cast<char>(1 + random() % 9));
    const size_t length = random() % 400;
    for (size_t i = 0; i < length; ++i)
      bytes += random() % 8 == 0 ? std::string(1 + random() % 90, 'P')
                                 : std::string(1, alphabet[random() % (sizeof alphabet - 1)]);
    std::FILE* archive = open_with(bytes);
    ASSERT_NE(archive, nullptr);
    ArchiveRecord record{};
    while (archive_read_record(archive, &record)) {
      ASSERT_LE(std::strlen(record.path), static_cast<size_t>(kArchivePathMax));
      ASSERT_LE(std::strlen(record.crc_text), static_cast<size_t>(kArchiveCrcTextMax));
      archive_rewrite_crc(archive, static_cast<uint16_t>(random()));
    }
    std::fclose(archive);
    ASSERT_EQ(host.read_file("CRC.CHK").size(), bytes.size());
  }
}

// Each read says how many characters it took, damaged records and white
// space included, so that a reader knows where every record ends.
TEST_F(ArchiveTest, EachReadCountsTheCharactersItTook) {
  std::mt19937 random(7);
  const char alphabet[] = " \t\n\r/AZaz09:.-\x01\xff";
  for (int round = 0; round < 200; ++round) {
    std::string bytes(1, static_cast<char>(1 + random() % 9));
    const size_t length = random() % 300;
    for (size_t i = 0; i < length; ++i)
      bytes += random() % 8 == 0 ? std::string(1 + random() % 90, 'P')
                                 : std::string(1, alphabet[random() % (sizeof alphabet - 1)]);
    std::FILE* archive = open_with(bytes);
    ASSERT_NE(archive, nullptr);
    ArchiveRecord record{};
    long position = 1;
    bool more = true;
    while (more) {
      more = archive_read_record(archive, &record);
      position += record.consumed;
      ASSERT_EQ(position, std::ftell(archive)) << "round " << round;
    }
    std::fclose(archive);
  }
}

TEST_F(ArchiveTest, RecordsAreTokensSeparatedByAnyWhiteSpace) {
  std::FILE* archive = open_with("\x05  /A.EXE\t1\r\n\v\f/B.COM   22\nC:/C.SYS 333 ");
  ASSERT_NE(archive, nullptr);
  ArchiveRecord record{};
  const char* expected[][2] = {{"/A.EXE", "1"}, {"/B.COM", "22"}, {"C:/C.SYS", "333"}};
  for (const auto& e : expected) {
    ASSERT_TRUE(archive_read_record(archive, &record));
    EXPECT_STREQ(record.path, e[0]);
    EXPECT_STREQ(record.crc_text, e[1]);
    EXPECT_EQ(record.damaged, 0);
  }
  EXPECT_FALSE(archive_read_record(archive, &record));
  EXPECT_EQ(record.damaged, 0);
  std::fclose(archive);
}

// This system writes blanks and a line feed after every CRC: a last token
// whose digits end the file was cut, and may be a prefix of the CRC.
TEST_F(ArchiveTest, ALastCrcTokenThatEndsTheFileIsDamaged) {
  struct Case {
    const char* tail;
    bool reads;
  };
  for (const Case& c : {Case{"/B.EXE 4", false}, Case{"/B.EXE 4 ", true}, Case{"/B.EXE 4\n", true},
                        Case{"/B.EXE 45612\n", true}, Case{"/B.EXE 45612", false}}) {
    std::FILE* archive = open_with("\x05/A.EXE 12    \n"s + c.tail);
    ASSERT_NE(archive, nullptr);
    ArchiveRecord record{};
    ASSERT_TRUE(archive_read_record(archive, &record));
    EXPECT_STREQ(record.path, "/A.EXE");
    EXPECT_EQ(archive_read_record(archive, &record), c.reads) << c.tail;
    EXPECT_EQ(record.damaged, c.reads ? 0 : 1) << c.tail;
    std::fclose(archive);
    // A scan in blocks reads it alike.
    archive = open_with("\x05/A.EXE 12    \n"s + c.tail);
    const auto last = [](const ArchiveRecord& r, int, void*) { return r.path[1] == 'B'; };
    EXPECT_EQ(archive_scan(archive, last, nullptr, &record), c.reads) << c.tail;
    EXPECT_EQ(record.damaged, c.reads ? 0 : 1) << c.tail;
    std::fclose(archive);
  }
}

TEST_F(ArchiveTest, DamagedRecordsNeverOverflowTheRecord) {
  const std::string long_path = "/" + std::string(74, 'X');  // 75 characters
  const std::string max_path = "/" + std::string(73, 'Y');   // 74
  std::FILE* archive = open_with("\x05" + long_path + " 1     \n/A.EXE 1234567890\n" + max_path +
                                 " 123456789\n/CUT.EXE");
  ASSERT_NE(archive, nullptr);
  ArchiveRecord record{};
  // The over-long path and the over-long CRC token are skipped whole.
  ASSERT_TRUE(archive_read_record(archive, &record));
  EXPECT_EQ(record.path, max_path);
  EXPECT_STREQ(record.crc_text, "123456789");
  EXPECT_EQ(record.damaged, 2);
  // A path without its CRC token ends the Archive.
  EXPECT_FALSE(archive_read_record(archive, &record));
  EXPECT_EQ(record.damaged, 1);
  std::fclose(archive);
}

TEST(ParseCrcTextTest, DigitsSumModulo65536) {
  EXPECT_EQ(parse_crc_text("513"), 513);
  EXPECT_EQ(parse_crc_text("65535"), 65535);
  EXPECT_EQ(parse_crc_text("65536"), 0);
  EXPECT_EQ(parse_crc_text("0"), 0);
  EXPECT_EQ(parse_crc_text("999999999"), 999999999 % 65536);
}

struct RewriteCase {
  const char* name;
  std::string before;
  int record;  // which record is read before the rewrite (0-based)
  uint16_t crc;
  std::string after;
  const char* next_path;  // read after the rewrite, or null at the end
};

class ArchiveRewriteTest : public ArchiveTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(ArchiveRewriteTest, RewritesTheFieldInPlace) {
  const RewriteCase& c = GetParam();
  std::FILE* archive = open_with(c.before);
  ASSERT_NE(archive, nullptr);
  ArchiveRecord record{};
  for (int i = 0; i <= c.record; ++i) ASSERT_TRUE(archive_read_record(archive, &record));
  EXPECT_TRUE(archive_rewrite_crc(archive, c.crc));
  if (c.next_path != nullptr) {
    ASSERT_TRUE(archive_read_record(archive, &record));
    EXPECT_STREQ(record.path, c.next_path);
  } else {
    EXPECT_FALSE(archive_read_record(archive, &record));
  }
  std::fclose(archive);
  EXPECT_EQ(host.read_file("CRC.CHK"), c.after);
  EXPECT_EQ(host.read_file("CRC.CHK").size(), c.before.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveRewriteTest,
    ::testing::Values(RewriteCase{"LastRecord", "\x05/A.EXE 1     \n/B.EXE 2     \n", 1, 4321,
                                  "\x05/A.EXE 1     \n/B.EXE 4321  \n", nullptr},
                      RewriteCase{"NextBeginsWithADrive", "\x05/A.EXE 1     \nC:/B.EXE 2     \n", 0,
                                  99, "\x05/A.EXE 99    \nC:/B.EXE 2     \n", "C:/B.EXE"},
                      RewriteCase{"SevenOver65535", "\x05/A.EXE 65535 \n/B.EXE 2     \n", 0, 7,
                                  "\x05/A.EXE 7     \n/B.EXE 2     \n", "/B.EXE"},
                      RewriteCase{"FirstAfterSpeedNine", "\x09/A.EXE 1     \n", 0, 65535,
                                  "\x09/A.EXE 65535 \n", nullptr}),
    [](const auto& test_info) { return test_info.param.name; });

TEST_F(ArchiveTest, RewriteIsRefusedWhereTheFieldIsNotSixColumns) {
  // Written by hand with a short field: the 7 bytes back would hit the path.
  const std::string before = "\x05/A.EXE 1\n/B.EXE 2     \n";
  std::FILE* archive = open_with(before);
  ASSERT_NE(archive, nullptr);
  ArchiveRecord record{};
  ASSERT_TRUE(archive_read_record(archive, &record));
  EXPECT_FALSE(archive_rewrite_crc(archive, 12345));
  ASSERT_TRUE(archive_read_record(archive, &record));  // reading goes on
  EXPECT_STREQ(record.path, "/B.EXE");
  std::fclose(archive);
  EXPECT_EQ(host.read_file("CRC.CHK"), before);
}

// The records as read, "path crc" each, and with `rewrite` a rewrite tried
// after each one; `written` gets the index of each record whose field was
// rewritten.
std::vector<std::string> read_all(std::FILE* archive, bool rewrite, std::vector<int>* written) {
  std::vector<std::string> seen;
  ArchiveRecord record{};
  while (archive_read_record(archive, &record)) {
    seen.push_back(std::string(record.path) + " " + record.crc_text);
    if (rewrite && archive_rewrite_crc(archive, 4321)) written->push_back(int(seen.size()) - 1);
  }
  return seen;
}

// A rewrite, done or refused, leaves the reader where reading alone would go
// on: a damaged Archive (control bytes, bytes of 0x7F and more, fields of
// another width) reads the same records with rewrites as without, and a
// later read differs only in the fields rewritten.
TEST_F(ArchiveTest, ARewriteLeavesTheReaderWhereReadingAloneWould) {
  std::vector<std::string> archives = {
      "\x05/A 1x\n\x01/B 1     \n"s,  // "\x01/B" is the second record's path
      "\x05/A 1     \n\x7f/B 2     \n\xff/C 3 \n"s,
      "\x05/A 1     \n\x01\x02 /B 2     \n"s,
      "\x05/A 1  \t  \n/B 2     \n"s,
      "\x05/A 1     \r\n/B 2     \n"s,
      "\x05/A 1     \n\n/B 2     \n"s,
      "\x05/A 1     \n/B 22222222\n/C 3     \n"s,
      "\x05/A 1     x\n/B 2     \n"s,
  };
  std::mt19937 random(7);
  const char alphabet[] = "      \t\n\n\r/AZ09:.\x01\x7f\xff";
  for (int round = 0; round < 400; ++round) {
    std::string bytes(1, '\x05');
    for (size_t i = 0, n = random() % 120; i < n; ++i)
      bytes += alphabet[random() % (sizeof alphabet - 1)];
    archives.push_back(bytes);
  }
  for (const std::string& bytes : archives) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    std::FILE* archive = open_with(bytes);
    ASSERT_NE(archive, nullptr);
    const std::vector<std::string> alone = read_all(archive, false, nullptr);
    std::fclose(archive);

    archive = open_with(bytes);
    std::vector<int> written;
    EXPECT_EQ(read_all(archive, true, &written), alone);
    std::fclose(archive);

    archive = archive_open("rb+", Report::kConsole);
    std::vector<std::string> expected = alone;
    for (int i : written) expected[i] = expected[i].substr(0, expected[i].rfind(' ')) + " 4321";
    EXPECT_EQ(read_all(archive, false, nullptr), expected);
    std::fclose(archive);
    EXPECT_EQ(host.read_file("CRC.CHK").size(), bytes.size());
  }
  // The first Archive above: its first field is damaged, and the second
  // record keeps the control byte that begins its path.
  std::FILE* archive = open_with(archives[0]);
  std::vector<int> written;
  EXPECT_EQ(read_all(archive, true, &written), (std::vector<std::string>{"/A 1x", "\x01/B 1"}));
  EXPECT_EQ(written, std::vector<int>{1});
  std::fclose(archive);
}

// The scan reads in blocks of 64 KiB: every record, wherever a block ends in
// it, is read as archive_read_record reads it, and after the match the
// stream stands where a rewrite needs it.
TEST_F(ArchiveTest, ScanReadsEveryRecordAsTheRecordReaderDoesAcrossBlocks) {
  std::string bytes = "\x05";
  std::mt19937 random(7);
  std::vector<std::string> paths;
  for (int i = 0; bytes.size() < 3 * 65536; ++i) {
    std::string path = "/D" + std::to_string(i) + "/" + std::string(random() % 60, 'x') + ".EXE";
    if (i % 97 == 5) path = std::string(80, 'L');  // over 74: skipped as damaged
    const char* gap = (i % 5 == 0) ? "\t\r\n " : "\n";
    bytes += path + " " + std::to_string(i % 65536) + std::string(random() % 3, ' ') + gap;
    paths.push_back(path);
  }
  struct Seen {
    std::vector<std::string> paths;
    int stop_at;
  };
  // Every record, in order, with the numbers counted from 1.
  {
    std::FILE* archive = open_with(bytes);
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> expected;
    ArchiveRecord record{};
    int damaged = 0;
    while (archive_read_record(archive, &record)) {
      expected.push_back(record.path);
      damaged += record.damaged;
    }
    damaged += record.damaged;
    std::fseek(archive, 1, SEEK_SET);
    Seen seen{{}, -1};
    auto note = [](const ArchiveRecord& r, int number, void* context) {
      Seen& s = *static_cast<Seen*>(context);
      EXPECT_EQ(number, static_cast<int>(s.paths.size()) + 1);
      s.paths.push_back(r.path);
      return number == s.stop_at;
    };
    EXPECT_FALSE(archive_scan(archive, note, &seen, &record));
    EXPECT_EQ(seen.paths, expected);
    EXPECT_EQ(record.damaged, damaged);
    EXPECT_GT(damaged, 0);
    std::fclose(archive);
  }
  // Stopping anywhere leaves the stream just after that record's CRC token:
  // the next read is the next record, and a rewrite hits that CRC field.
  std::string written = "\x05";
  for (size_t i = 0; i < paths.size(); ++i) {
    char record[120];
    std::snprintf(record, sizeof record, "%s %-6u\n", paths[i].c_str(), unsigned(i % 65536));
    written += record;
  }
  for (int stop : {1, 2, 700, 1500, 2300, 3000}) {
    SCOPED_TRACE(stop);
    std::FILE* archive = open_with(written);
    ASSERT_NE(archive, nullptr);
    Seen seen{{}, stop};
    auto until = [](const ArchiveRecord&, int number, void* context) {
      return number == static_cast<Seen*>(context)->stop_at;
    };
    ArchiveRecord found{}, next{}, expected_next{};
    ASSERT_TRUE(archive_scan(archive, until, &seen, &found));
    ASSERT_TRUE(archive_read_record(archive, &next));
    std::fseek(archive, 1, SEEK_SET);
    ArchiveRecord r{};
    for (int n = 0; n <= stop; ++n) ASSERT_TRUE(archive_read_record(archive, &r));
    expected_next = r;
    EXPECT_STREQ(next.path, expected_next.path);
    std::fseek(archive, 1, SEEK_SET);
    ASSERT_TRUE(archive_scan(archive, until, &seen, &found));
    EXPECT_TRUE(archive_rewrite_crc(archive, 12345));
    std::fclose(archive);
    const std::string after = host.read_file("CRC.CHK");
    EXPECT_EQ(after.size(), written.size());
    EXPECT_NE(after.find(std::string(found.path) + " 12345 "), std::string::npos);
  }
}

// With a key the scan hands only the records of that path, letters in any
// case (a record's path ends at a NUL, as a read gives it), and those the key
// leaves free, with the numbers and damaged counts of a read, across blocks.
TEST_F(ArchiveTest, AKeyedScanHandsTheRecordsOfItsPathAsTheReaderReadsThem) {
  const std::string key = "/Bin/Tool.EXE";
  std::string bytes = "\x05";
  std::mt19937 random(11);
  for (int i = 0; bytes.size() < 3 * 65536; ++i) {
    std::string path = "/D" + std::to_string(i) + "/" + std::string(random() % 50, 'y');
    if (i % 37 == 3) {
      path = key;
      for (char& c : path)
        if (random() % 2 != 0) c = static_cast<char>(std::toupper(c));
    }
    if (i % 111 == 7) path = key + std::string(1, '\0') + "tail";
    if (i % 113 == 9) path = key + "x";            // another file
    if (i % 97 == 5) path = std::string(80, 'L');  // over 74: damaged
    bytes += path + " " + std::to_string(i % 65536) + std::string(random() % 3, ' ') +
             ((i % 5 == 0) ? "\t\r\n " : "\n");
  }
  struct Handed {
    std::vector<std::string> lines;
    int free;
    std::string key;
  };
  auto note = [](const ArchiveRecord& r, int number, void* context) {
    static_cast<Handed*>(context)->lines.push_back(std::to_string(number) + " " + r.path + " " +
                                                   r.crc_text + " " + std::to_string(r.damaged));
    return false;
  };
  auto key_of = [](int number, void* context) -> const char* {
    const Handed& h = *static_cast<Handed*>(context);
    return number <= h.free ? nullptr : h.key.c_str();
  };
  for (int free : {0, 2}) {
    SCOPED_TRACE(free);
    std::FILE* archive = open_with(bytes);
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> expected;
    ArchiveRecord record{};
    int damaged = 0;
    for (int number = 1; archive_read_record(archive, &record); ++number) {
      damaged += record.damaged;
      if (number <= free || equal_ignoring_case(record.path, key))
        expected.push_back(std::to_string(number) + " " + record.path + " " + record.crc_text +
                           " " + std::to_string(record.damaged));
    }
    damaged += record.damaged;
    std::fseek(archive, 1, SEEK_SET);
    Handed handed{{}, free, key};
    for (char& c : handed.key) c = ascii_lower(c);
    EXPECT_FALSE(archive_scan(archive, note, &handed, &record, key_of));
    EXPECT_EQ(handed.lines, expected);
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(record.damaged, damaged);
    std::fclose(archive);
  }
}

// The speed byte and records of 69 bytes, then a path, so that the blank
// before the next CRC field stands at `blank` (the field just after it).
std::string head_before_field_at(size_t blank) {
  const std::string filler = "/" + std::string(60, 'F') + " 1     \n";
  std::string head = "\x05";
  while (head.size() + filler.size() + 20 <= blank) head += filler;
  return head + "/" + std::string(blank - head.size() - 1, 'A');
}

// Reads records up to the one whose path begins with "/A".
void read_to_a(std::FILE* archive, ArchiveRecord* record) {
  while (archive_read_record(archive, record) && record->path[1] != 'A') {
  }
}

// The journal this system writes for the field at `offset` of CRC.CHK as
// the file is now (its device and inode).
std::string journal_for(const platform::TestBackend& host, size_t offset, size_t length,
                        const std::string& old_field, const std::string& new_field) {
  struct stat st {};
  EXPECT_EQ(::stat(host.host("CRC.CHK").c_str(), &st), 0);
  return "KAVOR field " + std::to_string(offset) + " " + std::to_string(length) + " " +
         std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " |" + old_field + "|" +
         new_field + "|\n";
}

bool entry_there(const platform::TestBackend& host, const std::string& name) {
  struct stat st {};
  return ::lstat(host.host(name).c_str(), &st) == 0;
}

// A field across two pages that a kill cut is made whole by the next open
// from the journal beside the Archive; a journal that does not fit this
// Archive is dropped without a write.
TEST_F(ArchiveTest, TheFieldJournalMakesACutFieldWholeAtTheNextOpen) {
  const std::string head = head_before_field_at(kArchivePage - 4);  // the field at 4093
  const std::string tail = "/B.EXE 2     \n";
  const size_t length = head.size() + 8 + tail.size();
  struct Case {
    std::string field;  // as the kill left it
    size_t length_in_journal;
    const char* after;
  };
  for (const Case& c : {Case{"568   ", length, "56845 "}, Case{"137   ", length, "56845 "},
                        Case{"56845 ", length, "56845 "}, Case{"568   ", length + 1, "568   "}}) {
    host.write_file("CRC.CHK", head + " " + c.field + "\n" + tail);
    host.write_file("CRC.CHK.jnl",
                    journal_for(host, head.size() + 1, c.length_in_journal, "137   ", "56845 "));
    std::FILE* archive = archive_open("rb+", Report::kConsole);
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(dos::exists("CRC.CHK.jnl"));
    ArchiveRecord record{};
    read_to_a(archive, &record);
    EXPECT_EQ(std::string(record.crc_text) + std::string(6 - std::strlen(record.crc_text), ' '),
              c.after);
    ASSERT_TRUE(archive_read_record(archive, &record));
    EXPECT_STREQ(record.path, "/B.EXE");
    std::fclose(archive);
    EXPECT_EQ(host.read_file("CRC.CHK"), head + " " + c.after + "\n" + tail);
  }
}

// A journal is a way to write bytes into the Archive: one planted by
// another user, reached through a link, or left by another file of the
// Archive's name never writes, and only a journal of our own is removed.
TEST_F(ArchiveTest, AJournalWritesOnlyACutFieldOfItsOwnArchive) {
  const std::string head = head_before_field_at(kArchivePage - 4);
  const std::string tail = "/B.EXE 2     \n";
  const std::string cut = head + " 568   \n" + tail;  // "137" cut on its way to "56845"
  const size_t field = head.size() + 1, length = cut.size();
  const std::string jnl = host.host("CRC.CHK.jnl");
  struct Case {
    const char* what;
    std::function<void(const std::string& good)> plant;  // puts CRC.CHK.jnl in place
    bool stays;                                          // not ours: never read, never removed
  };
  const auto plain = [this](const std::string& text) { host.write_file("CRC.CHK.jnl", text); };
  const auto with = [&](const std::string& old_field, const std::string& new_field, size_t at) {
    return [&, old_field, new_field, at](const std::string&) {
      plain(journal_for(host, at, length, old_field, new_field));
    };
  };
  const Case cases[] = {
      {"a path's bytes", with("/EVIL ", "56845 ", field), false},
      {"blanks inside", with("137   ", "1 2 3 ", field), false},
      {"over 16 bits", with("137   ", "65536 ", field), false},
      {"no field there", with("AAAAAA", "56845 ", field - 7), false},
      {"a field inside a page", with("2     ", "56845 ", length - 7), false},
      {"another file of the name",
       [&](const std::string& good) {
         plain(good);
         host.write_file("OTHER", cut);
         ASSERT_EQ(::rename(host.host("OTHER").c_str(), host.host("CRC.CHK").c_str()), 0);
       },
       false},
      {"a link",
       [&](const std::string& good) {
         host.write_file("ELSEWHERE", good);
         ASSERT_EQ(::symlink(host.host("ELSEWHERE").c_str(), jnl.c_str()), 0);
       },
       true},
      {"a second name",
       [&](const std::string& good) {
         plain(good);
         ASSERT_EQ(::link(jnl.c_str(), host.host("ELSEWHERE").c_str()), 0);
       },
       true},
      {"writable by others",
       [&](const std::string& good) {
         plain(good);
         ASSERT_EQ(::chmod(jnl.c_str(), 0666), 0);
       },
       true},
      {"another user's",
       [&](const std::string& good) {
         plain(good);
         if (::chown(jnl.c_str(), 4242, 4242) != 0) {
           GTEST_SKIP() << "needs root";
         }
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.write_file("CRC.CHK", cut);
    c.plant(journal_for(host, field, length, "137   ", "56845 "));
    std::FILE* archive = archive_open("rb+", Report::kConsole);
    ASSERT_NE(archive, nullptr);
    std::fclose(archive);
    EXPECT_EQ(host.read_file("CRC.CHK"), cut);
    EXPECT_EQ(entry_there(host, "CRC.CHK.jnl"), c.stays);
    ::unlink(jnl.c_str());
    ::unlink(host.host("ELSEWHERE").c_str());
  }
  // The Archive's owner may write it anyway: a journal of theirs is applied.
  host.write_file("CRC.CHK", cut);
  plain(journal_for(host, field, length, "137   ", "56845 "));
  if (::chown(jnl.c_str(), 4242, 4242) != 0 || ::chown(host.host("CRC.CHK").c_str(), 4242, 4242)) {
    GTEST_SKIP() << "needs root";
  }
  std::FILE* archive = archive_open("rb+", Report::kConsole);
  ASSERT_NE(archive, nullptr);
  std::fclose(archive);
  EXPECT_EQ(host.read_file("CRC.CHK"), head + " 56845 \n" + tail);
  EXPECT_FALSE(entry_there(host, "CRC.CHK.jnl"));
}

// A locked Archive is never written, not even by its journal, which waits
// for the Archive to be unlocked. A new Archive replaces the old one with
// its journal, whether the old one is there or not.
TEST_F(ArchiveTest, AJournalWaitsForALockedArchiveAndGoesWithANewOne) {
  const std::string head = head_before_field_at(kArchivePage - 4);
  const std::string cut = head + " 568   \n/B.EXE 2     \n";
  host.write_file("CRC.CHK", cut);
  host.write_file("CRC.CHK.jnl",
                  journal_for(host, head.size() + 1, cut.size(), "137   ", "56845 "));
  ASSERT_TRUE(dos::set_attributes("CRC.CHK", dos::kReadOnly));
  EXPECT_EQ(archive_open_quiet("rb+"), nullptr);
  EXPECT_EQ(archive_open_quiet("wb"), nullptr);
  EXPECT_EQ(host.read_file("CRC.CHK"), cut);
  EXPECT_TRUE(dos::exists("CRC.CHK.jnl"));
  ASSERT_TRUE(dos::set_attributes("CRC.CHK", 0));
  std::FILE* archive = archive_open_quiet("rb+");
  ASSERT_NE(archive, nullptr);
  std::fclose(archive);
  EXPECT_EQ(host.read_file("CRC.CHK"), head + " 56845 \n/B.EXE 2     \n");
  EXPECT_FALSE(dos::exists("CRC.CHK.jnl"));

  for (const bool old_there : {true, false}) {
    SCOPED_TRACE(old_there ? "old Archive there" : "no old Archive");
    host.write_file("CRC.CHK", cut);
    host.write_file("CRC.CHK.jnl",
                    journal_for(host, head.size() + 1, cut.size(), "137   ", "56845 "));
    if (!old_there) {
      ASSERT_EQ(::unlink(host.host("CRC.CHK").c_str()), 0);
    }
    archive = archive_open_quiet("wb");
    ASSERT_NE(archive, nullptr);
    ASSERT_TRUE(archive_append_record(archive, "/N.EXE", 7));
    ASSERT_TRUE(archive_commit(archive));
    EXPECT_EQ(host.read_file("CRC.CHK"), "\x05/N.EXE 7     \n");
    EXPECT_FALSE(dos::exists("CRC.CHK.jnl"));
  }
}

// The rewrite of a field across two pages leaves no journal behind.
TEST_F(ArchiveTest, ARewriteAcrossTwoPagesLeavesNoJournal) {
  const std::string head = head_before_field_at(kArchivePage - 4);
  std::FILE* archive = open_with(head + " 137   \n/B.EXE 2     \n");
  ASSERT_NE(archive, nullptr);
  ArchiveRecord record{};
  read_to_a(archive, &record);
  EXPECT_TRUE(archive_rewrite_crc(archive, 56845));
  EXPECT_FALSE(dos::exists("CRC.CHK.jnl"));
  ASSERT_TRUE(archive_read_record(archive, &record));
  EXPECT_STREQ(record.path, "/B.EXE");
  std::fclose(archive);
  EXPECT_EQ(host.read_file("CRC.CHK"), head + " 56845 \n/B.EXE 2     \n");
}

// The Archive's directory swapped for a link to another one just after the
// journal's fresh file is made: the journal takes its name, and goes, in
// the Archive's own directory; the other directory's journal and Archive
// keep their bytes.
TEST_F(ArchiveTest, AJournalStaysInTheArchiveDirectoryWhenItIsSwappedForALink) {
  const std::string head = head_before_field_at(kArchivePage - 4);
  std::strcpy(settings.archive_name, "/ARC/CRC.CHK");
  host.write_file("ARC/CRC.CHK", head + " 137   \n/B.EXE 2     \n");
  host.write_file("OUTSIDE/CRC.CHK", "theirs");
  host.write_file("OUTSIDE/CRC.CHK.jnl", "their journal");
  std::FILE* archive = archive_open("rb+", Report::kConsole);
  ASSERT_NE(archive, nullptr);
  ArchiveRecord record{};
  read_to_a(archive, &record);
  host.on_fresh_file = [this](const char* name) {
    EXPECT_STREQ(name, "CRC.CHK.jnl.new");
    ASSERT_EQ(::rename(host.host("ARC").c_str(), host.host("ARC.MOVED").c_str()), 0);
    ASSERT_EQ(::symlink(host.host("OUTSIDE").c_str(), host.host("ARC").c_str()), 0);
  };
  EXPECT_TRUE(archive_rewrite_crc(archive, 56845));
  EXPECT_FALSE(host.on_fresh_file);
  std::fclose(archive);
  EXPECT_EQ(host.read_file("ARC.MOVED/CRC.CHK"), head + " 56845 \n/B.EXE 2     \n");
  for (const char* left :
       {"ARC.MOVED/CRC.CHK.jnl", "ARC.MOVED/CRC.CHK.jnl.new", "OUTSIDE/CRC.CHK.jnl.new"})
    EXPECT_FALSE(entry_there(host, left)) << left;
  EXPECT_EQ(host.read_file("OUTSIDE/CRC.CHK"), "theirs");
  EXPECT_EQ(host.read_file("OUTSIDE/CRC.CHK.jnl"), "their journal");
}

}  // namespace

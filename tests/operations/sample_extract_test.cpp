#include "operations/sample_extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

using Bytes = std::string;

// Program bytes below 0x80, virus bytes from 0x80 up: they never compare
// equal, so every region's edge is where the test put it.
Bytes program(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out(size, '\0');
  for (char& c : out) c = static_cast<char>(random() % 0x80);
  return out;
}
Bytes virus(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes out(size, '\0');
  for (char& c : out) c = static_cast<char>(0x80 + random() % 0x80);
  return out;
}
Bytes complemented(Bytes bytes) {
  for (char& c : bytes) c = static_cast<char>(~c);
  return bytes;
}
Bytes marks(int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out += "\x16 ";
  return out;
}

const std::string kEnd = "               * End *";

// The window after these messages, as picture::window_lines gives it: each
// starts a line at column 37 and goes on at column 36 of the next rows; the
// window keeps the last nine.
std::vector<std::string> shown(const std::vector<std::string>& lines) {
  std::vector<std::string> rows = {""};  // the first message begins with a line end
  for (const std::string& line : lines) {
    std::string rest = line;
    std::string row = " " + rest.substr(0, 39);
    rest = rest.size() > 39 ? rest.substr(39) : "";
    rows.push_back(row);
    for (; !rest.empty(); rest = rest.size() > 40 ? rest.substr(40) : "")
      rows.push_back(rest.substr(0, 40));
  }
  if (rows.size() > 9) rows.erase(rows.begin(), rows.end() - 9);
  for (std::string& r : rows) {
    r.erase(r.find_last_not_of(' ') + 1);
    r = picture::glyphs(r);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

// The messages of a sample that was written.
std::vector<std::string> written(const char* name, long virus_size, long sample_size) {
  char size[64], sample[64];
  std::snprintf(size, sizeof size, "Size of virus : %ld bytes (estimated)", virus_size);
  std::snprintf(sample, sizeof sample, "Size of sample: %ld bytes", sample_size);
  return {size, std::string("Sample file created : ") + name, sample, ""};
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class SampleExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    main_Draw();
    msg_Clear();
  }

  static void name(char* setting, const char* text) {
    std::snprintf(setting, kNameLength + 1, "%-40s", text);
  }

  // Extraction of PROG.COM against CLEAN.COM in the current directory.
  bool extract(const Bytes& reference, const Bytes& modified) {
    host.write_file("CLEAN.COM", reference);
    host.write_file("PROG.COM", modified);
    name(settings.modified_name, "PROG.COM");
    name(settings.reference_name, "CLEAN.COM");
    return extract_sample();
  }

  // Files of the drive root whose names end in `tail`, in any case.
  int names_in_root(const char* tail) const {
    int count = 0;
    dos::Search search;
    for (bool found = search.first("*.*", 0); found; found = search.next()) {
      std::string name = search.found().name;
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (name.size() >= std::strlen(tail) && name.ends_with(tail)) ++count;
    }
    return count;
  }

  bool exists(const char* file) const {
    struct stat st {};
    return ::stat(host.host(file).c_str(), &st) == 0;
  }

  platform::TestBackend host;
};

const Bytes kReference = program(3000, 1);
const Bytes kVirus = virus(700, 2);
const Bytes kLongVirus = virus(1500, 3);
const Bytes kShortVirus = virus(300, 4);

TEST_F(SampleExtract, EachKindOnGeneratedFiles) {
  const std::vector<std::string> synced = {"Synchronizing files " + marks(1),
                                           "Files synchronized."};
  Bytes one_byte_changed = kReference;
  one_byte_changed[1500] = static_cast<char>(one_byte_changed[1500] ^ 0x80);
  struct Case {
    const char* what;
    Bytes modified;
    std::vector<std::string> messages;
    Bytes s1, s2;  // empty: no such file
  } cases[] = {
      {"appended", kReference + kVirus,
       join({synced, {"Virus detected at end of file..."}, written("PROG.S1", 700, 700)}),
       complemented(kVirus), ""},
      {"prepended, the sample cut to 1024 bytes", kLongVirus + kReference,
       join({synced, {"Virus detected at beginning of file..."}, written("PROG.S1", 1500, 1024)}),
       complemented(kLongVirus.substr(0, 1024)), ""},
      {"at both ends", kShortVirus + kReference + kVirus,
       join({synced,
             {"Virus detected at beginning and end of file..."},
             written("PROG.S1", 300, 300),
             written("PROG.S2", 700, 700)}),
       complemented(kShortVirus), complemented(kVirus)},
      {"the first two bytes changed and code appended", "\xE9\xEA" + kReference.substr(2) + kVirus,
       join({synced,
             {"Virus detected at beginning and end of file..."},
             written("PROG.S1", 2, 2),
             written("PROG.S2", 700, 700)}),
       complemented("\xE9\xEA"), complemented(kVirus)},
      {"only the first byte changed: the beginning counts as unchanged",
       "\xE9" + kReference.substr(1) + kVirus,
       join({synced, {"Virus detected at end of file..."}, written("PROG.S1", 700, 700)}),
       complemented(kVirus), ""},
      {"in the middle", kReference.substr(0, 1500) + kShortVirus + kReference.substr(1500),
       join({synced, {"Virus detected in the middle of file..."}, written("PROG.S1", 300, 300)}),
       complemented(kShortVirus), ""},
      {"identical", kReference,
       join({synced, {"Virus detected in the middle of file...", "The two files look identical."}}),
       "", ""},
      // A region of one byte is no sample; the end line follows all the same.
      {"one byte appended", kReference + "\x99",
       join({synced, {"Virus detected at end of file...", "Extraction error."}}), "", ""},
      {"at both ends, one byte at the end: the first sample is still written",
       "\xE9\xEA" + kReference.substr(2) + "\x99",
       join({synced,
             {"Virus detected at beginning and end of file..."},
             written("PROG.S1", 2, 2),
             {"Extraction error."}}),
       complemented("\xE9\xEA"), ""},
      {"one byte changed in the middle", one_byte_changed,
       join({synced, {"Virus detected in the middle of file...", "The two files look identical."}}),
       "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(host.host("PROG.s1").c_str());
    std::remove(host.host("PROG.s2").c_str());
    msg_Clear();
    ASSERT_TRUE(extract(kReference, c.modified));
    msg_Print("\n");
    msg_End();
    EXPECT_EQ(picture::window_lines(), shown(join({c.messages, {"", kEnd}})));
    for (int row = 9; row <= 17; ++row)
      for (int col = 36; col <= 75; ++col)
        ASSERT_EQ(bios::peek(row, col).attr, 0x0F)
            << "the window's colour at " << row << "," << col;
    EXPECT_EQ(exists("PROG.s1"), !c.s1.empty());
    EXPECT_EQ(exists("PROG.s2"), !c.s2.empty());
    if (!c.s1.empty()) {
      EXPECT_EQ(host.read_file("PROG.s1"), c.s1);
    }
    if (!c.s2.empty()) {
      EXPECT_EQ(host.read_file("PROG.s2"), c.s2);
    }
    EXPECT_EQ(host.read_file("PROG.COM"), c.modified) << "the infected copy is untouched";
    EXPECT_EQ(host.read_file("CLEAN.COM"), kReference) << "the reference is untouched";
  }
}

TEST_F(SampleExtract, StopsWithoutAnEndLine) {
  host.make_dir("ADIR");
  struct Case {
    const char* what;
    const char* modified_name;
    const char* reference_name;
    Bytes reference, modified;
    std::vector<std::string> messages;
  } cases[] = {
      {"a blank name", "", "CLEAN.COM", kReference, kReference, {}},
      {"the modified file missing",
       "DIR/NONE.COM",
       "NOTHERE.COM",
       kReference,
       kReference,
       {"Cannot find file : DIR\\NONE.COM"}},
      {"the reference missing",
       "PROG.COM",
       "NOTHERE.COM",
       kReference,
       kReference,
       {"Cannot find file : NOTHERE.COM"}},
      {"a directory cannot be opened",
       "ADIR",
       "CLEAN.COM",
       kReference,
       kReference,
       {"Cannot open files."}},
      // Every window tried is a run: 999, 1119, ... while below 2999 - 120.
      {"a reference of runs",
       "PROG.COM",
       "CLEAN.COM",
       Bytes(3000, 'A'),
       Bytes(3000, 'A') + kVirus,
       {"Synchronizing files " + marks(16), "Lots of discrepancies; aborting."}},
      {"a reference of one byte",
       "PROG.COM",
       "CLEAN.COM",
       "A",
       "AB",
       {"Synchronizing files ", "Lots of discrepancies; aborting."}},
      {"a window of no bytes before a modified file of one byte",
       "PROG.COM",
       "CLEAN.COM",
       "AB",
       "A",
       {"Synchronizing files " + marks(1), "Lots of discrepancies; aborting."}},
      {"two empty files",
       "PROG.COM",
       "CLEAN.COM",
       "",
       "",
       {"Synchronizing files ", "Lots of discrepancies; aborting."}},
  };
  hint_Default();
  const std::string default_hint = picture::text(23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.write_file("CLEAN.COM", c.reference);
    host.write_file("PROG.COM", c.modified);
    name(settings.modified_name, c.modified_name);
    name(settings.reference_name, c.reference_name);
    hint_Show(" Please wait... ");
    EXPECT_FALSE(extract_sample());
    EXPECT_EQ(picture::window_lines(), shown(c.messages));
    EXPECT_FALSE(exists("PROG.s1"));
    // Only a failed lining up gives the hint back; the dialog before it
    // has done so for the other stops.
    if (!c.messages.empty() && c.messages.back() == "Lots of discrepancies; aborting.") {
      EXPECT_EQ(picture::text(23), default_hint);
    }
  }
}

// The window of the reference moves on by 60 bytes times the reference's
// whole KiB above 1025 bytes, by a fifth of it below.
TEST_F(SampleExtract, WindowsMoveOnPastRuns) {
  struct Case {
    Bytes reference;
    int windows;
  } cases[] = {
      {Bytes(1200, 'A') + program(1800, 5), 3},  // 999 and 1119 in the run, 1239 not
      {Bytes(300, 'A') + program(200, 6), 2},    // windows of 99 bytes from 166
      // 1025 bytes: windows of 204 bytes from 341; 1026 bytes: of 60.
      {Bytes(700, 'A') + program(325, 7), 3},  // 341 and 545 in the run, 749 not
      {Bytes(700, 'A') + program(326, 7), 7},  // 341, 401, ... 641 in the run, 701 not
  };
  for (const Case& c : cases) {
    msg_Clear();
    ASSERT_TRUE(extract(c.reference, c.reference + kVirus));
    EXPECT_EQ(
        picture::window_lines()[1],
        picture::glyphs(" Synchronizing files " + marks(c.windows).substr(0, 2 * c.windows - 1)));
    EXPECT_EQ(host.read_file("PROG.s1"), complemented(kVirus));
  }
}

// The screen as it stands at each step of long work.
class ScreensAtWork : public platform::TestBackend {
 public:
  void present(platform::PresentReason why) override {
    if (why == platform::PresentReason::kWork) {
      windows.push_back(picture::window_lines().size() > 1 ? picture::window_lines()[1] : "");
      hints.push_back(picture::text(23));
    }
    TestBackend::present(why);
  }
  std::vector<std::string> windows, hints;
};

// Each progress mark is on the screen when it is made, under the hint
// " Please wait... ", not all of them at the end.
TEST(SampleExtractProgress, EachMarkIsShownWhenItIsMade) {
  ScreensAtWork host;
  reset_program_state();
  main_Draw();
  msg_Clear();
  const Bytes reference = Bytes(700, 'A') + program(326, 7);  // seven windows
  host.write_file("CLEAN.COM", reference);
  host.write_file("PROG.COM", reference + kVirus);
  std::snprintf(settings.modified_name, kNameLength + 1, "%-40s", "PROG.COM");
  std::snprintf(settings.reference_name, kNameLength + 1, "%-40s", "CLEAN.COM");
  ASSERT_TRUE(extract_sample());
  std::vector<std::string> first_seen;
  for (const std::string& window : host.windows)
    if (first_seen.empty() || window != first_seen.back()) first_seen.push_back(window);
  ASSERT_EQ(first_seen.size(), 7u);
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(first_seen[n - 1],
              picture::glyphs(" Synchronizing files " + marks(n).substr(0, 2 * n - 1)));
  EXPECT_NE(host.hints.front().find(" Please wait... "), std::string::npos) << host.hints.front();
}

TEST_F(SampleExtract, ProgramFilesLineUpFromTheirLoadModules) {
  // Header of 2 paragraphs; the infection rewrites the length fields.
  Bytes header = Bytes("MZ\x10\x00\x06\x00\x00\x00\x02\x00", 10) + Bytes(22, '\x01');
  Bytes infected_header = header;
  infected_header[2] = '\x55';
  infected_header[4] = '\x08';
  const Bytes body = program(4000, 9);
  ASSERT_TRUE(extract(header + body, infected_header + body + kVirus));
  EXPECT_EQ(picture::window_lines()[3], " Virus detected at end of file...");
  EXPECT_EQ(host.read_file("PROG.s1"), complemented(kVirus));
  // A header size beyond the file: compared from offset 0.
  Bytes damaged = header;
  damaged[8] = '\xFF';
  damaged[9] = '\xFF';
  ASSERT_TRUE(extract(damaged + body, damaged + body + kVirus));
  EXPECT_EQ(host.read_file("PROG.s1"), complemented(kVirus));
}

TEST_F(SampleExtract, SampleFileNames) {
  host.make_dir("WORK");
  host.chdir("WORK");
  struct Case {
    const char* modified_path;  // as the dialog leaves it
    const char* host_file;      // where it is written
    const char* sample_file;
    const char* shown;
  } cases[] = {
      {"C:/DIR/PROG.COM", "DIR/PROG.COM", "WORK/PROG.s1", "PROG.S1"},
      {"/DIR/prog.exe", "DIR/prog.exe", "WORK/prog.s1", "PROG.S1"},
      // A typed name means the file whatever the case it was typed in.
      {"c:/dir2/prog.com", "DIR2/PROG.COM", "WORK/PROG.s1", "PROG.S1"},
      {"VERYLONGPROGRAMNAME.COM", "WORK/VERYLONGPROGRAMNAME.COM", "WORK/VERYLONGPROGRAMNAME.s1",
       "VERYLONGPROGRAMNAME.S1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modified_path);
    host.write_file("WORK/CLEAN.COM", kReference);
    host.write_file(c.host_file, kReference + kVirus);
    name(settings.modified_name, c.modified_path);
    name(settings.reference_name, "CLEAN.COM");
    msg_Clear();
    ASSERT_TRUE(extract_sample());
    EXPECT_EQ(host.read_file(c.sample_file), complemented(kVirus));
    EXPECT_EQ(picture::window_lines(),
              shown(join({{"Synchronizing files " + marks(1), "Files synchronized.",
                           "Virus detected at end of file..."},
                          written(c.shown, 700, 700)})));
    std::remove(host.host(c.sample_file).c_str());
  }
}

TEST_F(SampleExtract, NeverOverwritesTheCopiesAndReportsAReadOnlySample) {
  // The error names the file that would have been written.
  auto error = [](const char* name) {
    return shown({"Synchronizing files " + marks(1), "Files synchronized.",
                  "Virus detected at end of file...", "Sample file error,",
                  std::string("(") + name + ")"});
  };
  // An existing sample of the name is replaced, also in another case.
  for (const char* existing : {"PROG.s1", "prog.S1"}) {
    host.write_file(existing, "old");
    ASSERT_TRUE(extract(kReference, kReference + kVirus));
    EXPECT_EQ(host.read_file(existing), complemented(kVirus)) << existing;
    EXPECT_EQ(names_in_root(".s1"), 1) << "no second sample file beside it";
    std::remove(host.host(existing).c_str());
  }
  // A read-only one is reported and kept.
  host.write_file("PROG.s1", "old");
  ASSERT_TRUE(dos::set_attributes("PROG.s1", dos::kReadOnly));
  msg_Clear();
  ASSERT_TRUE(extract(kReference, kReference + kVirus));
  EXPECT_EQ(picture::window_lines(), error("PROG.s1"));
  EXPECT_EQ(host.read_file("PROG.s1"), "old");
  ASSERT_TRUE(dos::set_attributes("PROG.s1", 0));
  std::remove(host.host("PROG.s1").c_str());
  // The infected copy is itself named as its sample would be.
  host.write_file("CLEAN.COM", kReference);
  host.write_file("PROG.S1", kReference + kVirus);
  name(settings.modified_name, "PROG.S1");
  name(settings.reference_name, "CLEAN.COM");
  msg_Clear();
  ASSERT_TRUE(extract_sample());
  EXPECT_EQ(picture::window_lines(), error("PROG.S1"));
  EXPECT_EQ(host.read_file("PROG.S1"), kReference + kVirus);
  std::remove(host.host("PROG.S1").c_str());
  // The sample's name is another name of an input (a hard link): told by
  // identity, refused, and both copies keep their bytes.
  for (const char* input : {"CLEAN.COM", "PROG.COM"}) {
    SCOPED_TRACE(input);
    host.write_file("CLEAN.COM", kReference);
    host.write_file("PROG.COM", kReference + kVirus);
    ASSERT_EQ(::link(host.host(input).c_str(), host.host("PROG.s1").c_str()), 0);
    msg_Clear();
    ASSERT_TRUE(extract(kReference, kReference + kVirus));
    EXPECT_EQ(picture::window_lines(), error("PROG.s1"));
    EXPECT_EQ(host.read_file("CLEAN.COM"), kReference);
    EXPECT_EQ(host.read_file("PROG.COM"), kReference + kVirus);
    std::remove(host.host("PROG.s1").c_str());
  }
}

// The button's operation: the Sample dialog first; ESC there does nothing,
// ENTER in both fields extracts and ends with the end line.
TEST_F(SampleExtract, TheDialogComesFirst) {
  host.write_file("CLEAN.COM", kReference);
  host.write_file("PROG.COM", kReference + kVirus);
  name(settings.modified_name, "PROG.COM");
  name(settings.reference_name, "CLEAN.COM");
  host.type(keys::kEsc);
  sample_extract();
  EXPECT_FALSE(exists("PROG.s1"));
  EXPECT_EQ(picture::window_lines(), shown({}));
  host.type({keys::kEnter, keys::kEnter});
  sample_extract();
  EXPECT_EQ(host.read_file("PROG.s1"), complemented(kVirus));
  EXPECT_EQ(picture::window_lines().back(), " " + kEnd);
}

TEST_F(SampleExtract, AWriteProtectedReferenceStillServes) {
  host.write_file("CLEAN.COM", kReference);
  ASSERT_TRUE(dos::set_attributes("CLEAN.COM", dos::kReadOnly));
  host.write_file("PROG.COM", kReference + kVirus);
  name(settings.modified_name, "PROG.COM");
  name(settings.reference_name, "CLEAN.COM");
  ASSERT_TRUE(extract_sample());
  EXPECT_EQ(host.read_file("PROG.s1"), complemented(kVirus));
}

}  // namespace

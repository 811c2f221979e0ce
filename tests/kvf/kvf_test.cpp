// KVF's command line and configuration, on the test platform: exact console
// text and exit codes, row by row.
#include "kvf/kvf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../filter/filter_world.h"
#include "filter/console_request.h"
#include "settings/settings.h"

namespace {

// Runs kvf_main in a simulated world and compares console text, exit code, the output of the
// programs it started, and the settings it left. Kvf provides three programs and an archive at
// speed 5 that lists them; run turns a list of words into an argument vector. Files, the
// configuration and console input must be in place before the call. The table tests make a new
// world for each row, so a CRC updated or a file deleted in one row can't change the next.
struct Kvf : filter_test::World {
  Kvf() {
    program("COMMAND.COM", "shell");
    program("X.EXE", "x");
    program("UTIL/Y.EXE", "y");
    archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE"}, {"/UTIL/Y.EXE"}});
  }
  int run(std::vector<std::string> words) {
    // The name goes in before the pointers are taken, because inserting moves the strings and
    // would leave earlier pointers dangling.
    words.insert(words.begin(), "kvf");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The closing null is not counted: argc comes from words, not from argv.
    argv.push_back(nullptr);
    return kvf_main(static_cast<int>(words.size()), argv.data());
  }
};

constexpr const char* kUsage = "\nSwitch error; use KVF /f FILENAME";
constexpr const char* kSwitch = "\nSwitch error; use /f FILENAME";
constexpr const char* kCount = "\nArgument count incorrect";

// A word without a slash prints the switch error and the scan goes on, so PROG OTHER prints it
// twice and still exits with 0. An unknown switch, or /f with nothing after it, ends with 5, and
// what follows is not looked at. After /f NAME all words belong to the program. The rows with 57
// and 58 letters lie on both sides of the longest command accepted for /X.EXE.
TEST(KvfCommandLine, Table) {
  struct Case {
    std::vector<std::string> words;
    std::string console;
    int exit_code;
    std::string runs;
  } cases[] = {
      {{}, kUsage, 0, ""},
      {{"/x"}, kSwitch, 5, ""},
      {{"/"}, kSwitch, 5, ""},
      {{"/f"}, kCount, 5, ""},
      {{"/F"}, kCount, 5, ""},
      {{"PROG"}, kSwitch, 0, ""},
      {{"PROG", "OTHER"}, std::string(kSwitch) + kSwitch, 0, ""},
      {{"PROG", "/x"}, std::string(kSwitch) + kSwitch, 5, ""},
      {{"PROG", "/f"}, std::string(kSwitch) + kCount, 5, ""},
      {{"PROG", "/f", "X.EXE"}, kSwitch, 0, "x\n"},
      {{"/f", "X.EXE"}, "", 0, "x\n"},
      {{"/F", "X.EXE", "A", "B"}, "", 0, "x [A] [B]\n"},
      {{"/filter", "x.exe"}, "", 0, "x\n"},
      {{"/f", "X.EXE", "/x", "/f"}, "", 0, "x [/x] [/f]\n"},  // never switches
      {{"/f", "\\UTIL\\Y.EXE", "C:\\A"}, "", 0, "y [C:\\A]\n"},
      {{"/f", "C:\\UTIL\\Y.EXE"}, "", 0, "y\n"},
      {{"/f", "NOPE.EXE"}, "\nNOPE.EXE not found on disk.", 0, ""},
      {{"/f", "UTIL/NOPE.EXE", "A"}, "\nUTIL/NOPE.EXE not found on disk.", 0, ""},
      {{"/f", "/X.EXE", std::string(57, 'A')}, "", 0, "x [" + std::string(57, 'A') + "]\n"},
      {{"/f", "/X.EXE", std::string(58, 'A')}, kCommandTooLong, 0, ""},
      {{"/x", "/f", "X.EXE"}, kSwitch, 5, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    SCOPED_TRACE("kvf " + line);
    Kvf kvf;
    EXPECT_EQ(kvf.run(c.words), c.exit_code);
    EXPECT_EQ(kvf.host.console, c.console);
    EXPECT_EQ(kvf.runs(), c.runs);
  }
}

TEST(KvfCommandLine, AChangedProgramIsRefusedWithExitCode0AndTheAlertAnswered) {
  struct Case {
    const char* input;
    std::string after;
  } cases[] = {
      {"u", "\nNew CRC written."},
      {"D", "\nFile deleted."},
      {"n", ""},
      {"", ""},  // the end of the input: any other key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Kvf kvf;
    // The archive was made in the constructor from the old content "x", so the new bytes no longer
    // fit the recorded CRC.
    kvf.host.write_file("X.EXE", "changed");
    kvf.host.type_console(c.input);
    EXPECT_EQ(kvf.run({"/f", "X.EXE"}), 0);
    EXPECT_EQ(kvf.host.console,
              "\n!!! ALERT !!!   This file has been modified : /X.EXE\n"
              "\nPress U to Update crc, D to delete file, any other key to abort." +
                  c.after);
    // Exit code 0 doesn't tell a refusal from a run; only the missing program output does.
    EXPECT_EQ(kvf.runs(), "");
  }
}

// Without a command interpreter Write makes a program's record first: KVF
// finds it by a relative or lower-case name as it finds every later one.
TEST(KvfCommandLine, TheFirstRecordsProgramIsFoundByARelativeOrLowerCaseName) {
  struct Case {
    const char* directory;
    const char* typed;
  } cases[] = {{"UTIL", "y.exe"},         {"UTIL", "Y.EXE"},         {"", "util\\y.exe"},
               {"", "\\util\\Y.exe"},     {"UTIL", "./Y.EXE"},       {"", "./UTIL//Y.EXE"},
               {"UTIL", "../UTIL/Y.EXE"}, {"", "UTIL/../UTIL/Y.EXE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Kvf kvf;
    ::unlink(kvf.host.host("COMMAND.COM").c_str());
    // The archive goes into the directory KVF is started from: the root, or UTIL when the test
    // changes to it below.
    const std::string archive = *c.directory == '\0' ? "CRC.CHK" : "UTIL/CRC.CHK";
    kvf.archive(archive, 5, {{"/UTIL/Y.EXE"}, {"/X.EXE"}});
    if (*c.directory != '\0') kvf.host.chdir(c.directory);
    EXPECT_EQ(kvf.run({"/f", c.typed, "A"}), 0);
    // The missing interpreter is reported, but it doesn't stop the program from being verified and
    // run.
    EXPECT_EQ(kvf.host.console, "\n/COMMAND.COM not found on disk.");
    EXPECT_EQ(kvf.runs(), "y [A]\n");
  }
}

// Lays out the 81 bytes: source path at 0 to 39, archive name at 40 to 79, both padded with
// spaces, and the speed as one raw byte at 80. "/TOOLS" is thus followed by 34 spaces.
std::string config(const std::string& source, const std::string& archive, int speed) {
  std::string bytes = source;
  bytes.resize(40, ' ');
  bytes += archive;
  bytes.resize(80, ' ');
  bytes += static_cast<char>(speed);
  return bytes;
}

TEST(KvfConfiguration, AConfigurationNamingAnotherArchiveIsUsed) {
  Kvf kvf;
  // The archive is only its speed byte, so the lookup of /COMMAND.COM must fail here, while the
  // default CRC.CHK does list it. The message therefore shows which archive was read.
  kvf.host.write_file("OTHER.CHK", "\5");  // holds nothing
  // The 75 extra spaces make a file of 156 bytes, of which the last 75 must have no effect.
  kvf.host.write_file("kavor.cfg", config("/", "OTHER.CHK", 5) + std::string(75, ' '));
  EXPECT_EQ(kvf.run({"/f", "X.EXE"}), 0);
  EXPECT_EQ(kvf.host.console, "\n/COMMAND.COM not found in archive.");
  EXPECT_EQ(std::string(settings.archive_name, 40), "OTHER.CHK" + std::string(31, ' '));
}

TEST(KvfConfiguration, TheConfigurationIsFoundAsKavorFindsItInAnyCase) {
  Kvf kvf;
  kvf.host.write_file("OTHER.CHK", "\5");
  kvf.host.write_file("KAVOR.CFG", config("/", "OTHER.CHK", 5));
  EXPECT_EQ(kvf.run({"/f", "X.EXE"}), 0);
  EXPECT_EQ(kvf.host.console, "\n/COMMAND.COM not found in archive.");
}

TEST(KvfConfiguration, AnArchiveAtSpeed2IsVerifiedAtSpeed2) {
  Kvf kvf;
  kvf.archive("CRC.CHK", 2, {{"/COMMAND.COM"}, {"/X.EXE"}});
  kvf.host.write_file("kavor.cfg", config("/", "CRC.CHK", 7));
  EXPECT_EQ(kvf.run({"/f", "X.EXE"}), 0);
  EXPECT_EQ(kvf.host.console, "");
  EXPECT_EQ(kvf.runs(), "x\n");
  // The archive's own speed byte has replaced the 7 from the configuration.
  EXPECT_EQ(settings.crc_speed, 2);
}

// Only the first 81 bytes count. A shorter file, or an unsound item, is read
// up to its last sound item and said to be damaged; the rest keep their
// start values.
TEST(KvfConfiguration, ReadsTheFirst81BytesUpToTheLastSoundItem) {
  const std::string damaged = "\nkavor.cfg is damaged; partly read.";
  const std::string crc_chk = "CRC.CHK" + std::string(33, ' ');
  const std::string other = "OTHER.CHK" + std::string(31, ' ');
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file
    std::string console;
    std::string source, archive;
    int speed;
  } cases[] = {
      {"no file", "", "", "/", crc_chk, 5},
      {"81 bytes", config("/TOOLS", "OTHER.CHK", 3), "", "/TOOLS", other, 3},
      {"156 bytes", config("/TOOLS", "OTHER.CHK", 9) + std::string(75, 'x'), "", "/TOOLS", other,
       9},
      {"speed byte missing", config("/TOOLS", "OTHER.CHK", 3).substr(0, 80), damaged, "/TOOLS",
       other, 5},
      {"archive name cut", config("/TOOLS", "OTHER.CHK", 3).substr(0, 60), damaged, "/TOOLS",
       crc_chk, 5},
      {"source path cut", "/TOOLS", damaged, "/", crc_chk, 5},
      {"empty", "", damaged, "/", crc_chk, 5},
      {"speed 0", config("/TOOLS", "OTHER.CHK", 0), damaged, "/TOOLS", other, 5},
      {"speed 10", config("/TOOLS", "OTHER.CHK", 10), damaged, "/TOOLS", other, 5},
      {"NUL in the archive name", config("/TOOLS", std::string("OTH\0R", 5), 3), damaged, "/TOOLS",
       crc_chk, 5},
  };
  // Each row expects to begin from the start values "/", "CRC.CHK" and 5: the row without a speed
  // byte wants 5, though the row before it left 9. Speed 9 is accepted, 0 and 10 are not. A file
  // cut to 60 bytes has only 20 of the 40 archive bytes, so just the source path is taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter_test::World w;
    // Two rows have no bytes: "empty" must create a file of length 0, which is damaged, while "no
    // file" must create none, which is no error.
    if (!c.bytes.empty() || std::string(c.what) == "empty") w.host.write_file("kavor.cfg", c.bytes);
    ::chmod(w.host.host("kavor.cfg").c_str(), 0444);  // kept read-only between runs
    // With no words KVF ends at the usage text, after the configuration was read; so the damage
    // message comes first on the console.
    char* argv[] = {const_cast<char*>("kvf"), nullptr};
    EXPECT_EQ(kvf_main(1, argv), 0);
    EXPECT_EQ(w.host.console, c.console + "\nSwitch error; use KVF /f FILENAME");
    std::string source = c.source;
    // The table gives the path unpadded, but the setting keeps its full width of 40.
    source.resize(40, ' ');
    EXPECT_EQ(std::string(settings.source_path), source);
    EXPECT_EQ(std::string(settings.archive_name), c.archive);
    EXPECT_EQ(settings.crc_speed, c.speed);
  }
}

}  // namespace

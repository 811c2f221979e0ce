// The filter's check in its console form, and one console request from
// FILENAME to the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "filter/console_form.h"
#include "filter/console_request.h"
#include "filter_world.h"
#include "platform/dos_files.h"
#include "settings/settings.h"

namespace {

using filter_test::World;

struct Filter : World {
  // The interpreter and two programs, all in the Archive "CRC.CHK" at the root.
  void standard_world() {
    program("COMMAND.COM", "shell");
    program("DOS/FORMAT.COM", "format");
    program("X.EXE", "x");
    archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/DOS/FORMAT.COM"}, {"/X.EXE"}});
  }
  bool check(const char* name) {
    ConsoleForm form;
    CheckedProgram checked;
    const bool passed = filter_check(name, form, &checked);
    std::string typed = name;
    dos::match_case(typed.data());  // as the user means it
    EXPECT_EQ(checked.file.handle >= 0, passed && dos::exists(typed.c_str())) << name;
    dos::close_program_file(&checked.file);
    return passed;
  }
  void request(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    filter_console_request(argv.data(), static_cast<int>(argv.size()));
  }
};

struct ConsoleFilter : ::testing::Test, Filter {};

constexpr const char* kAlert =
    "\n!!! ALERT !!!   This file has been modified : /X.EXE\n"
    "\nPress U to Update crc, D to delete file, any other key to abort.";

TEST(ConsoleFilterTable, FailureTable) {
  struct Case {
    const char* situation;
    std::function<void(Filter&)> setup;
    const char* name;
    std::string console;
    bool passed;
  } cases[] = {
      {"empty name", [](Filter&) {}, "", "", false},
      {"file missing", [](Filter&) {}, "/NOPE.EXE", "\n/NOPE.EXE not found on disk.", false},
      {"command interpreter missing", [](Filter& t) { t.host.write_file("CRC.CHK", "\5"); },
       "/COMMAND.COM", "\n/COMMAND.COM not found on disk.", true},
      {"Archive cannot be opened", [](Filter& t) { t.program("X.EXE", "x"); }, "/X.EXE",
       "\n Impossible to open CRCs file", false},
      {"Archive read-only",
       [](Filter& t) {
         t.standard_world();
         ::chmod(t.host.host("CRC.CHK").c_str(), 0444);
       },
       "/X.EXE", "\n Impossible to open CRCs file", false},
      {"name not in the Archive",
       [](Filter& t) {
         t.standard_world();
         t.program("Y.EXE", "y");
       },
       "/Y.EXE", "\n/Y.EXE not found in archive.", false},
      {"Archive of the speed byte alone",
       [](Filter& t) {
         t.program("X.EXE", "x");
         t.host.write_file("CRC.CHK", "\5");
       },
       "/X.EXE", "\n/X.EXE not found in archive.", false},
      {"CRC cannot be computed",
       [](Filter& t) {
         t.host.make_dir("X.EXE");
         t.archive("CRC.CHK", 5, {{"/COMMAND.COM", 1}, {"/X.EXE", 1}});
       },
       "/X.EXE", "\nError reading file", false},
      {"CRC differs",
       [](Filter& t) {
         t.standard_world();
         t.host.write_file("X.EXE", "changed");
       },
       "/X.EXE", kAlert, false},
      {"CRC equal", [](Filter& t) { t.standard_world(); }, "/X.EXE", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Filter t;
    c.setup(t);
    EXPECT_EQ(t.check(c.name), c.passed);
    EXPECT_EQ(t.host.console, c.console);
    EXPECT_EQ(t.runs(), "");
  }
}

// The CRC taken as the copy is made is at the speed configured then; the
// Archive's own speed byte decides, and another one has it taken again.
TEST(ConsoleFilterTable, TheArchivesSpeedDecidesWhateverWasConfigured) {
  struct Case {
    int configured;
    int archived;
  } cases[] = {{5, 5}, {5, 7}, {9, 1}, {1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.configured) + " configured, " + std::to_string(c.archived) +
                 " in the Archive");
    Filter t;
    t.host.write_file("X.EXE", std::string(5000, 'x'));
    t.archive("CRC.CHK", c.archived, {{"/X.EXE"}});
    settings.crc_speed = c.configured;
    EXPECT_TRUE(t.check("/X.EXE"));
    EXPECT_EQ(t.host.console, "");
    // One byte changed where only the Archive's speed samples it.
    std::string changed(5000, 'x');
    changed[c.archived * 100 - 1] = 'y';
    t.host.write_file("X.EXE", changed);
    settings.crc_speed = c.configured;
    EXPECT_FALSE(t.check("/X.EXE"));
    EXPECT_EQ(t.host.console, kAlert);
  }
}

TEST_F(ConsoleFilter, AbsentInterpreterPassesAndTheProgramDecides) {
  standard_world();
  ::unlink(host.host("COMMAND.COM").c_str());
  request({"X.EXE", "A"});
  EXPECT_EQ(host.console, "\n/COMMAND.COM not found on disk.");
  EXPECT_EQ(runs(), "x [A]\n");
  host.console.clear();
  request({"NOPE.EXE"});
  EXPECT_EQ(host.console, "\n/COMMAND.COM not found on disk.\nNOPE.EXE not found on disk.");
  EXPECT_EQ(runs(), "x [A]\n");
}

// On Linux Write rarely finds an interpreter, and a program's record comes
// first: it is found by a relative or lower-case name as every later one is.
TEST(ConsoleFilterTable, TheFirstRecordsProgramIsFoundLikeEveryOther) {
  struct Case {
    const char* directory;
    const char* typed;
  } cases[] = {{"UTIL", "X.EXE"},
               {"UTIL", "x.exe"},
               {"UTIL", "/util/x.exe"},
               {"UTIL", "C:/UTIL/X.EXE"},
               {"", "util/X.exe"}};
  for (const Case& c : cases) {
    const char* typed = c.typed;
    SCOPED_TRACE(typed);
    Filter t;
    t.program("UTIL/X.EXE", "x");
    t.program("DOS/Y.EXE", "y");
    t.archive("CRC.CHK", 5, {{"/UTIL/X.EXE"}, {"/DOS/Y.EXE"}});
    if (*c.directory != '\0') t.host.chdir(c.directory);
    std::memcpy(settings.archive_name, "/CRC.CHK", 8);
    EXPECT_TRUE(t.check(typed));
    EXPECT_EQ(t.host.console, "");
    t.request({typed, "A"});
    EXPECT_EQ(t.host.console, "\n/COMMAND.COM not found on disk.");
    EXPECT_EQ(t.runs(), "x [A]\n");
  }
}

// The interpreter's record, first, is still compared with the name exactly as
// passed in: only the records after it give the form of a typed name.
TEST(ConsoleFilterTable, TheInterpretersRecordIsComparedAsPassedIn) {
  struct Case {
    const char* first;
    const char* typed;
    bool passed;
  } cases[] = {
      {"/COMMAND.COM", "/COMMAND.COM", true},
      {"/COMMAND.COM", "/command.com", true},  // letters in any case
      {"/COMMAND.COM", "COMMAND.COM", false},  // relative: never the first record
      {"C:/COMMAND.COM", "C:/COMMAND.COM", true},
      {"C:/COMMAND.COM", "COMMAND.COM", false},
      {"C:/COMMAND.COM", "/COMMAND.COM", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.typed);
    Filter t;
    t.program("COMMAND.COM", "shell");
    t.program("X.EXE", "x");
    t.archive("CRC.CHK", 5, {{c.first, -1, "/COMMAND.COM"}, {"/X.EXE"}});
    EXPECT_EQ(t.check(c.typed), c.passed);
    EXPECT_EQ(t.host.console,
              c.passed ? "" : std::string("\n") + c.typed + " not found in archive.");
  }
}

TEST_F(ConsoleFilter, ALowerCaseNameMatchesItsUpperCaseRecord) {
  standard_world();
  host.chdir("DOS");
  std::memcpy(settings.archive_name, "../CRC.CHK", 10);
  request({"format.com", "/x"});
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(runs(), "format [/x]\n");
}

// A program whose path is longer than a DOS name was is found by its record
// however it is typed, up to the longest path a record holds.
TEST(ConsoleFilterTable, ALongPathIsFoundByItsRecord) {
  const std::string dir = "A-RATHER-LONG-DIRECTORY/OF-PROGRAMS";
  const std::string rooted = "/" + dir + "/PROGRAM.EXE";  // 48 characters
  for (const std::string& typed : {std::string("PROGRAM.EXE"), rooted, "C:" + rooted}) {
    SCOPED_TRACE(typed);
    Filter t;
    t.program("COMMAND.COM", "shell");
    t.program(rooted.substr(1), "long");
    t.archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {rooted}});
    std::memcpy(settings.archive_name, "/CRC.CHK", 8);
    t.host.chdir(dir);
    t.request({typed, "A"});
    EXPECT_EQ(t.host.console, "");
    EXPECT_EQ(t.runs(), "long [A]\n");
  }
}

TEST_F(ConsoleFilter, UpdateRunsNothingAndTheNextRequestRunsIt) {
  standard_world();
  host.write_file("X.EXE", "#!/bin/sh\necho changed >> '" + host.host("RUNS") + "'\n");
  const std::string before = host.read_file("CRC.CHK");
  host.type_console("u");
  request({"X.EXE"});
  EXPECT_EQ(host.console, std::string(kAlert) + "\nNew CRC written.");
  EXPECT_EQ(runs(), "");
  const std::string after = host.read_file("CRC.CHK");
  EXPECT_EQ(after.size(), before.size());
  char record[32];
  std::snprintf(record, sizeof record, "/X.EXE %-6u\n", World::crc_of("/X.EXE", 5));
  EXPECT_EQ(after.substr(after.size() - std::strlen(record)), record);
  host.console.clear();
  request({"X.EXE"});
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(runs(), "changed\n");
}

TEST(ConsoleFilterTable, UpdateLeavesTheNextRecordIntactWithADriveOrASlash) {
  for (const char* next : {"C:/DOS/FORMAT.COM", "/DOS/FORMAT.COM"}) {
    SCOPED_TRACE(next);
    Filter t;
    t.program("COMMAND.COM", "shell");
    t.program("X.EXE", "x");
    t.program("DOS/FORMAT.COM", "format");
    t.archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE", 7}, {next, 65535, "/DOS/FORMAT.COM"}});
    t.host.type_console("U");
    EXPECT_FALSE(t.check("/X.EXE"));
    const std::string text = t.host.read_file("CRC.CHK");
    EXPECT_NE(text.find(std::string("\n") + next + " 65535 \n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/X.EXE 7     \n"), std::string::npos) << text;
  }
}

// A changed command interpreter stops the request before the program is
// looked at; after U the next request checks both and runs the program.
TEST_F(ConsoleFilter, AChangedInterpreterIsAlertedAndNothingRuns) {
  standard_world();
  host.write_file("COMMAND.COM", "#!/bin/sh\n# changed\n");
  host.type_console("U");
  request({"X.EXE", "A"});
  EXPECT_EQ(host.console,
            "\n!!! ALERT !!!   This file has been modified : /COMMAND.COM\n"
            "\nPress U to Update crc, D to delete file, any other key to abort."
            "\nNew CRC written.");
  EXPECT_EQ(runs(), "");
  host.console.clear();
  request({"X.EXE", "A"});
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(runs(), "x [A]\n");
}

// The answers that cannot be carried out say so: a CRC field that cannot be
// rewritten in place (a last record without its line end), and a file that
// is still there after the delete (a symbolic link's record: no delete goes
// through a link, and both stay).
TEST(ConsoleFilterTable, AnswersThatFailSaySo) {
  struct Case {
    const char* situation;
    const char* key;
    const char* after;
  } cases[] = {
      {"U, the field cannot be rewritten", "u", "\nError writing file."},
      {"D, the file is still there", "d", "\nError: cannot delete file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Filter t;
    t.program("COMMAND.COM", "shell");
    t.host.write_file("X.EXE", "changed");
    ASSERT_EQ(::symlink(t.host.host("X.EXE").c_str(), t.host.host("L.EXE").c_str()), 0);
    t.archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/L.EXE", 7}});
    std::string archive = t.host.read_file("CRC.CHK");
    archive.pop_back();  // "/L.EXE 7     " without its line feed
    t.host.write_file("CRC.CHK", archive);
    t.host.type_console(c.key);
    t.request({"L.EXE"});
    EXPECT_EQ(t.host.console,
              "\n!!! ALERT !!!   This file has been modified : /L.EXE\n"
              "\nPress U to Update crc, D to delete file, any other key to abort." +
                  std::string(c.after));
    EXPECT_EQ(t.host.read_file("CRC.CHK"), archive);
    EXPECT_EQ(t.host.read_file("L.EXE"), "changed");
    EXPECT_EQ(t.host.read_file("X.EXE"), "changed");
    EXPECT_EQ(t.runs(), "");
  }
}

TEST_F(ConsoleFilter, DeleteRemovesAReadOnlyFile) {
  standard_world();
  host.write_file("X.EXE", "changed");
  ::chmod(host.host("X.EXE").c_str(), 0444);
  host.type_console("d");
  request({"X.EXE"});
  EXPECT_EQ(host.console, std::string(kAlert) + "\nFile deleted.");
  EXPECT_FALSE(dos::exists("/X.EXE"));
  EXPECT_EQ(runs(), "");
}

// The file deleted is the one that was checked; a twin whose name differs
// only in case stays, and does not make the deletion look failed.
TEST_F(ConsoleFilter, DeleteLeavesACaseTwinAlone) {
  standard_world();
  host.write_file("X.EXE", "changed");
  host.write_file("x.exe", "the twin");
  host.type_console("d");
  request({"/X.EXE"});
  EXPECT_EQ(host.console, std::string(kAlert) + "\nFile deleted.");
  EXPECT_EQ(host.read_file("x.exe"), "the twin");
  struct stat st;
  EXPECT_NE(::stat(host.host("X.EXE").c_str(), &st), 0);
}

TEST(ConsoleFilterTable, AnyOtherKeyAndTheEndOfInputDoNothing) {
  for (const char* input : {"x", "\x1b", ""}) {
    Filter t;
    t.standard_world();
    t.host.write_file("X.EXE", "changed");
    const std::string before = t.host.read_file("CRC.CHK");
    t.host.type_console(input);
    t.request({"X.EXE"});
    EXPECT_EQ(t.host.console, kAlert);
    EXPECT_EQ(t.host.read_file("CRC.CHK"), before);
    EXPECT_EQ(t.host.read_file("X.EXE"), "changed");
  }
}

TEST_F(ConsoleFilter, WithoutTheInterpretersRecordEveryRequestIsRefused) {
  program("COMMAND.COM", "shell");
  program("X.EXE", "x");
  archive("CRC.CHK", 5, {{"/X.EXE"}, {"/DOS/FORMAT.COM", 1}});
  request({"X.EXE"});
  request({"/X.EXE"});
  EXPECT_EQ(host.console,
            "\n/COMMAND.COM not found in archive.\n/COMMAND.COM not found in archive.");
  EXPECT_EQ(runs(), "");
}

TEST_F(ConsoleFilter, ArgumentsReachTheProgramUnchanged) {
  standard_world();
  request({"\\X.EXE", "/x", "a b", "'q'", "\"d\"", ";", "$HOME", "`id`", "|", "*", "\\y"});
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(runs(), "x [/x] [a b] ['q'] [\"d\"] [;] [$HOME] [`id`] [|] [*] [\\y]\n");
}

TEST_F(ConsoleFilter, TheProgramRunsFromTheCheckedDescriptor) {
  standard_world();
  host.write_file("ZERO.EXE", "#!/bin/sh\necho \"$0\" > '" + host.host("ZERO") + "'\n");
  ::chmod(host.host("ZERO.EXE").c_str(), 0755);
  archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/ZERO.EXE"}});
  request({"ZERO.EXE"});
  EXPECT_TRUE(
      ::testing::Matches(::testing::MatchesRegex("/proc/self/fd/[0-9]+\n"))(host.read_file("ZERO")))
      << host.read_file("ZERO");
  EXPECT_EQ(host.suspends, 1);
}

// "/COMMAND.COM" is the program's own name, taken exactly as Write takes it:
// a /command.com is no command interpreter, and its absence no obstacle.
TEST_F(ConsoleFilter, TheInterpretersNameIsTakenExactly) {
  standard_world();
  ::rename(host.host("COMMAND.COM").c_str(), host.host("command.com").c_str());
  archive("CRC.CHK", 5, {{"/X.EXE"}, {"/DOS/FORMAT.COM"}});
  request({"/X.EXE"});  // the first record: typed in its form
  EXPECT_EQ(host.console, "\n/COMMAND.COM not found on disk.");
  EXPECT_EQ(runs(), "x\n");
}

TEST_F(ConsoleFilter, TheArchiveSpeedByteDecidesTheSpeed) {
  standard_world();
  archive("CRC.CHK", 2, {{"/COMMAND.COM"}, {"/X.EXE"}});
  settings.crc_speed = 7;
  request({"X.EXE"});
  EXPECT_EQ(settings.crc_speed, 2);
  EXPECT_EQ(runs(), "x\n");
}

// A file that differs from the recorded one only in the case of its name is
// another file on this system: it never passes on its twin's record.
TEST_F(ConsoleFilter, ACaseTwinNeverPassesOnItsTwinsRecord) {
  standard_world();
  host.write_file("x.exe", host.read_file("X.EXE"));
  ::chmod(host.host("x.exe").c_str(), 0755);
  EXPECT_FALSE(check("/x.exe"));
  EXPECT_EQ(host.console, "\n/x.exe not found in archive.");
  host.console.clear();
  EXPECT_TRUE(check("/X.EXE"));
}

TEST_F(ConsoleFilter, ACommandLineOver65CharactersIsRefused) {
  standard_world();
  request({"/X.EXE", std::string(50, 'A'), "BCDEFG"});  // 7 + 51 + 7 = 65 fit
  EXPECT_EQ(host.console, "");
  EXPECT_EQ(runs(), "x [" + std::string(50, 'A') + "] [BCDEFG]\n");
  request({"/X.EXE", std::string(50, 'A'), "BCDEFGH"});  // 66
  EXPECT_EQ(host.console, kCommandTooLong);
  EXPECT_EQ(runs(), "x [" + std::string(50, 'A') + "] [BCDEFG]\n");
}

// The checks come before the command line is built: a program missing or
// changed is reported as such whatever the length, and the length counted is
// that of the line that would run, the comparison form in place of a longer
// name typed.
TEST(ConsoleFilterTable, TheChecksComeFirstAndTheLineThatWouldRunIsMeasured) {
  const std::string fifty(50, 'A');
  struct Case {
    const char* situation;
    bool changed;
    std::vector<std::string> words;
    std::string console;
    std::string runs;
  } cases[] = {
      // "C:/X.EXE " and the arguments are 67 characters; "/X.EXE " and them 65.
      {"typed with the drive",
       false,
       {"C:/X.EXE", fifty, "BCDEFG"},
       "",
       "x [" + fifty + "] [BCDEFG]\n"},
      {"too long as it would run", false, {"C:/X.EXE", fifty, "BCDEFGH"}, kCommandTooLong, ""},
      {"missing", false, {"/NOPE.EXE", fifty, "BCDEFGHIJK"}, "\n/NOPE.EXE not found on disk.", ""},
      {"changed", true, {"/X.EXE", fifty, "BCDEFGHIJK"}, kAlert, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    Filter t;
    t.standard_world();
    if (c.changed) t.host.write_file("X.EXE", "changed");
    t.request(c.words);
    EXPECT_EQ(t.host.console, c.console);
    EXPECT_EQ(t.runs(), c.runs);
  }
}

// The line that runs holds the comparison form, which may be longer than the
// name typed: it is held to the same rule.
TEST_F(ConsoleFilter, TheComparisonFormIsHeldToTheSameLength) {
  const std::string dir = std::string(20, 'D');
  program(dir + "/" + std::string(10, 'P') + ".EXE", "long");
  program("COMMAND.COM", "shell");
  const std::string rooted = "/" + dir + "/" + std::string(10, 'P') + ".EXE";  // 36
  archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {rooted}});
  host.chdir(dir);
  std::memcpy(settings.archive_name, "../CRC.CHK", 10);
  const std::string arg(14, 'A');
  request({std::string(10, 'P') + ".EXE", arg, arg});  // 15 + 30 typed; 37 + 30 as run
  EXPECT_EQ(host.console, kCommandTooLong);
  EXPECT_EQ(runs(), "");
}

}  // namespace

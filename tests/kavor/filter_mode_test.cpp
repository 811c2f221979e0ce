// KAVOR started with "/f FILENAME ...": the console filter, no screen, exit
// code 0 in every case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup_fixture.h"
#include "tests/filter/filter_world.h"

namespace {

constexpr const char* kVerified = "\nVerifying program file...\nProgram file verified.";

struct FilterMode : StartupTest {
  void SetUp() override {
    world.program("COMMAND.COM", "shell");
    world.program("X.EXE", "x");
    world.archive("CRC.CHK", 5, {{"/COMMAND.COM"}, {"/X.EXE"}});
  }
  // The fixture's host is the installed one; the world writes under its root.
  filter_test::Files world{host};
  bool drawn() const {
    for (const std::string& frame : host.frames)
      if (frame.find(" Quit ") != std::string::npos) return true;
    return false;
  }
};

TEST_F(FilterMode, ChecksAndRunsTheProgramWithItsArgumentsUnchanged) {
  struct Case {
    std::vector<std::string> words;
    std::string console;  // after the self-check's lines
    std::string runs;
  } cases[] = {
      {{"/f", "X.EXE", "A", "/x", "a b", "$HOME;|"}, "", "x [A] [/x] [a b] [$HOME;|]\n"},
      {{"/m", "/F", "\\x.exe"}, "", "x\n"},
      {{"/f", "NOPE.EXE", "A"}, "\nNOPE.EXE not found on disk.", ""},
      {{"/f", "X.EXE", std::string(59, 'A')}, "\nCommand line too long; nothing is run.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1] + " " + c.words.back());
    host.console.clear();
    host.frames.clear();
    ::unlink(host.host("RUNS").c_str());
    EXPECT_EQ(run(c.words), 0);
    EXPECT_EQ(host.console, kVerified + c.console);
    EXPECT_EQ(world.runs(), c.runs);
    EXPECT_FALSE(drawn());
  }
}

TEST_F(FilterMode, AChangedProgramIsRefusedWithExitCode0) {
  host.write_file("X.EXE", "changed");
  host.type_console("u");
  EXPECT_EQ(run({"/f", "X.EXE"}), 0);
  EXPECT_EQ(host.console, std::string(kVerified) +
                              "\n!!! ALERT !!!   This file has been modified : /X.EXE\n"
                              "\nPress U to Update crc, D to delete file, any other key to "
                              "abort.\nNew CRC written.");
  EXPECT_EQ(world.runs(), "");
}

// No command interpreter on disk: the Archive's first record is a program's,
// an extensionless one as on Linux, and it is found by a relative name in any
// case like every later one.
TEST_F(FilterMode, TheFirstRecordsProgramIsFoundByARelativeName) {
  ::unlink(host.host("COMMAND.COM").c_str());
  world.program("BIN/hello", "hello");
  world.archive("CRC.CHK", 5, {{"/BIN/hello"}, {"/X.EXE"}});
  for (const char* typed : {"bin/hello", "BIN\\HELLO", "x.exe"}) {
    SCOPED_TRACE(typed);
    host.console.clear();
    ::unlink(host.host("RUNS").c_str());
    EXPECT_EQ(run({"/f", typed, "A"}), 0);
    EXPECT_EQ(host.console, std::string(kVerified) + "\n/COMMAND.COM not found on disk.");
    EXPECT_EQ(world.runs(), std::string(typed[0] == 'x' ? "x" : "hello") + " [A]\n");
  }
}

TEST_F(FilterMode, TheArchiveNameComesFromTheConfiguration) {
  std::string cfg = "/";
  cfg.resize(40, ' ');
  cfg += "OTHER.CHK";
  cfg.resize(80, ' ');
  cfg += '\5';
  cfg += std::string(75, ' ');
  host.write_file("kavor.cfg", cfg);
  host.write_file("OTHER.CHK", "\5");
  EXPECT_EQ(run({"/f", "X.EXE"}), 0);
  EXPECT_EQ(host.console, std::string(kVerified) + "\n/COMMAND.COM not found in archive.");
}

}  // namespace

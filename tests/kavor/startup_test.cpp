// Start-up, the command line, the self-check and the video modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "operations/operations_state.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/shell_state.h"
#include "shell/video_setup.h"
#include "tests/kavor/startup_fixture.h"
#include "tests/support/env_guard.h"
#include "tests/support/key_names.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {
// The size of the next array whose nothrow allocation fails, as it does when
// memory is short; 0 for none.
size_t g_fail_array_of = 0;
}  // namespace

// Every other nothrow array allocation of this program goes on as usual,
// through the allocator's own array form.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  // Size 0 is the disarmed value, so it is excluded here: without that test a zero-length request
  // would match an idle g_fail_array_of and be refused. The match is by exact byte count, so the
  // first nothrow array request of that size takes the refusal, whoever makes it.
  if (size != 0 && size == g_fail_array_of) {
    // Disarmed before returning, so one request fails and the next of the same size succeeds. The
    // value 0 afterwards also tells a test that the refusal was really used.
    g_fail_array_of = 0;
    return nullptr;
  }
  try {
    // This form throws on failure. The function is noexcept, so an escaping bad_alloc would end
    // the process; it is turned into the null pointer that nothrow callers test for.
    return ::operator new[](size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

// Leaves the main screen, so a run given this key at its first wait returns instead of running out
// of keys.
const uint16_t kQ = kbd::key("q");
// The messages begin with a newline and do not end with one, so the expected console text is built
// by plain concatenation: this, then whatever the run says next.
constexpr const char* kVerified = "\nVerifying program file...\nProgram file verified.";
constexpr const char* kSwitchError =
    "\nSwitch error; use /f FILENAME to filter, /m for monochrome.";

// Runs the whole program once per row and compares the exit code, the console text, the mono
// setting and whether the main screen was drawn.
TEST_F(StartupTest, CommandLines) {
  // The outcome decides how strictly the console is compared: kFilter checks a prefix, the other
  // two the whole text. kRefused means no screen and an exact text, not a failing exit code: the
  // row with the 61-character name ends with 0.
  enum Outcome { kScreen, kFilter, kRefused };
  struct Case {
    std::vector<std::string> words;
    Outcome outcome;
    std::string console;  // after the two self-check lines; in filter mode the
                          // filter's own messages may follow
    int exit_code;
    // Words are taken from left to right, so a /m ahead of a bad word has already set mono when
    // the run is refused: "/m x" expects true, "x" alone false.
    bool mono;
  } cases[] = {
      {{}, kScreen, "", 0, false},
      {{"/m"}, kScreen, "", 0, true},
      {{"/M"}, kScreen, "", 0, true},
      {{"/mono"}, kScreen, "", 0, true},
      {{"x"}, kRefused, kSwitchError, 5, false},
      {{"/"}, kRefused, kSwitchError, 5, false},
      {{"/x"}, kRefused, kSwitchError, 5, false},
      {{"/m", "x"}, kRefused, kSwitchError, 5, true},
      {{"/f"}, kRefused, "\nArgument count incorrect", 5, false},
      {{"/m", "/F"}, kRefused, "\nArgument count incorrect", 5, true},
      {{"/f", "PROG.EXE", "/x", "B"}, kFilter, "", 0, false},
      {{"/m", "/f", "PROG.EXE"}, kFilter, "", 0, true},
      {{"/f", std::string(60, 'P'), "ARG"}, kFilter, "", 0, false},  // 65 characters fit
      // Longer, but the checks come first: a program not on disk is said to be so.
      {{"/f", std::string(61, 'P'), "ARG"},
       kRefused,
       "\n/COMMAND.COM not found on disk.\n" + std::string(61, 'P') + " not found on disk.",
       0,
       false},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE("words: " + words);
    // All rows run in one process, so the program's globals, the video state and the host's
    // records must be put back first. A mono left set by the "/m" row would otherwise show up in
    // the "x" row.
    reset_program_state();
    bios::reset_video();
    host.console.clear();
    host.frames.clear();
    // Handed over when the program waits for a key. A key typed ahead would not do, because
    // start-up drops those. Assigning replaces what a refused row left unused.
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run(c.words), c.exit_code);
    std::string expected = kVerified + c.console;
    if (c.outcome == kFilter) {
      // substr stops at the end of a shorter console text, so output that is too short fails the
      // comparison instead of throwing.
      EXPECT_EQ(host.console.substr(0, expected.size()), expected);
    } else {
      EXPECT_EQ(host.console, expected);
    }
    EXPECT_EQ(settings.mono, c.mono);
    bool drawn = false;
    // One frame with the menu word is enough; the last frame of a run that quits shows the
    // farewell instead.
    for (const std::string& frame : host.frames) drawn |= frame.find(" Quit ") != std::string::npos;
    // Compared as an equality, so it also fails when a filter or refused run draws the main
    // screen.
    EXPECT_EQ(drawn, c.outcome == kScreen);
    if (c.outcome == kScreen) {
      EXPECT_EQ(settings.mono, c.mono);
    }
  }
}

// Varies the program file that argv[0] points to. The exit code is 0 in every row, verified or
// not, so the console text alone tells the results apart.
TEST_F(StartupTest, ProgramFileChecks) {
  struct Case {
    const char* name;
    std::string image;  // empty: no file
    const char* argv0;
    const char* console;
  } cases[] = {
      {"missing", "", "/NOWHERE/KAVOR", "\nVerifying program file...\nCannot find program file"},
      {"unstamped", program_image(false), "/P.EXE",
       "\nVerifying program file...\nProgram file altered; aborting..."},
      {"one byte changed", program_image(true), "/P.EXE",
       "\nVerifying program file...\nProgram file altered; aborting..."},
      {"truncated", program_image(true).substr(0, program_image(true).size() - 1), "/P.EXE",
       "\nVerifying program file...\nProgram file altered; aborting..."},
      {"stamped", program_image(true), "./P.EXE", kVerified},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Flips the lowest bit of the fourth byte. The length stays that of the stamped image, so this
    // row tests the contents, while the truncated row tests the loss of one byte at the end.
    if (std::string(c.name) == "one byte changed") c.image[3] ^= 1;
    // P.EXE is written anew for each row that has an image, replacing the one before. The row
    // without an image names a path where nothing was put.
    if (!c.image.empty()) host.write_file("P.EXE", c.image);
    host.console.clear();
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run({}, c.argv0), 0);
    EXPECT_EQ(host.console, c.console);
    host.typed_at_wait.clear();
  }
}

// A stamped program file that the shell could run from PATH.
void write_program(platform::TestBackend& host, const char* dos_path) {
  // The add option keeps the read and write bits. The default, replace, would leave the file with
  // the execute bit alone, and the self-check has to read it.
  std::filesystem::permissions(host.write_file(dos_path, program_image(true)),
                               std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
}

// Directories normally carry execute permission too, so a search that tested that bit alone would
// stop at FIRST/KV. The verified text shows it went on to the file in SECOND.
TEST_F(StartupTest, ANameWithoutASlashIsSearchedOnPathPassingADirectoryOfThatName) {
  host.make_dir("FIRST/KV");
  write_program(host, "SECOND/KV");
  EnvGuard path({{"PATH", "FIRST:SECOND"}});
  host.typed_at_wait = {kQ};
  EXPECT_EQ(run({}, "KV"), 0);
  EXPECT_EQ(host.console, kVerified);
}

TEST_F(StartupTest, ANameWithoutASlashThatIsNotOnPathIsNotFound) {
  write_program(host, "KV");  // the current directory is not searched
  EnvGuard path({{"PATH", "BIN"}});
  // No key is supplied: the run ends at the self-check with code 0, before the main loop could
  // wait for one.
  EXPECT_EQ(run({}, "KV"), 0);
  EXPECT_EQ(host.console, "\nVerifying program file...\nCannot find program file");
}

// With argc 0 there is no argv[0] to go by, and the program looks for KAVOR.EXE under its own
// name, first in the current directory and then on PATH.
TEST_F(StartupTest, WithoutAProgramNameADirectoryCalledKavorExeSendsTheSearchToPath) {
  host.make_dir("WORK/KAVOR.EXE");
  write_program(host, "BIN/KAVOR.EXE");
  host.chdir("WORK");
  // Relative to WORK, the current directory since the chdir above; plain "BIN" would point to
  // WORK/BIN.
  EnvGuard path({{"PATH", "../BIN"}});
  host.typed_at_wait = {kQ};
  EXPECT_EQ(kavor_main(0, nullptr), 0);
  EXPECT_EQ(host.console, kVerified);
}

// This test writes no program file itself; it relies on a stamped KAVOR.EXE standing in the
// current directory when the body starts.
TEST_F(StartupTest, WithoutAProgramNameKavorExeInTheCurrentDirectoryIsChecked) {
  host.typed_at_wait = {kQ};
  // An early stop arrives here as a ProgramExit. Catching it puts the console text into the
  // failure message, which tells at which step the program gave up.
  try {
    kavor_main(0, nullptr);
  } catch (const platform::ProgramExit&) {
    FAIL() << host.console;
  }
  EXPECT_EQ(host.console, kVerified);
}

// Three sources set the same settings, and the later one wins: the values planted here must give
// way to defaults and file, and the mono switch is applied last.
TEST_F(StartupTest, DefaultsThenConfigurationThenCommandLine) {
  // The file is a fixed layout without separators: bytes 40 to 79 end up in archive_name, padded
  // with spaces, and byte 80 in crc_speed.
  std::string config(156, ' ');
  config.replace(40, 5, "X.CHK");
  // The byte value 7, not the digit '7'; crc_speed must read back as 7.
  config[80] = 7;
  host.write_file("kavor.cfg", config);
  // Planted leftovers. A start-up that did not set every field again would let the 2 or "left
  // over" survive into the checks below.
  settings.crc_speed = 2;
  std::strcpy(settings.lock_name, "left over");
  host.typed_at_wait = {kQ};
  EXPECT_EQ(run({"/m"}), 0);
  // Five characters of name and 35 spaces make up the 40-character field.
  EXPECT_EQ(std::string(settings.archive_name), "X.CHK" + std::string(35, ' '));
  EXPECT_EQ(settings.crc_speed, 7);
  EXPECT_EQ(std::string(settings.lock_name), std::string(40, ' '));
  EXPECT_TRUE(settings.mono);
}

TEST_F(StartupTest, NoMemoryForTheFindRecordStopsBeforeTheScreenWithCode5) {
  // Arms the replaced operator new[] above for the one request of this size.
  g_fail_array_of = operations_state::kFindRecordSize;
  EXPECT_EQ(run({}), 5);
  EXPECT_EQ(g_fail_array_of, 0u);  // the find record's allocation was the one refused
  // The self-check has been announced but its verdict is absent, so this allocation comes between
  // the two messages.
  EXPECT_EQ(host.console, "\nVerifying program file...\nNot enough memory...");
  EXPECT_EQ(host.presents, 0);  // nothing was drawn
  // Repeated in case the refusal was not used up: a size still armed would make an allocation in a
  // later test fail.
  g_fail_array_of = 0;
}

// The two words count only in first place and in exactly this spelling. "--HELP", "--versions" or
// "--help" after "/m" go the normal way, through the self-check to the switch error.
TEST_F(StartupTest, HelpAndVersionAsTheFirstWordAnswerBeforeAnythingElse) {
  struct Case {
    std::vector<std::string> words;
    std::string first_line;  // empty: not answered, the switch error
    std::string last_line;
  } cases[] = {
      {{"--help"}, "Usage: kavor [/m]", "Full documentation: man kavor"},
      {{"--help", "/x"}, "Usage: kavor [/m]", "Full documentation: man kavor"},
      {{"--version"},
       "kavor (KAVOR) " PROJECT_VERSION_TEXT,
       "There is NO WARRANTY, to the extent permitted by law."},
      {{"-h"}, "", ""},
      {{"--HELP"}, "", ""},
      {{"--versions"}, "", ""},
      {{"/m", "--help"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + (c.words.size() > 1 ? " " + c.words[1] : ""));
    reset_program_state();
    host.console.clear();
    host.presents = 0;
    if (c.first_line.empty()) {
      EXPECT_EQ(run(c.words), 5);
      EXPECT_EQ(host.console, std::string(kVerified) + kSwitchError);
      continue;
    }
    EXPECT_EQ(run(c.words), 0);
    const std::string& text = host.console;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line);
    // The newline in front makes last_line match a whole line, not just the tail of a longer one.
    EXPECT_TRUE(text.ends_with("\n" + c.last_line + "\n")) << text;
    EXPECT_EQ(text.find("Verifying"), std::string::npos);  // the self-check did not run
    EXPECT_EQ(host.presents, 0);
  }
}

TEST_F(StartupTest, AHostThatCannotShowTheScreenIsToldSoBeforeAnythingIsDrawn) {
  host.refusal = "TERM is not set";
  // The switch is valid, so the run gets past the self-check and the command line to the point
  // where the screen is needed. The host's reason then goes to the error output, not the console.
  EXPECT_EQ(run({"/m"}), 5);
  EXPECT_EQ(host.console, kVerified);
  EXPECT_EQ(host.errors, "kavor: cannot show the screen: TERM is not set.\n");
  EXPECT_EQ(host.presents, 0);
  // A command-line error is said first, as on any host.
  host.console.clear();
  host.errors.clear();
  // The refusal is still in force, yet the error output stays empty: command-line words are judged
  // before the host is asked about the screen.
  EXPECT_EQ(run({"x"}), 5);
  EXPECT_EQ(host.console, std::string(kVerified) + kSwitchError);
  EXPECT_EQ(host.errors, "");
}

// Neither program exists, so both are reported and the run ends with 0. That text shows filter
// mode got to its own work despite the refusal.
TEST_F(StartupTest, TheFilterModeRunsWhereTheScreenCannotBeShown) {
  host.refusal = "standard output is not a terminal";
  EXPECT_EQ(run({"/f", "PROG.EXE"}), 0);
  EXPECT_EQ(host.console, std::string(kVerified) +
                              "\n/COMMAND.COM not found on disk.\nPROG.EXE not found on disk.");
  EXPECT_EQ(host.errors, "");
}

// The console phase's text is hidden by the screen, so the window says it.
TEST_F(StartupTest, ADamagedConfigurationIsReportedInTheMessageWindow) {
  // 100 bytes where a full configuration has 156, so the file ends partway through.
  host.write_file("kavor.cfg", std::string(100, ' '));
  EXPECT_THROW(run({}), platform::KeyboardExhausted);  // waiting in the main loop
  // Columns 37 to 70 are 34 cells, exactly the length of the message.
  EXPECT_EQ(picture::text(10, 37, 70), "kavor.cfg is damaged; partly read.");
}

TEST_F(StartupTest, ASoundConfigurationLeavesTheMessageWindowEmpty) {
  // 40 + 40 + 1 + 75 gives the full 156 bytes, with the value 5 at byte 80.
  host.write_file("kavor.cfg",
                  std::string(40, ' ') + std::string(40, ' ') + '\5' + std::string(75, ' '));
  EXPECT_THROW(run({}), platform::KeyboardExhausted);
  for (int row = 9; row <= 17; ++row)
    EXPECT_EQ(picture::text(row, 36, 75), std::string(40, ' ')) << row;
}

TEST_F(StartupTest, KeysTypedBeforeTheScreenIsDrawnAreDropped) {
  // These go into the queue before the program starts, unlike typed_at_wait. If one survived the
  // flush, run would return normally and the expected throw would not come.
  host.type({kQ, kQ});  // both would quit; the flush leaves none
  EXPECT_THROW(run({}), platform::KeyboardExhausted);
}

TEST_F(StartupTest, QuitShowsByeThenGivesBackAClearedScreenWithACursor) {
  host.typed_at_wait = {kbd::key("Q")};
  EXPECT_EQ(run({}), 0);
  // Must stop the test when there are no frames, since back() on an empty container is undefined.
  ASSERT_FALSE(host.frames.empty());
  // The farewell is the last frame shown; the cleared screen is then checked in video memory, not
  // among the frames.
  EXPECT_NE(host.frames.back().find(" Bye! "), std::string::npos);
  for (int row = 0; row < bios::kRows; ++row) {
    EXPECT_EQ(picture::text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(picture::attrs(row), std::string(80, 'g')) << row;
  }
  EXPECT_TRUE(bios::cursor_visible());
  EXPECT_EQ(bios::video().cursor_row, 0);
  EXPECT_EQ(bios::video().cursor_col, 0);
}

// Calls video_Setup and video_Restore directly. Modes 0, 2, 3 and 7 are kept, while 4, 5, 6 and 8
// are changed to 3; mode 7 turns mono on without a switch.
TEST_F(StartupTest, VideoModes) {
  struct Case {
    int mode;
    std::vector<std::string> words;
    int mode_on_screen;
    bool mono;
  } cases[] = {
      {3, {}, 3, false}, {4, {}, 3, false},    {6, {}, 3, false}, {5, {}, 3, false},
      {8, {}, 3, false}, {7, {}, 7, true},     {2, {}, 2, false}, {2, {"/m"}, 2, true},
      {0, {}, 0, false}, {7, {"/m"}, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.words.empty() ? "" : " /m"));
    reset_program_state();
    // The program's own start-up does not run here, so the defaults it would load are set by hand,
    // before the mono switch is applied on top.
    set_default_settings();
    bios::reset_video(c.mode);
    for (const std::string& w : c.words)
      if (w == "/m") settings.mono = true;
    video_Setup();
    EXPECT_EQ(bios::get_video_mode(), c.mode_on_screen);
    EXPECT_EQ(settings.mono, c.mono);
    // The label attribute shows which colour set was chosen: 0x0F for mono, 0x79 otherwise.
    EXPECT_EQ(attr(ATTR_LABEL), c.mono ? 0x0F : 0x79);
    // video_Restore reports whether it had a mode to set back: true for 4, shown in 3, and false
    // for 2, which was kept.
    bool restores = c.mode != c.mode_on_screen;
    EXPECT_EQ(video_Restore(), restores);
    EXPECT_EQ(bios::get_video_mode(), c.mode);
  }
}

// The whole program from its command line: the mode the main screen is shown
// in, the attribute set its labels are drawn with, and the mode after Quit.
TEST_F(StartupTest, VideoModeAndSwitchesChooseTheScreensLook) {
  struct Case {
    int mode;
    std::vector<std::string> words;
    int mode_on_screen;
    const char* write_label;
  } cases[] = {
      {3, {}, 3, "LLLLLL"},        {2, {}, 2, "LLLLLL"}, {2, {"/m"}, 2, "FFFFFF"},
      {7, {}, 7, "FFFFFF"},        {4, {}, 3, "LLLLLL"}, {6, {"/M"}, 3, "FFFFFF"},
      {3, {"/mono"}, 3, "FFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.words.empty() ? "" : " " + c.words[0]));
    reset_program_state();
    bios::reset_video(c.mode);
    // The two records grow by an entry at a wait, and the checks below expect one entry per run,
    // so entries of the row before must go.
    host.modes_at_wait.clear();
    host.write_label_at_wait.clear();
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run(c.words), 0);
    // A one-element vector also proves that the program waited once: the first q ended it.
    EXPECT_EQ(host.modes_at_wait, std::vector<int>{c.mode_on_screen});
    EXPECT_EQ(host.write_label_at_wait, std::vector<std::string>{c.write_label});
    EXPECT_EQ(bios::get_video_mode(), c.mode);
  }
}

TEST_F(StartupTest, StartedInAGraphicsModeQuitSetsItBack) {
  for (int mode : {4, 6}) {
    SCOPED_TRACE(mode);
    reset_program_state();
    bios::reset_video(mode);
    host.modes_at_wait.clear();
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(host.modes_at_wait, std::vector<int>{3});
    EXPECT_EQ(bios::get_video_mode(), mode);
    // The remembered mode must still be the graphics mode, not the 3 set for the screen, because
    // it is what Quit goes back to.
    EXPECT_EQ(shell_state::startup_video_mode, mode);
    EXPECT_TRUE(bios::cursor_visible());
  }
}

}  // namespace

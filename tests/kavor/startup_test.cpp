// Start-up, the command line, the self-check and the video modes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "operations/operations_state.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/attributes.h"
#include "shell/shell_state.h"
#include "shell/video_setup.h"
#include "tests/kavor/startup_fixture.h"
#include "tests/support/program_reset.h"

namespace {

constexpr uint16_t kQ = 0x1071;
constexpr const char* kVerified = "\nVerifying program file...\nProgram file verified.";
constexpr const char* kTooLong = "\nCommand line too long; nothing is run.";
constexpr const char* kSwitchError =
    "\nSwitch error; use /f FILENAME to filter, /m for monochrome.";

TEST_F(StartupTest, CommandLines) {
  enum Outcome { kScreen, kFilter, kRefused };
  struct Case {
    std::vector<std::string> words;
    Outcome outcome;
    std::string console;  // after the two self-check lines; in filter mode the
                          // filter's own messages may follow
    int exit_code;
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
      {{"/f", std::string(61, 'P'), "ARG"}, kRefused, kTooLong, 0, false},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE("words: " + words);
    reset_program_state();
    bios::reset_video();
    host.console.clear();
    host.frames.clear();
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run(c.words), c.exit_code);
    std::string expected = kVerified + c.console;
    if (c.outcome == kFilter) {
      EXPECT_EQ(host.console.substr(0, expected.size()), expected);
    } else {
      EXPECT_EQ(host.console, expected);
    }
    EXPECT_EQ(settings.mono, c.mono);
    bool drawn = false;
    for (const std::string& frame : host.frames) drawn |= frame.find(" Quit ") != std::string::npos;
    EXPECT_EQ(drawn, c.outcome == kScreen);
    if (c.outcome == kScreen) {
      EXPECT_EQ(settings.mono, c.mono);
    }
  }
}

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
    if (std::string(c.name) == "one byte changed") c.image[3] ^= 1;
    if (!c.image.empty()) host.write_file("P.EXE", c.image);
    host.console.clear();
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run({}, c.argv0), 0);
    EXPECT_EQ(host.console, c.console);
    host.typed_at_wait.clear();
  }
}

// PATH for one test, given back afterwards.
class ScopedPath {
 public:
  explicit ScopedPath(const char* value) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("PATH", value, 1);
  }
  ~ScopedPath() {
    if (had_)
      setenv("PATH", old_.c_str(), 1);
    else
      unsetenv("PATH");
  }

 private:
  bool had_;
  std::string old_;
};

// A stamped program file that the shell could run from PATH.
void write_program(platform::TestBackend& host, const char* dos_path) {
  std::filesystem::permissions(host.write_file(dos_path, program_image(true)),
                               std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
}

TEST_F(StartupTest, ANameWithoutASlashIsSearchedOnPathPassingADirectoryOfThatName) {
  host.make_dir("FIRST/KV");
  write_program(host, "SECOND/KV");
  ScopedPath path("FIRST:SECOND");
  host.typed_at_wait = {kQ};
  EXPECT_EQ(run({}, "KV"), 0);
  EXPECT_EQ(host.console, kVerified);
}

TEST_F(StartupTest, ANameWithoutASlashThatIsNotOnPathIsNotFound) {
  write_program(host, "KV");  // the current directory is not searched
  ScopedPath path("BIN");
  EXPECT_EQ(run({}, "KV"), 0);
  EXPECT_EQ(host.console, "\nVerifying program file...\nCannot find program file");
}

TEST_F(StartupTest, WithoutAProgramNameADirectoryCalledKavorExeSendsTheSearchToPath) {
  host.make_dir("WORK/KAVOR.EXE");
  write_program(host, "BIN/KAVOR.EXE");
  host.chdir("WORK");
  ScopedPath path("../BIN");
  host.typed_at_wait = {kQ};
  EXPECT_EQ(kavor_main(0, nullptr), 0);
  EXPECT_EQ(host.console, kVerified);
}

TEST_F(StartupTest, WithoutAProgramNameKavorExeInTheCurrentDirectoryIsChecked) {
  host.typed_at_wait = {kQ};
  try {
    kavor_main(0, nullptr);
  } catch (const platform::ProgramExit&) {
    FAIL() << host.console;
  }
  EXPECT_EQ(host.console, kVerified);
}

TEST_F(StartupTest, DefaultsThenConfigurationThenCommandLine) {
  std::string config(156, ' ');
  config.replace(40, 5, "X.CHK");
  config[80] = 7;
  host.write_file("kavor.cfg", config);
  settings.crc_speed = 2;
  std::strcpy(settings.lock_name, "left over");
  host.typed_at_wait = {kQ};
  EXPECT_EQ(run({"/m"}), 0);
  EXPECT_EQ(std::string(settings.archive_name), "X.CHK" + std::string(35, ' '));
  EXPECT_EQ(settings.crc_speed, 7);
  EXPECT_EQ(std::string(settings.lock_name), std::string(40, ' '));
  EXPECT_TRUE(settings.mono);
  ASSERT_NE(operations_state::find_record, nullptr);
  EXPECT_EQ(operations_state::find_record[0], 0);
}

// One row of the message window, columns 36 to 75, as characters.
std::string window_row(int row) {
  std::string text;
  for (int col = 36; col <= 75; ++col) text += static_cast<char>(bios::peek(row, col).ch);
  return text;
}

// The console phase's text is hidden by the screen, so the window says it.
TEST_F(StartupTest, ADamagedConfigurationIsReportedInTheMessageWindow) {
  host.write_file("kavor.cfg", std::string(100, ' '));
  EXPECT_THROW(run({}), platform::KeyboardExhausted);  // waiting in the main loop
  EXPECT_EQ(window_row(10).substr(1, 34), "kavor.cfg is damaged; partly read.");
}

TEST_F(StartupTest, ASoundConfigurationLeavesTheMessageWindowEmpty) {
  host.write_file("kavor.cfg",
                  std::string(40, ' ') + std::string(40, ' ') + '\5' + std::string(75, ' '));
  EXPECT_THROW(run({}), platform::KeyboardExhausted);
  for (int row = 9; row <= 17; ++row) EXPECT_EQ(window_row(row), std::string(40, ' ')) << row;
}

TEST_F(StartupTest, KeysTypedBeforeTheScreenIsDrawnAreDropped) {
  host.type({0x1071, 0x1071});  // both would quit; the flush leaves none
  EXPECT_THROW(run({}), platform::KeyboardExhausted);
}

TEST_F(StartupTest, QuitShowsByeThenGivesBackAClearedScreenWithACursor) {
  host.typed_at_wait = {0x1051};  // Q in upper case
  EXPECT_EQ(run({}), 0);
  ASSERT_FALSE(host.frames.empty());
  EXPECT_NE(host.frames.back().find(" Bye! "), std::string::npos);
  for (int row = 0; row < bios::kRows; ++row)
    EXPECT_EQ(bios::row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(bios::peek(12, 40).attr, 0x07);
  EXPECT_TRUE(bios::cursor_visible());
  EXPECT_EQ(bios::video().cursor_row, 0);
  EXPECT_EQ(bios::video().cursor_col, 0);
}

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
    set_default_settings();
    bios::reset_video(c.mode);
    for (const std::string& w : c.words)
      if (w == "/m") settings.mono = true;
    video_Setup();
    EXPECT_EQ(bios::get_video_mode(), c.mode_on_screen);
    EXPECT_EQ(settings.mono, c.mono);
    EXPECT_EQ(attr(ATTR_LABEL), c.mono ? 0x0F : 0x79);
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
    uint8_t write_label;
  } cases[] = {
      {3, {}, 3, 0x79}, {2, {}, 2, 0x79},     {2, {"/m"}, 2, 0x0F},    {7, {}, 7, 0x0F},
      {4, {}, 3, 0x79}, {6, {"/M"}, 3, 0x0F}, {3, {"/mono"}, 3, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.words.empty() ? "" : " " + c.words[0]));
    reset_program_state();
    bios::reset_video(c.mode);
    host.modes_at_wait.clear();
    host.write_label_at_wait.clear();
    host.typed_at_wait = {kQ};
    EXPECT_EQ(run(c.words), 0);
    EXPECT_EQ(host.modes_at_wait, std::vector<int>{c.mode_on_screen});
    EXPECT_EQ(host.write_label_at_wait, std::vector<uint8_t>{c.write_label});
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
    EXPECT_EQ(shell_state::startup_video_mode, mode);
    EXPECT_TRUE(bios::cursor_visible());
  }
}

}  // namespace

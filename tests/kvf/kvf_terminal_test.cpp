// KVF on a terminal: the alert waits for one keystroke, shows no echo of it,
// and leaves the terminal exactly as it found it.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kvf/kvf.h"
#include "platform/backend.h"
#include "platform/terminal/terminal_backend.h"
#include "tests/platform/terminal/pty_run.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST(KvfTerminal, TheAlertTakesOneKeyWithoutEchoAndGivesTheTerminalBackExactly) {
  char templ[] = "/tmp/kvf-tty-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path dir = templ;
  write(dir / "X.EXE", "#!/bin/sh\necho ran > " + (dir / "RAN").string() + "\n");
  fs::permissions(dir / "X.EXE", fs::perms::owner_all);
  // CRC 0 stands for a changed file (the real CRC of these bytes is another).
  write(dir / "CRC.CHK", "\x01/COMMAND.COM 0     \n" + (dir / "X.EXE").string() + " 0     \n");

  pty::PtyRun run = pty::run_on_pty(
      [&dir] {
        fs::current_path(dir);
        // Settings of the caller's own, which must come back unchanged.
        termios mine{};
        tcgetattr(0, &mine);
        mine.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
        mine.c_cc[VERASE] = 0x08;
        tcsetattr(0, TCSANOW, &mine);
        auto host = terminal::make_console_backend(terminal::kStandardStreams);
        platform::install(host.get());
        char kvf[] = "kvf", f[] = "/f", x[] = "X.EXE";
        char* argv[] = {kvf, f, x, nullptr};
        const int code = kvf_main(3, argv);
        termios after{};
        tcgetattr(0, &after);
        const bool same = after.c_iflag == mine.c_iflag && after.c_oflag == mine.c_oflag &&
                          after.c_cflag == mine.c_cflag && after.c_lflag == mine.c_lflag &&
                          std::equal(std::begin(after.c_cc), std::end(after.c_cc), mine.c_cc);
        platform::backend().exit_program(code == 0 && same ? 0 : 1);
      },
      "u");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("any other key to abort.\r\nNew CRC written."), std::string::npos)
      << run.output;
  // The key itself is never shown: "u" appears only in the texts.
  EXPECT_EQ(run.output.find("abort.u"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "RAN"));
  fs::remove_all(dir);
}

}  // namespace

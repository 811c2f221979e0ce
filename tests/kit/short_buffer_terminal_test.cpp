// The short-buffer stop on the real terminal: the dialog's screen is up when
// the editor starts, so the message must show once the terminal is given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/video.h"

namespace {

struct PtyRun {
  std::string output;
  int exit_code = -1;
  termios after{};
};

// Runs `program` in a child whose standard input and output are an 80 x 25
// pseudo-terminal, and collects what it writes until it ends.
template <typename Program>
PtyRun run_on_pty(Program program) {
  PtyRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave, 0);
  winsize size{25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, 0);
    dup2(slave, 1);
    program();
    _exit(99);  // the program must end through the backend
  }
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.output.append(buf, static_cast<size_t>(n));
      continue;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
  }
  tcgetattr(slave, &run.after);
  close(slave);
  close(master);
  return run;
}

TEST(ShortBufferStop, MessageShowsAfterTheScreenIsGivenBack) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend();
    platform::install(host.get());
    bios::poke(0, 0, 'K', 0x1E);  // the main screen is up when a dialog opens
    platform::backend().present(platform::PresentReason::kWait);
    char name[] = "short";
    kit::Menu* m = kit::menu_Open();
    kit::menu_Printf(m, "@p[1, 1]@f[########]", name, &kit::string_funcs);
    kit::menu_Flush(m);
    kit::Sed* s = kit::sed_Open(m);
    kit::md_SetPosition(s, 8, 35);
    kit::md_Repaint(s);
    kit::sed_Go(s);
  });
  EXPECT_EQ(run.exit_code, 5);
  size_t leave = run.output.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  size_t message = run.output.find("Error in field_SetString:  string too short.");
  ASSERT_NE(message, std::string::npos);
  EXPECT_GT(message, leave);
  EXPECT_TRUE(run.after.c_lflag & ICANON);
  EXPECT_TRUE(run.after.c_lflag & ECHO);
}

}  // namespace

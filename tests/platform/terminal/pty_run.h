// Runs a piece of a program in a child process on a pseudo-terminal, for
// tests of what the real terminal host does: what it writes, its exit code
// and the terminal's settings once it has ended.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace pty {

struct PtyRun {
  std::string output;  // everything the program wrote to the terminal
  int exit_code = -1;
  termios after{};  // the terminal's settings once the program ended
};

// The pseudo-terminal's master side, in the child while run_on_pty runs: the
// program may type on it itself, to time a key exactly.
inline int g_master = -1;

// Runs `program` in a child process whose standard input and output are an
// 80 x 25 pseudo-terminal; `keys` are typed once it reads in raw mode.
inline PtyRun run_on_pty(const std::function<void()>& program, const std::string& keys = "") {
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
    g_master = fcntl(master, F_DUPFD, 3);  // above the two the terminal takes
    dup2(slave, 0);
    dup2(slave, 1);
    program();
    _exit(99);  // the program must end through the backend
  }
  std::string to_type = keys;
  for (;;) {
    termios now{};
    if (!to_type.empty() && tcgetattr(slave, &now) == 0 && !(now.c_lflag & ICANON)) {
      EXPECT_EQ(write(master, to_type.data(), to_type.size()), ssize_t(to_type.size()));
      to_type.clear();
    }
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

}  // namespace pty

#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace terminal::tty {
namespace {

// The input settings in force, as the handlers read them.
constexpr sig_atomic_t kCooked = 0;
constexpr sig_atomic_t kRawScreen = 1;
constexpr sig_atomic_t kRawConsole = 2;

// Everything the signal handlers touch: plain values set before the
// handlers are installed, and flags of sig_atomic_t.
struct TtyState {
  int in = 0;
  int out = 1;
  bool set_up = false;
  bool have_saved = false;
  termios saved{};
  termios raw_screen{};
  termios raw_console{};
  volatile sig_atomic_t input_mode = kCooked;
  volatile sig_atomic_t screen = 0;
  volatile sig_atomic_t repaint = 0;
  // The console text's last line has no line end yet, on a terminal.
  volatile sig_atomic_t console_line_open = 0;
  int wake_read = -1;
  int wake_write = -1;
  alignas(16) char signal_stack[64 * 1024];
};
TtyState g_tty;

// CAN first: it ends an escape sequence that a signal may have cut off.
constexpr char kLeaveFromSignal[] = "\x18\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kEnter[] = "\x1b[?1049h";
// CAN first here too: the continue may come in the middle of a frame.
constexpr char kEnterFromSignal[] = "\x18\x1b[?1049h";

// Every signal whose default ends the process and that a user or the system
// sends: a closed pipe to the screen (SIGPIPE) and the limits of a job too.
constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                 SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                 SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
struct sigaction g_former[NSIG];

const termios& raw_settings(sig_atomic_t mode) {
  return mode == kRawScreen ? g_tty.raw_screen : g_tty.raw_console;
}

// Only async-signal-safe calls from here to the handlers' end.
void write_raw(const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(g_tty.out, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

void give_back_from_signal() {
  if (g_tty.screen) {
    write_raw(kLeaveFromSignal, sizeof kLeaveFromSignal - 1);
    g_tty.screen = 0;
  }
  if (g_tty.input_mode != kCooked) {
    tcsetattr(g_tty.in, TCSANOW, &g_tty.saved);
    g_tty.input_mode = kCooked;
  }
}

void wake() {
  if (g_tty.wake_write >= 0) {
    char b = 1;
    ssize_t ignored = ::write(g_tty.wake_write, &b, 1);
    (void)ignored;
  }
}

void on_fatal(int sig) {
  int saved_errno = errno;
  give_back_from_signal();
  // The shell's word for the signal ("Terminated") then stands on a line of
  // its own, not after the last message.
  if (g_tty.console_line_open) {
    write_raw("\n", 1);
    g_tty.console_line_open = 0;
  }
  // The former action runs once this handler returns: the signal is blocked
  // until then, and a crash repeats its fault.
  sigaction(sig, &g_former[sig], nullptr);
  raise(sig);
  errno = saved_errno;
}

void on_stop(int) {
  int saved_errno = errno;
  sig_atomic_t was_mode = g_tty.input_mode;
  bool was_screen = g_tty.screen;
  give_back_from_signal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &stop, &mine);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until continued
  sigaction(SIGTSTP, &mine, nullptr);
  if (was_mode != kCooked) {
    tcsetattr(g_tty.in, TCSANOW, &raw_settings(was_mode));
    g_tty.input_mode = was_mode;
  }
  if (was_screen) {
    write_raw(kEnter, sizeof kEnter - 1);
    g_tty.screen = 1;
  }
  g_tty.repaint = 1;
  wake();
  errno = saved_errno;
}

// A stop that could not be caught (SIGSTOP) left the terminal to the shell,
// which takes back its own settings and writes over the screen: on continue
// the keys are raw again and everything is drawn again. After a Ctrl+Z the
// stop handler has given the terminal back, and this changes nothing.
void on_continue(int) {
  int saved_errno = errno;
  if (g_tty.input_mode != kCooked) tcsetattr(g_tty.in, TCSANOW, &raw_settings(g_tty.input_mode));
  if (g_tty.screen) write_raw(kEnterFromSignal, sizeof kEnterFromSignal - 1);
  g_tty.repaint = 1;
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  int saved_errno = errno;
  g_tty.repaint = 1;
  wake();
  errno = saved_errno;
}

// Installs a handler unless the signal was ignored when the program started
// (nohup, a background job): that choice of the caller stays.
void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction former {};
  sigaction(sig, nullptr, &former);
  if (former.sa_handler == SIG_IGN) return;
  g_former[sig] = former;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  sigaction(sig, &action, nullptr);
}

// Every end of the process through exit() or a return from main, also one
// that passes by the hosts' exit_program.
void give_back_at_exit() {
  give_back();
  end_console_line();
}

// The handlers run on a stack of their own, so that a stack overflow too
// gives the terminal back. One already in place (the sanitizers set their
// own) is kept.
void use_signal_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = g_tty.signal_stack;
  ours.ss_size = sizeof g_tty.signal_stack;
  sigaltstack(&ours, nullptr);
}

// A standard descriptor the program was started without is opened on
// /dev/null: a file opened later would take its number, and the keys would
// be read from that file, or the screen written into it.
void fill_closed_standard_descriptors() {
  int fd;
  while ((fd = ::open("/dev/null", O_RDWR)) >= 0 && fd <= STDERR_FILENO) {
  }
  if (fd > STDERR_FILENO) ::close(fd);
}

}  // namespace

bool is_terminal(int fd) {
  return isatty(fd) == 1;
}

void write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone made the shared descriptor non-blocking: wait, or the
      // terminal would miss part of a frame.
      pollfd out{fd, POLLOUT, 0};
      poll(&out, 1, 1000);
      continue;
    }
    if (n <= 0) return;  // the terminal is gone; nothing more can be shown
    p += n;
    left -= static_cast<size_t>(n);
  }
}

int input() {
  return g_tty.in;
}
int output() {
  return g_tty.out;
}

void write_console(std::string_view text) {
  if (text.empty()) return;
  write_all(g_tty.out, text);
  g_tty.console_line_open = text.back() != '\n' && is_terminal(g_tty.out);
}

void end_console_line() {
  if (g_tty.console_line_open) write_all(g_tty.out, "\n");
  g_tty.console_line_open = 0;
}

std::optional<Size> window_size() {
  winsize ws{};
  if (ioctl(g_tty.out, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
    return std::nullopt;
  return Size{ws.ws_row, ws.ws_col};
}

// The settings to return to are those the terminal has when a host is made
// (and is not using it yet); the handlers are installed once per process.
void setup(int in, int out) {
  fill_closed_standard_descriptors();
  if (g_tty.input_mode == kCooked && !g_tty.screen) {
    g_tty.in = in;
    g_tty.out = out;
    g_tty.have_saved = false;
    if (is_terminal(in) && tcgetattr(in, &g_tty.saved) == 0) {
      termios t = g_tty.saved;
      t.c_iflag &=
          ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
      t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
      t.c_cc[VMIN] = 1;
      t.c_cc[VTIME] = 0;
      g_tty.raw_console = t;
      // Only the suspend character still signals: Ctrl+C and Ctrl+\ come
      // in as their bytes.
      t.c_cc[VINTR] = _POSIX_VDISABLE;
      t.c_cc[VQUIT] = _POSIX_VDISABLE;
      g_tty.raw_screen = t;
      g_tty.have_saved = true;
    }
  }
  if (g_tty.set_up) return;
  g_tty.set_up = true;
  int fds[2];
  if (pipe(fds) == 0) {
    for (int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    g_tty.wake_read = fds[0];
    g_tty.wake_write = fds[1];
  }
  use_signal_stack();
  for (int sig : kFatalSignals) catch_signal(sig, on_fatal);
  catch_signal(SIGTSTP, on_stop);
  catch_signal(SIGWINCH, on_resize);
  catch_signal(SIGCONT, on_continue);
  std::atexit(give_back_at_exit);
}

void enter_raw(Raw form) {
  const sig_atomic_t wanted = form == Raw::kScreen ? kRawScreen : kRawConsole;
  if (g_tty.input_mode == wanted || !g_tty.have_saved) return;
  if (tcsetattr(g_tty.in, TCSANOW, &raw_settings(wanted)) == 0) g_tty.input_mode = wanted;
}

void leave_raw() {
  if (g_tty.input_mode == kCooked) return;
  g_tty.input_mode = kCooked;
  tcsetattr(g_tty.in, TCSANOW, &g_tty.saved);
}

bool raw() {
  return g_tty.input_mode != kCooked;
}

std::optional<Raw> raw_form() {
  if (g_tty.input_mode == kCooked) return std::nullopt;
  return g_tty.input_mode == kRawScreen ? Raw::kScreen : Raw::kConsole;
}

void enter_screen(std::string_view first_frame) {
  if (g_tty.screen) return;
  std::string bytes = kEnter;
  bytes += first_frame;
  // A signal during the write gives the screen back too.
  g_tty.screen = 1;
  write_all(g_tty.out, bytes);
}

void leave_screen() {
  if (!g_tty.screen) return;
  g_tty.screen = 0;
  write_all(g_tty.out, kLeave);
}

bool screen() {
  return g_tty.screen != 0;
}

void give_back() {
  leave_screen();
  leave_raw();
}

bool take_repaint_request() {
  if (!g_tty.repaint) return false;
  g_tty.repaint = 0;
  return true;
}

int wake_fd() {
  return g_tty.wake_read;
}

void drain_wake_fd() {
  char buf[64];
  while (g_tty.wake_read >= 0 && ::read(g_tty.wake_read, buf, sizeof buf) > 0) {
  }
}

}  // namespace terminal::tty

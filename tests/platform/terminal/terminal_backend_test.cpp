#include "platform/terminal/terminal_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/keyboard.h"
#include "platform/long_work.h"
#include "platform/video.h"
#include "tests/platform/terminal/pty_run.h"

namespace {

using pty::g_master;
using pty::PtyRun;
using pty::run_on_pty;

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void expect_cooked(const PtyRun& run) {
  EXPECT_TRUE(run.after.c_lflag & ICANON);
  EXPECT_TRUE(run.after.c_lflag & ECHO);
}

TEST(TerminalBackend, TheScreenComesUpWithTheFirstDrawingAndConsoleTextWaitsForItsEnd) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    platform::backend().console_write("before\n");
    platform::backend().present(platform::PresentReason::kWait);  // nothing drawn yet
    platform::backend().console_write("still console\n");
    bios::poke(0, 0, 'K', 0x1E);
    platform::backend().present(platform::PresentReason::kWait);
    platform::backend().console_write("held");
    platform::backend().exit_program(3);
  });
  EXPECT_EQ(run.exit_code, 3);
  const std::string& out = run.output;
  size_t enter = out.find("\x1b[?1049h");
  size_t leave = out.find("\x1b[?1049l");
  ASSERT_NE(enter, std::string::npos);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(out.find("still console"), enter);
  EXPECT_NE(out.find("\x1b[93;44mK", enter), std::string::npos);
  EXPECT_GT(out.find("held"), leave);
  EXPECT_EQ(count(out, "\x1b[?1049h"), 1u);
  expect_cooked(run);
}

// A test for a waiting key and a step of long work (between the blocks of a
// large file) draw the screen at most about thirty times a second, but draw
// it: a change shows while the work goes on. With nothing changed they
// send nothing at all.
TEST(TerminalBackend, PollsAndLongWorkDrawAtMostAboutThirtyTimesASecond) {
  for (bool work : {false, true}) {
    PtyRun run = run_on_pty([work] {
      auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
      platform::install(host.get());
      auto step = [work] { work ? platform::long_work_step() : (void)bios::key_ready(); };
      using clock = std::chrono::steady_clock;
      int n = 0;
      for (auto end = clock::now() + std::chrono::milliseconds(300); clock::now() < end;) {
        ++n;
        bios::poke(5, 5, static_cast<uint8_t>('a' + n % 26), 0x07);
        bios::poke(6, 5, static_cast<uint8_t>('a' + n % 26), 0x07);  // two rows: bracketed
        step();
      }
      platform::backend().present(platform::PresentReason::kEnd);
      if (write(1, "<idle>", 6) != 6) platform::backend().exit_program(2);
      for (auto end = clock::now() + std::chrono::milliseconds(100); clock::now() < end;) step();
      platform::backend().exit_program(0);
    });
    EXPECT_EQ(run.exit_code, 0);
    const size_t frames = count(run.output, "\x1b[?2026h");
    EXPECT_GE(frames, 3u) << work;  // the first, some during the work, the end
    EXPECT_LE(frames, 20u) << work;
    const size_t idle = run.output.find("<idle>");
    ASSERT_NE(idle, std::string::npos);
    EXPECT_EQ(run.output.substr(idle + 6, 3), "\x1b[0") << work;  // the screen given back at once
  }
}

TEST(TerminalBackend, KeysAreDecodedFromTheTerminal) {
  PtyRun run = run_on_pty(
      [] {
        auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
        platform::install(host.get());
        bios::poke(0, 0, '?', 0x07);
        uint16_t a = bios::key_wait();
        uint16_t up = bios::key_wait();
        uint16_t alt_x = bios::key_wait();
        bool right = a == 0x1E61 && up == keys::kUp && alt_x == 0x2D00;
        platform::backend().exit_program(right ? 0 : 1);
      },
      "a\x1b[A\x1bx");
  EXPECT_EQ(run.exit_code, 0);
  expect_cooked(run);
}

// An ESC with nothing after it is the ESC key once the time-out has passed;
// the test for a waiting key sees a typed key without taking it.
TEST(TerminalBackend, LoneEscAndTheTestForAWaitingKey) {
  PtyRun run = run_on_pty(
      [] {
        auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
        platform::install(host.get());
        bios::poke(0, 0, '?', 0x07);
        int seen = 0;
        for (int i = 0; i < 2000 && !bios::key_ready(); ++i) usleep(1000);
        if (bios::key_ready()) ++seen;
        if (bios::key_ready()) ++seen;  // still there
        uint16_t first = bios::key_wait();
        uint16_t esc = bios::key_wait();
        bool right = seen == 2 && first == 0x1E61 && esc == keys::kEsc && !bios::key_ready();
        platform::backend().exit_program(right ? 0 : 1);
      },
      "a\x1b");
  EXPECT_EQ(run.exit_code, 0);
  expect_cooked(run);
}

// A lone ESC that waited in the terminal's buffer is the ESC key at the
// next test for a waiting key, without the sequence time-out; one that
// begins a key's sequence is still that key.
TEST(TerminalBackend, ATestForAKeyTakesALoneEscThatWaitedAtOnce) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    bios::poke(0, 0, '?', 0x07);
    platform::backend().present(platform::PresentReason::kWait);
    int wrong = 0;
    for (const char* typed : {"\x1b", "\x1b[B"}) {
      if (write(g_master, typed, strlen(typed)) != ssize_t(strlen(typed))) wrong |= 8;
      usleep(20000);  // waiting in the buffer, well short of the time-out
      const auto before = std::chrono::steady_clock::now();
      if (!bios::key_ready()) wrong |= 1;
      const uint16_t key = bios::key_wait();
      if (key != (typed[1] ? keys::kDown : keys::kEsc)) wrong |= 2;
      if (std::chrono::steady_clock::now() - before >= std::chrono::milliseconds(40)) wrong |= 4;
    }
    platform::backend().exit_program(wrong);
  });
  EXPECT_EQ(run.exit_code, 0);
}

// The terminal shrinks below 80 x 25 and grows again, as a resize does.
void resize_terminal(unsigned short rows, unsigned short cols) {
  winsize size{rows, cols, 0, 0};
  ioctl(g_master, TIOCSWINSZ, &size);
  kill(getpid(), SIGWINCH);
}

// While the terminal is too small only its notice shows: a key typed then
// acts neither during a wait nor once the screen is back; an ESC still
// passes a test for a key (it stops long work). Grown again, the screen is
// drawn whole and the next key acts.
TEST(TerminalBackend, NoKeyActsWhileTheTerminalIsTooSmall) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    bios::poke(0, 0, '?', 0x07);
    platform::backend().present(platform::PresentReason::kWait);
    int wrong = 0;
    resize_terminal(20, 70);
    platform::backend().present(platform::PresentReason::kWait);
    auto type = [&wrong](const char* bytes) {
      if (write(g_master, bytes, strlen(bytes)) != ssize_t(strlen(bytes))) wrong |= 64;
      usleep(20000);  // across the pseudo-terminal
    };
    type("w");
    if (bios::key_ready()) wrong |= 1;
    type("k\x1b");
    if (!bios::key_ready() || bios::key_wait() != keys::kEsc) wrong |= 2;
    // Typed during long work without a poll, and during a wait: the keys
    // are gone once the terminal is big enough again.
    type("d");
    platform::long_work_step();
    std::thread later([] {
      usleep(50000);
      if (write(g_master, "u", 1) != 1) return;
      usleep(50000);
      resize_terminal(25, 80);
      usleep(50000);
      if (write(g_master, "x", 1) != 1) return;
    });
    const uint16_t key = bios::key_wait();
    later.join();
    if (key != 0x2D78) wrong |= 4;
    if (bios::key_ready()) wrong |= 8;
    platform::backend().exit_program(wrong);
  });
  EXPECT_EQ(run.exit_code, 0);
  const size_t notice = run.output.find("this one is 70 x 20.");
  ASSERT_NE(notice, std::string::npos) << run.output;
  // The cell drawn again after the notice: the screen is back as it was.
  EXPECT_NE(run.output.find("?", notice), std::string::npos);
}

// The full screen takes Ctrl+C and Ctrl+\ as keys: on its controlling
// terminal they send no signal. A console keystroke (KVF) keeps Ctrl+C as
// the signal that ends a command-line program, and that gives the terminal
// back too.
TEST(TerminalBackend, CtrlCAndCtrlBackslashAreKeysOfTheFullScreen) {
  PtyRun run = run_on_pty(
      [] {
        setsid();  // the pseudo-terminal becomes the controlling terminal
        ioctl(0, TIOCSCTTY, 0);
        auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
        platform::install(host.get());
        bios::poke(0, 0, '?', 0x07);
        const uint16_t c = bios::key_wait();
        const uint16_t backslash = bios::key_wait();
        const uint16_t z = bios::key_wait();
        platform::backend().exit_program(c == 0x2E03 && backslash == 0x2B1C && z == 0x2C7A ? 0 : 1);
      },
      "\x03\x1cz");
  EXPECT_EQ(run.exit_code, 0);
  expect_cooked(run);

  PtyRun console = run_on_pty(
      [] {
        setsid();
        ioctl(0, TIOCSCTTY, 0);
        auto host = terminal::make_console_backend(terminal::kStandardStreams);
        platform::install(host.get());
        platform::backend().console_key();
        platform::backend().exit_program(0);
      },
      "\x03");
  EXPECT_EQ(console.exit_code, -1);  // ended by SIGINT
  expect_cooked(console);
}

// The host reads its keys from and draws on the descriptors it is given,
// here the two ends of a pipe pair in this very process.
TEST(TerminalBackend, KeysAndScreenOnTheDescriptorsTheCallerGives) {
  int keys_pipe[2];
  int screen_pipe[2];
  ASSERT_EQ(pipe(keys_pipe), 0);
  ASSERT_EQ(pipe(screen_pipe), 0);
  {
    auto host = terminal::make_terminal_backend({keys_pipe[0], screen_pipe[1]});
    platform::install(host.get());
    ASSERT_EQ(write(keys_pipe[1], "a\x1b[A\x1b", 6), 6);
    bios::poke(2, 3, 'P', 0x1E);
    EXPECT_EQ(bios::key_wait(), 0x1E61);
    EXPECT_EQ(bios::key_wait(), keys::kUp);
    EXPECT_TRUE(bios::key_ready());
    EXPECT_EQ(bios::key_wait(), keys::kEsc);
    EXPECT_FALSE(bios::key_ready());
    platform::uninstall(host.get());
  }
  close(screen_pipe[1]);
  std::string screen;
  char buf[4096];
  for (ssize_t n; (n = read(screen_pipe[0], buf, sizeof buf)) > 0;)
    screen.append(buf, static_cast<size_t>(n));
  close(screen_pipe[0]);
  close(keys_pipe[0]);
  close(keys_pipe[1]);
  const size_t enter = screen.find("\x1b[?1049h");
  ASSERT_NE(enter, std::string::npos);
  EXPECT_NE(screen.find("\x1b[93;44mP", enter), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b[?1049l", enter), std::string::npos);
}

// A key typed just after a test for a waiting key found none is still
// dropped by a flush that follows at once.
TEST(TerminalBackend, FlushDropsAKeyTypedJustAfterATest) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    bios::poke(0, 0, '?', 0x07);
    bool early = bios::key_ready();
    if (write(g_master, "a", 1) != 1) platform::backend().exit_program(2);
    usleep(1500);  // the byte crosses the pseudo-terminal
    bios::key_flush();
    usleep(10000);
    platform::backend().exit_program(!early && !bios::key_ready() ? 0 : 1);
  });
  EXPECT_EQ(run.exit_code, 0);
}

TEST(TerminalBackend, SuspendGivesTheTerminalBackForAChildProgram) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    bios::poke(0, 0, 'S', 0x07);
    platform::backend().present(platform::PresentReason::kWait);
    platform::backend().suspend();
    termios t{};
    tcgetattr(0, &t);
    platform::backend().console_write((t.c_lflag & ICANON) ? "[cooked]" : "[raw]");
    platform::backend().resume();
    platform::backend().present(platform::PresentReason::kWait);
    platform::backend().exit_program(0);
  });
  const std::string& out = run.output;
  size_t first_leave = out.find("\x1b[?1049l");
  size_t cooked = out.find("[cooked]");
  ASSERT_NE(cooked, std::string::npos);
  EXPECT_LT(first_leave, cooked);
  size_t again = out.find("\x1b[?1049h", cooked);
  ASSERT_NE(again, std::string::npos);
  EXPECT_NE(out.find("S", again), std::string::npos);  // drawn in full again
  expect_cooked(run);
}

// Started without standard input, the program finds no key and ends as at
// the end of input; it neither waits for ever nor reads a file of its own.
TEST(TerminalBackend, WithoutStandardInputAWaitForAKeyEnds) {
  pid_t pid = fork();
  if (pid == 0) {
    close(0);
    alarm(5);  // a wait that never ends fails the test
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    bios::key_wait();
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Messages end without a line feed; the process still ends on a fresh line,
// however it ends, so the shell's prompt starts a line of its own.
TEST(ConsoleText, APlainExitEndsOnAFreshLine) {
  for (bool screen_host : {false, true}) {
    PtyRun run = run_on_pty([screen_host] {
      auto host = screen_host ? terminal::make_terminal_backend(terminal::kStandardStreams)
                              : terminal::make_console_backend(terminal::kStandardStreams);
      platform::install(host.get());
      platform::backend().console_write("\nlast message");
      std::exit(0);
    });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "\r\nlast message\r\n") << screen_host;
  }
}

TEST(ConsoleBackend, ConsoleKeyReadsOneKeystrokeOnATerminal) {
  PtyRun run = run_on_pty(
      [] {
        auto host = terminal::make_console_backend(terminal::kStandardStreams);
        platform::install(host.get());
        int first = platform::backend().console_key();
        int second = platform::backend().console_key();
        platform::backend().exit_program(first == 'u' && second == 0 ? 0 : 1);
      },
      "u\x1b[B");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output.find("u"), std::string::npos);  // not echoed
  expect_cooked(run);
}

}  // namespace

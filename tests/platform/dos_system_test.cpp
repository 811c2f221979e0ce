/*
 * Runs the DOS-style calls for pauses, console text, exit and printing against a recording
 * backend, and checks printing through `lp` and the program-file search against real executable
 * scripts. Calls that go through the backend leave their trace in `host`, which the test reads
 * afterwards. The `lp` and path tests instead write scripts under the backend's drive root and
 * point PATH at their directories. Googletest builds a new fixture for each test, so recorded
 * events don't carry over.
 */
#include "platform/dos_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/lp_printer.h"
#include "platform/testing/test_backend.h"
#include "tests/support/env_guard.h"

namespace {

// A test backend that also notes the order of the calls around a pause or a
// program run.
class RecordingBackend : public platform::TestBackend {
 public:
  // Each override adds its event before forwarding to TestBackend, so the list keeps call order
  // and the base class's own records, such as `console`, still fill.
  std::vector<std::string> events;
  void present(platform::PresentReason why) override {
    events.push_back(why == platform::PresentReason::kPause ? "present pause" : "present");
    TestBackend::present(why);
  }
  void sleep_ms(int ms) override {
    events.push_back("sleep " + std::to_string(ms));
    TestBackend::sleep_ms(ms);
  }
  void suspend() override {
    events.push_back("suspend");
    TestBackend::suspend();
  }
  void resume() override {
    events.push_back("resume");
    TestBackend::resume();
  }
  void console_write(std::string_view text) override {
    events.push_back("console");
    TestBackend::console_write(text);
  }
};

class DosSystem : public ::testing::Test {
 protected:
  // A shell script under the drive root, executable.
  std::string script(std::string_view dos_path, std::string_view body) {
    std::string path = host.write_file(dos_path, "#!/bin/sh\n" + std::string(body) + "\n");
    EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
    return path;
  }
  RecordingBackend host;
};

TEST_F(DosSystem, PausesDrawTheScreenFirst) {
  dos::pause_long();
  dos::pause_tenth();
  // The whole list is compared, so a draw after its sleep, or an extra call, fails too.
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"present pause", "sleep 150", "present pause", "sleep 15"}));
}

TEST_F(DosSystem, ConsoleTextGoesToTheBackend) {
  dos::console_print("\nVerifying program file...");
  dos::console_printf("\n%s not found on disk.", "/COMMAND.COM");
  EXPECT_EQ(host.console, "\nVerifying program file...\n/COMMAND.COM not found on disk.");
}

TEST_F(DosSystem, ExitEndsThroughTheBackend) {
  try {
    dos::exit_program(5);
    FAIL() << "exit_program returned";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.code, 5);
  }
}

TEST_F(DosSystem, PrintLineGoesToTheBackendsPrinter) {
  EXPECT_TRUE(dos::print_line("\r\nC:/DOS/FORMAT.COM"));
  EXPECT_EQ(host.printed, std::vector<std::string>{"\r\nC:/DOS/FORMAT.COM"});
  host.printer_fails = true;
  EXPECT_FALSE(dos::print_line("\r\nX"));
}

TEST_F(DosSystem, LpOnPathGetsTheBytesOnItsInput) {
  const std::string out = host.host("spooled");
  // The script copies its standard input to a host file, so the test can compare the exact bytes,
  // including the leading CR LF.
  script("bin/lp", "/bin/cat > '" + out + "'");
  EnvGuard path;
  path.set("PATH", host.host("bin") + ":/usr/bin:/bin");
  EXPECT_TRUE(platform::print_with_lp("\r\nC:/DOS/FORMAT.COM"));
  EXPECT_EQ(host.read_file("spooled"), "\r\nC:/DOS/FORMAT.COM");
}

TEST_F(DosSystem, LpIsHeardEvenWhenTheProcessStartedWithChildSignalsIgnored) {
  script("bin/lp", "/bin/cat > /dev/null");
  EnvGuard path;
  path.set("PATH", host.host("bin"));
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  // With SIGCHLD ignored, POSIX discards the status of ended children and waitpid fails with
  // ECHILD, so a successful `lp` could look like a failed one. The setting is process-wide, hence
  // the restore below.
  sigaction(SIGCHLD, &ignore, &old);
  EXPECT_TRUE(platform::print_with_lp("\r\nX"));
  sigaction(SIGCHLD, &old, nullptr);
}

TEST_F(DosSystem, LpThatFailsOrIsMissingIsAPrinterError) {
  // This `lp` reads all its input before failing, so only its exit status of 1 tells of the error.
  script("bin/lp", "/bin/cat > /dev/null; echo 'lp: no default destination' >&2; exit 1");
  {
    EnvGuard path;
    path.set("PATH", host.host("bin"));
    EXPECT_FALSE(platform::print_with_lp("\r\nX"));
  }
  {
    host.make_dir("empty");
    EnvGuard path;
    path.set("PATH", host.host("empty"));
    EXPECT_FALSE(platform::print_with_lp("\r\nX"));
  }
  {
    script("quits/lp", "exit 0");  // takes none of the bytes: a failure, and no SIGPIPE
    EnvGuard path;
    path.set("PATH", host.host("quits"));
    // 1 << 20 is 1,048,576 bytes, more than a pipe holds by default, so the write can't complete
    // into the buffer alone once the script has quit.
    EXPECT_FALSE(platform::print_with_lp(std::string(1 << 20, 'x')));
  }
}

TEST_F(DosSystem, ProgramFileIsArgv0WithASlashElseTheFirstRegularFileOnPath) {
  host.make_dir("first/kavor");  // a directory of that name is not it
  const std::string found = script("second/kavor", "exit 0");
  script("third/kavor", "exit 0");
  EnvGuard path;
  // The search must pass over the directory in `first` and stop at `second`, before the equally
  // valid script in `third`.
  path.set("PATH", host.host("first") + ":" + host.host("second") + ":" + host.host("third"));
  EXPECT_EQ(dos::program_file("kavor"), found);
  EXPECT_EQ(dos::program_file("./build/kavor"), "./build/kavor");
  EXPECT_EQ(dos::program_file("/usr/local/bin/kavor"), "/usr/local/bin/kavor");
  EXPECT_EQ(dos::program_file("nothing-of-this-name"), "");
  EXPECT_EQ(dos::program_file(""), "");
}

}  // namespace

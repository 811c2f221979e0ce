// The launch runs the very file that passed the check: another file renamed
// over the name, or a symbolic link swapped in, between the check and the
// exec is never started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "filter/console_form.h"
#include "filter/console_request.h"
#include "filter/run_program.h"
#include "filter_world.h"
#include "tests/support/env_guard.h"

namespace {

void put(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

int count_lines(const std::string& text, const std::string& first_word) {
  int n = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (text.compare(at, first_word.size() + 1, first_word + "\n") == 0 ||
        text.compare(at, first_word.size() + 1, first_word + " ") == 0)
      ++n;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return n;
}

TEST(SwapTest, AFileSwappedInAfterTheCheckIsNeverRun) {
  filter_test::World w;
  w.program("COMMAND.COM", "shell");
  w.program("X.EXE", "verified");
  w.program("UNVERIFIED.SRC", "unverified");
  w.archive("CRC.CHK", 1, {{"/COMMAND.COM"}, {"/X.EXE"}});
  const std::string verified = w.host.read_file("X.EXE");
  const std::string unverified = w.host.read_file("UNVERIFIED.SRC");
  const std::string target = w.host.host("X.EXE");
  const std::string v_tmp = w.host.host("V.TMP");
  const std::string u_tmp = w.host.host("U.TMP");
  const std::string l_tmp = w.host.host("L.TMP");
  const std::string u_src = w.host.host("UNVERIFIED.SRC");

  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    while (!stop) {
      put(v_tmp, verified);
      ::rename(v_tmp.c_str(), target.c_str());
      put(u_tmp, unverified);
      ::rename(u_tmp.c_str(), target.c_str());
      put(v_tmp, verified);
      ::rename(v_tmp.c_str(), target.c_str());
      ::unlink(l_tmp.c_str());
      if (::symlink(u_src.c_str(), l_tmp.c_str()) == 0) ::rename(l_tmp.c_str(), target.c_str());
      ++swaps;
    }
  });
  std::string name = "X.EXE";
  char* words[] = {name.data()};
  // Launches for a time, not a count: on a busy machine the swapper may get
  // few turns, so the time stretches (up to 15 s) until it has had some.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  int launches = 0;
  for (;;) {
    const Clock::duration spent = Clock::now() - start;
    if (spent > std::chrono::seconds(15)) break;
    if (spent > std::chrono::seconds(2) && swaps.load() > 10) break;
    filter_console_request(words, 1);
    ++launches;
  }
  stop = true;
  swapper.join();

  const std::string runs = w.runs();
  EXPECT_EQ(count_lines(runs, "unverified"), 0) << runs;
  // The race was run: the file changed under many requests, and some passed.
  EXPECT_GT(swaps.load(), 10);
  EXPECT_GT(count_lines(runs, "verified"), 0);
  std::printf("%d launches, %d verified runs, %d swaps\n", launches, count_lines(runs, "verified"),
              swaps.load());
}

// The same, with the swap made at the worst moment: after the pass, just
// before the launch.
TEST(SwapTest, ARenameOrALinkOverTheCheckedNameRunsTheCheckedFile) {
  for (bool link : {false, true}) {
    SCOPED_TRACE(link ? "symbolic link" : "rename");
    filter_test::World w;
    w.program("X.EXE", "verified");
    w.program("UNVERIFIED.SRC", "unverified");
    w.archive("CRC.CHK", 1, {{"/COMMAND.COM", 1}, {"/X.EXE"}});
    ConsoleForm form;
    CheckedProgram checked;
    ASSERT_TRUE(filter_check("X.EXE", form, &checked));
    const std::string target = w.host.host("X.EXE");
    if (link) {
      ASSERT_EQ(::symlink(w.host.host("UNVERIFIED.SRC").c_str(), w.host.host("L").c_str()), 0);
      ASSERT_EQ(::rename(w.host.host("L").c_str(), target.c_str()), 0);
    } else {
      ASSERT_EQ(::rename(w.host.host("UNVERIFIED.SRC").c_str(), target.c_str()), 0);
    }
    run_program(checked, {"A"}, CheckedProgram{});
    dos::close_program_file(&checked.file);
    EXPECT_EQ(w.runs(), "verified [A]\n");
  }
}

// COMSPEC naming the command interpreter that the check found absent: a file
// put at its name after the check, or a twin of its name in another case
// (one file on DOS), was never checked and is not started; the program does
// not run. An interpreter of another name runs as named.
TEST(SwapTest, AnInterpreterFoundAbsentIsNeverStartedUnchecked) {
  struct Case {
    const char* situation;
    const char* comspec;
    const char* appears;  // the interpreter put in place after the check
    bool runs;
  } cases[] = {
      {"put at its name after the check", "C:\\COMMAND.COM", "COMMAND.COM", false},
      {"a twin in another case", "C:\\COMMAND.COM", "command.com", false},
      {"named in another case", "c:\\command.com", "COMMAND.COM", false},
      {"another interpreter", "C:\\OTHER.COM", "OTHER.COM", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    filter_test::World w;
    EnvGuard comspec;
    w.program("X.EXE", "x");
    w.archive("CRC.CHK", 1, {{"/COMMAND.COM", 1}, {"/X.EXE"}});
    ConsoleForm form;
    CheckedProgram interpreter, program;
    ASSERT_TRUE(filter_check(kInterpreterPath, form, &interpreter));
    ASSERT_TRUE(filter_check("X.EXE", form, &program));
    w.host.write_file(c.appears, "#!/bin/sh\necho unchecked >> '" + w.host.host("RUNS") +
                                     "'\nexec /bin/sh \"$@\"\n");
    ::chmod(w.host.host(c.appears).c_str(), 0755);
    comspec.set("COMSPEC", c.comspec);
    w.host.console.clear();
    run_program(program, {"A"}, interpreter);
    EXPECT_EQ(w.runs(), c.runs ? "unchecked\nx [A]\n" : "");
    EXPECT_EQ(
        w.host.console,
        c.runs ? "" : std::string("\nCannot start the command interpreter ") + c.comspec + ".");
    dos::close_program_file(&program.file);
  }
}

// COMSPEC naming the checked interpreter in another case means that file, as
// on DOS, even where a twin of its name in that case exists: the checked file
// starts, from its descriptor.
TEST(SwapTest, ATwinOfTheCheckedInterpretersNameNeverStarts) {
  filter_test::World w;
  EnvGuard comspec;
  const auto interpreter_script = [&w](const char* name, const char* tag) {
    w.host.write_file(name, std::string("#!/bin/sh\necho ") + tag + " >> '" + w.host.host("RUNS") +
                                "'\nexec /bin/sh \"$@\"\n");
    ::chmod(w.host.host(name).c_str(), 0755);
  };
  interpreter_script("COMMAND.COM", "checked");
  interpreter_script("command.com", "twin");
  w.program("X.EXE", "x");
  w.archive("CRC.CHK", 1, {{"/COMMAND.COM"}, {"/X.EXE"}});
  comspec.set("COMSPEC", "c:\\command.com");
  char name[] = "X.EXE";
  char* words[] = {name};
  filter_console_request(words, 1);
  EXPECT_EQ(w.host.console, "");
  EXPECT_EQ(w.runs(), "checked\nx\n");
}

}  // namespace

// The filter's program file: found once by its typed name, named only by an
// exact Archive path, and run from its open descriptor.
#include "platform/program_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/test_backend.h"
#include "tests/support/env_guard.h"

namespace {

struct ProgramFileTest : ::testing::Test {
  std::string script(const std::string& dos_path, const std::string& body) {
    const std::string path = host.write_file(dos_path, "#!/bin/sh\n" + body + "\n");
    EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
    return path;
  }
  void SetUp() override { ::unsetenv("COMSPEC"); }
  void TearDown() override { ::unsetenv("COMSPEC"); }
  platform::TestBackend host;
};

TEST_F(ProgramFileTest, TheTypedNameIsResolvedOnceWithoutRegardToCase) {
  host.write_file("DOS/FORMAT.COM", "format");
  host.make_dir("DIR.EXE");
  ::mkfifo(host.host("PIPE.EXE").c_str(), 0644);
  ::symlink(host.host("DOS/FORMAT.COM").c_str(), host.host("LINK.COM").c_str());
  struct Case {
    const char* typed;
    dos::ProgramOpen expected;
    const char* host_below_root;  // where it was found
  } cases[] = {
      {"/DOS/FORMAT.COM", dos::ProgramOpen::kOpen, "/DOS/FORMAT.COM"},
      {"c:\\dos\\format.com", dos::ProgramOpen::kOpen, "/DOS/FORMAT.COM"},
      {"/LINK.COM", dos::ProgramOpen::kOpen, "/LINK.COM"},  // a typed link is followed
      {"/DOS/NOPE.COM", dos::ProgramOpen::kMissing, ""},
      {"D:/DOS/FORMAT.COM", dos::ProgramOpen::kMissing, ""},
      {"", dos::ProgramOpen::kMissing, ""},
      {"/PIPE.EXE", dos::ProgramOpen::kMissing, ""},
      {"/DIR.EXE", dos::ProgramOpen::kUnreadable, ""},
  };
  dos::ProgramFile exact;
  EXPECT_EQ(dos::open_program_file("/dos/format.com", &exact, dos::NameForm::kExact),
            dos::ProgramOpen::kMissing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dos::ProgramFile file;
    EXPECT_EQ(dos::open_program_file(c.typed, &file), c.expected);
    EXPECT_EQ(file.handle >= 0, c.expected == dos::ProgramOpen::kOpen);
    if (file.handle >= 0) {
      EXPECT_EQ(file.host, host.root() + c.host_below_root);
    }
    dos::close_program_file(&file);
    EXPECT_EQ(file.handle, -1);
  }
}

TEST_F(ProgramFileTest, AnArchivePathNamesTheOpenFileOnlyExactlyAndWhileItIsThere) {
  host.write_file("X.EXE", "checked");
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("x.exe", &file), dos::ProgramOpen::kOpen);
  EXPECT_TRUE(dos::names_open_file("/X.EXE", file));
  EXPECT_TRUE(dos::names_open_file("C:/X.EXE", file));
  EXPECT_FALSE(dos::names_open_file("/x.exe", file));  // no twin, and no matching by case
  host.write_file("x.exe", "a twin");
  EXPECT_FALSE(dos::names_open_file("/x.exe", file));
  // Another file renamed over the name: the name no longer names the open file.
  host.write_file("OTHER", "other");
  ASSERT_EQ(::rename(host.host("OTHER").c_str(), host.host("X.EXE").c_str()), 0);
  EXPECT_FALSE(dos::names_open_file("/X.EXE", file));
  dos::close_program_file(&file);
  EXPECT_FALSE(dos::names_open_file("/X.EXE", file));
}

TEST_F(ProgramFileTest, TheInterpreterGetsMinusCAndEveryWordQuoted) {
  const std::string args = host.host("args");
  script("SHELL", "for a in \"$@\"; do echo \"[$a]\"; done > '" + args + "'");
  host.write_file("X.EXE", "");
  ::setenv("COMSPEC", host.host("SHELL").c_str(), 1);
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  const std::string fd = "/proc/self/fd/" + std::to_string(file.handle);
  EXPECT_EQ(dos::run_program_file(file, {"A", "it's", "", "$x y"}), dos::LaunchResult::kRan);
  EXPECT_EQ(host.read_file("args"), "[-c]\n['" + fd + "' 'A' 'it'\\''s' '' '$x y']\n");
  EXPECT_EQ(host.suspends, 1);
  dos::close_program_file(&file);
}

TEST_F(ProgramFileTest, TheProgramRunsFromItsDescriptorWhichIsClosedOnExecAgainAfter) {
  const std::string out = host.host("out");
  script("X.EXE", "echo \"$0\" \"$@\" > '" + out + "'");
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  EXPECT_EQ(dos::run_program_file(file, {"1", "a b"}), dos::LaunchResult::kRan);
  const std::string text = host.read_file("out");
  const std::string fd = std::to_string(file.handle);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "/proc/self/fd/" + fd + " 1 a b\n");
  // Afterwards the descriptor is closed on exec again, as before the run.
  EXPECT_NE(::fcntl(file.handle, F_GETFD) & FD_CLOEXEC, 0);
  dos::close_program_file(&file);
}

// COMSPEC naming the checked interpreter: a file renamed over its name after
// the check does not start; the checked one does, under COMSPEC's name. An
// interpreter of another name runs as named.
TEST_F(ProgramFileTest, TheCheckedInterpreterRunsFromItsDescriptor) {
  const std::string ran = host.host("ran");
  script("COMMAND.COM", "echo checked \"$0\" \"$1\" > '" + ran + "'");
  script("OTHER.COM", "echo other > '" + ran + "'");
  host.write_file("X.EXE", "");
  dos::ProgramFile interpreter, program;
  ASSERT_EQ(dos::open_program_file("/COMMAND.COM", &interpreter, dos::NameForm::kExact),
            dos::ProgramOpen::kOpen);
  ASSERT_EQ(dos::open_program_file("/X.EXE", &program), dos::ProgramOpen::kOpen);
  ::setenv("COMSPEC", "C:\\COMMAND.COM", 1);
  EXPECT_EQ(dos::run_program_file(program, {}, &interpreter), dos::LaunchResult::kRan);
  // The script's own interpreter gets the descriptor's path as the script.
  const std::string fd = "/proc/self/fd/" + std::to_string(interpreter.handle);
  EXPECT_EQ(host.read_file("ran"), "checked " + fd + " -c\n");
  ::unlink(ran.c_str());
  script("SWAP.COM", "echo swapped > '" + ran + "'");
  ASSERT_EQ(::rename(host.host("SWAP.COM").c_str(), host.host("COMMAND.COM").c_str()), 0);
  EXPECT_EQ(dos::run_program_file(program, {}, &interpreter), dos::LaunchResult::kRan);
  EXPECT_EQ(host.read_file("ran"), "checked " + fd + " -c\n");
  ::setenv("COMSPEC", "C:\\OTHER.COM", 1);
  EXPECT_EQ(dos::run_program_file(program, {}, &interpreter), dos::LaunchResult::kRan);
  EXPECT_EQ(host.read_file("ran"), "other\n");
  dos::close_program_file(&interpreter);
  dos::close_program_file(&program);
}

TEST_F(ProgramFileTest, AnInterpreterThatCannotStartIsSaid) {
  host.write_file("X.EXE", "");
  ::setenv("COMSPEC", host.host("NO-SUCH-SHELL").c_str(), 1);
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  EXPECT_EQ(dos::run_program_file(file, {}), dos::LaunchResult::kNoInterpreter);
  EXPECT_NE(host.console.find("\nCannot start the command interpreter "), std::string::npos);
  dos::close_program_file(&file);
  EXPECT_EQ(dos::run_program_file(file, {}), dos::LaunchResult::kCannotHandOver);
}

// The copy is read once when the file opens: a write into the file itself
// afterwards, in place or past its end, changes nothing of it, and the copy
// is sealed against every change, its seals included.
TEST_F(ProgramFileTest, TheProgramIsASealedCopyReadOnceWhenItOpens) {
  host.write_file("X.EXE", "checked bytes");
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  const int original = ::open(host.host("X.EXE").c_str(), O_WRONLY);
  ASSERT_GE(original, 0);
  ASSERT_EQ(::pwrite(original, "changed", 7, 0), 7);
  ASSERT_EQ(::pwrite(original, " and more", 9, 13), 9);
  ::close(original);
  char bytes[64] = {};
  EXPECT_EQ(::pread(file.handle, bytes, sizeof bytes, 0), 13);
  EXPECT_STREQ(bytes, "checked bytes");
  EXPECT_EQ(::fcntl(file.handle, F_GET_SEALS),
            F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
  EXPECT_LT(::pwrite(file.handle, "x", 1, 0), 0);
  EXPECT_LT(::ftruncate(file.handle, 0), 0);
  EXPECT_LT(::ftruncate(file.handle, 100), 0);
  EXPECT_LT(::fcntl(file.handle, F_ADD_SEALS, F_SEAL_FUTURE_WRITE), 0);
  // The name still names the file the copy was made of.
  EXPECT_TRUE(dos::names_open_file("/X.EXE", file));
  dos::close_program_file(&file);
}

// A watch sees every byte of the copy once, in order, just after it went in;
// a file whose holes are never read tells it that it did not.
TEST_F(ProgramFileTest, AWatchSeesEveryByteOfTheCopyInOrderOrIsToldItDidNot) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 + i / 251);
  host.write_file("X.EXE", bytes);
  std::string seen;
  dos::CopyWatch watch{[&](const uint8_t* data, size_t size) {
    seen.append(reinterpret_cast<const char*>(data), size);
  }};
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file, dos::NameForm::kTyped, &watch),
            dos::ProgramOpen::kOpen);
  EXPECT_TRUE(watch.whole);
  EXPECT_TRUE(seen == bytes);
  dos::close_program_file(&file);

  const std::string path = host.write_file("SPARSE.EXE", "head");
  ASSERT_EQ(::truncate(path.c_str(), 64 << 20), 0);
  seen.clear();
  ASSERT_EQ(dos::open_program_file("/SPARSE.EXE", &file, dos::NameForm::kTyped, &watch),
            dos::ProgramOpen::kOpen);
  EXPECT_FALSE(watch.whole);
  EXPECT_LT(seen.size(), size_t{64} << 20);
  dos::close_program_file(&file);

  host.write_file("EMPTY.EXE", "");
  ASSERT_EQ(dos::open_program_file("/EMPTY.EXE", &file, dos::NameForm::kTyped, &watch),
            dos::ProgramOpen::kOpen);
  EXPECT_TRUE(watch.whole);
  dos::close_program_file(&file);
  EXPECT_EQ(dos::open_program_file("/NONE.EXE", &file, dos::NameForm::kTyped, &watch),
            dos::ProgramOpen::kMissing);
  EXPECT_FALSE(watch.whole);
}

// A sparse file costs the copy only its data: its holes stay holes, so a
// file far larger than the machine's memory, but mostly holes, still opens,
// and its copy reads as the file does, every byte in its place.
TEST_F(ProgramFileTest, TheCopyOfASparseFileKeepsItsHoles) {
  const off_t size = off_t{1} << 40;  // a tebibyte, far more than memory
  const std::string path = host.write_file("SPARSE.EXE", "head");
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "tail", 4, size - 4), 4);
  ::close(fd);
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/SPARSE.EXE", &file), dos::ProgramOpen::kOpen);
  struct stat st;
  ASSERT_EQ(::fstat(file.handle, &st), 0);
  EXPECT_EQ(st.st_size, size);
  EXPECT_LT(st.st_blocks * 512, 16 << 20);
  char bytes[5] = {};
  EXPECT_EQ(::pread(file.handle, bytes, 4, 0), 4);
  EXPECT_STREQ(bytes, "head");
  EXPECT_EQ(::pread(file.handle, bytes, 4, size / 2), 4);
  EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
  EXPECT_EQ(::pread(file.handle, bytes, 4, size - 4), 4);
  EXPECT_STREQ(bytes, "tail");
  dos::close_program_file(&file);
}

// Where the copy cannot be made whole (here a file-size limit stops it), the
// file is not opened to run: no copy cut short is ever checked or run.
TEST_F(ProgramFileTest, ACopyThatCannotBeMadeWholeIsNotOpened) {
  host.write_file("BIG.EXE", std::string(256 << 10, 'x'));
  host.write_file("SMALL.EXE", "small");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {64 << 10, 64 << 10};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    dos::ProgramFile big, small;
    const bool refused =
        dos::open_program_file("/BIG.EXE", &big) == dos::ProgramOpen::kNoSealedCopy &&
        big.handle == -1;
    const bool opened = dos::open_program_file("/SMALL.EXE", &small) == dos::ProgramOpen::kOpen;
    ::_exit(refused && opened ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The copy may run exactly when the original may: a file without an execute
// bit does not become runnable by being copied.
TEST_F(ProgramFileTest, TheCopyKeepsTheOriginalsExecuteBits) {
  const std::string ran = host.host("ran");
  struct Case {
    mode_t original;
    mode_t copy;
  } cases[] = {{0755, 0511}, {0700, 0500}, {0644, 0400}, {0600, 0400}, {0711, 0511}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.original);
    script("X.EXE", "echo ran > '" + ran + "'");
    ASSERT_EQ(::chmod(host.host("X.EXE").c_str(), c.original), 0);
    ::unlink(ran.c_str());
    dos::ProgramFile file;
    ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
    struct stat st;
    ASSERT_EQ(::fstat(file.handle, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.copy);
    ASSERT_EQ(dos::run_program_file(file, {}), dos::LaunchResult::kRan);
    EXPECT_EQ(::access(ran.c_str(), F_OK) == 0, (c.copy & 0111) != 0);
    dos::close_program_file(&file);
  }
}

// The interpreter starts as "command" with "-c" and the quoted copy, from
// the descriptor of the one resolution of COMSPEC.
TEST_F(ProgramFileTest, TheInterpreterIsStartedAsCommand) {
  EnvGuard env;
  env.set("ARGV_PROBE_OUT", host.host("argv"));
  host.write_file("X.EXE", "");
  host.make_dir("BIN");
  ASSERT_EQ(::symlink(ARGV_PROBE, host.host("BIN/PROBE").c_str()), 0);
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  const std::string quoted = "'/proc/self/fd/" + std::to_string(file.handle) + "' 'A'";
  for (const char* comspec : {ARGV_PROBE, "C:\\bin\\probe", "c:\\BIN\\.\\..\\bin\\PROBE"}) {
    SCOPED_TRACE(comspec);
    env.set("COMSPEC", comspec);
    ::unlink(host.host("argv").c_str());
    EXPECT_EQ(dos::run_program_file(file, {"A"}), dos::LaunchResult::kRan);
    EXPECT_EQ(host.read_file("argv"), "command\n-c\n" + quoted + "\n");
  }
  dos::close_program_file(&file);
}

// Without COMSPEC the program starts itself, as /bin/sh would start it: the
// same argv (its /proc/self/fd path, then each word unchanged, none read as
// syntax), PWD naming the current directory, no shell process between, its
// exit code unused. A file the kernel will not run (no "#!", no binary)
// still goes to /bin/sh, which runs it as a script; a file without an
// execute bit runs nowhere.
TEST_F(ProgramFileTest, WithoutComspecTheProgramStartsItself) {
  EnvGuard env;
  env.set("ARGV_PROBE_OUT", host.host("out"));
  env.set("ARGV_PROBE_PARENT", "1");
  env.set("PWD", "/");
  const std::vector<std::string> words = {"a b", "it's", "\"q\"", "*", "$HOME", "", ">x", ";|&"};
  std::string lines;
  for (const std::string& word : words) lines += word + "\n";
  char* cwd = ::getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  const std::string here = cwd;
  std::free(cwd);
  const std::string us = "parent " + std::to_string(::getpid()) + "\n";
  const std::string out = host.host("out");
  const std::string notes = "for a in \"$0\" \"$@\"; do echo \"$a\"; done > '" + out +
                            "'\n[ \"$PPID\" = " + std::to_string(::getpid()) + " ] && echo \"" +
                            us.substr(0, us.size() - 1) + "\" >> '" + out +
                            "'\necho \"$PWD\" >> '" + out + "'\nexit 3\n";
  std::FILE* probe = std::fopen(ARGV_PROBE, "rb");
  ASSERT_NE(probe, nullptr);
  std::string binary;
  for (int c; (c = std::fgetc(probe)) != EOF;) binary += static_cast<char>(c);
  std::fclose(probe);
  struct Case {
    const char* name;
    std::string content;
    mode_t mode;
    bool direct;  // started with no shell between
    bool pwd;     // notes its PWD
  } cases[] = {
      {"a binary", binary, 0755, true, false},
      {"a #! script", "#!/bin/sh\n" + notes, 0755, true, true},
      {"shell text without #!", notes, 0755, false, true},
      {"no execute bit", "#!/bin/sh\n" + notes, 0644, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.write_file("X.EXE", c.content);
    ASSERT_EQ(::chmod(host.host("X.EXE").c_str(), c.mode), 0);
    ::unlink(out.c_str());
    dos::ProgramFile file;
    ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
    EXPECT_EQ(dos::run_program_file(file, words), dos::LaunchResult::kRan);
    const std::string fd = "/proc/self/fd/" + std::to_string(file.handle) + "\n";
    std::string want = fd + lines + (c.direct ? us : "") + (c.pwd ? here + "\n" : "");
    if ((c.mode & 0100) == 0) want = "";
    EXPECT_EQ(::access(out.c_str(), F_OK) == 0 ? host.read_file("out") : "", want);
    dos::close_program_file(&file);
  }
}

TEST_F(ProgramFileTest, EveryInterpreterThatCannotStartIsSaid) {
  host.write_file("X.EXE", "");
  host.write_file("NOT-RUNNABLE", "");
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  EnvGuard path;
  path.set("PATH", host.host(""));
  for (const std::string& comspec :
       {host.host("NO-SUCH-SHELL"), host.host("NOT-RUNNABLE"), std::string("D:\\SH"),
        std::string("no-such-shell-on-path"), host.host("")}) {
    SCOPED_TRACE(comspec);
    ::setenv("COMSPEC", comspec.c_str(), 1);
    host.console.clear();
    const int suspends = host.suspends;
    EXPECT_EQ(dos::run_program_file(file, {}), dos::LaunchResult::kNoInterpreter);
    EXPECT_EQ(host.console, "\nCannot start the command interpreter " + comspec + ".");
    EXPECT_EQ(host.suspends, suspends + 1);
  }
  dos::close_program_file(&file);
}

// Our buffered output that cannot be written out before the program would
// come after its output, or never: the program does not run, and we say so.
TEST_F(ProgramFileTest, OutputThatCannotBeWrittenFirstRunsNothing) {
  const std::string ran = host.host("ran");
  script("X.EXE", "echo ran > '" + ran + "'");
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::fputs("held in the buffer", full);
  dos::ProgramFile file;
  ASSERT_EQ(dos::open_program_file("/X.EXE", &file), dos::ProgramOpen::kOpen);
  EXPECT_EQ(dos::run_program_file(file, {}), dos::LaunchResult::kOutputFailed);
  EXPECT_EQ(host.console,
            "\nCannot write out our messages before the program (No space left on device); "
            "nothing is run.");
  EXPECT_NE(::access(ran.c_str(), F_OK), 0);
  __fpurge(full);
  std::fclose(full);
  dos::close_program_file(&file);
}

}  // namespace

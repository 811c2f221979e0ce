// Every spelling of the drive root's COMMAND.COM in COMSPEC means the
// interpreter that was checked: its sealed copy starts, whatever was put at
// the name or beside it since; when the check found none, nothing starts.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "filter/console_form.h"
#include "filter/console_request.h"
#include "filter/run_program.h"
#include "filter_world.h"
#include "tests/support/env_guard.h"

namespace {

enum class Root { kAbsent, kChecked, kChangedInPlace };

struct Spelling {
  const char* what;
  std::string comspec;  // relative to the drive root's host path when it starts with "/"
  bool is_root;         // names the root's COMMAND.COM
};

void interpreter_script(filter_test::World& w, const char* name, const char* tag) {
  w.host.write_file(name, std::string("#!/bin/sh\necho ") + tag + " >> '" + w.host.host("RUNS") +
                              "'\nexec /bin/sh \"$@\"\n");
  ::chmod(w.host.host(name).c_str(), 0755);
}

TEST(ComspecTest, EverySpellingOfTheRootInterpreterMeansTheCheckedOne) {
  const Spelling spellings[] = {
      {"plain", "/COMMAND.COM", true},
      {"a dot", "/./COMMAND.COM", true},
      {"two separators", "//COMMAND.COM", true},
      {"up and back", "/SUB/../COMMAND.COM", true},
      {"a link to it", "/LINK.COM", true},
      {"the case twin", "/command.com", true},
      {"DOS form", "C:\\COMMAND.COM", true},
      {"DOS form, other case", "c:\\.\\Command.Com", true},
      {"relative", "../COMMAND.COM", true},
      {"another interpreter", "/OTHER.COM", false},
      {"unset", "", false},
  };
  for (Root root : {Root::kAbsent, Root::kChecked, Root::kChangedInPlace}) {
    for (const Spelling& s : spellings) {
      SCOPED_TRACE(std::string(s.what) + ", root state " + std::to_string(static_cast<int>(root)));
      filter_test::World w;
      EnvGuard env;
      w.host.make_dir("SUB");
      w.program("X.EXE", "x");
      if (root != Root::kAbsent) interpreter_script(w, "COMMAND.COM", "checked");
      w.archive("CRC.CHK", 1, {{"/COMMAND.COM", root == Root::kAbsent ? 1 : -1}, {"/X.EXE"}});
      ConsoleForm form;
      CheckedProgram interpreter, program;
      ASSERT_TRUE(filter_check(kInterpreterPath, form, &interpreter));
      ASSERT_TRUE(filter_check("X.EXE", form, &program));
      // After the check: an unchecked interpreter at the name (or written
      // into the checked one), a twin, a link and another interpreter.
      if (root == Root::kChangedInPlace) {
        const int fd = ::open(w.host.host("COMMAND.COM").c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        const std::string evil =
            "#!/bin/sh\necho unchecked >> '" + w.host.host("RUNS") + "'\nexec /bin/sh \"$@\"\n";
        ASSERT_EQ(::write(fd, evil.data(), evil.size()), static_cast<ssize_t>(evil.size()));
        ::close(fd);
      } else if (root == Root::kAbsent) {
        interpreter_script(w, "COMMAND.COM", "unchecked");
      }
      interpreter_script(w, "command.com", "twin");
      interpreter_script(w, "OTHER.COM", "other");
      ::symlink(w.host.host("COMMAND.COM").c_str(), w.host.host("LINK.COM").c_str());
      std::string comspec = s.comspec;
      if (comspec.starts_with("/")) comspec = w.host.root() + comspec;
      if (!comspec.empty()) env.set("COMSPEC", comspec);
      w.host.chdir("SUB");
      w.host.console.clear();
      run_program(program, {"A"}, interpreter);
      if (!s.is_root) {
        EXPECT_EQ(w.runs(), std::string(s.comspec.empty() ? "" : "other\n") + "x [A]\n");
        EXPECT_EQ(w.host.console, "");
      } else if (root == Root::kAbsent) {
        EXPECT_EQ(w.runs(), "");
        EXPECT_EQ(w.host.console, "\nCannot start the command interpreter " + comspec + ".");
      } else {
        EXPECT_EQ(w.runs(), "checked\nx [A]\n");
        EXPECT_EQ(w.host.console, "");
      }
      w.host.chdir("");
      dos::close_program_file(&program.file);
      dos::close_program_file(&interpreter.file);
    }
  }
}

int open_descriptors() {
  int n = 0;
  DIR* dir = ::opendir("/proc/self/fd");
  while (dir != nullptr && ::readdir(dir) != nullptr) ++n;
  if (dir != nullptr) ::closedir(dir);
  return n;
}

// A request that runs nothing leaves no descriptor behind: neither the
// copies of the interpreter and of the program nor the Archive.
TEST(ComspecTest, ARefusedLaunchLeavesNoDescriptorOpen) {
  struct Case {
    const char* what;
    const char* program_crc_from;  // "" for the program's own
    int program_crc;
    std::string argument;
  } cases[] = {
      {"changed program", "", 1, "A"},
      {"program not in the Archive", nullptr, -1, "A"},
      {"command line too long", "", -1, std::string(70, 'a')},
      {"interpreter changed", "", -1, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter_test::World w;
    interpreter_script(w, "COMMAND.COM", "checked");
    w.program("X.EXE", "x");
    const int interpreter_crc = std::string(c.what) == "interpreter changed" ? 1 : -1;
    if (c.program_crc_from == nullptr)
      w.archive("CRC.CHK", 1, {{"/COMMAND.COM", interpreter_crc}, {"/Y.EXE", 1}});
    else
      w.archive("CRC.CHK", 1, {{"/COMMAND.COM", interpreter_crc}, {"/X.EXE", c.program_crc}});
    std::string name = "X.EXE";
    std::string argument = c.argument;
    char* words[] = {name.data(), argument.data()};
    const int before = open_descriptors();
    filter_console_request(words, 2);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(w.runs(), "");
  }
}

// A form whose alert closes the Archive's descriptor behind its back: the
// close that then fails is said, and the request refused.
class ClosingForm final : public FilterForm {
 public:
  void not_on_disk(const char*) override {}
  std::FILE* open_archive() override { return console.open_archive(); }
  void not_in_archive(const char*) override {}
  void reading_error() override {}
  void no_sealed_copy(const char*) override {}
  void archive_close_error() override { console.archive_close_error(); }
  void alert(const char*, uint16_t, std::FILE* archive, const dos::ProgramFile&) override {
    ::close(::fileno(archive));
  }
  ConsoleForm console;
};

TEST(ComspecTest, AnArchiveThatDoesNotCloseIsSaid) {
  filter_test::World w;
  w.program("X.EXE", "x");
  w.archive("CRC.CHK", 1, {{"/COMMAND.COM", 1}, {"/X.EXE", 1}});
  ClosingForm form;
  CheckedProgram program;
  EXPECT_FALSE(filter_check("X.EXE", form, &program));
  EXPECT_EQ(w.host.console, "\nError closing CRCs file");
  EXPECT_EQ(program.file.handle, -1);
}

}  // namespace

// Program execution: the checked program goes to the command interpreter
// named by COMSPEC with "-c" where COMMAND.COM took "/C"; without COMSPEC it
// starts itself, as /bin/sh would start it, and a file the kernel will not
// run still goes to /bin/sh.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/child_process.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/path_resolve.h"
#include "platform/path_search.h"
#include "platform/program_file.h"
#include "text/ascii.h"

extern char** environ;

namespace dos {
namespace {

constexpr std::string_view kRootInterpreter = "COMMAND.COM";

// One word for a POSIX shell, whatever its bytes: inside single quotes
// nothing is special but the quote itself, written as '\''.
std::string shell_quote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string descriptor_path(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool comspec_set() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec != nullptr && *comspec != '\0';
}

// The interpreter as it is named: COMSPEC, or the platform's own.
std::string interpreter_name() {
  return comspec_set() ? std::getenv("COMSPEC") : "/bin/sh";
}

// Where the name points on the host, before the one resolution: COMSPEC as
// DOS would hold it (C:\BIN\SH) through the drive, letters matched in any
// case like a typed name; a host name without "/" on PATH, as a shell finds
// a command; any other host name as written (a relative one from the
// current directory). Empty when it names nothing that could start.
std::string interpreter_host(const std::string& name) {
  const bool dos_form =
      (name.size() >= 2 && name[1] == ':') || name.find('\\') != std::string::npos;
  if (dos_form) {
    std::string typed = name;
    match_case(typed.data());
    return host_path(typed.c_str());
  }
  if (name.find('/') == std::string::npos) return platform::find_on_path(name);
  return name;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// The host path of what descriptor `fd` opened, as the kernel resolved it:
// links followed, ".", ".." and repeated separators taken out. A file
// removed since is still the file of that name.
std::string resolved_path(int fd) {
  char text[4096];
  const ssize_t n = ::readlink(descriptor_path(fd).c_str(), text, sizeof text);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof text) return "";
  std::string path(text, static_cast<size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

// The drive root's COMMAND.COM, in any case: on DOS one file, so whatever
// twin of its name exists there, it means the interpreter that was checked.
bool is_root_interpreter(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  char* root = ::realpath(platform::resolve_dos_path("/").host.c_str(), nullptr);
  if (root == nullptr) return false;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  const bool in_root = directory == root;
  std::free(root);
  return in_root && same_ignoring_case(std::string_view(path).substr(slash + 1), kRootInterpreter);
}

// The descriptor the interpreter starts from, the name resolved once. The
// root's COMMAND.COM, by any spelling or by being that very file, is the
// sealed copy of the checked one, and nothing when the check found none (a
// file there now was never checked). Any other interpreter starts from the
// descriptor of this resolution, never by its name a second time. -1 when
// nothing can start; `*owned` when the descriptor is to be closed after.
int interpreter_descriptor(const std::string& name, const ProgramFile* checked, bool* owned) {
  *owned = false;
  const std::string host = interpreter_host(name);
  if (host.empty()) return -1;
  const int fd = ::open(host.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  const std::string path = resolved_path(fd);
  const bool have_checked = checked != nullptr && checked->handle >= 0;
  const bool is_checked = have_checked && ::fstat(fd, &st) == 0 && st.st_dev == checked->device &&
                          st.st_ino == checked->inode;
  if (path.empty() || is_checked || is_root_interpreter(path)) {
    ::close(fd);
    return !path.empty() && have_checked ? checked->handle : -1;
  }
  *owned = true;
  return fd;
}

// /proc/self/fd/N opens the very file of descriptor N in whichever process
// asks, also after an exec: the interpreter and, for a script, the script's
// own interpreter find the checked copy there. Without /proc that fails.
bool descriptor_reachable(int fd) {
  struct stat by_path, by_descriptor;
  if (::stat(descriptor_path(fd).c_str(), &by_path) != 0 || ::fstat(fd, &by_descriptor) != 0)
    return false;
  return by_path.st_dev == by_descriptor.st_dev && by_path.st_ino == by_descriptor.st_ino;
}

// The descriptor is inherited by the programs started while this lives.
class Inherited {
 public:
  explicit Inherited(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFD)) {
    if (flags_ >= 0) ::fcntl(fd_, F_SETFD, flags_ & ~FD_CLOEXEC);
  }
  ~Inherited() {
    if (flags_ >= 0) ::fcntl(fd_, F_SETFD, flags_);
  }
  Inherited(const Inherited&) = delete;
  Inherited& operator=(const Inherited&) = delete;

 private:
  int fd_;
  int flags_;
};

// Our own buffered output comes before the program's, or the program does
// not run: what we said would otherwise follow, or cut into, what it says.
bool flush_our_output() {
  if (std::fflush(nullptr) == 0) return true;
  console_printf("\nCannot write out our messages before the program (%s); nothing is run.",
                 std::strerror(errno));
  return false;
}

// The command text after "-c": every word quoted.
std::string quoted_command(const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = shell_quote(program);
  for (const std::string& argument : arguments) {
    command += ' ';
    command += shell_quote(argument);
  }
  return command;
}

// The environment /bin/sh hands a program it starts: ours, with PWD naming
// the current directory (the shell keeps an absolute PWD that is the same
// directory, else sets it from getcwd). Empty when ours serves as it is.
std::vector<std::string> shell_environment() {
  const char* pwd = std::getenv("PWD");
  struct stat here, named;
  if (pwd != nullptr && pwd[0] == '/' && ::stat(".", &here) == 0 && ::stat(pwd, &named) == 0 &&
      here.st_dev == named.st_dev && here.st_ino == named.st_ino)
    return {};
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) return {};
  std::vector<std::string> environment{std::string("PWD=") + cwd};
  std::free(cwd);
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "PWD=", 4) != 0) environment.emplace_back(*entry);
  return environment;
}

// With COMSPEC unset the shell would only start the program: every word of
// its command is quoted, so it would read nothing as syntax and pass each
// word on as it is. The program is started as the shell starts it, by its
// /proc/self/fd path (its argv[0]; a script's interpreter opens that path),
// with the same words and environment. -1 when the kernel does not start it.
pid_t start_directly(const std::string& program, const std::vector<std::string>& arguments) {
  const std::vector<std::string> environment = shell_environment();
  std::vector<char*> entries;
  for (const std::string& entry : environment) entries.push_back(const_cast<char*>(entry.c_str()));
  entries.push_back(nullptr);
  platform::ChildOptions options{.argv0 = program,
                                 .environment = environment.empty() ? nullptr : entries.data()};
  return platform::start_program(program, arguments, options);
}

// Runs the checked program and waits for it, with the terminal given back
// meanwhile: without COMSPEC by itself, else (and when the kernel will not
// start it: a file without "#!" that is no binary, say) through the
// interpreter, which then says why when it cannot run it either.
LaunchResult run_checked(int program, const std::vector<std::string>& arguments,
                         const ProgramFile* checked) {
  const std::string name = interpreter_name();
  const std::string path = descriptor_path(program);
  platform::backend().suspend();
  LaunchResult result = LaunchResult::kRan;
  if (!flush_our_output()) {
    result = LaunchResult::kOutputFailed;
  } else {
    const Inherited program_inherited(program);
    pid_t pid = comspec_set() ? -1 : start_directly(path, arguments);
    if (pid < 0) {
      bool owned = false;
      const int interpreter = interpreter_descriptor(name, checked, &owned);
      if (interpreter >= 0 && descriptor_reachable(interpreter)) {
        const Inherited interpreter_inherited(interpreter);
        platform::ChildOptions options{.argv0 = "command"};
        pid = platform::start_program(descriptor_path(interpreter),
                                      {"-c", quoted_command(path, arguments)}, options);
      }
      if (owned) ::close(interpreter);
    }
    if (pid < 0) {
      console_printf("\nCannot start the command interpreter %s.", name.c_str());
      result = LaunchResult::kNoInterpreter;
    } else {
      platform::wait_for_program(pid);  // its exit code is not used
    }
  }
  platform::backend().resume();
  return result;
}

}  // namespace

std::string program_command(const ProgramFile& file, const std::vector<std::string>& arguments) {
  return quoted_command(descriptor_path(file.handle), arguments);
}

LaunchResult run_program_file(const ProgramFile& file, const std::vector<std::string>& arguments,
                              const ProgramFile* interpreter) {
  if (file.handle < 0 || !descriptor_reachable(file.handle)) {
    console_print("\nCannot hand the checked program to the command interpreter; nothing is run.");
    return LaunchResult::kCannotHandOver;
  }
  return run_checked(file.handle, arguments, interpreter);
}

}  // namespace dos

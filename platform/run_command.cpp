// Program execution: the DOS command line goes to the command interpreter
// (COMSPEC, else /bin/sh) with "-c" where COMMAND.COM took "/C".
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/child_process.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/program_file.h"

namespace dos {
namespace {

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

// The interpreter as it is named: COMSPEC, or the platform's own.
std::string interpreter_name() {
  const char* comspec = std::getenv("COMSPEC");
  return comspec != nullptr && *comspec != '\0' ? comspec : "/bin/sh";
}

// COMSPEC as DOS would hold it (C:\BIN\SH) is taken through the drive; a host
// name without "/" is looked up on PATH when it is started.
std::string interpreter_host(const std::string& name) {
  bool dos_form = (name.size() >= 2 && name[1] == ':') || name.find('\\') != std::string::npos;
  if (!dos_form) return name;
  std::string typed = name;  // the user's setting: resolved like a typed name
  match_case(typed.data());
  return host_path(typed.c_str());
}

std::string descriptor_path(int fd);
bool descriptor_reachable(const ProgramFile& file);

// COMSPEC names the name at which the command interpreter was checked, in
// any case: on DOS that is one file, so a twin of the name in another case
// is not another interpreter.
bool names_checked_name(const std::string& shell, const ProgramFile* checked) {
  if (checked == nullptr || checked->host.empty() || shell.size() != checked->host.size())
    return false;
  for (size_t i = 0; i < shell.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(shell[i])) !=
        std::tolower(static_cast<unsigned char>(checked->host[i])))
      return false;
  return true;
}

// The check found no command interpreter and COMSPEC names it: whatever is
// there now was never checked, and is not started.
bool names_absent_interpreter(const std::string& shell, const ProgramFile* checked) {
  return checked != nullptr && checked->handle < 0 && names_checked_name(shell, checked);
}

// The checked command interpreter, when COMSPEC (or /bin/sh) names it: by
// the name at which it was checked, whatever that name shows by now, or by
// being that very file. It is then started from its descriptor too, so that a
// file put at its name since the check is not the one that runs.
bool is_checked_interpreter(const std::string& shell, const ProgramFile* checked) {
  if (checked == nullptr || checked->handle < 0 || shell.find('/') == std::string::npos)
    return false;
  if (!descriptor_reachable(*checked)) return false;
  if (names_checked_name(shell, checked)) return true;
  struct stat st;
  return ::stat(shell.c_str(), &st) == 0 && st.st_dev == checked->device &&
         st.st_ino == checked->inode;
}

// Starts the interpreter with "-c" and the command, and waits for it, with
// the terminal given back meanwhile. False when it could not be started.
bool run_interpreter(const std::string& command, const ProgramFile* checked = nullptr) {
  const std::string shell_name = interpreter_name();
  const std::string shell = interpreter_host(shell_name);
  platform::ChildOptions options{.search_path = true};
  std::string start = shell;
  int inherited_flags = -1;
  const bool unchecked = names_absent_interpreter(shell, checked);
  if (is_checked_interpreter(shell, checked)) {
    start = descriptor_path(checked->handle);
    options.argv0 = shell;  // it sees the name it was given
    inherited_flags = ::fcntl(checked->handle, F_GETFD);
    ::fcntl(checked->handle, F_SETFD, inherited_flags & ~FD_CLOEXEC);
  }
  platform::backend().suspend();
  std::fflush(nullptr);  // our own output comes before the program's
  pid_t pid =
      shell.empty() || unchecked ? -1 : platform::start_program(start, {"-c", command}, options);
  if (inherited_flags >= 0) ::fcntl(checked->handle, F_SETFD, inherited_flags);
  if (pid < 0) {
    console_printf("\nCannot start the command interpreter %s.", shell_name.c_str());
    platform::backend().resume();
    return false;
  }
  platform::wait_for_program(pid);  // its exit code is not used
  platform::backend().resume();
  return true;
}

std::string descriptor_path(int fd) {
  std::string path = "/proc/self/fd/";
  path += std::to_string(fd);
  return path;
}

// /proc/self/fd/N opens the very file of descriptor N in whichever process
// asks, also after an exec: the interpreter and, for a script, the script's
// own interpreter find the checked file there. Without /proc that fails.
bool descriptor_reachable(const ProgramFile& file) {
  struct stat st;
  if (::stat(descriptor_path(file.handle).c_str(), &st) != 0) return false;
  return st.st_dev == file.device && st.st_ino == file.inode;
}

}  // namespace

std::string program_command(const ProgramFile& file, const std::vector<std::string>& arguments) {
  std::string command = shell_quote(descriptor_path(file.handle));
  for (const std::string& argument : arguments) {
    command += ' ';
    command += shell_quote(argument);
  }
  return command;
}

LaunchResult run_program_file(const ProgramFile& file, const std::vector<std::string>& arguments,
                              const ProgramFile* interpreter) {
  if (file.handle < 0 || !descriptor_reachable(file)) {
    console_print("\nCannot hand the checked program to the command interpreter; nothing is run.");
    return LaunchResult::kCannotHandOver;
  }
  // The interpreter inherits the descriptor for the time of this run only.
  const int flags = ::fcntl(file.handle, F_GETFD);
  ::fcntl(file.handle, F_SETFD, flags & ~FD_CLOEXEC);
  const bool ran = run_interpreter(program_command(file, arguments), interpreter);
  ::fcntl(file.handle, F_SETFD, flags);
  return ran ? LaunchResult::kRan : LaunchResult::kNoInterpreter;
}

bool run_command(const char* command_line) {
  std::string_view line = command_line != nullptr ? command_line : "";
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return true;  // nothing to run
  size_t end = line.find_first_of(" \t", start);
  if (end == std::string_view::npos) end = line.size();
  std::string program(line.substr(start, end - start));
  std::string_view rest = line.substr(end);

  // The very file that passed the check, by its full host path: a quoted path
  // with a "/" is never looked up on PATH by the shell. The name is taken as
  // written: the caller resolved the typed name once, before the check.
  std::string program_host = host_path(program.c_str());
  if (program_host.empty()) {  // a drive we do not have
    console_printf("\nCannot start %s.", program.c_str());
    return false;
  }
  return run_interpreter(shell_quote(program_host) + std::string(rest));
}

}  // namespace dos

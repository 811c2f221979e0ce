// Program execution: the DOS command line goes to the command interpreter
// (COMSPEC, else /bin/sh) with "-c" where COMMAND.COM took "/C".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/child_process.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"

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

}  // namespace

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
  const std::string shell_name = interpreter_name();
  const std::string shell = interpreter_host(shell_name);
  std::string command = shell_quote(program_host) + std::string(rest);

  platform::backend().suspend();
  std::fflush(nullptr);  // our own output comes before the program's
  pid_t pid = shell.empty() ? -1
                            : platform::start_program(shell, {"-c", command},
                                                      platform::ChildOptions{.search_path = true});
  if (pid < 0) {
    console_printf("\nCannot start the command interpreter %s.", shell_name.c_str());
    platform::backend().resume();
    return false;
  }
  platform::wait_for_program(pid);  // its exit code is not used
  platform::backend().resume();
  return true;
}

}  // namespace dos

// Program execution: the DOS command line goes to the command interpreter
// (COMSPEC, else /bin/sh) with "-c" where COMMAND.COM took "/C".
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

// COMSPEC as DOS would hold it (C:\BIN\SH) is taken through the drive.
std::string interpreter() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec == nullptr || *comspec == '\0') return "/bin/sh";
  std::string_view c = comspec;
  bool dos_form = (c.size() >= 2 && c[1] == ':') || c.find('\\') != std::string_view::npos;
  return dos_form ? host_path(comspec) : std::string(c);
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
  // with a "/" is never looked up on PATH by the shell.
  std::string program_host = host_path(program.c_str());
  if (program_host.empty()) {
    console_printf("\n%s not found on disk.", program.c_str());
    return false;
  }
  std::string shell = interpreter();
  std::string command = shell_quote(program_host) + std::string(rest);

  platform::backend().suspend();
  pid_t pid = shell.empty() ? -1
                            : platform::start_program(shell, {"-c", command},
                                                      platform::ChildOptions{.search_path = true});
  if (pid < 0) {
    console_printf("\nCannot start the command interpreter %s.", shell.c_str());
    platform::backend().resume();
    return false;
  }
  platform::wait_for_program(pid);  // its exit code is not used
  platform::backend().resume();
  return true;
}

}  // namespace dos

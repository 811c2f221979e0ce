// Starting a host program and waiting for it, without a shell in between.
// Used by program execution and by the printer.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct ChildOptions {
  bool search_path = false;            // look a name without "/" up in PATH
  int stdin_fd = -1;                   // becomes the child's standard input when >= 0
  bool quiet = false;                  // standard output and error go to /dev/null
  std::string argv0 = "";              // the child's argv[0] when not empty, else `program`
  char* const* environment = nullptr;  // the child's environment when set, else ours
};

// The process id, or -1 when the program cannot be started. The child gets
// the default actions of the signals that the parent ignores while it waits.
// A SIGCHLD that the process was started with ignored is set back to its
// default first, so that the wait still sees how the child ended.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const ChildOptions& options);

// Waits for the child, ignoring the terminal's interrupt and quit keys
// meanwhile (they are the child's), as system() does. The wait status, or -1.
int wait_for_program(pid_t pid);

}  // namespace platform

#include "platform/lp_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/child_process.h"
#include "platform/path_search.h"

namespace platform {
namespace {

// All of `bytes` into the pipe. SIGPIPE is ignored meanwhile: an `lp` that
// quits early must make this fail, not end the program.
bool write_all(int fd, std::string_view bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old {};
  sigaction(SIGPIPE, &ignore, &old);
  bool ok = true;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  sigaction(SIGPIPE, &old, nullptr);
  return ok;
}

}  // namespace

bool print_with_lp(std::string_view bytes) {
  std::string lp = find_on_path("lp");
  if (lp.empty()) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t pid = start_program(lp, {}, ChildOptions{.stdin_fd = fds[0], .quiet = true});
  ::close(fds[0]);
  if (pid < 0) {
    ::close(fds[1]);
    return false;
  }
  bool written = write_all(fds[1], bytes);
  ::close(fds[1]);
  int status = wait_for_program(pid);
  return written && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform

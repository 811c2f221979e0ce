/*
 * Runs another program by posix_spawn and waits for its end. start_program gives a pid, or -1 when
 * the spawn fails, and wait_for_program turns that pid into the raw waitpid status. SIGCHLD is put
 * right before the spawn, so that the status is still there to collect.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// A SIGCHLD ignored since the process started (a parent may leave it so)
// would have the child reaped unseen, and its exit status lost: a printer
// that worked would read as one that failed.
void see_children_end() {
  struct sigaction chld {};
  if (sigaction(SIGCHLD, nullptr, &chld) != 0 || chld.sa_handler != SIG_IGN) return;
  chld.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &chld, nullptr);
}

}  // namespace

pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const ChildOptions& options) {
  see_children_end();
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, which outlive the spawn; the casts only fit its
  // char* const[] parameter.
  argv.push_back(
      const_cast<char*>(options.argv0.empty() ? program.c_str() : options.argv0.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.stdin_fd >= 0) posix_spawn_file_actions_adddup2(&actions, options.stdin_fd, 0);
  if (options.quiet) {
    // The actions run in order: descriptor 1 must be on /dev/null before 2 is copied from it.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so these go back to their defaults in the child.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Nothing the parent blocks (its terminal's signals, say) stays blocked.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  char* const* environment = options.environment != nullptr ? options.environment : environ;
  // The error comes back as the result, not in errno.
  int err = options.search_path
                ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environment)
                : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environment);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

int wait_for_program(pid_t pid) {
  struct sigaction ignore {};
  // Ctrl-C at the terminal reaches the whole foreground group; ignored here, it can end the child
  // without ending the waiting parent.
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction old_int {
  }, old_quit{};
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return r == pid ? status : -1;
}

}  // namespace platform

/*
 * Carries out the hosts' shared pauses, error text and printing through system calls and helpers.
 */
#include "platform/terminal/host_backend.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/lp_printer.h"
#include "platform/terminal/tty.h"

namespace terminal {

void HostBackend::sleep_ms(int ms) {
  if (ms <= 0) return;
  // 1500 ms becomes 1 s and 500000000 ns.
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  // After a signal, left holds the unslept remainder, so the loop sleeps only that.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void HostBackend::error_write(std::string_view text) {
  tty::end_console_line();
  tty::write_all(STDERR_FILENO, text);
}

bool HostBackend::print(std::string_view bytes) {
  return platform::print_with_lp(bytes);
}

}  // namespace terminal

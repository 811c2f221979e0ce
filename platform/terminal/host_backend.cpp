#include "platform/terminal/host_backend.h"

#include <cerrno>
#include <ctime>

#include "platform/lp_printer.h"

namespace terminal {

void HostBackend::sleep_ms(int ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool HostBackend::print(std::string_view bytes) {
  return platform::print_with_lp(bytes);
}

}  // namespace terminal

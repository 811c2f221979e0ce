// LPT1 on a POSIX system: the print spooler's `lp` command.
#pragma once

#include <string_view>

namespace platform {

// Runs the `lp` found on PATH (never through a shell) with `bytes` on its
// standard input; its own output is discarded so that it cannot disturb the
// screen. False when there is no `lp`, it cannot be started, or it fails.
bool print_with_lp(std::string_view bytes);

}  // namespace platform

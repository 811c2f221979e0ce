// The real hosts of the platform layer. Install one with platform::install.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace terminal {

// Where a host reads its keys and writes its screen and console text.
struct Descriptors {
  int in;
  int out;
};
constexpr Descriptors kStandardStreams{0, 1};

// KAVOR: the full-screen terminal. The screen comes up on the first frame
// that shows something, in the alternate screen with raw input, and is
// given back on every way out; console text written while it is up is shown
// after it is given back. Video mode 3 at start, 7 on a terminal without
// colour (see startup_mode_for).
std::unique_ptr<platform::Backend> make_terminal_backend(Descriptors fds);

// KVF and the "/f" mode: console text to fds.out, keys from fds.in (one
// keystroke from a terminal, one byte from a pipe).
std::unique_ptr<platform::Backend> make_console_backend(Descriptors fds);

// Why the full screen cannot be drawn: output that is no terminal, TERM
// unset or empty (no terminal description at all), or TERM=dumb, which
// cannot place the cursor. Empty when it can be drawn.
std::string screen_refusal_for(bool output_is_terminal, const char* term);

// The start-up video mode: 7 (monochrome) when NO_COLOR is set and not empty
// or TERM names a terminal without colour, else 3. Null for an unset
// variable.
int startup_mode_for(const char* no_color, const char* term);

}  // namespace terminal

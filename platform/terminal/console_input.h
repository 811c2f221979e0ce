// The console key read of KVF and the "/f" mode: one keystroke from a
// terminal, one byte from a pipe or file.
#pragma once

#include <cstdint>

namespace terminal {

struct ConsoleKey {
  bool end = false;   // end of input (or a read error): no key at all
  uint16_t code = 0;  // the BIOS code of the key
  int byte = 0;       // its character byte; the byte itself from a pipe
};

// Reads just as many bytes as the key has, so a program started afterwards
// gets the rest of a pipe. On a terminal the keystroke is read in raw mode,
// without echo, and the terminal is left as it was.
ConsoleKey read_console_key();

}  // namespace terminal

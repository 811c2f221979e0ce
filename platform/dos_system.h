// The rest of DOS: the console, the printer, the clock,
// the two timed pauses and the end of the process.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Console output of the phases without a screen (printf-style messages).
void console_print(std::string_view text);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line for standard error (a refusal to start), on a line of its own.
void error_print(std::string_view text);

// Why the full screen cannot be shown on this host ("TERM is not set"), or
// empty when it can.
std::string screen_refusal();

// LPT1: one Print choice. False when the device cannot be opened (no `lp`,
// or `lp` failed).
bool print_line(std::string_view bytes);

// The button pause (about 150 ms) and the short pause (a tenth of it). Each
// first draws the screen, so that a pressed button is seen.
void pause_long();
void pause_tenth();

// Ends the process with the exit code (the terminal given back first).
[[noreturn]] void exit_program(int code);

// Program file of the process, as the platform started it: argv[0] when it
// holds a "/", else the first regular file of that name on PATH. Empty when
// none is found. Host path.
std::string program_file(const char* argv0);

}  // namespace dos

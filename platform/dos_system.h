// The rest of DOS: the console, program execution, the printer, the clock,
// the two timed pauses and the end of the process.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Console output of the phases without a screen (printf-style messages).
void console_print(std::string_view text);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Runs a DOS command line through the command interpreter: COMSPEC, or
// /bin/sh when it is not set, with "-c". The first word (the program, "\"
// separators) becomes the quoted host path of that very file, so the shell
// cannot take another file of the name from PATH; the rest is passed on as
// typed. The first word is taken exactly as written: a caller resolves a
// typed name (match_case) once, before it checks the file, and passes that.
// The terminal is given back meanwhile. False when the interpreter
// could not be started (a console message says so).
bool run_command(const char* command_line);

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

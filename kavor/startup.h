// KAVOR's entry and its steps, each testable on its own.
#pragma once

#include <cstdint>

// The whole program: start-up, the main loop and Quit. Returns the exit code
// of Quit; every other end goes through dos::exit_program.
int kavor_main(int argc, char** argv);

// "--help" or "--version" as the first word: prints the usage or the
// version on standard output and returns true; false for any other word.
bool answer_help_or_version(const char* word);

// Ends with exit code 5 and one line on standard error when the host cannot
// show the screen (output that is no terminal, TERM unset or dumb).
void refuse_without_screen();

// The self-check of the program file: "Cannot find program file" or
// "Program file altered; aborting..." and exit code 0 when it fails.
void check_program_file(const char* argv0);

// Reads the switches: sets `mono` for "/m", hands "/f FILENAME ..." to the
// filter mode (which never returns), and ends with exit code 5 on an error.
void read_command_line(int argc, char** argv);

// The main loop, until Q; then Quit. Returns Quit's exit code.
int main_loop();
// The button whose row of the key table takes this key ("Write", "Ext.",
// "Quit"), or null for a key that is not in the table.
const char* button_for_key(uint16_t key);
// Runs the row of the button table for one key; false for keys not in it.
bool run_button(uint16_t key);

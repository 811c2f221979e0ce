// The "/f" mode: checks one program against the Archive and runs it, on the
// console, and ends the process with exit code 0 whatever the outcome.
#pragma once

// `command_line` holds the words from FILENAME to the end, each followed by
// one blank (args_Join), in at most 65 characters.
[[noreturn]] void run_filter_mode(const char* command_line);

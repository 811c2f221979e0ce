// The "/f" mode: checks one program against the Archive and runs it, on the
// console, and ends the process with exit code 0 whatever the outcome.
#pragma once

// `command_line` holds the words from FILENAME to the end, each followed by
// one blank (args_Join), in at most 65 characters.
// Until the filter mode is built, shell/filter_mode_placeholder.cpp stands in
// for it; that file goes when the real one comes.
[[noreturn]] void run_filter_mode(const char* command_line);

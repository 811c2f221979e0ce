// The "/f" mode: checks one program against the Archive and runs it, on the
// console, and ends the process with exit code 0 whatever the outcome.
#pragma once

// `words` are FILENAME and then the program's own arguments (count >= 1).
[[noreturn]] void run_filter_mode(char* const* words, int count);

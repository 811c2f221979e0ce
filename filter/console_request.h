// One filter request on the console: the steps that KAVOR's "/f" mode and
// KVF share, from FILENAME to the end of the launched program.
#pragma once

constexpr const char* kCommandTooLong = "\nCommand line too long; nothing is run.";

// `words` are FILENAME and then the program's own arguments (count >= 1).
// Checks "/COMMAND.COM" and then FILENAME in the console form and, when both
// pass, runs the program with the arguments. The caller ends with exit code 0
// whatever happened.
void filter_console_request(char* const* words, int count);

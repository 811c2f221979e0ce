// KVF, the command-line filter: "kvf /f FILENAME ARGS..." checks the command
// interpreter and FILENAME against the Archive and runs the program only
// when both pass.
#pragma once

// Its start values and the first 81 bytes of "kavor.cfg", then the command
// line and at most one filter request. Returns the exit code: 5 for a switch
// that is not /f and for /f without a file name, 0 in every other case.
int kvf_main(int argc, char** argv);

// "--help" or "--version" as the first word: prints the usage or the
// version on standard output and returns true; false for any other word.
bool kvf_answer_help_or_version(const char* word);

// The start values (Source Path "/", Archive name "CRC.CHK", speed 5 until
// one is read), then the Source Path, the Archive name and the speed byte
// from "kavor.cfg" of the current directory. A file cut short or holding an
// unsound item (a NUL in a name, a speed byte outside 1..9) is read up to its
// last sound item; the items after it keep their start values. Returns false
// for such a file (a missing one is no fault).
bool kvf_read_configuration();

// The self-check of KVF's own program file, silent when it passes: "Cannot
// find program file" or "Program file altered; aborting..." and exit code 0
// when it does not, before anything is checked or run.
void kvf_check_program_file(const char* argv0);

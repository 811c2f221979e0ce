// A program that the filter checks and then runs. The name the user typed is
// resolved once (without regard to case, like every typed name) and the file
// is opened once; its CRC is taken through that descriptor and the launch
// runs that same open file. So renaming another file over the name, or
// swapping in a symbolic link, between the check and the exec changes
// nothing: the interpreter is handed /proc/self/fd/N, the checked file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct ProgramFile {
  int handle = -1;   // open for reading, at offset 0 when opened
  std::string host;  // the host path of the name, also when nothing opened there
  uint64_t device = 0;
  uint64_t inode = 0;
};

enum class ProgramOpen {
  kOpen,        // `handle` is open
  kMissing,     // no file or directory at the name
  kUnreadable,  // something is there, but no regular file that opens
};

// Resolves the typed name once (letters in any case, as every typed name)
// and opens what it names; a name of the program's own (kExact) is taken as
// written. A directory or a file that cannot be opened is kUnreadable;
// nothing there is kMissing.
enum class NameForm { kTyped, kExact };
ProgramOpen open_program_file(const char* name, ProgramFile* file,
                              NameForm form = NameForm::kTyped);
void close_program_file(ProgramFile* file);

// True when `path`, a name from the Archive taken exactly as written (no
// matching by case), names the very file that is open.
bool names_open_file(const char* path, const ProgramFile& file);

enum class LaunchResult {
  kRan,             // the interpreter ran and has ended; its code is not used
  kNoInterpreter,   // the interpreter could not be started (said on the console)
  kCannotHandOver,  // the open file cannot be handed to it (said on the console)
};

// Runs the open program through the command interpreter (COMSPEC, or
// /bin/sh when it is not set) with "-c" and a command in which every word is
// quoted: the program is /proc/self/fd/N, the checked descriptor, and each
// argument reaches it as one argument, unchanged. The program therefore sees
// "/proc/self/fd/N" as its argv[0]. The terminal is given back meanwhile.
// When `interpreter` is the checked command interpreter and COMSPEC names
// that very file, the interpreter too is started from its descriptor (its
// argv[0] stays the name COMSPEC gives). When the check found no interpreter
// and COMSPEC names it (in any case), nothing is started: a file there now
// was never checked.
LaunchResult run_program_file(const ProgramFile& file, const std::vector<std::string>& arguments,
                              const ProgramFile* interpreter = nullptr);

// The command text the interpreter gets after "-c" (tests).
std::string program_command(const ProgramFile& file, const std::vector<std::string>& arguments);

}  // namespace dos

// A program that the filter checks and then runs. The name the user typed is
// resolved once (without regard to case, like every typed name), the file is
// opened once and read once into a sealed memory file (memfd_create, sealed
// against writes, growing and shrinking); its CRC is taken of that copy and
// the launch runs that copy. So neither a file renamed or linked over the
// name nor a write into the file itself between the check and the exec
// changes what runs: the copy runs as /proc/self/fd/N (started by that path,
// or handed to the interpreter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dos {

struct ProgramFile {
  int handle = -1;      // the sealed copy, at offset 0 when opened
  std::string host;     // the host path of the name, also when nothing opened there
  uint64_t device = 0;  // the identity of the file that was copied
  uint64_t inode = 0;
};

enum class ProgramOpen {
  kOpen,          // `handle` is open
  kMissing,       // no file or directory at the name
  kUnreadable,    // something is there, but no regular file that opens
  kNoSealedCopy,  // it opened, but no sealed copy of it can be made here
};

// Resolves the typed name once (letters in any case, as every typed name)
// and opens what it names; a name of the program's own (kExact) is taken as
// written. A directory or a file that cannot be opened is kUnreadable;
// nothing there is kMissing. Where memory files or their seals are missing
// the file is kNoSealedCopy: nothing can run from it.
enum class NameForm { kTyped, kExact };
// `watch`, when given, sees the bytes on their way into the copy (below).
struct CopyWatch;
ProgramOpen open_program_file(const char* name, ProgramFile* file, NameForm form = NameForm::kTyped,
                              CopyWatch* watch = nullptr);

// For a caller that takes something of the bytes as they are copied (the
// filter's CRC), so that it need not read the copy again: `block` gets each
// block just after it went into the copy, in file order from the first
// byte, each byte once. `whole` tells afterwards whether every byte of the
// copy came by: a file with holes is copied without reading them, and a
// file cut shorter while it was copied is filled up with zeros in the copy;
// either way the copy itself is then to be read.
struct CopyWatch {
  std::function<void(const uint8_t* data, size_t size)> block;
  bool whole = false;
};
void close_program_file(ProgramFile* file);

// True when `path`, a name from the Archive taken exactly as written (no
// matching by case), names the very file that is open.
bool names_open_file(const char* path, const ProgramFile& file);

enum class LaunchResult {
  kRan,             // the interpreter ran and has ended; its code is not used
  kNoInterpreter,   // the interpreter could not be started (said on the console)
  kCannotHandOver,  // the open file cannot be handed to it (said on the console)
  kOutputFailed,    // our own output could not be written out first (said)
};

// Runs the checked copy through the command interpreter COMSPEC names,
// started as "command" with "-c" and a command in which every word is
// quoted: the program is /proc/self/fd/N, the sealed copy, and each argument
// reaches it as one argument, unchanged. With COMSPEC unset or empty the copy
// starts itself by that path with the same words, as /bin/sh would start it
// (PWD set as the shell sets it); a file the kernel will not start still goes
// to /bin/sh, which runs it as a script. The program therefore sees
// "/proc/self/fd/N" as its argv[0]. The terminal is given back meanwhile.
// The interpreter's name is resolved once (links followed, ".", ".." and
// repeated separators taken out) and it starts from the
// descriptor of that resolution. When that is the drive root's COMMAND.COM
// in any case (or the very file `interpreter` was copied from), the sealed
// copy `interpreter` starts instead; when the check found none (or made no
// check: `interpreter` null), nothing starts, since a file there now was
// never checked.
LaunchResult run_program_file(const ProgramFile& file, const std::vector<std::string>& arguments,
                              const ProgramFile* interpreter = nullptr);

// The command text the interpreter gets after "-c" (tests).
std::string program_command(const ProgramFile& file, const std::vector<std::string>& arguments);

}  // namespace dos

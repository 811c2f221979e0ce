// How a DOS path becomes a host path: the drive, the two separators, the
// current directory, and names matched without regard to case. Used by the
// file services and the program execution of the platform layer only.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct ResolvedPath {
  bool ok = false;                  // false: the path names a drive we do not have
  std::string host;                 // absolute host path, no trailing "/" (unless it is "/")
  std::string name;                 // its last component as the host stores it ("" at "/")
  bool trailing_separator = false;  // the DOS path ended with "/" or "\"
};

// Resolves `dos_path` from the drive root (rooted paths) or the process's
// current directory (relative ones). Each component that does not exist as
// given is replaced by the entry of its directory that matches it without
// regard to case, the first in byte order; components that match nothing stay
// as given. ".." never climbs above the drive root.
// With kAsGiven the names are taken as typed and the disk is not looked at:
// a caller about to open the file tries that first and resolves on failure.
enum class Lookup { kMatchCase, kAsGiven };
ResolvedPath resolve_dos_path(std::string_view dos_path, Lookup lookup = Lookup::kMatchCase);

// The process's current directory on the host ("" when it cannot be read).
std::string host_current_directory();

}  // namespace platform

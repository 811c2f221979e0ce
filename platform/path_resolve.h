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

// Maps `dos_path` onto the host from the drive root (rooted paths) or the
// process's current directory (relative ones), names exactly as written; the
// disk is not looked at. ".." never climbs above the drive root.
ResolvedPath resolve_dos_path(std::string_view dos_path);

// A name the user typed, made the name of the file it means: each component
// that does not exist as written takes the case of the entry of its
// directory that matches it without regard to case, the first in byte order
// when several do; from the first component that matches nothing on, the
// rest stays as written (a file about to be created). Only letters change
// case, so the text keeps its length, drive, separators, "." and "..".
// False, and the text unchanged, when it names a drive we do not have.
bool match_case_in_place(char* dos_path);

// The process's current directory on the host ("" when it cannot be read).
std::string host_current_directory();

}  // namespace platform

// The directory that an action changing or deleting a file works in, held by
// descriptor, and the file's last component within it. The action then goes
// through that descriptor alone (unlinkat, fchmodat, openat), so nothing
// that is swapped into the path afterwards leads it elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos_files.h"

namespace platform {

// Opens the directory `relative` (host components joined by "/") below
// `base` without following a symbolic link at any component, by openat2
// with RESOLVE_NO_SYMLINKS where the kernel has it, else component by
// component. An O_PATH descriptor, or -1 when a component is a link, is
// "..", is missing or is not a directory.
int open_directory_no_links(int base, std::string_view relative);
// The component by component way alone (kernels without openat2).
int open_directory_stepwise(int base, std::string_view relative);

class ActingDirectory {
 public:
  // The directory of a walk's search when `dos_path` is a file of one (the
  // walk reached it by descriptor); else the path's directory resolved as
  // `links` allows: through links for a path the user typed, through none
  // below the drive root (or the current directory, for a relative path)
  // for any other.
  ActingDirectory(const char* dos_path, dos::Links links);
  ~ActingDirectory();
  ActingDirectory(const ActingDirectory&) = delete;
  ActingDirectory& operator=(const ActingDirectory&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The last component, never empty, ".", ".." nor holding "/".
  const char* name() const { return name_.c_str(); }

 private:
  int fd_ = -1;
  bool owned_ = false;
  int key_ = -1;
  std::string name_;
};

}  // namespace platform

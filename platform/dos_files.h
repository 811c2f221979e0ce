// DOS file services on the host file system. There is one drive, C:, whose
// root is the backend's drive root. Paths may use "/" or "\"; a path without a
// leading separator (after an optional drive) is relative to the process's
// current directory. Names are resolved without regard to case: a component
// that does not exist as given is matched against the directory's entries
// (the first in byte order when several match). Any drive letter but C names
// a drive that does not exist: every operation on it fails.
//
// The DOS read-only rules are enforced here for every user, root included: a
// read-only file cannot be opened for writing or updating, nor deleted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace dos {

// Attribute bits.
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;

// The host path that a DOS path names, resolved without regard to case as far
// as the components exist; empty when the path names no drive we have.
std::string host_path(const char* dos_path);

bool exists(const char* path);
// Attribute byte of a file or directory, or -1 when it cannot be read.
// Read-only: the owner may not write it. Hidden: the name begins with ".".
int get_attributes(const char* path);
// Only the read-only bit has an effect: set clears every write bit of the
// mode, clear gives the owner write permission back. False on failure.
bool set_attributes(const char* path, uint8_t attributes);

bool remove_file(const char* path);

// Buffered streams: modes "rb", "rb+" and "wb" (others are refused). Null on
// failure, and for "rb+" / "wb" on a read-only file.
std::FILE* open_stream(const char* path, const char* mode);

// Raw handles (-1 on failure).
int open_read(const char* path);
int open_write(const char* path);                 // create or truncate; refused when read-only
long read(int handle, void* buffer, long count);  // -1 on error
long write(int handle, const void* buffer, long count);
long seek(int handle, long offset, int whence);  // SEEK_SET / SEEK_CUR / SEEK_END
void close(int handle);

// Find first / find next. Each search has its own state. The pattern's name
// part uses DOS wildcards on the name and the extension (after the last dot)
// separately, without regard to case. Returned: directories (not links to
// them) and regular files (also through a link); links to directories,
// dangling links, FIFOs, sockets and devices never. "." and ".." are returned
// like DOS does for subdirectories. Directories come only when the attribute
// mask holds kDirectory; hidden files only with kHidden.
struct FindResult {
  char name[256];
  uint8_t attributes;
  uint64_t size;
};

class Search {
 public:
  Search();
  ~Search();
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // True and fills `found` with the first entry, or false when none.
  bool first(const char* pattern, uint8_t attribute_mask);
  bool next();
  const FindResult& found() const { return found_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  FindResult found_{};
};

// DOS wildcard match of one name against one pattern ("*.*", "*.S?").
bool wildcard_match(const char* pattern, const char* name);

// Current drive letter ('C') and current directory in rooted DOS form with
// "/" at each end: "/" at the root, "/DOS/UTIL/" below it. The current
// directory outside the drive root is given as "/".
char current_drive();
std::string current_directory();

}  // namespace dos

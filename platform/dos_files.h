// DOS file services on the host file system. There is one drive, C:, whose
// root is the backend's drive root. Paths may use "/" or "\"; a path without a
// leading separator (after an optional drive) is relative to the process's
// current directory. Any drive letter but C names a drive that does not
// exist: every operation on it fails.
//
// Names. Every service below takes a name exactly as written: a name from a
// directory search or from the Archive is the host's own, and on the host
// A.EXE and a.exe are two files; a missing one is never taken for its twin.
// A name the user typed is first made the name of the file it means with
// match_case, once, and every later step of that operation uses the result.
//
// Links. A search never returns one. A name that is a link is opened through
// it for reading or updating, as asked; but no attribute change and no
// delete go through a link, and a file that is created or truncated ("wb",
// open_write, replace_file) is never written through one: they are refused.
// An attribute change or a delete goes through no link at any component of
// its path either, unless the user typed that very path (Links::kTypedPath):
// a name from the Archive, from a walk or made from another name could
// otherwise be turned, by whoever may write in the tree, into a name of a
// file outside it. A file of a directory a walk is searching is changed
// relative to the search's own descriptor, as the walk reached it.
//
// The DOS read-only rules are enforced here for every user, root included: a
// read-only file cannot be opened for writing or updating, nor deleted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Attribute bits.
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;

// A name the user typed (a name box, the Paths dialog, a command line),
// resolved once: each component that does not exist as written takes the
// case of the directory entry it matches without regard to case, the first
// in byte order when several do; from a component that matches nothing on
// the rest stays as written, so a new file gets its name as typed. Only the
// case of letters changes, in place: the text keeps its length, so the
// buffer that held the typed name holds the result. False, and the text
// unchanged, when it names a drive we do not have.
bool match_case(char* name);

// The host path that a DOS path names, exactly as written; empty when the
// path names no drive we have.
std::string host_path(const char* dos_path);

// How far the path of an attribute change or a delete may go through links.
enum class Links {
  kNone,       // no component is a link (a name from the Archive or a walk)
  kTypedPath,  // the user typed it: its directories may be links, as asked
};

// Which file a descriptor reads: device and inode. A file with two names
// (a hard link) is one file; the same name may later be another file.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known() const { return device != 0 || inode != 0; }
  bool operator==(const FileId&) const = default;
};
FileId file_id(int handle);  // unknown when the handle cannot be told
FileId stream_file_id(std::FILE* stream);
// True when the open file is the program this process runs: the kernel
// refuses every write to it, and every cut, while it runs.
bool is_running_program(int handle);

bool exists(const char* path);
// Attribute byte of a file or directory, or -1 when it cannot be read.
// Read-only: the owner may not write it. Hidden: the name begins with ".".
int get_attributes(const char* path);
// Only the read-only bit has an effect: set clears every write bit of the
// mode, clear gives the owner write permission back. False on failure, and
// for a link (whose target's mode is not ours to change).
bool set_attributes(const char* path, uint8_t attributes, Links links = Links::kNone);

// Deletes a regular file. Refused for a read-only file, a directory, and a
// link: deleting the link would leave the file it names, the one whose bytes
// were read through it, where it is.
// A name made from a typed one in the typed directory (the Archive's
// journal beside it) is removed through that directory as typed.
bool remove_file(const char* path, Links links = Links::kNone);
// Deletes the file that was checked: the regular file at `path` when it is
// still `checked` (the file whose bytes were read), read-only or not, else
// nothing. False when nothing was deleted.
bool remove_checked_file(const char* path, const FileId& checked);

// Replaces the whole file with `count` bytes: they go to a new file beside
// it, which is renamed over the old one once written, so that a kill or a
// full disk leaves the old file or the new one, never a part. With
// `read_only` the new file is read-only from the start. The old file's
// read-only attribute does not stop it (the caller asked for the whole
// file); a link or anything but a regular file in its place does. The
// new file is made, renamed and synced relative to the directory found
// once (platform/fresh_file.h). False, and the old file as it was, on any
// failure.
bool replace_file(const char* path, const void* bytes, long count, bool read_only);

// Buffered streams: modes "rb", "rb+" and "wb" (others are refused). Null on
// failure, for "rb+" / "wb" on a read-only file, and for "wb" on a link.
std::FILE* open_stream(const char* path, const char* mode);
// "wb" for a name made from another one: through no link at any step, and
// refused for a file that is one of the `count` files `inputs`, compared by
// identity (so a hard link or another spelling of an input is that input),
// before a byte of it is cut.
std::FILE* create_stream_apart(const char* path, const FileId* inputs, int count);

// Raw handles (-1 on failure).
int open_read(const char* path);
// The same, and the file's length as it was when opened (no second stat).
int open_read(const char* path, long long* length);
class DirectoryHold;
// The same, and the identity of the file opened, from that same stat; a file
// of the directory that `held` holds is opened relative to it.
int open_read(const char* path, long long* length, FileId* id, const DirectoryHold* held = nullptr);
int open_write(const char* path);  // create or truncate; refused when read-only or a link
long read(int handle, void* buffer, long count);  // -1 on error
// Reads at `offset` without moving the handle's position, so that several
// threads may read one handle at once; -1 on error.
long read_at(int handle, void* buffer, long count, uint64_t offset);
// The length of an open file in bytes; -1 when it cannot be told.
long long length(int handle);
// Reads from the handle's position to its end, appended to `bytes` a large
// block at a time; false on a read error.
bool read_to_end(int handle, std::vector<uint8_t>& bytes);
long write(int handle, const void* buffer, long count);
long seek(int handle, long offset, int whence);  // SEEK_SET / SEEK_CUR / SEEK_END
void close(int handle);

// Find first / find next. Each search has its own state. The pattern's name
// part uses DOS wildcards on the name and the extension (after the last dot)
// separately, without regard to case. Returned: real directories and regular
// files, as `find -type d` and `-type f` see them; links of every kind,
// FIFOs, sockets and devices never, so a walk never leaves its tree, loops
// or blocks. "." and ".." are returned like DOS does for subdirectories.
// Directories come only when the attribute mask holds kDirectory; hidden
// files only with kHidden.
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

  // kKindOnly takes the entry's kind from the directory listing where the
  // file system gives it, without a stat per entry: the attributes then hold
  // only kDirectory and kHidden, and the size is 0. Other entries (links, or
  // a listing without kinds) are looked at as with kFull.
  enum class Detail { kFull, kKindOnly };

  // True and fills `found` with the first entry, or false when none.
  bool first(const char* pattern, uint8_t attribute_mask, Detail detail = Detail::kFull);
  bool next();
  const FindResult& found() const { return found_; }

  // Before first(): the listing is kept whole, and the directory open, for
  // one second pass, which second_pass() then makes over the same entries
  // instead of listing the directory again. Where the listing was too long
  // to keep, or the search failed, second_pass() is first() again.
  void keep_for_second_pass(bool keep);
  bool second_pass(const char* pattern, uint8_t attribute_mask, Detail detail = Detail::kFull);

 private:
  struct State;
  std::unique_ptr<State> state_;
  FindResult found_{};
};

// Keeps open the directory of a walk's search that `path` is a file of, for
// reads that come after the walk has gone on (CRCs taken ahead): its files
// are then opened relative to that directory as the walk reached it, while
// the hold lives. Holds nothing when `path` is of no directory being searched.
class DirectoryHold {
 public:
  explicit DirectoryHold(const char* path);
  ~DirectoryHold();
  DirectoryHold(const DirectoryHold&) = delete;
  DirectoryHold& operator=(const DirectoryHold&) = delete;

  // True when `path` names an entry of the held directory, with *name its
  // last component: it is then opened relative to handle(), which stays
  // open while the hold lives, so that no other thread is waited for.
  bool holds_directory_of(std::string_view path, std::string_view* name) const;
  int handle() const { return handle_; }

 private:
  int key_ = -1;
  int handle_ = -1;
  std::string directory_;  // the path's text up to its last separator
};

// DOS wildcard match of one name against one pattern ("*.*", "*.S?").
bool wildcard_match(const char* pattern, const char* name);

// Current drive letter ('C') and current directory in rooted DOS form with
// "/" at each end: "/" at the root, "/DOS/UTIL/" below it. The current
// directory outside the drive root is given as "/".
char current_drive();
std::string current_directory();

}  // namespace dos

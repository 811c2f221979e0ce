// A file rebuilt whole beside the one it replaces: written under a fresh
// name in the same directory, synced, then renamed over the old one, so that
// a kill, a crash or a full disk leaves the old file byte for byte or the
// whole new one.
//
// The file's directory is found once, from the name as given (a typed name
// may go through links), and held by descriptor: the fresh name is created,
// renamed and removed, and the directory synced, relative to it alone, so a
// directory swapped for a link meanwhile cannot carry the rename elsewhere.
#pragma once

#include <cstdio>

#include "platform/acting_directory.h"

namespace dos {

// A stream ("wb") on the fresh file beside `path` (its name with ".new").
// Refused (null) when `path` is there as anything but a regular file (a
// link, a directory) or is read-only, and when the fresh name cannot be
// made. A stray fresh file a killed run left is removed first, never
// followed. The fresh file takes the old file's mode and owner where it may.
std::FILE* open_fresh(const char* path);

// Flushes, syncs and closes the fresh stream, then renames it over its old
// file in the directory open_fresh found, unless the old file meanwhile
// became read-only or anything but a regular file, or the fresh name is no
// longer the stream's file. False on any failure; the fresh file is then
// removed and the old one left as it was. After the rename, the note of
// the old file with `stale_suffix` (when given) goes from that directory.
bool commit_fresh(std::FILE* fresh, const char* stale_suffix = nullptr);

// Closes the fresh stream and removes its file: the old one stays as it was.
void discard_fresh(std::FILE* fresh);

// The directories of the fresh streams still open closed, and the streams
// forgotten: a commit or a discard of one later fails (platform::reset_state).
void forget_fresh_files();

// The directory of the file `path` names, found once and held by
// descriptor, for the small notes kept beside that file. With `file`, it is
// found only where the name there is that stream's file.
class Beside {
 public:
  explicit Beside(const char* path, std::FILE* file = nullptr);
  bool ok() const { return ok_; }
  int fd() const { return at_.fd(); }
  const char* name() const { return at_.name(); }

 private:
  platform::ActingDirectory at_;
  bool ok_ = false;
};

// The stream's buffer written and the file's bytes on disk.
bool sync_stream(std::FILE* stream);

// Which file a stream is on: its device and inode (zeros when unknown). A
// file built beside another and renamed over it is a file of its own.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
};
FileIdentity identity_of(std::FILE* stream);

// A small note kept beside a file, such as a journal of its update, named
// the file's name and `suffix`: written whole under the fresh name,
// readable and writable by its owner alone, synced with its directory
// before it takes its name, so that it is on disk before the update it
// describes begins. False on any failure.
bool write_note(const Beside& at, const char* suffix, const void* bytes, long count);

// The note, at most `count` bytes of it, when it can be trusted: a regular
// file of one name (never a link, and never read through one), writable by
// its owner alone, owned by this process's user or by the owner of the
// stream `beside`'s file (who may write that file anyway). -1 when it is
// absent or not to be trusted: such a note is never read.
long read_note(const Beside& at, const char* suffix, void* bytes, long count, std::FILE* beside);

// The note's name removed (never a directory); true when it is gone.
bool remove_note(const Beside& at, const char* suffix);

// In-place updates of a stream's file, by offset and through its handle,
// with the stream's own buffer flushed first (and its buffered input
// dropped, so that its next read sees the new bytes). One write of a few
// bytes inside one page of the file is all or nothing under a kill; a write
// across pages may stop between them. The stream's position is unchanged.
long stream_read_at(std::FILE* stream, void* bytes, long count, long long offset);
bool stream_write_at(std::FILE* stream, const void* bytes, long count, long long offset);

}  // namespace dos

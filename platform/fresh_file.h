// A file rebuilt whole beside the one it replaces: written under a fresh
// name in the same directory, synced, then renamed over the old one, so that
// a kill, a crash or a full disk leaves the old file byte for byte or the
// whole new one.
#pragma once

#include <cstdio>

namespace dos {

// A stream ("wb") on the fresh file beside `path` (its name with ".new").
// Refused (null) when `path` is there as anything but a regular file (a
// link, a directory) or is read-only, and when the fresh name cannot be
// made. A stray fresh file a killed run left is removed first, never
// followed. The fresh file takes the old file's mode and owner where it may.
std::FILE* open_fresh(const char* path);

// Flushes, syncs and closes the fresh stream, then renames it over `path`,
// unless `path` meanwhile became read-only or anything but a regular file,
// or the fresh name is no longer the stream's file. False on any failure;
// the fresh file is then removed and `path` left as it was.
bool commit_fresh(std::FILE* fresh, const char* path);

// Closes the fresh stream and removes its file: `path` stays as it was.
void discard_fresh(std::FILE* fresh, const char* path);

// The stream's buffer written and the file's bytes on disk.
bool sync_stream(std::FILE* stream);

// Which file a stream is on: its device and inode (zeros when unknown). A
// file built beside another and renamed over it is a file of its own.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
};
FileIdentity identity_of(std::FILE* stream);

// A small note kept beside a file, such as a journal of its update: written
// whole under the fresh name, readable and writable by its owner alone,
// synced with its directory before it takes `path`, so that it is on disk
// before the update it describes begins. False on any failure.
bool write_note(const char* path, const void* bytes, long count);

// The note at `path`, at most `count` bytes of it, when it can be trusted:
// a regular file of one name (never a link, and never read through one),
// writable by its owner alone, owned by this process's user or by the
// owner of the stream `beside`'s file (who may write that file anyway).
// -1 when it is absent or not to be trusted: such a note is never read.
long read_note(const char* path, void* bytes, long count, std::FILE* beside);

// In-place updates of a stream's file, by offset and through its handle,
// with the stream's own buffer flushed first (and its buffered input
// dropped, so that its next read sees the new bytes). One write of a few
// bytes inside one page of the file is all or nothing under a kill; a write
// across pages may stop between them. The stream's position is unchanged.
long stream_read_at(std::FILE* stream, void* bytes, long count, long long offset);
bool stream_write_at(std::FILE* stream, const void* bytes, long count, long long offset);

}  // namespace dos

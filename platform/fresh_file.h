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

// In-place updates of a stream's file, by offset and through its handle,
// with the stream's own buffer flushed first (and its buffered input
// dropped, so that its next read sees the new bytes). One write of a few
// bytes inside one page of the file is all or nothing under a kill; a write
// across pages may stop between them. The stream's position is unchanged.
long stream_read_at(std::FILE* stream, void* bytes, long count, long long offset);
bool stream_write_at(std::FILE* stream, const void* bytes, long count, long long offset);

}  // namespace dos

// The fresh file beside the old one, by the host's names: the fresh name is
// made with O_EXCL and O_NOFOLLOW, and checked to be the stream's own file
// before the rename.
#include "platform/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/path_resolve.h"

namespace dos {
namespace {

// The old file's host name and the fresh one's; false when `path` names
// no file of ours.
bool fresh_names(const char* path, std::string* host, std::string* fresh) {
  if (path == nullptr || *path == '\0') return false;
  const platform::ResolvedPath where = platform::resolve_dos_path(path);
  if (!where.ok || where.trailing_separator || where.name.empty()) return false;
  *host = where.host;
  *fresh = where.host + ".new";
  return true;
}

// The old file may be replaced: absent, or a regular file that is not
// read-only. `old` gets its status when it is there.
bool replaceable(const std::string& host, struct stat* old, bool* there) {
  *there = ::lstat(host.c_str(), old) == 0;
  if (!*there) return errno == ENOENT;
  return S_ISREG(old->st_mode) && (old->st_mode & S_IWUSR) != 0;
}

// The directory's entries on disk: the rename survives a crash.
void sync_directory_of(const std::string& host) {
  const size_t slash = host.rfind('/');
  const std::string directory = slash == 0 ? "/" : host.substr(0, slash);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// The fresh name made anew, never through a link: a stray file or link a
// killed run left there is removed first.
int create_fresh(const std::string& fresh, mode_t mode) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(fresh.c_str(), kFlags, mode);
  if (fd < 0 && errno == EEXIST && ::unlink(fresh.c_str()) == 0)
    fd = ::open(fresh.c_str(), kFlags, mode);
  return fd;
}

// Removes the fresh name only while it is still the stream's own file.
void remove_own(const std::string& fresh, const struct stat& made) {
  struct stat now {};
  if (::lstat(fresh.c_str(), &now) == 0 && same_file(now, made)) ::unlink(fresh.c_str());
}

// The closed fresh file `made` renamed over `host` while the fresh name is
// still its own, the directory synced after; else the fresh file removed.
bool rename_own(const std::string& fresh, const std::string& host, const struct stat& made) {
  struct stat now {};
  if (::lstat(fresh.c_str(), &now) == 0 && same_file(now, made) &&
      ::rename(fresh.c_str(), host.c_str()) == 0) {
    sync_directory_of(host);
    return true;
  }
  remove_own(fresh, made);
  return false;
}

}  // namespace

std::FILE* open_fresh(const char* path) {
  std::string host, fresh;
  if (!fresh_names(path, &host, &fresh)) return nullptr;
  struct stat old {};
  bool there = false;
  if (!replaceable(host, &old, &there)) return nullptr;
  const int fd = create_fresh(fresh, 0666);
  if (fd < 0) return nullptr;
  if (there) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (old.st_uid != made.st_uid || old.st_gid != made.st_gid))
      (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, (old.st_mode & 07777) | S_IWUSR);
  }
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    ::close(fd);
    ::unlink(fresh.c_str());
  }
  return stream;
}

bool sync_stream(std::FILE* stream) {
  return std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
}

long stream_read_at(std::FILE* stream, void* bytes, long count, long long offset) {
  if (std::fflush(stream) != 0) return -1;
  ssize_t n;
  do n = ::pread(::fileno(stream), bytes, static_cast<size_t>(count), static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

bool stream_write_at(std::FILE* stream, const void* bytes, long count, long long offset) {
  const long position = std::ftell(stream);
  if (position < 0 || std::fflush(stream) != 0) return false;
  ssize_t n;
  do n = ::pwrite(::fileno(stream), bytes, static_cast<size_t>(count), static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  // The position again, through the library: its buffered input is dropped.
  const bool placed = std::fseek(stream, position, SEEK_SET) == 0;
  return n == count && placed;
}

bool commit_fresh(std::FILE* fresh_stream, const char* path) {
  std::string host, fresh;
  const bool named = fresh_names(path, &host, &fresh);
  struct stat made {};
  bool ok = named && ::fstat(::fileno(fresh_stream), &made) == 0;
  ok = sync_stream(fresh_stream) && ok;  // the bytes on disk before they take the name
  ok = std::fclose(fresh_stream) == 0 && ok;
  if (!named) return false;
  struct stat old {};
  bool there = false;
  if (ok && replaceable(host, &old, &there)) return rename_own(fresh, host, made);
  // Never a file that took the fresh name meanwhile: only the stream's own.
  remove_own(fresh, made);
  return false;
}

FileIdentity identity_of(std::FILE* stream) {
  struct stat st {};
  if (stream == nullptr || ::fstat(::fileno(stream), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool write_note(const char* path, const void* bytes, long count) {
  std::string host, fresh;
  if (!fresh_names(path, &host, &fresh) || count < 0) return false;
  const int fd = create_fresh(fresh, 0600);
  if (fd < 0) return false;
  struct stat made {};
  bool ok = ::fstat(fd, &made) == 0 && ::fchmod(fd, 0600) == 0;
  ssize_t n;
  do n = ::write(fd, bytes, static_cast<size_t>(count));
  while (n < 0 && errno == EINTR);
  ok = ok && n == count && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) return rename_own(fresh, host, made);
  remove_own(fresh, made);
  return false;
}

long read_note(const char* path, void* bytes, long count, std::FILE* beside) {
  if (path == nullptr || *path == '\0' || count < 0) return -1;
  const platform::ResolvedPath where = platform::resolve_dos_path(path);
  if (!where.ok || where.trailing_separator || where.name.empty()) return -1;
  const int fd = ::open(where.host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat note {
  }, file{};
  bool trusted = ::fstat(fd, &note) == 0 && S_ISREG(note.st_mode) && note.st_nlink == 1 &&
                 (note.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  trusted =
      trusted &&
      (note.st_uid == ::geteuid() ||
       (beside != nullptr && ::fstat(::fileno(beside), &file) == 0 && note.st_uid == file.st_uid));
  ssize_t n = -1;
  if (trusted) {
    do n = ::read(fd, bytes, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
  }
  ::close(fd);
  return static_cast<long>(n);
}

void discard_fresh(std::FILE* fresh_stream, const char* path) {
  std::string host, fresh;
  struct stat made {};
  const bool known =
      fresh_names(path, &host, &fresh) && ::fstat(::fileno(fresh_stream), &made) == 0;
  std::fclose(fresh_stream);
  if (known) remove_own(fresh, made);
}

}  // namespace dos

// The fresh file beside the old one, relative to their directory's
// descriptor: the fresh name is made with O_EXCL and O_NOFOLLOW, and checked
// to be the stream's own file before the rename.
#include "platform/fresh_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_files.h"

namespace dos {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr const char* kFreshSuffix = ".new";

// The old file may be replaced: absent, or a regular file that is not
// read-only (unless `despite_read_only`). `old` gets its status when it is
// there.
bool replaceable(int dir, const char* name, struct stat* old, bool* there,
                 bool despite_read_only = false) {
  *there = ::fstatat(dir, name, old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!*there) return errno == ENOENT;
  return S_ISREG(old->st_mode) && (despite_read_only || (old->st_mode & S_IWUSR) != 0);
}

// The directory's entries on disk, through its own descriptor: the rename
// survives a crash.
void sync_directory(int dir) {
  const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// The fresh name made anew, never through a link: a stray file or link a
// killed run left there is removed first.
int create_fresh(int dir, const std::string& fresh, mode_t mode) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(dir, fresh.c_str(), kFlags, mode);
  if (fd < 0 && errno == EEXIST && ::unlinkat(dir, fresh.c_str(), 0) == 0)
    fd = ::openat(dir, fresh.c_str(), kFlags, mode);
  if (fd >= 0 && platform::has_backend()) platform::backend().fresh_file_made(fresh.c_str());
  return fd;
}

// Removes the fresh name only while it is still the stream's own file.
void remove_own(int dir, const std::string& fresh, const struct stat& made) {
  struct stat now {};
  if (::fstatat(dir, fresh.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && same_file(now, made))
    ::unlinkat(dir, fresh.c_str(), 0);
}

// The closed fresh file `made` renamed over `name` while the fresh name is
// still its own, the directory synced after; else the fresh file removed.
bool rename_own(int dir, const std::string& fresh, const char* name, const struct stat& made) {
  struct stat now {};
  if (::fstatat(dir, fresh.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && same_file(now, made) &&
      ::renameat(dir, fresh.c_str(), dir, name) == 0) {
    sync_directory(dir);
    return true;
  }
  remove_own(dir, fresh, made);
  return false;
}

// A fresh stream open, with its directory's own descriptor and its old
// file's name in it, until commit_fresh or discard_fresh.
struct OpenFresh {
  std::FILE* stream;
  int dir;
  std::string name;
};
std::mutex fresh_files_lock;
std::vector<OpenFresh> fresh_files;

// The open fresh stream's entry taken out of the table; false for a stream
// that open_fresh did not give.
bool take_fresh(std::FILE* stream, OpenFresh* entry) {
  const std::lock_guard<std::mutex> hold(fresh_files_lock);
  for (auto it = fresh_files.begin(); it != fresh_files.end(); ++it) {
    if (it->stream != stream) continue;
    *entry = std::move(*it);
    fresh_files.erase(it);
    return true;
  }
  return false;
}

bool write_all(int fd, const void* bytes, long count) {
  return dos::write(fd, bytes, count) == count;
}

}  // namespace

Beside::Beside(const char* path, std::FILE* file) : at_(path, Links::kTypedPath) {
  struct stat there {
  }, own{};
  ok_ = at_.ok() &&
        (file == nullptr || (::fstatat(at_.fd(), at_.name(), &there, 0) == 0 &&
                             ::fstat(::fileno(file), &own) == 0 && same_file(there, own)));
}

std::FILE* open_fresh(const char* path) {
  const Beside at(path);
  if (!at.ok()) return nullptr;
  struct stat old {};
  bool there = false;
  if (!replaceable(at.fd(), at.name(), &old, &there)) return nullptr;
  const std::string fresh = std::string(at.name()) + kFreshSuffix;
  const int dir = ::fcntl(at.fd(), F_DUPFD_CLOEXEC, 0);
  if (dir < 0) return nullptr;
  const int fd = create_fresh(dir, fresh, 0666);
  std::FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  if (stream == nullptr) {
    if (fd >= 0) {
      ::close(fd);
      ::unlinkat(dir, fresh.c_str(), 0);
    }
    ::close(dir);
    return nullptr;
  }
  if (there) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (old.st_uid != made.st_uid || old.st_gid != made.st_gid))
      (void)::fchown(fd, old.st_uid, old.st_gid);
    (void)::fchmod(fd, (old.st_mode & 07777) | S_IWUSR);
  }
  const std::lock_guard<std::mutex> hold(fresh_files_lock);
  fresh_files.push_back({stream, dir, at.name()});
  return stream;
}

void forget_fresh_files() {
  const std::lock_guard<std::mutex> hold(fresh_files_lock);
  for (const OpenFresh& entry : fresh_files) ::close(entry.dir);
  fresh_files.clear();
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

bool commit_fresh(std::FILE* fresh_stream, const char* stale_suffix) {
  OpenFresh entry;
  if (!take_fresh(fresh_stream, &entry)) {
    std::fclose(fresh_stream);
    return false;
  }
  const std::string fresh = entry.name + kFreshSuffix;
  struct stat made {};
  bool ok = ::fstat(::fileno(fresh_stream), &made) == 0;
  ok = sync_stream(fresh_stream) && ok;  // the bytes on disk before they take the name
  ok = std::fclose(fresh_stream) == 0 && ok;
  struct stat old {};
  bool there = false;
  if (ok && replaceable(entry.dir, entry.name.c_str(), &old, &there)) {
    ok = rename_own(entry.dir, fresh, entry.name.c_str(), made);
    if (ok && stale_suffix != nullptr) {
      const std::string stale = entry.name + stale_suffix;
      struct stat st {};
      if (::fstatat(entry.dir, stale.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          !S_ISDIR(st.st_mode))
        ::unlinkat(entry.dir, stale.c_str(), 0);
    }
  } else {
    // Never a file that took the fresh name meanwhile: only the stream's own.
    remove_own(entry.dir, fresh, made);
    ok = false;
  }
  ::close(entry.dir);
  return ok;
}

FileIdentity identity_of(std::FILE* stream) {
  struct stat st {};
  if (stream == nullptr || ::fstat(::fileno(stream), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool write_note(const Beside& at, const char* suffix, const void* bytes, long count) {
  if (!at.ok() || count < 0) return false;
  const std::string name = std::string(at.name()) + suffix;
  const std::string fresh = name + kFreshSuffix;
  const int fd = create_fresh(at.fd(), fresh, 0600);
  if (fd < 0) return false;
  struct stat made {};
  bool ok = ::fstat(fd, &made) == 0 && ::fchmod(fd, 0600) == 0;
  ok = ok && write_all(fd, bytes, count) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) return rename_own(at.fd(), fresh, name.c_str(), made);
  remove_own(at.fd(), fresh, made);
  return false;
}

long read_note(const Beside& at, const char* suffix, void* bytes, long count, std::FILE* beside) {
  if (!at.ok() || count < 0) return -1;
  const std::string name = std::string(at.name()) + suffix;
  const int fd = ::openat(at.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

bool remove_note(const Beside& at, const char* suffix) {
  if (!at.ok()) return false;
  const std::string name = std::string(at.name()) + suffix;
  struct stat st {};
  if (::fstatat(at.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return !S_ISDIR(st.st_mode) && ::unlinkat(at.fd(), name.c_str(), 0) == 0;
}

void discard_fresh(std::FILE* fresh_stream) {
  OpenFresh entry;
  const bool known = take_fresh(fresh_stream, &entry);
  struct stat made {};
  const bool identified = ::fstat(::fileno(fresh_stream), &made) == 0;
  std::fclose(fresh_stream);
  if (!known) return;
  if (identified) remove_own(entry.dir, entry.name + kFreshSuffix, made);
  ::close(entry.dir);
}

bool replace_file(const char* path, const void* bytes, long count, bool read_only) {
  if (path == nullptr || *path == '\0' || count < 0) return false;
  const Beside at(path);
  if (!at.ok()) return false;
  struct stat old {};
  bool had_file = false;
  // A link, a directory, a FIFO in its place is refused; read-only is not.
  if (!replaceable(at.fd(), at.name(), &old, &had_file, true)) return false;
  // The new file's fixed name beside the old one: a save that was killed
  // leaves at most this one file, and the next save takes its place.
  const std::string fresh = std::string(at.name()) + kFreshSuffix;
  const int fd = create_fresh(at.fd(), fresh, 0666);
  if (fd < 0) return false;
  struct stat made {};
  bool ok = ::fstat(fd, &made) == 0;
  // The old file's owner and mode go over to the new one where we may give
  // them; then the read-only attribute as asked.
  mode_t mode = had_file ? (old.st_mode & 07777) : (made.st_mode & 07777);
  if (had_file && (old.st_uid != made.st_uid || old.st_gid != made.st_gid))
    (void)::fchown(fd, old.st_uid, old.st_gid);
  mode = read_only ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  ok = ok && write_all(fd, bytes, count);
  ok = ok && ::fsync(fd) == 0;  // the new bytes are on disk before they take the name
  ok = ok && ::fchmod(fd, mode) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) return rename_own(at.fd(), fresh, at.name(), made);
  remove_own(at.fd(), fresh, made);
  return false;
}

}  // namespace dos

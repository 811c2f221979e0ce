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

// Removes the fresh name only while it is still the stream's own file.
void remove_own(const std::string& fresh, const struct stat& made) {
  struct stat now {};
  if (::lstat(fresh.c_str(), &now) == 0 && now.st_ino == made.st_ino && now.st_dev == made.st_dev)
    ::unlink(fresh.c_str());
}

}  // namespace

std::FILE* open_fresh(const char* path) {
  std::string host, fresh;
  if (!fresh_names(path, &host, &fresh)) return nullptr;
  struct stat old {};
  bool there = false;
  if (!replaceable(host, &old, &there)) return nullptr;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(fresh.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST && ::unlink(fresh.c_str()) == 0)
    fd = ::open(fresh.c_str(), kFlags, 0666);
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
  struct stat now {};
  const bool ours = ok && ::lstat(fresh.c_str(), &now) == 0 && now.st_ino == made.st_ino &&
                    now.st_dev == made.st_dev;
  struct stat old {};
  bool there = false;
  ok = ours && replaceable(host, &old, &there) && ::rename(fresh.c_str(), host.c_str()) == 0;
  if (ok) {
    sync_directory_of(host);
    return true;
  }
  // Never a file that took the fresh name meanwhile: only the stream's own.
  remove_own(fresh, made);
  return false;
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

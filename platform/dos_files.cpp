// DOS file services on POSIX files: paths through path_resolve, attributes
// from the mode bits, and the DOS read-only rules enforced here, because for
// root (the tests and CI) the permission bits stop nothing.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/backend.h"
#include "platform/dos_entry.h"
#include "platform/path_resolve.h"

namespace dos {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// A path operation sees a file or a directory (through links, since the path
// names it directly); FIFOs, sockets and devices are no DOS files.
bool stat_dos_entry(const char* path, platform::ResolvedPath& where, struct stat& st) {
  if (path == nullptr || *path == '\0') return false;
  where = platform::resolve_dos_path(path);
  if (!where.ok) return false;
  std::string host = where.host;
  if (where.trailing_separator && host != "/") host += "/";
  if (::stat(host.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

enum class Access { kRead, kUpdate, kCreate };

// Opens a regular file only: a directory or a FIFO would fail or block later
// in a CRC or an archive read. O_NONBLOCK keeps a FIFO from blocking here.
int open_regular(const char* path, Access access) {
  if (path == nullptr || *path == '\0') return -1;
  // An existing file is opened as named (the walk's own paths always are),
  // which spares a look-up; only a miss pays for matching names by case.
  // A file to be created needs that match first, to reuse an existing name.
  const bool create = access == Access::kCreate;
  platform::ResolvedPath where = platform::resolve_dos_path(
      path, create ? platform::Lookup::kMatchCase : platform::Lookup::kAsGiven);
  if (!where.ok || where.trailing_separator) return -1;
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kUpdate:
      flags |= O_RDWR;
      break;
    case Access::kCreate:
      flags |= O_WRONLY | O_CREAT;
      break;  // truncated once checked
  }
  int fd = ::open(where.host.c_str(), flags, 0666);
  if (fd < 0 && !create && (errno == ENOENT || errno == ENOTDIR)) {
    where = platform::resolve_dos_path(path);
    fd = ::open(where.host.c_str(), flags, 0666);
  }
  if (fd < 0) return -1;
  struct stat st;
  bool refused = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
  // DOS read-only: no writing or updating, whoever asks.
  if (!refused && access != Access::kRead && (st.st_mode & S_IWUSR) == 0) refused = true;
  if (!refused && access == Access::kCreate && ::ftruncate(fd, 0) != 0) refused = true;
  // O_NONBLOCK stays set: it changes nothing for a regular file, and clearing
  // it would cost two calls for every file a Verify reads.
  if (refused) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string host_path(const char* dos_path) {
  if (dos_path == nullptr || *dos_path == '\0') return {};
  platform::ResolvedPath where = platform::resolve_dos_path(dos_path);
  if (!where.ok) return {};
  if (where.trailing_separator && where.host != "/") return where.host + "/";
  return where.host;
}

bool exists(const char* path) {
  return get_attributes(path) >= 0;
}

int get_attributes(const char* path) {
  platform::ResolvedPath where;
  struct stat st;
  if (!stat_dos_entry(path, where, st)) return -1;
  return platform::dos_attributes(st.st_mode, where.name);
}

bool set_attributes(const char* path, uint8_t attributes) {
  platform::ResolvedPath where;
  struct stat st;
  if (!stat_dos_entry(path, where, st)) return false;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = (attributes & kReadOnly) ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  // DOS never stops files being created in a read-only directory; a host
  // directory without write bits would, so directories are not made read-only.
  if (S_ISDIR(st.st_mode) && (attributes & kReadOnly)) return false;
  if (wanted == mode) return true;
  return ::chmod(where.host.c_str(), wanted) == 0;
}

bool remove_file(const char* path) {
  platform::ResolvedPath where;
  struct stat st;
  if (!stat_dos_entry(path, where, st) || where.trailing_separator) return false;
  if (!S_ISREG(st.st_mode)) return false;         // DOS deletes files, not directories
  if ((st.st_mode & S_IWUSR) == 0) return false;  // read-only, whoever asks
  return ::unlink(where.host.c_str()) == 0;       // a link goes, not the file it names
}

std::FILE* open_stream(const char* path, const char* mode) {
  if (mode == nullptr) return nullptr;
  std::string_view m = mode;
  int fd = -1;
  if (m == "rb")
    fd = open_regular(path, Access::kRead);
  else if (m == "rb+" || m == "r+b")
    fd = open_regular(path, Access::kUpdate);
  else if (m == "wb")
    fd = open_regular(path, Access::kCreate);
  else
    return nullptr;
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, m == "wb" ? "wb" : (m == "rb" ? "rb" : "rb+"));
  if (f == nullptr) ::close(fd);
  return f;
}

int open_read(const char* path) {
  return open_regular(path, Access::kRead);
}

int open_write(const char* path) {
  return open_regular(path, Access::kCreate);
}

long read(int handle, void* buffer, long count) {
  if (handle < 0 || count < 0 || (buffer == nullptr && count > 0)) return -1;
  ssize_t n;
  do {
    n = ::read(handle, buffer, static_cast<size_t>(count));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long write(int handle, const void* buffer, long count) {
  if (handle < 0 || count < 0 || (buffer == nullptr && count > 0)) return -1;
  const char* p = static_cast<const char*>(buffer);
  long done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? done : -1;
    done += n;
  }
  return done;
}

long seek(int handle, long offset, int whence) {
  if (handle < 0) return -1;
  return static_cast<long>(::lseek(handle, offset, whence));
}

void close(int handle) {
  if (handle >= 0) ::close(handle);
}

char current_drive() {
  return 'C';
}

std::string current_directory() {
  std::string cwd = platform::host_current_directory();
  std::string root = platform::backend().drive_root();
  if (root == "/") root.clear();  // every absolute path is below "/"
  if (cwd.size() < root.size() || cwd.compare(0, root.size(), root) != 0) return "/";
  std::string rest = cwd.substr(root.size());
  if (!rest.empty() && rest.front() != '/') return "/";  // a sibling such as <root>x
  if (rest.empty() || rest == "/") return "/";
  return rest + "/";
}

}  // namespace dos

// DOS file services on POSIX files: paths through path_resolve, attributes
// from the mode bits, and the DOS read-only rules enforced here, because for
// root (the tests and CI) the permission bits stop nothing.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/acting_directory.h"
#include "platform/backend.h"
#include "platform/dos_entry.h"
#include "platform/path_resolve.h"
#include "platform/search_directories.h"

namespace dos {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// The host entry a DOS path names, exactly as written, looked at through a
// link, as opening a typed name does. Only files and directories are DOS
// entries: FIFOs, sockets and devices are not.
bool stat_dos_entry(const char* path, platform::ResolvedPath& where, struct stat& st) {
  if (path == nullptr || *path == '\0') return false;
  where = platform::resolve_dos_path(path);
  if (!where.ok) return false;
  std::string host = where.host;
  if (where.trailing_separator && host != "/") host += "/";
  if (::stat(host.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

bool is_dos_entry(const struct stat& st) {
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

// chmod of the entry `name` of `directory` that never follows a link. Where
// the C library cannot do it by name, the file is opened, without following
// a link, and changed through its descriptor.
bool change_mode_at(int directory, const char* name, mode_t mode) {
  if (::fchmodat(directory, name, mode, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOTSUP) return false;
  const int fd = ::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = ::fstat(fd, &st) == 0 && is_dos_entry(st) && ::fchmod(fd, mode) == 0;
  ::close(fd);
  return ok;
}

FileId id_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The delete of a regular file, never through a link at any component of a
// path not typed; `checked`, when known, must be the file there.
bool remove_regular(const char* path, const FileId* checked, bool keep_read_only, Links links) {
  const platform::ActingDirectory at(path, links);
  if (!at.ok()) return false;
  struct stat st;
  if (::fstatat(at.fd(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(st.st_mode)) return false;  // not a directory, not a link
  if (checked != nullptr && !(checked->known() && id_of(st) == *checked)) return false;
  if (keep_read_only && (st.st_mode & S_IWUSR) == 0) return false;  // whoever asks
  return ::unlinkat(at.fd(), at.name(), 0) == 0;                    // a name of the directory held
}

enum class Access { kRead, kUpdate, kCreate };

// Files that a created one must not be.
struct Apart {
  const FileId* inputs = nullptr;
  int count = 0;
  bool holds(const FileId& id) const {
    for (int i = 0; i < count; ++i)
      if (inputs[i].known() && inputs[i] == id) return true;
    return false;
  }
};

// Opens a regular file only: a directory or a FIFO would fail or block later
// in a CRC or an archive read. O_NONBLOCK keeps a FIFO from blocking here.
// A file to be created or truncated is never reached through a symbolic
// link (O_NOFOLLOW). A hard link is a name of the file itself, as on any
// Linux program's write.
// A name the caller made (`links` kNone) is found through no link at any step.
// `length` and `id`, when given, get the file's as the one stat that refuses
// what is not a regular file saw them. A file read in a directory that
// `held` holds is opened relative to the held handle without a look-up.
int open_regular(const char* path, Access access, long long* length = nullptr,
                 const Apart& apart = {}, Links links = Links::kTypedPath, FileId* id = nullptr,
                 const DirectoryHold* held = nullptr) {
  if (path == nullptr || *path == '\0') return -1;
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (access) {
    case Access::kRead:
      flags |= O_RDONLY;
      break;
    case Access::kUpdate:
      flags |= O_RDWR;
      break;
    case Access::kCreate:
      flags |= O_WRONLY | O_CREAT | O_NOFOLLOW;
      break;  // truncated once checked
  }
  int fd = -1;
  bool reached = false;  // the directory was found: its answer stands
  if (access == Access::kRead) {
    // A file of a directory being searched (a walk's) is opened relative to
    // the search's handle: one name to look up instead of the whole path,
    // and never the whole path again, which may lead elsewhere by now.
    std::string_view name;
    int key = -1;
    if (held != nullptr && held->holds_directory_of(path, &name)) {
      fd = ::openat(held->handle(), name.data(), flags);
      reached = true;
    } else if (const int directory = platform::lend_directory(path, &name, &key); directory >= 0) {
      fd = ::openat(directory, name.data(), flags);  // the name ends the path
      platform::give_back(key);
      reached = true;
    }
  } else if (links == Links::kNone) {
    const platform::ActingDirectory at(path, links);
    if (!at.ok()) return -1;
    fd = ::openat(at.fd(), at.name(), flags, 0666);
    reached = true;
  }
  if (!reached) {
    platform::ResolvedPath where = platform::resolve_dos_path(path);
    if (!where.ok || where.trailing_separator) return -1;
    fd = ::open(where.host.c_str(), flags, 0666);
  }
  if (fd < 0) return -1;
  struct stat st;
  bool refused = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
  // DOS read-only: no writing or updating, whoever asks.
  if (!refused && access != Access::kRead && (st.st_mode & S_IWUSR) == 0) refused = true;
  if (!refused && apart.holds(id_of(st))) refused = true;
  if (!refused && access == Access::kCreate && ::ftruncate(fd, 0) != 0) refused = true;
  // O_NONBLOCK stays set: it changes nothing for a regular file, and clearing
  // it would cost two calls for every file a Verify reads.
  if (refused) {
    ::close(fd);
    return -1;
  }
  if (length != nullptr) *length = static_cast<long long>(st.st_size);
  if (id != nullptr) *id = id_of(st);
  if (access == Access::kRead && platform::has_backend())
    platform::backend().opened_for_reading(path);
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

bool match_case(char* name) {
  return platform::match_case_in_place(name);
}

bool exists(const char* path) {
  return get_attributes(path) >= 0;
}

// Through a link: a name typed as a link means the file it names. A file of
// a directory being searched is looked up relative to the search's handle.
int get_attributes(const char* path) {
  std::string_view name;
  int key = -1;
  const int directory = platform::lend_directory(path == nullptr ? "" : path, &name, &key);
  if (directory >= 0) {
    struct stat st;
    const bool found = ::fstatat(directory, name.data(), &st, 0) == 0 && is_dos_entry(st);
    platform::give_back(key);
    return found ? platform::dos_attributes(st.st_mode, name) : -1;
  }
  platform::ResolvedPath where;
  struct stat st;
  if (!stat_dos_entry(path, where, st) || !is_dos_entry(st)) return -1;
  return platform::dos_attributes(st.st_mode, where.name);
}

bool set_attributes(const char* path, uint8_t attributes, Links links) {
  const platform::ActingDirectory at(path, links);
  if (!at.ok()) return false;
  struct stat st;
  if (::fstatat(at.fd(), at.name(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !is_dos_entry(st))
    return false;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = (attributes & kReadOnly) ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  // DOS never stops files being created in a read-only directory; a host
  // directory without write bits would, so directories are not made read-only.
  if (S_ISDIR(st.st_mode) && (attributes & kReadOnly)) return false;
  if (wanted == mode) return true;
  return change_mode_at(at.fd(), at.name(), wanted);
}

bool remove_file(const char* path, Links links) {
  return remove_regular(path, nullptr, true, links);
}

bool remove_checked_file(const char* path, const FileId& checked) {
  return remove_regular(path, &checked, false, Links::kNone);
}

FileId file_id(int handle) {
  struct stat st;
  if (handle < 0 || ::fstat(handle, &st) != 0) return {};
  return id_of(st);
}

FileId stream_file_id(std::FILE* stream) {
  return stream == nullptr ? FileId{} : file_id(::fileno(stream));
}

bool is_running_program(int handle) {
  struct stat running;
  const FileId id = file_id(handle);
  return id.known() && ::stat("/proc/self/exe", &running) == 0 && id_of(running) == id;
}

bool read_to_end(int handle, std::vector<uint8_t>& bytes) {
  constexpr size_t kBlock = 1 << 20;
  for (;;) {
    const size_t used = bytes.size();
    bytes.resize(used + kBlock);
    const long got = read(handle, bytes.data() + used, static_cast<long>(kBlock));
    bytes.resize(used + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) return got == 0;
  }
}

DirectoryHold::DirectoryHold(const char* path) {
  std::string_view name;
  if (path == nullptr) return;
  handle_ = platform::lend_directory(path, &name, &key_);
  if (handle_ >= 0) directory_.assign(path, name.data() - path);
}

bool DirectoryHold::holds_directory_of(std::string_view path, std::string_view* name) const {
  if (handle_ < 0 || path.size() <= directory_.size()) return false;
  if (path.compare(0, directory_.size(), directory_) != 0) return false;
  const std::string_view rest = path.substr(directory_.size());
  if (rest.find_first_of("/\\") != std::string_view::npos) return false;
  if (rest == "." || rest == "..") return false;
  *name = rest;
  return true;
}

DirectoryHold::~DirectoryHold() {
  platform::give_back(key_);
}

std::FILE* create_stream_apart(const char* path, const FileId* inputs, int count) {
  const int fd = open_regular(path, Access::kCreate, nullptr, Apart{inputs, count}, Links::kNone);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) ::close(fd);
  return f;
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

int open_read(const char* path, long long* length) {
  return open_regular(path, Access::kRead, length);
}

int open_read(const char* path, long long* length, FileId* id, const DirectoryHold* held) {
  return open_regular(path, Access::kRead, length, {}, Links::kTypedPath, id, held);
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

long read_at(int handle, void* buffer, long count, uint64_t offset) {
  if (handle < 0 || count < 0 || (buffer == nullptr && count > 0)) return -1;
  ssize_t n;
  do {
    n = ::pread(handle, buffer, static_cast<size_t>(count), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long long length(int handle) {
  struct stat st;
  if (handle < 0 || ::fstat(handle, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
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

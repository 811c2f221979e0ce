#include "platform/acting_directory.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/backend.h"
#include "platform/path_resolve.h"
#include "platform/search_directories.h"

namespace platform {
namespace {

constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The DOS path names its file from the drive root, not the current directory.
bool rooted(std::string_view dos_path) {
  if (dos_path.size() >= 2 && dos_path[1] == ':') return true;
  return !dos_path.empty() && is_separator(dos_path[0]);
}

// `path` below `base` (both absolute host paths): true and the rest after
// it, or false when it is not below.
bool below(const std::string& path, const std::string& base, std::string* rest) {
  if (base == "/") {
    *rest = path.substr(1);
    return true;
  }
  if (path == base) {
    rest->clear();
    return true;
  }
  if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
      path[base.size()] == '/') {
    *rest = path.substr(base.size() + 1);
    return true;
  }
  return false;
}

// A ".." component: refused both ways, as it could climb out of `base`.
bool climbs(std::string_view relative) {
  for (size_t i = 0; i < relative.size();) {
    size_t j = relative.find('/', i);
    if (j == std::string_view::npos) j = relative.size();
    if (relative.substr(i, j - i) == "..") return true;
    i = j + 1;
  }
  return false;
}

int open_no_links_below(const std::string& base, const std::string& rest) {
  const int base_fd = ::open(base.c_str(), kDirectoryFlags);
  if (base_fd < 0) return -1;
  const int fd = open_directory_no_links(base_fd, rest);
  ::close(base_fd);
  return fd;
}

}  // namespace

int open_directory_stepwise(int base, std::string_view relative) {
  int at = ::openat(base, ".", kDirectoryFlags);
  size_t i = 0;
  while (at >= 0 && i < relative.size()) {
    size_t j = relative.find('/', i);
    if (j == std::string_view::npos) j = relative.size();
    const std::string part(relative.substr(i, j - i));
    i = j + 1;
    if (part.empty() || part == ".") continue;
    int next = -1;
    if (part != "..") {
      next = ::openat(at, part.c_str(), kDirectoryFlags | O_NOFOLLOW);
      struct stat st;
      // With O_PATH, O_NOFOLLOW opens a link itself: it is no directory.
      if (next >= 0 && (::fstat(next, &st) != 0 || !S_ISDIR(st.st_mode))) {
        ::close(next);
        next = -1;
      }
    }
    ::close(at);
    at = next;
  }
  return at;
}

int open_directory_no_links(int base, std::string_view relative) {
  if (climbs(relative)) return -1;
#ifdef SYS_openat2
  open_how how{};
  how.flags = kDirectoryFlags;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
  const std::string path = relative.empty() ? std::string(".") : std::string(relative);
  const long fd = ::syscall(SYS_openat2, base, path.c_str(), &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  // Only a kernel (or a sandbox) without the call falls back; a refusal stands.
  if (errno != ENOSYS && errno != EPERM && errno != E2BIG) return -1;
#endif
  return open_directory_stepwise(base, relative);
}

ActingDirectory::ActingDirectory(const char* dos_path, dos::Links links) {
  if (dos_path == nullptr || *dos_path == '\0') return;
  std::string_view lent_name;
  const int lent = lend_directory(dos_path, &lent_name, &key_);
  if (lent >= 0) {
    fd_ = lent;
    name_.assign(lent_name);
    return;
  }
  const ResolvedPath where = resolve_dos_path(dos_path);
  if (!where.ok || where.trailing_separator || where.name.empty()) return;
  if (where.name == "." || where.name == "..") return;
  const std::string parent = where.host.substr(0, where.host.rfind('/'));
  const std::string directory = parent.empty() ? "/" : parent;
  int fd = -1;
  if (links == dos::Links::kTypedPath) {
    fd = ::open(directory.c_str(), kDirectoryFlags);
  } else {
    // A relative path starts from the current directory, where the user is.
    std::string base = rooted(dos_path) ? backend().drive_root() : host_current_directory();
    std::string rest;
    if (base.empty() || !below(directory, base, &rest)) {
      base = backend().drive_root();
      if (!below(directory, base, &rest)) return;
    }
    fd = open_no_links_below(base, rest);
  }
  if (fd < 0) return;
  fd_ = fd;
  owned_ = true;
  name_ = where.name;
}

ActingDirectory::~ActingDirectory() {
  if (owned_) ::close(fd_);
  give_back(key_);
}

}  // namespace platform

// The filter's program: found once by its typed name, copied once into a
// sealed memory file, and run from that copy.
#include "platform/program_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/path_resolve.h"

namespace dos {
namespace {

constexpr unsigned kSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

// Copies what `from` holds, from its start to its end as it reads now;
// the kernel copies when it can (sendfile), else a read and a write per block.
bool copy_all(int from, int to) {
  for (;;) {
    const ssize_t n = ::sendfile(to, from, nullptr, 1 << 30);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != ENOSYS) return false;
    break;  // no kernel copy between these two: by hand, from where it stopped
  }
  std::vector<char> block(1 << 20);
  for (;;) {
    const ssize_t n = ::read(from, block.data(), block.size());
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, block.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// A memory file that may be executed and sealed; MFD_EXEC is asked for where
// the kernel knows it (a kernel set to seal new memory files against
// execution would otherwise make every launch fail).
int new_memory_file() {
#ifdef MFD_EXEC
  const int fd = ::memfd_create("checked", MFD_CLOEXEC | MFD_ALLOW_SEALING | MFD_EXEC);
  if (fd >= 0 || errno != EINVAL) return fd;
#endif
  return ::memfd_create("checked", MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

// The copy may be run exactly when the original may be run by us: it gets
// the original's execute bits (and ours as its owner) only then, so a file
// without an execute bit never becomes runnable through its copy.
mode_t copy_mode(int original, mode_t original_mode) {
  std::string path = "/proc/self/fd/" + std::to_string(original);
  const bool runnable =
      ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0 && (original_mode & 0111) != 0;
  return 0400 | (runnable ? (original_mode & 0111) | 0100 : 0);
}

// The sealed copy of the open file: read once, then never to be written,
// grown or shrunk again by anyone, nor its seals taken off. -1 when memory
// files or their seals are missing.
int sealed_copy(int original, mode_t original_mode) {
  const int copy = new_memory_file();
  if (copy < 0) return -1;
  const bool made =
      copy_all(original, copy) && ::fchmod(copy, copy_mode(original, original_mode)) == 0 &&
      ::fcntl(copy, F_ADD_SEALS, kSeals) == 0 &&
      ::fcntl(copy, F_GET_SEALS) == static_cast<int>(kSeals) && ::lseek(copy, 0, SEEK_SET) == 0;
  if (!made) {
    ::close(copy);
    return -1;
  }
  return copy;
}

}  // namespace

ProgramOpen open_program_file(const char* name, ProgramFile* file, NameForm form) {
  *file = ProgramFile{};
  if (name == nullptr || *name == '\0') return ProgramOpen::kMissing;
  // The one resolution of a typed name: as written where it exists, else the
  // entry that matches it without regard to case.
  std::string resolved = name;
  if (form == NameForm::kTyped && !platform::match_case_in_place(resolved.data()))
    return ProgramOpen::kMissing;
  const platform::ResolvedPath where = platform::resolve_dos_path(resolved);
  if (!where.ok) return ProgramOpen::kMissing;
  file->host = where.host;  // also when nothing is there: the name that was checked
  struct stat st;
  if (::stat(where.host.c_str(), &st) != 0) return ProgramOpen::kMissing;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return ProgramOpen::kMissing;
  // From here on only the descriptor counts: what the name shows later does
  // not. O_NONBLOCK: a FIFO swapped in meanwhile must not block the open.
  const int fd = ::open(where.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return ProgramOpen::kUnreadable;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || where.trailing_separator) {
    ::close(fd);
    return ProgramOpen::kUnreadable;
  }
  file->device = st.st_dev;
  file->inode = st.st_ino;
  // The bytes checked and run are the copy's: a write into the file after
  // this read changes neither.
  file->handle = sealed_copy(fd, st.st_mode);
  ::close(fd);
  return file->handle >= 0 ? ProgramOpen::kOpen : ProgramOpen::kNoSealedCopy;
}

void close_program_file(ProgramFile* file) {
  if (file->handle >= 0) ::close(file->handle);
  *file = ProgramFile{};
}

bool names_open_file(const char* path, const ProgramFile& file) {
  if (file.handle < 0 || path == nullptr || *path == '\0') return false;
  const platform::ResolvedPath where = platform::resolve_dos_path(path);
  struct stat st;
  if (!where.ok || ::stat(where.host.c_str(), &st) != 0) return false;
  return st.st_dev == file.device && st.st_ino == file.inode;
}

}  // namespace dos

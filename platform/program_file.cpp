// The filter's program: found once by its typed name, copied once into a
// sealed memory file, and run from that copy.
#include "platform/program_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/dos_files.h"
#include "platform/path_resolve.h"

namespace dos {
namespace {

constexpr unsigned kSeals = F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL;

// A copy by hand goes through a block of this size: small enough to stay in
// the processor's cache for a watch that reads it at once.
constexpr size_t kWatchedBlock = 64 * 1024;

// Half the machine's memory: a copy larger than that would push everything
// else out of memory (a memory file lives in it) before the write fails.
uint64_t copy_budget() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return UINT64_MAX;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page) / 2;
}

// Copies bytes [at, end) of `from` to the same place of `to`, fewer when
// `from` ends before; `*copied` counts them, and the copy stops (false)
// when that passes `budget`. The kernel copies when it can (sendfile),
// else a read and a write per block; with `watch`, by read and write
// always, each block shown to it once written.
bool copy_range(int from, int to, off_t at, off_t end, uint64_t budget, uint64_t* copied,
                CopyWatch* watch) {
  if (::lseek(to, at, SEEK_SET) != at) return false;
  bool by_kernel = watch == nullptr;
  std::vector<char> block(by_kernel ? 0 : kWatchedBlock);
  while (at < end) {
    const size_t want = static_cast<size_t>(std::min<off_t>(end - at, 1 << 30));
    ssize_t n = -1;
    if (by_kernel) {
      off_t from_at = at;
      n = ::sendfile(to, from, &from_at, want);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        by_kernel = false;  // no kernel copy between these two: by hand
        block.resize(kWatchedBlock);
        continue;
      }
    } else {
      n = ::pread(from, block.data(), std::min(want, block.size()), at);
      if (n > 0 && dos::write(to, block.data(), n) != n) return false;
      if (n > 0 && watch != nullptr)
        watch->block(reinterpret_cast<const uint8_t*>(block.data()), static_cast<size_t>(n));
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;  // the file got shorter since it was measured
    at += n;
    *copied += static_cast<uint64_t>(n);
    if (*copied > budget) return false;
  }
  return true;
}

// Copies the first `size` bytes of `from` (its length when it was opened:
// a file that grows meanwhile is not followed) into `to`, holes left as
// holes, so that a large sparse file costs only the memory of its data.
// False when the data would not fit into memory.
bool copy_all(int from, int to, off_t size, CopyWatch* watch) {
  const uint64_t budget = copy_budget();
  uint64_t copied = 0;
  if (watch != nullptr) watch->whole = false;
  for (off_t at = 0; at < size;) {
    off_t data = ::lseek(from, at, SEEK_DATA);
    off_t hole = size;
    if (data < 0 && errno == ENXIO) break;  // holes to the end
    if (data < 0) {
      data = at;  // no map of holes here: all of it is data
    } else {
      hole = ::lseek(from, data, SEEK_HOLE);
      if (hole < 0 || hole > size) hole = size;
    }
    if (data >= size) break;
    // The watch sees the bytes in order only while no hole comes first.
    if (data != at || copied != static_cast<uint64_t>(at)) watch = nullptr;
    if (!copy_range(from, to, data, hole, budget, &copied, watch)) return false;
    at = hole;
  }
  if (watch != nullptr) watch->whole = copied == static_cast<uint64_t>(size);
  return ::ftruncate(to, size) == 0;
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
// files or their seals are missing, or the file's data would not fit into
// memory (refused before any of it is read when its size on disk says so).
int sealed_copy(int original, const struct stat& st, CopyWatch* watch) {
  const uint64_t on_disk = static_cast<uint64_t>(st.st_blocks) * 512;
  if (std::min(on_disk, static_cast<uint64_t>(st.st_size)) > copy_budget()) return -1;
  const int copy = new_memory_file();
  if (copy < 0) return -1;
  const bool made = copy_all(original, copy, st.st_size, watch) &&
                    ::fchmod(copy, copy_mode(original, st.st_mode)) == 0 &&
                    ::fcntl(copy, F_ADD_SEALS, kSeals) == 0 &&
                    ::fcntl(copy, F_GET_SEALS) == static_cast<int>(kSeals) &&
                    ::lseek(copy, 0, SEEK_SET) == 0;
  if (!made) {
    ::close(copy);
    return -1;
  }
  return copy;
}

}  // namespace

ProgramOpen open_program_file(const char* name, ProgramFile* file, NameForm form,
                              CopyWatch* watch) {
  if (watch != nullptr) watch->whole = false;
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
  file->handle = sealed_copy(fd, st, watch);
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

// The filter's program: found once by its typed name, kept open until it runs.
#include "platform/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path_resolve.h"

namespace dos {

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
  file->handle = fd;
  file->device = st.st_dev;
  file->inode = st.st_ino;
  return ProgramOpen::kOpen;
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

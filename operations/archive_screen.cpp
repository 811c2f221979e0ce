// The screen form of archive_open: KAVOR's Write and Verify report into the
// message window. It lives beside the screen, not in the core library that
// KVF links.
#include "crc/archive.h"
#include "shell/message.h"

std::FILE* archive_open(const char* mode, ScreenReport) {
  std::FILE* archive = archive_open_quiet(mode);
  if (archive == nullptr) {
    msg_Clear();
    msg_Print(kArchiveOpenFailure);
  }
  return archive;
}

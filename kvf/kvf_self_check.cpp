// KVF's own program file, checked like KAVOR's: a filter that could be
// changed unseen would let a changed program through.
#include <string>

#include "kvf/kvf.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/mapped_file.h"
#include "stamp/program_stamp.h"

namespace {

// The whole file, mapped at the length it has when opened (the running
// program's file, which nobody may write while it runs), checked; false
// when it cannot be opened or mapped, or has another length after the check.
enum class Check { kUnread, kAltered, kSound };
Check check_whole(const std::string& path) {
  long long length = 0;
  const int handle = dos::open_read(path.c_str(), &length);
  if (handle < 0) return Check::kUnread;
  Check check = Check::kUnread;
  {
    const platform::MappedFile image(handle, static_cast<size_t>(length));
    if (image.mapped()) {
      check = stamp_verify(image.data(), image.size()) ? Check::kSound : Check::kAltered;
      if (dos::length(handle) != length) check = Check::kUnread;
    }
  }
  dos::close(handle);
  return check;
}

}  // namespace

void kvf_check_program_file(const char* argv0) {
  const std::string path = dos::program_file(argv0 != nullptr && *argv0 != '\0' ? argv0 : "kvf");
  const Check check = path.empty() ? Check::kUnread : check_whole(path);
  if (check == Check::kUnread) {
    dos::console_print("\nCannot find program file");
    dos::exit_program(0);
  }
  if (check == Check::kAltered) {
    dos::console_print("\nProgram file altered; aborting...");
    dos::exit_program(0);
  }
}

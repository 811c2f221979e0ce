// KVF's own program file, checked like KAVOR's: a filter that could be
// changed unseen would let a changed program through.
#include <cstdint>
#include <string>
#include <vector>

#include "kvf/kvf.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/mapped_file.h"
#include "stamp/program_stamp.h"

namespace {

// The whole file as it is when opened: mapped where it lies when it is the
// running program, which nobody may cut or write while it runs; any other
// file (argv[0] may name one) read into memory, since a file cut shorter
// while mapped would fault.
enum class Check { kUnread, kAltered, kSound };
Check check_whole(const std::string& path) {
  long long length = 0;
  const int handle = dos::open_read(path.c_str(), &length);
  if (handle < 0) return Check::kUnread;
  Check check = Check::kUnread;
  if (dos::is_running_program(handle)) {
    const platform::MappedFile image(handle, static_cast<size_t>(length));
    if (image.mapped())
      check = stamp_verify(image.data(), image.size()) ? Check::kSound : Check::kAltered;
  } else {
    std::vector<uint8_t> image;
    if (dos::read_to_end(handle, image))
      check = stamp_verify(image.data(), image.size()) ? Check::kSound : Check::kAltered;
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

// The self-check of KAVOR's own program file.
#include <string>
#include <vector>

#include "kavor/startup.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "stamp/program_stamp.h"

namespace {

// The name DOS programs fall back on when the start-up code gives none.
constexpr const char* kDefaultProgramName = "KAVOR.EXE";
// The whole file, or false when it cannot be opened or read.
bool read_whole(const std::string& path, std::vector<uint8_t>& image) {
  const int handle = dos::open_read(path.c_str());
  if (handle < 0) return false;
  const bool ok = dos::read_to_end(handle, image);
  dos::close(handle);
  return ok;
}

}  // namespace

void check_program_file(const char* argv0) {
  std::vector<uint8_t> image;
  bool found;
  if (argv0 != nullptr && *argv0 != '\0') {
    std::string path = dos::program_file(argv0);
    found = !path.empty() && read_whole(path, image);
  } else {
    // DOS looks in the current directory first; a directory of the name there
    // is no program file, so PATH is searched next.
    found = read_whole(kDefaultProgramName, image);
    if (!found) {
      image.clear();
      std::string path = dos::program_file(kDefaultProgramName);
      found = !path.empty() && read_whole(path, image);
    }
  }
  if (!found) {
    dos::console_print("\nCannot find program file");
    dos::exit_program(0);
  }
  if (!stamp_verify(image.data(), image.size())) {
    dos::console_print("\nProgram file altered; aborting...");
    dos::exit_program(0);
  }
}

// KVF's own program file, checked like KAVOR's: a filter that could be
// changed unseen would let a changed program through.
#include <string>
#include <vector>

#include "kvf/kvf.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "stamp/program_stamp.h"

namespace {

constexpr long kChunk = 1 << 20;

bool read_whole(const std::string& path, std::vector<uint8_t>& image) {
  const int handle = dos::open_read(path.c_str());
  if (handle < 0) return false;
  bool ok = true;
  for (;;) {
    const size_t used = image.size();
    image.resize(used + kChunk);
    const long got = dos::read(handle, image.data() + used, kChunk);
    if (got < 0) ok = false;
    image.resize(used + (got > 0 ? got : 0));
    if (got <= 0) break;
  }
  dos::close(handle);
  return ok;
}

}  // namespace

void kvf_check_program_file(const char* argv0) {
  std::vector<uint8_t> image;
  const std::string path = dos::program_file(argv0 != nullptr && *argv0 != '\0' ? argv0 : "kvf");
  if (path.empty() || !read_whole(path, image)) {
    dos::console_print("\nCannot find program file");
    dos::exit_program(0);
  }
  if (!stamp_verify(image.data(), image.size())) {
    dos::console_print("\nProgram file altered; aborting...");
    dos::exit_program(0);
  }
}

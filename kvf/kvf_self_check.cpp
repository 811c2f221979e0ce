// KVF's own program file, checked like KAVOR's: a filter that could be
// changed unseen would let a changed program through.
#include <cstdio>
#include <string>
#include <vector>

#include "kvf/kvf.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "stamp/program_stamp.h"

namespace {

// The whole file, read at the size it has (one more byte shows that it has
// not grown meanwhile), or false when it cannot be opened or read.
bool read_whole(const std::string& path, std::vector<uint8_t>& image) {
  const int handle = dos::open_read(path.c_str());
  if (handle < 0) return false;
  const long size = dos::seek(handle, 0, SEEK_END);
  bool ok = size >= 0 && dos::seek(handle, 0, SEEK_SET) == 0;
  if (ok) {
    image.resize(static_cast<size_t>(size) + 1);
    long done = 0;
    while (done < size + 1) {
      const long got = dos::read(handle, image.data() + done, size + 1 - done);
      if (got <= 0) {
        ok = got == 0;  // the end of the file, not an error
        break;
      }
      done += got;
    }
    ok = ok && done == size;
    image.resize(static_cast<size_t>(done));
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

// Build step: writes the program file's check value into its stamp field.
// Usage: stamp FILE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "stamp/program_stamp.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: stamp FILE\n");
    return 2;
  }
  // Only a regular file: a directory throws on reading, a device never ends.
  std::error_code error;
  std::ifstream in;
  if (std::filesystem::is_regular_file(argv[1], error)) in.open(argv[1], std::ios::binary);
  if (!in.is_open()) {
    std::fprintf(stderr, "stamp: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  in.close();
  if (!stamp_write(image.data(), image.size())) {
    std::fprintf(stderr, "stamp: %s has no single stamp field\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::in | std::ios::out);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  // A write that fails only when the buffer goes out would leave the program
  // unstamped, and it would refuse to start.
  out.close();
  if (!out) {
    std::fprintf(stderr, "stamp: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

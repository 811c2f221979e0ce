// The sample search, its held form for many files and its step-by-step
// engine, against a model of the rule: the first occurrence of the first
// chunk (255 bytes at most) from the search's origin on; 1 when the whole
// sample stands there, else the origin moves behind that first chunk.
//
// Input: a byte of choices (where to put a copy of the sample into the
// file, whether to spoil one of its bytes, the block size of the fast
// engine), two bytes of sample length, the sample, two bytes of position,
// then the file.
#include <filesystem>
#include <string>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "platform/dos_files.h"
#include "samples/sample_search.h"

namespace {

int model(const std::string& file, const std::string& sample) {
  if (sample.empty()) return 0;
  const std::string first = sample.substr(0, 255);
  for (size_t origin = 0;;) {
    const size_t at = file.find(first, origin);
    if (at == std::string::npos) return 0;
    if (file.compare(at, sample.size(), sample) == 0) return 1;
    origin = at + first.size();
  }
}

std::string complemented(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~c);
  return bytes;
}

struct Handles {
  int file;
  int sample;
  ~Handles() {
    dos::close(file);
    dos::close(sample);
  }
};

Handles open_both() {
  Handles h{dos::open_read("FILE.BIN"), dos::open_read("FILE.S1")};
  fuzz_check(h.file >= 0 && h.sample >= 0, "the files do not open");
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t choices = in.byte();
  const size_t sample_length = static_cast<size_t>(in.byte() | in.byte() << 8) % 1200;
  const std::string sample = in.bytes(sample_length);
  const size_t position = static_cast<size_t>(in.byte() | in.byte() << 8);
  std::string file = in.rest();
  if (choices & 1) {  // a copy of the sample, whole or with one byte spoilt
    std::string copy = sample;
    if ((choices & 2) && !copy.empty()) copy[position % copy.size()] ^= 0x5A;
    file.insert(std::min(position, file.size()), copy);
  }
  const std::string root = fuzz_host().root();
  fuzz_put_file(root + "/FILE.BIN", file);
  fuzz_put_file(root + "/FILE.S1", complemented(sample));
  const int want = model(file, sample);

  static const long kBlocks[] = {0, 1, 7, 64, 255, 256, 2048, 4097};
  sample_search_block_size(kBlocks[choices >> 5]);
  {
    Handles h = open_both();
    fuzz_check(sample_search(h.file, h.sample) == want, "sample_search differs from the model");
  }
  {
    Handles h = open_both();
    fuzz_check(sample_search_stepwise(h.file, h.sample) == want,
               "sample_search_stepwise differs from the model");
  }
  {
    Handles h = open_both();
    fuzz_check(sample_hold(h.sample) == 0, "holding the sample failed");
    fuzz_check(sample_search_held(h.file) == want, "sample_search_held differs from the model");
  }
  sample_search_block_size(0);
  return 0;
}

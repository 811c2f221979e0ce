// The sample search, its held form for many files and its step-by-step
// engine, against a model of the rule: the first occurrence of the first
// chunk (255 bytes at most) from the search's origin on; 1 when the whole
// sample stands there, else the origin moves behind that first chunk. The
// two engines that take both handles leave them where the rule says.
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
#include "samples/samples_state.h"

namespace {

struct Answer {
  int result;
  long file_at;  // where each handle stands after the search
  long sample_at;
};

// After 1 the sample stands at its end and the file behind the last bytes
// read: the first chunk, then up to 255 bytes for each later chunk. After 0
// the file stands at its end and the sample behind its first chunk.
Answer model(const std::string& file, const std::string& sample) {
  const auto size = static_cast<long>(file.size());
  if (sample.empty()) return {0, 0, 0};  // nothing of the file is read
  const std::string first = sample.substr(0, 255);
  const auto sample_size = static_cast<long>(sample.size());
  for (size_t origin = 0;;) {
    const size_t at = file.find(first, origin);
    if (at == std::string::npos) return {0, size, static_cast<long>(first.size())};
    if (file.compare(at, sample.size(), sample) == 0) {
      const long later = (sample_size - 1) / 255;  // chunks after the first
      return {1, std::min(size, static_cast<long>(at + first.size()) + 255 * later), sample_size};
    }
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

void check(const char* engine, int (*search)(int, int), const Answer& want) {
  Handles h = open_both();
  const int got = search(h.file, h.sample);
  if (got != want.result) fuzz_fail(std::string(engine) + " differs from the model");
  const long file_at = dos::seek(h.file, 0, SEEK_CUR);
  const long sample_at = dos::seek(h.sample, 0, SEEK_CUR);
  if (file_at != want.file_at || sample_at != want.sample_at)
    fuzz_fail(std::string(engine) + " leaves the file at " + std::to_string(file_at) +
              " and the sample at " + std::to_string(sample_at) + ", the model at " +
              std::to_string(want.file_at) + " and " + std::to_string(want.sample_at));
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
  const Answer want = model(file, sample);

  static const long kBlocks[] = {0, 1, 7, 64, 255, 256, 2048, 4097};
  samples_state::read_size = kBlocks[choices >> 5];
  check("sample_search", sample_search, want);
  check("sample_search_stepwise", sample_search_stepwise, want);
  {
    Handles h = open_both();
    fuzz_check(sample_hold(h.sample) == 0, "holding the sample failed");
    fuzz_check(sample_search_held(h.file) == want.result,
               "sample_search_held differs from the model");
  }
  samples_state::reset();
  return 0;
}

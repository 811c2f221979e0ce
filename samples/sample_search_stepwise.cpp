// The step-by-step search engine: fixed buffers of 2048 file bytes and 255
// sample bytes, a skip table of the first chunk, and the chunks after it
// compared as blocks behind its match.
#include <cstdint>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/long_work.h"
#include "samples/sample_search.h"

namespace {

constexpr int kBlock = 2048;
constexpr int kChunk = 255;
constexpr long kBlocksPerStep = 128;

// One search at a time: the state is the engine's own static storage.
struct Engine {
  int file = -1;
  int sample = -1;
  int chunk_length = 0;  // L: sample bytes in the sample buffer
  int block_length = 0;  // N: valid bytes in the file buffer
  int carry = 0;         // C: bytes kept at the buffer's front
  long continued = 0;    // A: file bytes read behind the first chunk (wide)
  uint8_t file_buffer[kBlock];
  uint8_t sample_buffer[kChunk];
  uint8_t skip[256];
};

Engine engine;

// The next chunk of the sample, complemented. False when the read fails.
bool load_chunk() {
  const long got = dos::read(engine.sample, engine.sample_buffer, kChunk);
  if (got < 0) return false;
  engine.chunk_length = static_cast<int>(got);
  for (int i = 0; i < engine.chunk_length; ++i)
    engine.sample_buffer[i] = static_cast<uint8_t>(~engine.sample_buffer[i]);
  return true;
}

// Each byte value's distance from its last place in the chunk (before the
// last byte) to the chunk's end; the last byte's own value gets 0.
void build_skip_table() {
  const int length = engine.chunk_length;
  std::memset(engine.skip, length, sizeof engine.skip);
  for (int i = 0; i + 1 < length; ++i)
    engine.skip[engine.sample_buffer[i]] = static_cast<uint8_t>(length - 1 - i);
  engine.skip[engine.sample_buffer[length - 1]] = 0;
}

// Index of the leftmost occurrence of the chunk in the buffer, or -1.
int scan_buffer() {
  const int length = engine.chunk_length;
  const uint8_t* b = engine.file_buffer;
  const uint8_t* s = engine.sample_buffer;
  int p = length - 1;
  while (p <= engine.block_length - 1) {
    const int skip = engine.skip[b[p]];
    if (skip != 0) {
      p += skip;
      continue;
    }
    int j = 0;
    while (j < length && b[p - j] == s[length - 1 - j]) ++j;
    if (j == length) return p - length + 1;
    ++p;
  }
  return -1;
}

enum class Continuation { kMatched, kFailed, kReadError };

// The chunks behind the first, each against the file bytes that follow.
Continuation continue_match() {
  engine.continued = 0;
  for (;;) {
    if (!load_chunk()) return Continuation::kReadError;
    if (engine.chunk_length == 0) return Continuation::kMatched;
    const long got = dos::read(engine.file, engine.file_buffer, kChunk);
    if (got < 0) return Continuation::kReadError;
    if (got == 0) return Continuation::kFailed;
    engine.continued += got;
    if (got < engine.chunk_length) return Continuation::kFailed;
    if (std::memcmp(engine.file_buffer, engine.sample_buffer, engine.chunk_length) != 0)
      return Continuation::kFailed;
  }
}

}  // namespace

int sample_search_stepwise(int file, int sample) {
  engine.file = file;
  engine.sample = sample;
  engine.block_length = kBlock;
  engine.carry = 0;
  engine.continued = 0;
  if (!load_chunk()) return -1;
  // An empty sample has no chunk to look for: nothing of the file is read.
  if (engine.chunk_length == 0) return 0;
  build_skip_table();
  long blocks_passed = 0;
  for (;;) {
    const long got =
        dos::read(file, engine.file_buffer + engine.carry, engine.block_length - engine.carry);
    if (got < 0) return -1;
    if (got == 0) return 0;
    engine.block_length = engine.carry + static_cast<int>(got);
    const int k = scan_buffer();
    if (k < 0) {
      if (engine.block_length < kBlock) return 0;  // the file is exhausted
      // The last L - 1 bytes go to the front, so that an occurrence that
      // begins there is found with the next block.
      const int keep = engine.chunk_length - 1;
      std::memmove(engine.file_buffer, engine.file_buffer + kBlock - keep, keep);
      engine.carry = keep;
      // A large file: the screen and the keys keep up, about every 256 KiB.
      if (++blocks_passed % kBlocksPerStep == 0) platform::long_work_step();
      continue;
    }
    // The file to the byte right behind the matched first chunk.
    dos::seek(file, k + engine.chunk_length - engine.block_length, SEEK_CUR);
    engine.carry = 0;
    const int block_length = engine.block_length;
    const int first_length = engine.chunk_length;
    switch (continue_match()) {
      case Continuation::kMatched:
        return 1;
      case Continuation::kReadError:
        return -1;
      case Continuation::kFailed:
        break;
    }
    // The scan resumes behind the matched first chunk, with the first chunk
    // loaded again (its skip table is unchanged).
    engine.block_length = block_length;
    dos::seek(file, -engine.continued, SEEK_CUR);
    dos::seek(sample, 0, SEEK_SET);
    if (!load_chunk()) return -1;
    // A sample file changed under the search gets a table of its own bytes.
    if (engine.chunk_length == 0) return 0;
    if (engine.chunk_length != first_length) build_skip_table();
  }
}

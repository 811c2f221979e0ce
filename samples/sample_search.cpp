// The fast search engine. It gives the step-by-step engine's answer, which
// comes down to: find the first occurrence of the first chunk (the sample's
// first 255 bytes); if the whole sample stands there, 1; otherwise look
// again from right behind that first chunk; 0 at the end of the file.
// Here the file comes in large page-aligned reads, the first chunk is found
// with the vector prefilter, and the rest of the sample is compared at once.
#include "samples/sample_search.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/dos_files.h"
#include "platform/long_work.h"
#include "samples/chunk_finder.h"
#include "samples/samples_state.h"

namespace {

constexpr long kChunk = 255;
// Samples up to this length are held whole; longer ones (extraction writes
// at most 1024 bytes) are searched step by step.
constexpr long kLongestHeld = 64 * 1024;
constexpr long kReadSize = 256 * 1024;  // stays in the second-level cache

// The bytes kept from one block (at most a sample's length) stand right
// before the read area, so that every read goes to the same aligned place.
// Each thread that searches has such an area of its own; this one is the
// program's thread's.
constexpr long kAreaSize = kLongestHeld + kReadSize;
alignas(4096) uint8_t file_bytes[kAreaSize];
uint8_t sample_bytes[kLongestHeld + 1];

// The sample in hand: its handle, its length (-1 after a failed read) and
// the finder of its first chunk.
int held_handle = -1;
long held_length = 0;
ChunkFinder finder(sample_bytes, 1);

int search_held(int file, long* occurrence, uint8_t* area,
                const std::function<void()>* on_step = nullptr);

// The whole sample, complemented; its length, or -1 when a read fails.
long load_sample(int sample) {
  long total = 0;
  while (total <= kLongestHeld) {
    const long wanted = kLongestHeld + 1 - total;
    const long got = dos::read(sample, sample_bytes + total, wanted);
    if (got < 0) return -1;
    total += got;
    if (got < wanted) break;  // a short read ends the file
  }
  for (long i = 0; i < total && i <= kLongestHeld; ++i)
    sample_bytes[i] = static_cast<uint8_t>(~sample_bytes[i]);
  return total;
}

}  // namespace

void sample_release() {
  held_handle = -1;
  held_length = 0;
}

int sample_search(int file, int sample) {
  const long sample_start = dos::seek(sample, 0, SEEK_CUR);
  const long file_start = dos::seek(file, 0, SEEK_CUR);
  if (sample_hold(sample) < 0) return -1;
  // The longest samples go step by step, which leaves its own positions.
  if (held_length > kLongestHeld) return sample_search_held(file);
  long occurrence = 0;
  const int result = search_held(file, &occurrence, file_bytes);
  // Both handles where the step-by-step engine leaves them.
  const long first = held_length < kChunk ? held_length : kChunk;
  if (result == 1) {
    // Behind the first chunk, then one read of up to a chunk per later
    // chunk; the sample is at its end already.
    const long later_chunks = (held_length - first + kChunk - 1) / kChunk;
    const long behind = file_start + occurrence + first + later_chunks * kChunk;
    const long end = dos::seek(file, 0, SEEK_END);
    dos::seek(file, behind < end ? behind : end, SEEK_SET);
  } else if (result == 0) {
    // The file is at its end already; the sample goes back behind its
    // first chunk.
    dos::seek(sample, sample_start + first, SEEK_SET);
  }
  return result;
}

int sample_hold(int sample) {
  held_handle = sample;
  held_length = load_sample(sample);
  if (held_length > 0)
    finder = ChunkFinder(sample_bytes, held_length < kChunk ? held_length : kChunk);
  return held_length < 0 ? -1 : 0;
}

int sample_search_held(int file) {
  long occurrence = 0;
  return search_held(file, &occurrence, file_bytes);
}

bool sample_held_whole() {
  return held_length <= kLongestHeld;
}

HeldSearchArea::HeldSearchArea() : bytes_(new (std::align_val_t(4096)) uint8_t[kAreaSize]) {}

HeldSearchArea::~HeldSearchArea() {
  ::operator delete[](bytes_, std::align_val_t(4096));
}

int HeldSearchArea::search(int file, const std::function<void()>* on_step) {
  long occurrence = 0;
  return search_held(file, &occurrence, bytes_, on_step);
}

namespace {

int search_held(int file, long* occurrence, uint8_t* area, const std::function<void()>* on_step) {
  uint8_t* const read_area = area + kLongestHeld;
  const long total = held_length;
  if (total < 0) return -1;
  // An empty sample has no chunk to look for: nothing of the file is read.
  if (total == 0) return 0;
  if (total > kLongestHeld) {
    dos::seek(held_handle, 0, SEEK_SET);
    return sample_search_stepwise(file, held_handle);
  }
  const long first = total < kChunk ? total : kChunk;
  const long wanted = samples_state::read_size;
  const long read_size = (wanted <= 0 || wanted > kReadSize) ? kReadSize : wanted;
  long kept = 0;      // bytes carried before read_area
  long block_at = 0;  // where read_area's block begins, from where the file stood
  for (;;) {
    const long got = dos::read(file, read_area, read_size);
    if (got < 0) return -1;
    const bool last_block = got < read_size;  // a short read ends the file
    const long begin = kLongestHeld - kept;
    const long end = kLongestHeld + got;
    long from = begin;
    long keep_from = -1;
    for (;;) {
      const long at = finder.find(area, from, end);
      if (at < 0) break;
      if (at + total > end) {
        // The sample runs on past the bytes read: the candidate waits for
        // the next block, unless the file has none.
        if (last_block) return 0;
        keep_from = at;
        break;
      }
      if (std::memcmp(area + at + first, sample_bytes + first,
                      static_cast<size_t>(total - first)) == 0) {
        *occurrence = block_at + (at - kLongestHeld);
        return 1;
      }
      from = at + first;  // as the stored samples' engine resumes
    }
    if (last_block) return 0;
    // Without a waiting candidate, the last first-chunk length less one
    // bytes go on, so that an occurrence across the edge is found; never
    // bytes before the point the search has reached.
    if (keep_from < 0) keep_from = end - (first - 1) > from ? end - (first - 1) : from;
    kept = end - keep_from;
    std::memmove(read_area - kept, area + keep_from, static_cast<size_t>(kept));
    block_at += got;
    // A large file: its line stays on the screen while it is searched, and
    // an ESC typed meanwhile waits for the walk's next poll instead of
    // reaching the alert that a find opens. On a worker the step is only
    // counted, and the program's thread takes it in the file's turn.
    if (on_step != nullptr && *on_step)
      (*on_step)();
    else
      platform::long_work_step();
  }
}

}  // namespace

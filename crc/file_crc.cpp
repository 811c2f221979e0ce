// Reading a file for its sampled CRC. Small files are read on the calling
// thread in large blocks. A large file is cut into chunks that several
// threads read at once with positioned reads; each chunk's samples follow the
// sampling phase of its absolute offset, and the chunks' registers combine
// in file order into the register of the whole sample.
#include "crc/file_crc.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "crc/crc_forms.h"
#include "crc/crc_state.h"
#include "crc/sample_gather.h"
#include "platform/dos_files.h"
#include "platform/long_work.h"
#include "platform/worker_thread.h"
#include "settings/settings.h"

namespace {

using crc_state::kBlockMax;

// Threads for the chunks of one file, and the threads of an operation that
// takes CRCs ahead (crc_worker_slots), each with buffers of its own.
constexpr int kChunkWorkers = 15;
constexpr int kAheadWorkers = 16;
// buffers[0]: file_crc's own reads; then the chunks' threads; then the
// operations' threads.
constexpr int kChunkSlot = 1;
constexpr int kAheadSlot = kChunkSlot + kChunkWorkers;
constexpr int kSlots = kAheadSlot + kAheadWorkers;
// Enough chunks to spread the work evenly, few enough for a fixed table.
constexpr long long kMaxChunks = 4096;
constexpr long long kChunksPerWorker = 8;
constexpr long long kMinChunk = 1 << 20;
constexpr long long kUnlimited = -1;

// One thread's buffers: a block read from the file, page-aligned so that the
// kernel's copy runs fast, and the samples gathered from it. All of them are
// one allocation made at start, never one per file or per thread.
struct alignas(4096) WorkerBuffers {
  uint8_t block[kBlockMax];
  alignas(64) uint8_t samples[kBlockMax / 2 + 64];
};
WorkerBuffers buffers[kSlots];

const crc_state::Reading& reading = crc_state::reading;

int processor_threads() {
  static const int threads = platform::usable_cores();
  return threads;
}

int worker_count() {
  const int wanted = reading.workers > 0 ? reading.workers : processor_threads();
  return std::clamp(wanted, 1, kChunkWorkers);
}

// The samples of one stretch of the file.
struct Stretch {
  uint16_t crc = 0;
  uint64_t samples = 0;
  long long bytes = 0;  // bytes read
  bool ok = true;
  bool ended = false;  // the file ended inside it
};

// Bytes that come in pieces (SampledCrcStream) gather their samples in
// pieces of this size, in a small buffer on the stack, where no fresh page
// has to be faulted in.
constexpr long kPiece = 16 * 1024;

// Reads `limit` bytes (or to the end, kUnlimited) from `start`: positioned
// reads, or plain reads from the handle's position when `start` is negative.
// The first sample is the first offset from the file's start that is one
// less than a multiple of the speed.
Stretch sample_stretch(int handle, long long start, long long limit, int speed,
                       WorkerBuffers& buffer, bool on_calling_thread,
                       const std::function<void()>* on_block = nullptr) {
  Stretch s;
  crc_forms::Stream stream;
  const bool positioned = start >= 0;
  const long long from = positioned ? start : 0;
  long next = speed - 1 - static_cast<long>(from % speed);  // offset of the next sample
  while (limit == kUnlimited || s.bytes < limit) {
    const long block = std::clamp(reading.block, 1l, kBlockMax);
    const long want = limit == kUnlimited
                          ? block
                          : static_cast<long>(std::min<long long>(block, limit - s.bytes));
    const long long at = from + s.bytes;
    long got = positioned ? dos::read_at(handle, buffer.block, want, static_cast<uint64_t>(at))
                          : dos::read(handle, buffer.block, want);
    if (reading.fail_reads_from >= 0 && got > 0 && at + got > reading.fail_reads_from) got = -1;
    if (got < 0) {
      s.ok = false;
      return s;
    }
    if (got == 0) {
      s.ended = true;
      break;
    }
    if (speed == 1) {
      stream.add(buffer.block, static_cast<size_t>(got));
    } else {
      const size_t taken = sample_gather::gather(speed, buffer.block, &next, got, buffer.samples);
      stream.add(buffer.samples, taken);
      next -= got;  // the phase runs on into the next block
    }
    s.bytes += got;
    if (got < want) {  // a short read ends the file
      s.ended = true;
      break;
    }
    // A large file: the screen and the keys keep up (on the program's own
    // thread only; elsewhere this does nothing).
    platform::long_work_step();
    if (on_block != nullptr && *on_block) (*on_block)();
    if (on_calling_thread && crc_state::between_blocks != nullptr) crc_state::between_blocks();
  }
  s.crc = stream.value();
  s.samples = stream.length;
  return s;
}

// The chunks of one file, shared by the threads that read them.
struct ChunkedFile {
  int handle;
  int speed;
  long long length;
  long long chunk;
  long long chunks;
  std::atomic<long long> next_chunk{0};
  std::atomic<bool> failed{false};
  bool hook = false;  // the first thread is the program's own
  // Off the program's thread: called between the first thread's blocks.
  const std::function<void()>* on_block = nullptr;
  Stretch results[kMaxChunks];

  void work(int worker) {
    for (;;) {
      const long long i = next_chunk.fetch_add(1);
      if (i >= chunks || failed.load()) return;
      const long long start = i * chunk;
      results[i] = sample_stretch(handle, start, std::min(chunk, length - start), speed,
                                  buffers[kChunkSlot + worker], hook && worker == 0,
                                  worker == 0 ? on_block : nullptr);
      if (!results[i].ok) failed = true;
    }
  }
};

// One file at a time is taken in chunks; an operation's thread that finds
// the chunks busy reads its file alone.
ChunkedFile chunked;
std::mutex chunked_busy;

long long chunk_length(long long length, int workers) {
  if (reading.chunk > 0) return std::max(reading.chunk, (length + kMaxChunks - 1) / kMaxChunks);
  long long chunk = std::max(kMinChunk, length / (workers * kChunksPerWorker));
  chunk = std::max(chunk, (length + kMaxChunks - 1) / kMaxChunks);
  const long block = std::clamp(reading.block, 1l, kBlockMax);
  return (chunk + block - 1) / block * block;
}

// Called with chunked_busy held.
bool chunked_crc(int handle, long long length, int speed, int workers, bool hook, uint16_t* crc,
                 const std::function<void()>* on_block = nullptr) {
  ChunkedFile& f = chunked;
  f.hook = hook;
  f.on_block = on_block;
  f.handle = handle;
  f.speed = speed;
  f.length = length;
  f.chunk = chunk_length(length, workers);
  f.chunks = (length + f.chunk - 1) / f.chunk;
  f.next_chunk = 0;
  f.failed = false;
  workers = static_cast<int>(std::min<long long>(workers, f.chunks));
  std::thread helpers[kChunkWorkers];
  for (int w = 1; w < workers; ++w) {
    try {
      helpers[w] = platform::start_worker_thread([w] { chunked.work(w); });
    } catch (const std::system_error&) {
      break;  // fewer threads take the same chunks
    }
  }
  f.work(0);
  for (std::thread& t : helpers)
    if (t.joinable()) t.join();
  if (f.failed) return false;
  uint16_t reg = 0;
  for (long long i = 0; i < f.chunks; ++i) {
    const Stretch& s = f.results[i];
    reg = crc_forms::combine(reg, s.crc, s.samples);
    // A file that shrank while it was read ends where its read ended.
    if (s.ended || s.bytes < std::min(f.chunk, length - i * f.chunk)) {
      *crc = reg;
      return true;
    }
  }
  // A file that grew is read on to its new end, as a plain read would.
  const Stretch rest =
      sample_stretch(handle, length, kUnlimited, speed, buffers[kChunkSlot], hook, on_block);
  if (!rest.ok) return false;
  *crc = crc_forms::combine(reg, rest.crc, rest.samples);
  return true;
}

}  // namespace

uint16_t crc_add_byte(uint16_t reg, uint8_t byte) {
  return crc_forms::shift_in(reg, byte);
}

bool sampled_crc(int handle, int speed, uint16_t* crc) {
  *crc = kCrcFailure;
  // A step of 0 would never advance; a damaged speed never gets this far.
  if (speed < 1 || speed > 9) return false;
  const Stretch s = sample_stretch(handle, -1, kUnlimited, speed, buffers[0], true);
  if (!s.ok) return false;
  *crc = s.crc;
  return true;
}

bool sampled_crc_of(const uint8_t* data, long long size, int speed, uint16_t* crc) {
  *crc = kCrcFailure;
  if (size < 0) return false;
  SampledCrcStream stream(speed);
  stream.add(data, static_cast<size_t>(size));
  return stream.value(crc);
}

void SampledCrcStream::add(const uint8_t* data, size_t size) {
  if (speed_ < 1 || speed_ > 9) return;
  const long long block = std::clamp(reading.block, 1l, kBlockMax);
  while (size > 0) {
    // Up to the end of the block a read would take, after which it takes
    // its step of long work.
    const long long to_step = block - taken_ % block;
    const size_t part = static_cast<size_t>(std::min<long long>(to_step, size));
    add_samples(data, part);
    taken_ += static_cast<long long>(part);
    data += part;
    size -= part;
    if (taken_ % block == 0) {
      platform::long_work_step();
      if (crc_state::between_blocks != nullptr) crc_state::between_blocks();
    }
  }
}

void SampledCrcStream::add_samples(const uint8_t* data, size_t size) {
  if (speed_ == 1) {
    stream_.add(data, size);
    return;
  }
  // In pieces, so that the samples gather in a small buffer on the stack.
  uint8_t samples[kPiece / 2 + 64];
  for (size_t piece = 0; piece < size; piece += kPiece) {
    const long length = static_cast<long>(std::min<size_t>(kPiece, size - piece));
    stream_.add(samples, sample_gather::gather(speed_, data + piece, &next_, length, samples));
    next_ -= length;  // the phase runs on into the next piece
  }
}

bool SampledCrcStream::value(uint16_t* crc) const {
  *crc = kCrcFailure;
  if (speed_ < 1 || speed_ > 9) return false;
  *crc = stream_.value();
  return true;
}

bool file_crc(const char* path, uint16_t* crc) {
  *crc = kCrcFailure;
  const int speed = settings.crc_speed;
  if (speed < 1 || speed > 9) return false;
  long long length = 0;
  const int handle = dos::open_read(path, &length);
  if (handle < 0) return false;
  const int workers = worker_count();
  bool ok;
  if (length >= reading.parallel_from && workers > 1) {
    std::lock_guard<std::mutex> lock(chunked_busy);
    ok = chunked_crc(handle, length, speed, workers, true, crc);
  } else {
    const Stretch s = sample_stretch(handle, 0, kUnlimited, speed, buffers[0], true);
    ok = s.ok;
    if (ok) *crc = s.crc;
  }
  dos::close(handle);
  if (!ok) *crc = kCrcFailure;
  return ok;
}

int crc_worker_slots() {
  return kAheadWorkers;
}

bool file_crc_on_worker(const char* path, int speed, int worker, uint16_t* crc,
                        const std::function<void()>& on_block, dos::FileId* read_from,
                        const dos::DirectoryHold* held) {
  *crc = kCrcFailure;
  if (read_from != nullptr) *read_from = {};
  if (speed < 1 || speed > 9 || worker < 0 || worker >= kAheadWorkers) return false;
  long long length = 0;
  dos::FileId opened;
  const int handle = dos::open_read(path, &length, &opened, held);
  if (handle < 0) return false;
  if (read_from != nullptr) *read_from = opened;
  const int workers = worker_count();
  bool ok;
  std::unique_lock<std::mutex> lock(chunked_busy, std::defer_lock);
  if (length >= reading.parallel_from && workers > 1 && lock.try_lock()) {
    ok = chunked_crc(handle, length, speed, workers, false, crc, &on_block);
  } else {
    const Stretch s = sample_stretch(handle, 0, kUnlimited, speed, buffers[kAheadSlot + worker],
                                     false, &on_block);
    ok = s.ok;
    if (ok) *crc = s.crc;
  }
  dos::close(handle);
  if (!ok) *crc = kCrcFailure;
  return ok;
}

void crc_state::reset_chunked_reads() {
  const std::lock_guard<std::mutex> lock(chunked_busy);
  chunked.hook = false;
  chunked.on_block = nullptr;
  chunked.next_chunk = 0;
  chunked.failed = false;
}

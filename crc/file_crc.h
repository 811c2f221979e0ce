// The sampled file CRC: a 16-bit CRC with generator 0x1021 over one byte in
// N of a file (N, the CRC speed, 1 to 9), register starting at 0, no final
// XOR. The value is the remainder of the sampled bytes, read as one bit
// string, divided by the generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "crc/crc_forms.h"
#include "platform/dos_files.h"

constexpr uint16_t kCrcFailure = 65535;

// The register after the 8 bits of the byte, most significant first.
uint16_t crc_add_byte(uint16_t reg, uint8_t byte);

// CRC of an open raw handle from its position to its end, sampling the
// 1-based positions that are multiples of `speed`. False (and *crc =
// 65535) when a read fails. A speed outside 1..9 is refused the same way.
bool sampled_crc(int handle, int speed, uint16_t* crc);
// The same over `size` bytes in memory (a file's mapped bytes), taken in the
// blocks the reads would take, with the same steps of long work between.
bool sampled_crc_of(const uint8_t* data, long long size, int speed, uint16_t* crc);

// The same over bytes that come in pieces, in file order from the first
// byte (a file's blocks as they are copied, say), with the steps of long
// work where reading them would take its steps.
class SampledCrcStream {
 public:
  // A speed outside 1..9 takes nothing and gives no value.
  explicit SampledCrcStream(int speed) : speed_(speed) {}
  void add(const uint8_t* data, size_t size);
  // False (and 65535) for a speed outside 1..9.
  bool value(uint16_t* crc) const;

 private:
  void add_samples(const uint8_t* data, size_t size);

  int speed_;
  long next_ = speed_ - 1;  // the offset in the next piece of its first sample
  long long taken_ = 0;
  crc_forms::Stream stream_;
};

// Opens the file read-only and takes its sampled CRC at the current CRC
// speed (settings.crc_speed). False and 65535 when it cannot be opened or
// read. A large file is read in chunks on several threads at once.
bool file_crc(const char* path, uint16_t* crc);

// For operations that take CRCs on threads of their own: each thread passes
// its own worker number, 0 (the calling thread) to crc_worker_slots() - 1,
// and so its own buffers; the file is read on that thread alone. file_crc
// is not called while such threads run, as it lends the same buffers to its
// chunks.
int crc_worker_slots();
// `on_block`, when given, is called where the program's thread reading the
// file itself would take a step of long work (between two blocks; in chunks,
// between the first thread's blocks): the program's thread takes the same
// steps in the file's turn. `read_from`, when given, gets the identity of
// the file read (unknown when none opened). A file of the directory that
// `held` holds is opened relative to it.
bool file_crc_on_worker(const char* path, int speed, int worker, uint16_t* crc,
                        const std::function<void()>& on_block = {},
                        dos::FileId* read_from = nullptr, const dos::DirectoryHold* held = nullptr);

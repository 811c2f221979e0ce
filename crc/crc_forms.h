// The fast forms of the sampled CRC's register, all equal to shifting the
// sampled bytes in bit by bit with generator 0x1021.
//
// The register's value is the remainder M mod G of the sampled bytes read as
// one bit string. For M = A * x^16 + B, with B its last two bytes, M mod G
// equals the CRC-16/XMODEM of A xor B, so the fast XMODEM routines run over
// all but the last two bytes, which are held back and added at the end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crc_forms {

// The register after one byte, bit by bit.
uint16_t shift_in(uint16_t reg, uint8_t byte);

// XMODEM state (bytes so far times x^16, mod G) after `count` more bytes:
// folded with carry-less multiplications where the processor has them and
// the reading allows it, else sixteen bytes at a time with tables.
uint16_t xmodem_bytes(uint16_t state, const uint8_t* bytes, size_t count);

// (a * b) mod G for two remainders.
uint16_t multiply(uint16_t a, uint16_t b);
// x^(8 * bytes) mod G.
uint16_t shift_of_bytes(uint64_t bytes);
// The register of the concatenation of two sample streams, from the first's
// register, the second's register and the second's length in bytes.
uint16_t combine(uint16_t first, uint16_t second, uint64_t second_length);

// The processor's ability, asked once.
bool processor_folds();

// The sampled stream so far: the XMODEM state of all but its last two bytes,
// which are held back, and how many bytes it holds.
struct Stream {
  uint16_t state = 0;
  uint8_t held[2] = {0, 0};
  int held_count = 0;
  uint64_t length = 0;

  void add(const uint8_t* bytes, size_t count);
  uint16_t value() const;
};

}  // namespace crc_forms

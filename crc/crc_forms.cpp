// Tables sixteen bytes at a time, and carry-less multiply folding 128 bytes at
// a time where the processor has it (several times faster than the tables).
#include "crc/crc_forms.h"

#include <array>
#include <type_traits>

#include "crc/cpu_features.h"
#include "crc/crc_state.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace crc_forms {
namespace {

constexpr uint16_t kGenerator = 0x1021;

constexpr uint16_t shift_bits(uint16_t reg, uint8_t byte) {
  for (int bit = 7; bit >= 0; --bit) {
    const bool top = (reg & 0x8000) != 0;
    reg = static_cast<uint16_t>(reg << 1 | ((byte >> bit) & 1));
    if (top) reg ^= kGenerator;
  }
  return reg;
}

// kTables[k][b] = b * x^(8 * (k + 2)) mod G, for k = 0..15.
using CrcTables = std::array<std::array<uint16_t, 256>, 16>;

constexpr CrcTables make_tables() {
  CrcTables tables{};
  for (int b = 0; b < 256; ++b) {
    uint16_t reg = shift_bits(shift_bits(static_cast<uint16_t>(b), 0), 0);
    for (int k = 0; k < 16; ++k) {
      tables[k][b] = reg;
      reg = shift_bits(reg, 0);
    }
  }
  return tables;
}

constexpr CrcTables kTables = make_tables();

uint16_t xmodem_byte(uint16_t state, uint8_t byte) {
  return static_cast<uint16_t>(state << 8 ^ kTables[0][(state >> 8) ^ byte]);
}

uint16_t xmodem_table_bytes(uint16_t state, const uint8_t* d, size_t count) {
  const auto& t = kTables;
  for (; count >= 16; d += 16, count -= 16) {
    uint16_t s = t[15][(state >> 8) ^ d[0]] ^ t[14][(state & 0xFF) ^ d[1]];
    s ^= t[13][d[2]] ^ t[12][d[3]] ^ t[11][d[4]] ^ t[10][d[5]];
    s ^= t[9][d[6]] ^ t[8][d[7]] ^ t[7][d[8]] ^ t[6][d[9]];
    s ^= t[5][d[10]] ^ t[4][d[11]] ^ t[3][d[12]] ^ t[2][d[13]];
    s ^= t[1][d[14]] ^ t[0][d[15]];
    state = s;
  }
  for (; count > 0; ++d, --count) state = xmodem_byte(state, *d);
  return state;
}

#if defined(__x86_64__)
// x^n mod G, for n a multiple of 8.
constexpr uint64_t x_power(int n) {
  uint16_t reg = 1;
  for (int i = 0; i < n; i += 8) reg = shift_bits(reg, 0);
  return reg;
}

// Folding. A 128-bit value X = H * x^64 + L stands for a message's remainder:
// X * x^n = H * x^(n+64) + L * x^n, and both terms shrink to 80 bits or less
// by one carry-less multiplication each with x^(n+64) mod G and x^n mod G.
// Eight such values run side by side over 128-byte steps. Bytes are turned
// around on loading, since the first byte holds the highest powers.
#define KAVOR_FOLD_TARGET __attribute__((target("pclmul,ssse3")))

KAVOR_FOLD_TARGET __m128i load_reversed(const uint8_t* p) {
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

KAVOR_FOLD_TARGET __m128i fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

// x^(n+64) mod G in the high half, x^n mod G in the low half.
#define KAVOR_FOLD_CONSTANTS(n)                                                                    \
  _mm_set_epi64x(static_cast<long long>(std::integral_constant<uint64_t, x_power(n + 64)>::value), \
                 static_cast<long long>(std::integral_constant<uint64_t, x_power(n)>::value))

// Eight lanes of 16 bytes: a run of at least 128 bytes.
KAVOR_FOLD_TARGET uint16_t xmodem_fold_bytes(uint16_t state, const uint8_t* d, size_t count) {
  constexpr int kLanes = 8;
  // by[i]: a shift by 128 * (i + 1) bits.
  const __m128i by[kLanes] = {KAVOR_FOLD_CONSTANTS(128), KAVOR_FOLD_CONSTANTS(256),
                              KAVOR_FOLD_CONSTANTS(384), KAVOR_FOLD_CONSTANTS(512),
                              KAVOR_FOLD_CONSTANTS(640), KAVOR_FOLD_CONSTANTS(768),
                              KAVOR_FOLD_CONSTANTS(896), KAVOR_FOLD_CONSTANTS(1024)};
  __m128i lane[kLanes];
  for (int i = 0; i < kLanes; ++i) lane[i] = load_reversed(d + 16 * i);
  // The state is the remainder so far times x^16: it adds to the first two bytes.
  lane[0] = _mm_xor_si128(lane[0], _mm_set_epi64x(static_cast<long long>(state) << 48, 0));
  d += 16 * kLanes;
  count -= 16 * kLanes;
  for (; count >= 16 * kLanes; d += 16 * kLanes, count -= 16 * kLanes)
    for (int i = 0; i < kLanes; ++i)
      lane[i] = _mm_xor_si128(fold(lane[i], by[kLanes - 1]), load_reversed(d + 16 * i));
  __m128i x = lane[kLanes - 1];
  for (int i = 0; i < kLanes - 1; ++i) x = _mm_xor_si128(x, fold(lane[i], by[kLanes - 2 - i]));
  const __m128i by128 = by[0];
  for (; count >= 16; d += 16, count -= 16) x = _mm_xor_si128(fold(x, by128), load_reversed(d));
  // X is 16 bytes of a message with the same remainder: the tables finish it.
  alignas(16) uint8_t bytes[16];
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_shuffle_epi8(x, reverse));
  return xmodem_table_bytes(xmodem_table_bytes(0, bytes, 16), d, count);
}

// The processor's own answer (CPUID leaf 1, ECX: bit 1 carry-less multiply,
// bit 9 SSSE3), as the C library read it at start (each CPUID of our own
// costs some 15 us under a hypervisor); no other run-time library is asked.
const bool can_fold = [] {
#if KAVOR_LIBC_CPU_FEATURES
  return CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSSE3);
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSSE3) != 0;
#endif
}();
#else
constexpr bool can_fold = false;
#endif

}  // namespace

uint16_t shift_in(uint16_t reg, uint8_t byte) {
  return shift_bits(reg, byte);
}

bool processor_folds() {
  return can_fold;
}

uint16_t xmodem_bytes(uint16_t state, const uint8_t* bytes, size_t count) {
#if defined(__x86_64__)
  if (count >= 128 && can_fold && crc_state::reading.fold)
    return xmodem_fold_bytes(state, bytes, count);
#endif
  return xmodem_table_bytes(state, bytes, count);
}

uint16_t multiply(uint16_t a, uint16_t b) {
  // Carry-less product, then reduced from its top bit down.
  uint32_t product = 0;
  for (int bit = 0; bit < 16; ++bit)
    if ((b >> bit) & 1) product ^= static_cast<uint32_t>(a) << bit;
  for (int bit = 30; bit >= 16; --bit)
    if ((product >> bit) & 1) product ^= (0x10000u | kGenerator) << (bit - 16);
  return static_cast<uint16_t>(product);
}

uint16_t shift_of_bytes(uint64_t bytes) {
  // x^8 mod G is x^8 itself; squarings give x^(8 * 2^k).
  uint16_t result = 1;
  uint16_t square = 0x100;
  for (; bytes != 0; bytes >>= 1) {
    if (bytes & 1) result = multiply(result, square);
    square = multiply(square, square);
  }
  return result;
}

uint16_t combine(uint16_t first, uint16_t second, uint64_t second_length) {
  return static_cast<uint16_t>(multiply(first, shift_of_bytes(second_length)) ^ second);
}

void Stream::add(const uint8_t* bytes, size_t count) {
  length += count;
  if (count >= 2) {
    for (int i = 0; i < held_count; ++i) state = xmodem_byte(state, held[i]);
    state = xmodem_bytes(state, bytes, count - 2);
    held[0] = bytes[count - 2];
    held[1] = bytes[count - 1];
    held_count = 2;
  } else if (count == 1) {
    if (held_count == 2) {
      state = xmodem_byte(state, held[0]);
      held[0] = held[1];
      held_count = 1;
    }
    held[held_count++] = bytes[0];
  }
}

uint16_t Stream::value() const {
  if (held_count == 0) return state;
  if (held_count == 1) return static_cast<uint16_t>(state ^ held[0]);
  return static_cast<uint16_t>(state ^ (held[0] << 8 | held[1]));
}

}  // namespace crc_forms

// The prefilter: two needle bytes compared at 32 (AVX2) or 16 (SSE2)
// positions per step; a whole comparison only where both match.
#include "samples/chunk_finder.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "samples/samples_state.h"

namespace {

// How common a byte value is in program files and text, roughly: zero
// fill, all-ones, blanks, common opcodes and letters come first. The two
// bytes the prefilter tests are the needle's least common ones.
constexpr int rank(uint8_t b) {
  switch (b) {
    case 0x00:
      return 255;
    case 0xFF:
      return 220;
    case 0x20:
      return 200;
    case 0x01:
    case 0x02:
    case 0x0F:
    case 0x48:
    case 0x89:
    case 0x8B:
    case 0x90:
    case 0xC3:
    case 0xCC:
    case 0xE8:
    case 0x24:
    case 0x44:
    case '\n':
    case '\r':
      return 150;
    default:
      break;
  }
  if (b >= 'a' && b <= 'z') return 140;
  if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return 120;
  if (b < 0x20) return 100;
  return 50;
}

// Looked up once per needle byte: a table, not the switch.
constexpr std::array<uint8_t, 256> kCommonness = [] {
  std::array<uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(rank(static_cast<uint8_t>(b)));
  return table;
}();

int commonness(uint8_t b) {
  return kCommonness[b];
}

#if defined(__x86_64__)
// AVX2 needs the processor's support and the system's saving of the wide
// registers (CPUID leaves 1 and 7, and XCR0); no run-time library is asked.
bool has_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  if ((xcr0_low & 0x6) != 0x6) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & bit_AVX2) != 0;
}

const bool can_avx2 = has_avx2();

// Starts s in [from, last] where data[s + a] == x and data[s + b] == y,
// 32 at a time; returns the first start whose whole needle matches, or the
// first start not yet tested (a value above `last` when none was found).
__attribute__((target("avx2"))) long avx2_scan(const uint8_t* data, long from, long last, long a,
                                               long b, uint8_t x, uint8_t y, const uint8_t* needle,
                                               long length, long* found) {
  const __m256i vx = _mm256_set1_epi8(static_cast<char>(x));
  const __m256i vy = _mm256_set1_epi8(static_cast<char>(y));
  long s = from;
  for (; s + 31 <= last; s += 32) {
    const __m256i ca = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + s + a));
    const __m256i cb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + s + b));
    auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(ca, vx), _mm256_cmpeq_epi8(cb, vy))));
    while (mask != 0) {
      const long at = s + __builtin_ctz(mask);
      if (std::memcmp(data + at, needle, static_cast<size_t>(length)) == 0) {
        *found = at;
        return at;
      }
      mask &= mask - 1;
    }
  }
  *found = -1;
  return s;
}

long sse2_scan(const uint8_t* data, long from, long last, long a, long b, uint8_t x, uint8_t y,
               const uint8_t* needle, long length, long* found) {
  const __m128i vx = _mm_set1_epi8(static_cast<char>(x));
  const __m128i vy = _mm_set1_epi8(static_cast<char>(y));
  long s = from;
  for (; s + 15 <= last; s += 16) {
    const __m128i ca = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + s + a));
    const __m128i cb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + s + b));
    auto mask = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(ca, vx), _mm_cmpeq_epi8(cb, vy))));
    while (mask != 0) {
      const long at = s + __builtin_ctz(mask);
      if (std::memcmp(data + at, needle, static_cast<size_t>(length)) == 0) {
        *found = at;
        return at;
      }
      mask &= mask - 1;
    }
  }
  *found = -1;
  return s;
}
#endif

}  // namespace

ChunkFinder::ChunkFinder(const uint8_t* needle, long length)
    : needle_(needle), length_(length), first_at_(0), second_at_(0) {
  // The least common byte, then the least common one of another value (or,
  // when every byte is the same, simply another position).
  for (long i = 1; i < length; ++i)
    if (commonness(needle[i]) < commonness(needle[second_at_])) second_at_ = i;
  first_at_ = second_at_ == 0 ? length - 1 : 0;
  for (long i = 0; i < length; ++i) {
    if (i == second_at_ || needle[i] == needle[second_at_]) continue;
    if (needle[first_at_] == needle[second_at_] ||
        commonness(needle[i]) < commonness(needle[first_at_]))
      first_at_ = i;
  }
}

long ChunkFinder::scalar_find(const uint8_t* data, long from, long last) const {
  const uint8_t x = needle_[first_at_];
  const uint8_t y = needle_[second_at_];
  // memchr runs to the least common byte; the start is where it stands in
  // the needle.
  while (from <= last) {
    const void* hit =
        std::memchr(data + from + second_at_, y, static_cast<size_t>(last - from + 1));
    if (hit == nullptr) return -1;
    const long s = static_cast<const uint8_t*>(hit) - data - second_at_;
    if (data[s + first_at_] == x &&
        std::memcmp(data + s, needle_, static_cast<size_t>(length_)) == 0)
      return s;
    from = s + 1;
  }
  return -1;
}

long ChunkFinder::find(const uint8_t* data, long from, long end) const {
  const long last = end - length_;  // the last start at which the needle fits
  if (from > last) return -1;
  if (length_ == 1) {
    const void* hit = std::memchr(data + from, needle_[0], static_cast<size_t>(end - from));
    return hit == nullptr ? -1 : static_cast<const uint8_t*>(hit) - data;
  }
#if defined(__x86_64__)
  if (!samples_state::scalar_only) {
    long found = -1;
    const long next = can_avx2
                          ? avx2_scan(data, from, last, first_at_, second_at_, needle_[first_at_],
                                      needle_[second_at_], needle_, length_, &found)
                          : sse2_scan(data, from, last, first_at_, second_at_, needle_[first_at_],
                                      needle_[second_at_], needle_, length_, &found);
    if (found >= 0) return found;
    from = next;
  }
#endif
  return scalar_find(data, from, last);
}

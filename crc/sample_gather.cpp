// The gather: with the speed fixed at compile time, sixteen samples leave in
// one vector (byte shuffles of the N vectors that hold them) where the
// processor has byte shuffles, else eight at a time in one 64-bit store.
#include "crc/sample_gather.h"

#include <array>
#include <bit>
#include <cstring>

#include "crc/cpu_features.h"
#include "crc/crc_state.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sample_gather {
namespace {

template <int N>
long gather_words(const uint8_t* block, long at, long end, uint8_t* out, size_t* taken) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; at + 7 * N < end; at += 8 * N, *taken += 8) {
      const uint8_t* p = block + at;
      uint64_t eight = 0;
      for (int i = 0; i < 8; ++i) eight |= static_cast<uint64_t>(p[i * N]) << (8 * i);
      std::memcpy(out + *taken, &eight, sizeof eight);
    }
  }
  return at;
}

#if defined(__x86_64__)
// For sixteen samples N bytes apart, vector i holds input bytes 16i..16i+15
// of the window; kMasks[i][j] picks sample j out of it, or zero (0x80).
template <int N>
constexpr std::array<std::array<uint8_t, 16>, N> make_masks() {
  std::array<std::array<uint8_t, 16>, N> masks{};
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < 16; ++j) {
      const int at = j * N - 16 * i;
      masks[i][j] = (at >= 0 && at < 16) ? static_cast<uint8_t>(at) : 0x80;
    }
  return masks;
}

template <int N>
constexpr auto kMasks = make_masks<N>();

template <int N>
__attribute__((target("ssse3"))) long gather_vectors(const uint8_t* block, long at, long end,
                                                     uint8_t* out, size_t* taken) {
  __m128i mask[N];
  for (int i = 0; i < N; ++i)
    mask[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMasks<N>[i].data()));
  for (; at + 16 * N <= end; at += 16 * N, *taken += 16) {
    const uint8_t* p = block + at;
    __m128i sixteen =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), mask[0]);
    for (int i = 1; i < N; ++i)
      sixteen = _mm_or_si128(
          sixteen,
          _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)), mask[i]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + *taken), sixteen);
  }
  return at;
}

// CPUID leaf 1, ECX bit 9, as the C library read it at start.
const bool can_shuffle = [] {
#if KAVOR_LIBC_CPU_FEATURES
  return CPU_FEATURE_ACTIVE(SSSE3);
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & bit_SSSE3) != 0;
#endif
}();
#else
constexpr bool can_shuffle = false;
#endif

template <int N>
size_t gather_at(const uint8_t* block, long* next, long end, uint8_t* out) {
  long at = *next;
  size_t taken = 0;
#if defined(__x86_64__)
  if (can_shuffle && crc_state::reading.vector_gather)
    at = gather_vectors<N>(block, at, end, out, &taken);
#endif
  at = gather_words<N>(block, at, end, out, &taken);
  for (; at < end; at += N) out[taken++] = block[at];
  *next = at;
  return taken;
}

using Gatherer = size_t (*)(const uint8_t*, long*, long, uint8_t*);
constexpr Gatherer kGatherers[10] = {nullptr,      nullptr,      gather_at<2>, gather_at<3>,
                                     gather_at<4>, gather_at<5>, gather_at<6>, gather_at<7>,
                                     gather_at<8>, gather_at<9>};

}  // namespace

size_t gather(int speed, const uint8_t* block, long* next, long end, uint8_t* out) {
  return kGatherers[speed](block, next, end, out);
}

bool processor_shuffles() {
  return can_shuffle;
}

}  // namespace sample_gather

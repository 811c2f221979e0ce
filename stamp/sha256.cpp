/*
 * Computes SHA-256 over bytes that arrive in pieces of any size. add() keeps a partial block in
 * pending_ and passes whole 64-byte blocks to blocks(), which runs them through the processor's
 * SHA instructions or through block(). Both leave state_ in the same a-to-h order, so a message
 * may change from one to the other between calls. finish() sends the padding through add() and
 * does not restore the start state, so an object serves one message.
 */
#include "stamp/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
// The C library's record of the processor (its header is C: clang's C++
// knows no _Bool).
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define KAVOR_LIBC_CPU_FEATURES 1
#endif
#endif

#include "stamp/stamp_state.h"

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be 1 to 31: with 0 the left shift would be by 32, which is undefined.
uint32_t rotr(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

#if defined(__x86_64__)
// The processor's SHA instructions run two rounds per instruction and
// extend the message four words at a time. They keep the state as the
// halves ABEF and CDGH; each step of 16 bytes of message takes four rounds.
#define KAVOR_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

KAVOR_SHA_TARGET void sha_ni_blocks(uint32_t (&state)[8], const uint8_t* data, size_t count) {
  // Reverses the bytes within each 32-bit word, as the message is big-endian: 61 62 63 80 becomes
  // 0x61626380.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; count > 0; --count, data += 64) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    // A ring of four groups of four words: group g sits in w[g % 4], in the place of group g - 4.
    __m128i w[4];
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      if (g < 4)
        w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)),
                                byte_swap);
      __m128i message = _mm_add_epi32(
          w[g % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
      // Two rounds with the low two words of message. The result is the new ABEF, while the old
      // ABEF becomes the new CDGH, so the two variables trade roles here and trade back at the
      // second call.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
      // g = 3 makes words 16 to 19 and g = 14 the last ones, 60 to 63.
      if (g >= 3 && g <= 14) {
        // The words 4 to 7 ahead: W[t-7] from the two groups before, then
        // the sigma-1 part from this group.
        const __m128i back7 = _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4);
        w[(g + 1) % 4] = _mm_sha256msg2_epu32(_mm_add_epi32(w[(g + 1) % 4], back7), w[g % 4]);
      }
      // Brings the high two words down for the group's other two rounds.
      message = _mm_shuffle_epi32(message, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
      // The sigma-0 part of the group three ahead.
      if (g >= 1 && g <= 12) w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }
  // Undoes the split into halves, so that state_ is in a-to-h order again for block() and
  // finish().
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  dcba = _mm_blend_epi16(feba, dchg, 0xF0);
  hgfe = _mm_alignr_epi8(dchg, feba, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

// CPUID leaf 7 EBX bit 29 (SHA), leaf 1 ECX bits 9 (SSSE3) and 19 (SSE4.1),
// as the C library read them at start: under a hypervisor each CPUID
// instruction of our own costs some 15 us of every start.
const bool has_sha_ni = [] {
#if KAVOR_LIBC_CPU_FEATURES
  return CPU_FEATURE_ACTIVE(SHA) && CPU_FEATURE_ACTIVE(SSSE3) && CPU_FEATURE_ACTIVE(SSE4_1);
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & bit_SSSE3) == 0 || (ecx & bit_SSE4_1) == 0) return false;
  // This fails where the processor has no leaf 7; the portable rounds then serve.
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & bit_SHA) != 0;
#endif
}();
#endif

}  // namespace

void Sha256::blocks(const uint8_t* data, size_t count) {
#if defined(__x86_64__)
  if (has_sha_ni && !stamp_state::sha256_portable_only) {
    sha_ni_blocks(state_, data, count);
    return;
  }
#endif
  for (; count > 0; --count, data += 64) block(data);
}

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::block(const uint8_t* data) {
  uint32_t w[64];
  // Built by shifts, so neither the host's byte order nor the alignment of data matters.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{data[4 * i]} << 24 | uint32_t{data[4 * i + 1]} << 16 |
           uint32_t{data[4 * i + 2]} << 8 | uint32_t{data[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t t1 =
        h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // Shifted from h down, so that each variable takes its neighbour's old value; e needs d before
    // d is replaced.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::add(const uint8_t* data, size_t size) {
  total_ += size;
  // A partial block is filled first to keep the bytes in order: with 60 pending and 10 new, 4
  // complete the block and 6 become the new pending bytes.
  if (pending_size_ > 0) {
    size_t take = std::min(size, sizeof pending_ - pending_size_);
    std::memcpy(pending_ + pending_size_, data, take);
    pending_size_ += take;
    data += take;
    size -= take;
    if (pending_size_ < sizeof pending_) return;
    blocks(pending_, 1);
    pending_size_ = 0;
  }
  blocks(data, size / 64);
  data += size / 64 * 64;
  size %= 64;
  std::memcpy(pending_, data, size);
  pending_size_ = size;
}

void Sha256::finish(uint8_t (&digest)[kSha256Size]) {
  // Taken before add() below counts the padding into total_ as well.
  uint64_t bits = total_ * 8;
  // 0x80, zeros, then the length. With 3 bytes pending pad_size is 53, and 3 + 53 + 8 = 64. With
  // 56 pending the length no longer fits, so pad_size is 120 - 56 = 64 and all 72 bytes are used,
  // ending a second block.
  uint8_t pad[72] = {0x80};
  size_t pad_size = (pending_size_ < 56 ? 56 : 120) - pending_size_;
  for (int i = 0; i < 8; ++i) pad[pad_size + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  add(pad, pad_size + 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
}

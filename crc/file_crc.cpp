// The sampled CRC, computed sixteen bytes at a time with tables that give
// the same values as the bit-by-bit register of crc_add_byte.
//
// The register's value is the remainder M mod G of the sampled bytes. For
// M = A * x^16 + B, with B its last two bytes, M mod G equals the CRC-16/XMODEM
// of A (A * x^16 mod G) xor B. So the tables run the XMODEM form over all but
// the last two sampled bytes, which are held back and added at the end.
#include "crc/file_crc.h"

#include <array>
#include <cstddef>

#include "platform/dos_files.h"
#include "settings/settings.h"

namespace {

constexpr uint16_t kGenerator = 0x1021;

constexpr uint16_t shift_in(uint16_t reg, uint8_t byte) {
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
    uint16_t reg = shift_in(shift_in(static_cast<uint16_t>(b), 0), 0);
    for (int k = 0; k < 16; ++k) {
      tables[k][b] = reg;
      reg = shift_in(reg, 0);
    }
  }
  return tables;
}

constexpr CrcTables kTables = make_tables();

// XMODEM form: state = (bytes so far) * x^16 mod G.
uint16_t xmodem_byte(uint16_t state, uint8_t byte) {
  return static_cast<uint16_t>(state << 8 ^ kTables[0][(state >> 8) ^ byte]);
}

uint16_t xmodem_bytes(uint16_t state, const uint8_t* d, size_t count) {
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

// The sampled stream so far: the XMODEM state of all but its last two bytes,
// which are held back.
struct CrcStream {
  uint16_t state = 0;
  uint8_t held[2] = {0, 0};
  int held_count = 0;

  void add(const uint8_t* bytes, size_t count) {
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

  uint16_t value() const {
    if (held_count == 0) return state;
    if (held_count == 1) return static_cast<uint16_t>(state ^ held[0]);
    return static_cast<uint16_t>(state ^ (held[0] << 8 | held[1]));
  }
};

// The read buffer, one for the program: large blocks cost far fewer system
// calls than DOS's 256 bytes, and page alignment keeps the copies fast.
constexpr long kBlockSize = 256 * 1024;
alignas(4096) uint8_t read_buffer[kBlockSize];
// The sampled bytes of one block, gathered so that the tables run over them.
alignas(64) uint8_t sample_buffer[kBlockSize / 2 + 1];

}  // namespace

uint16_t crc_add_byte(uint16_t reg, uint8_t byte) {
  return shift_in(reg, byte);
}

bool sampled_crc(int handle, int speed, uint16_t* crc) {
  *crc = kCrcFailure;
  // A step of 0 would never advance; a damaged speed never gets this far.
  if (speed < 1 || speed > 9) return false;
  CrcStream stream;
  long next = speed - 1;  // offset of the next sample within the block
  for (;;) {
    const long got = dos::read(handle, read_buffer, kBlockSize);
    if (got < 0) return false;
    if (got == 0) break;
    if (speed == 1) {
      stream.add(read_buffer, static_cast<size_t>(got));
    } else {
      size_t taken = 0;
      for (; next < got; next += speed) sample_buffer[taken++] = read_buffer[next];
      stream.add(sample_buffer, taken);
      next -= got;  // the phase runs on into the next block
    }
    if (got < kBlockSize) break;  // a short read ends the file
  }
  *crc = stream.value();
  return true;
}

bool file_crc(const char* path, uint16_t* crc) {
  *crc = kCrcFailure;
  const int handle = dos::open_read(path);
  if (handle < 0) return false;
  const bool ok = sampled_crc(handle, settings.crc_speed, crc);
  dos::close(handle);
  return ok;
}

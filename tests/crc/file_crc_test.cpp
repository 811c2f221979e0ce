#include "crc/file_crc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>

#include "crc/crc_state.h"
#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"

namespace {

// The definition, literally: 256-byte blocks, the sample offset carried over
// each block boundary, every sampled bit shifted in, most significant first,
// with 0x1021 added when bit 15 leaves the register.
uint16_t reference_crc(const std::string& bytes, int speed) {
  uint16_t reg = 0;
  long next = speed - 1;
  for (size_t block = 0; block < bytes.size(); block += 256) {
    const long length = static_cast<long>(std::min<size_t>(256, bytes.size() - block));
    for (; next < length; next += speed) {
      const auto byte = static_cast<uint8_t>(bytes[block + static_cast<size_t>(next)]);
      for (int bit = 7; bit >= 0; --bit) {
        const bool top = (reg & 0x8000) != 0;
        reg = static_cast<uint16_t>(reg << 1 | ((byte >> bit) & 1));
        if (top) reg ^= 0x1021;
      }
    }
    next -= 256;
  }
  return reg;
}

std::string random_bytes(size_t length, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

class FileCrcTest : public ::testing::Test {
 protected:
  void SetUp() override { set_default_settings(); }

  uint16_t crc_of(const std::string& bytes, int speed) {
    host.write_file("F.BIN", bytes);
    settings.crc_speed = speed;
    uint16_t crc = 0;
    EXPECT_TRUE(file_crc("/F.BIN", &crc));
    return crc;
  }

  platform::TestBackend host;
};

TEST(CrcAddByteTest, ShortSamplesAreTheirOwnValue) {
  EXPECT_EQ(crc_add_byte(0, 0x41), 65);
  EXPECT_EQ(crc_add_byte(crc_add_byte(0, 0x41), 0x42), 16706);
}

TEST(CrcAddByteTest, TwoZeroBytesMoreGiveXmodem) {
  uint16_t reg = 0;
  for (char c : std::string("123456789")) reg = crc_add_byte(reg, static_cast<uint8_t>(c));
  EXPECT_EQ(reg, 0xBEEF);
  reg = crc_add_byte(crc_add_byte(reg, 0), 0);
  EXPECT_EQ(reg, 0x31C3);  // the published CRC-16/XMODEM check value
}

TEST_F(FileCrcTest, WorkedValues) {
  struct Case {
    const char* contents;
    int speed;
    uint16_t crc;
  };
  const Case cases[] = {
      {"123456789", 1, 0xBEEF},
      {"abc", 1, 0x1EE4},
      {"123456789", 3, 0x3009},
      {"123456789", 5, 0x0035},
      {"", 1, 0},
      {"", 9, 0},
      {"1234", 5, 0},  // shorter than the speed: nothing sampled
      {"A", 1, 65},
      {"AB", 1, 16706},
  };
  for (const Case& c : cases)
    EXPECT_EQ(crc_of(c.contents, c.speed), c.crc) << c.contents << " at speed " << c.speed;
}

// Both forms, the tables alone and the carry-less folding (where the
// processor has it), against the definition.
class FileCrcFormTest : public FileCrcTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FileCrcTest::SetUp();
    crc_state::tables_only = GetParam();
  }
  void TearDown() override { crc_state::reset(); }
};

TEST_P(FileCrcFormTest, EqualsTheDefinitionAcrossBlockBoundaries) {
  // 257 at 5 and 600 at 7 cross DOS's 256-byte blocks; 130 to 273 at speed
  // 1 end the folding in each of its steps (128-byte lanes, 16-byte steps,
  // the last bytes); the longest cross this program's own 1 MiB reads.
  const size_t lengths[] = {1,    2,     3,      15,      16,      17,      130,    145,
                            146,  255,   256,    257,     258,     273,     512,    600,
                            4096, 65536, 262145, 1048575, 1048576, 1048577, 2097157};
  unsigned seed = 1;
  for (size_t length : lengths) {
    const std::string bytes = random_bytes(length, seed++);
    for (int speed = 1; speed <= 9; ++speed)
      EXPECT_EQ(crc_of(bytes, speed), reference_crc(bytes, speed))
          << length << " bytes at speed " << speed;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FileCrcFormTest, ::testing::Values(false, true),
                         [](const auto& form) { return form.param ? "TablesOnly" : "Fastest"; });

TEST_F(FileCrcTest, SamplesOnlyTheBytesOfTheUnbrokenPhase) {
  // 257 bytes at speed 5: offsets 4..254, nothing of the second block.
  std::string bytes = random_bytes(257, 7);
  const uint16_t before = crc_of(bytes, 5);
  bytes[256] ^= 0x5A;
  EXPECT_EQ(crc_of(bytes, 5), before);
  bytes[254] ^= 0x5A;
  EXPECT_NE(crc_of(bytes, 5), before);

  // 600 bytes at speed 7: the second block's samples start at offset 258.
  bytes = random_bytes(600, 8);
  const uint16_t whole = crc_of(bytes, 7);
  bytes[257] ^= 0x11;
  EXPECT_EQ(crc_of(bytes, 7), whole);
  bytes[258] ^= 0x11;
  EXPECT_NE(crc_of(bytes, 7), whole);
}

TEST_F(FileCrcTest, MissingFileFails) {
  uint16_t crc = 0;
  EXPECT_FALSE(file_crc("/NONE.EXE", &crc));
  EXPECT_EQ(crc, kCrcFailure);
}

TEST_F(FileCrcTest, DirectoryIsNotReadAsAFile) {
  host.make_dir("SUB.EXE");
  uint16_t crc = 0;
  EXPECT_FALSE(file_crc("/SUB.EXE", &crc));
  EXPECT_EQ(crc, kCrcFailure);
}

TEST_F(FileCrcTest, SpeedOutsideOneToNineIsRefused) {
  host.write_file("F.BIN", "123456789");
  for (int speed : {0, -1, 10, 256}) {
    settings.crc_speed = speed;
    uint16_t crc = 0;
    EXPECT_FALSE(file_crc("/F.BIN", &crc)) << speed;
    EXPECT_EQ(crc, kCrcFailure);
  }
}

TEST_F(FileCrcTest, SampledCrcReadsFromTheHandlesPosition) {
  host.write_file("F.BIN", "xx123456789");
  const int handle = dos::open_read("/F.BIN");
  ASSERT_GE(handle, 0);
  dos::seek(handle, 2, SEEK_SET);
  uint16_t crc = 0;
  EXPECT_TRUE(sampled_crc(handle, 1, &crc));
  EXPECT_EQ(crc, 0xBEEF);
  dos::close(handle);
}

// A read that fails part way, as a disk error would: the process's own
// memory read through /proc/self/mem, two blocks mapped and then a block that
// is not. The CRC fails whole; the blocks read before never make a value.
TEST(SampledCrcReadErrorTest, AReadFailingPartWayFailsTheCrc) {
  constexpr size_t kBlock = 1 << 20;
  char* region = static_cast<char*>(
      ::mmap(nullptr, 3 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  ASSERT_EQ(::munmap(region + 2 * kBlock, kBlock), 0);
  const int memory = ::open("/proc/self/mem", O_RDONLY);
  ASSERT_GE(memory, 0);
  for (int speed : {1, 5}) {
    ASSERT_EQ(::lseek(memory, reinterpret_cast<off_t>(region), SEEK_SET),
              reinterpret_cast<off_t>(region));
    uint16_t crc = 0;
    EXPECT_FALSE(sampled_crc(memory, speed, &crc)) << speed;
    EXPECT_EQ(crc, kCrcFailure) << speed;
  }
  ::close(memory);
  ::munmap(region, 2 * kBlock);
}

// While a large file is read the screen keeps up and the keys are noted,
// between its blocks; a small file is read without a step.
TEST_F(FileCrcTest, ALargeFileLetsTheScreenAndKeysKeepUpBetweenItsBlocks) {
  const struct {
    size_t length;
    bool steps;
  } table[] = {{0, false}, {4096, false}, {(3u << 20) + 5, true}};
  for (const auto& row : table) {
    const int before = host.work_steps;
    crc_of(std::string(row.length, 'k'), 1);
    const int steps = host.work_steps - before;
    if (row.steps)
      EXPECT_GE(steps, 2) << row.length;
    else
      EXPECT_EQ(steps, 0) << row.length;
  }
}

}  // namespace

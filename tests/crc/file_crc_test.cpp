#include "crc/file_crc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "crc/crc_forms.h"
#include "crc/crc_state.h"
#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "tests/support/program_reset.h"
#include "tests/support/scoped_value.h"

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
  void SetUp() override { reset_program_state(); }
  void TearDown() override { reset_program_state(); }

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

// Every form of the reading and of the register against the definition: the
// tables alone and the carry-less folding (where the processor has it), the
// plain and the vector gather, one thread and several threads over chunks.
struct Form {
  const char* name;
  crc_state::Reading reading;
};

crc_state::Reading reading_with(void (*change)(crc_state::Reading&)) {
  crc_state::Reading r = crc_state::kDefaultReading;
  change(r);
  return r;
}

// Small odd blocks and chunks, so that small files cross many of both, and a
// chunk or block boundary falls at every phase of every speed.
void small_chunks(crc_state::Reading& r) {
  r.block = 4099;
  r.parallel_from = 1;
  r.chunk = 10007;
  r.workers = 3;
}

const Form kForms[] = {
    {"Fastest", crc_state::kDefaultReading},
    {"TablesOnly", reading_with([](crc_state::Reading& r) {
       r.fold = false;
       r.vector_gather = false;
     })},
    {"FoldPlainGather", reading_with([](crc_state::Reading& r) { r.vector_gather = false; })},
    {"TablesVectorGather", reading_with([](crc_state::Reading& r) { r.fold = false; })},
    {"SmallBlocks", reading_with([](crc_state::Reading& r) { r.block = 4099; })},
    {"Chunks", reading_with(small_chunks)},
    {"ChunksTablesOnly", reading_with([](crc_state::Reading& r) {
       small_chunks(r);
       r.fold = false;
       r.vector_gather = false;
     })},
    {"ChunksOfWholeBlocks", reading_with([](crc_state::Reading& r) {
       r.block = 4096;
       r.parallel_from = 1;
       r.chunk = 16384;
       r.workers = 4;
     })},
    {"ChunksChosenByLength", reading_with([](crc_state::Reading& r) {
       r.parallel_from = 1;
       r.workers = 16;
     })},
};

class FileCrcFormTest : public FileCrcTest, public ::testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    FileCrcTest::SetUp();
    crc_state::reading = GetParam().reading;
  }
};

// The files of the boundary test and their values by the definition, worked
// out once for all the forms.
struct BoundaryFile {
  std::string bytes;
  uint16_t crc[10];
};

const std::vector<BoundaryFile>& boundary_files() {
  // 257 at 5 and 600 at 7 cross DOS's 256-byte blocks; 130 to 273 at speed
  // 1 end the folding in each of its steps (128-byte lanes, 16-byte steps,
  // the last bytes); 4098 to 4100 and 8198 to 8199 end the small blocks;
  // 10006 to 10008, 20014 to 20015 and 30021 end the small chunks; the
  // longest cross this program's own 1 MiB reads and its default chunks.
  static const std::vector<BoundaryFile> files = [] {
    const size_t lengths[] = {
        1,     2,      3,      15,      16,      17,      130,     145,           146,   255,
        256,   257,    258,    273,     512,     600,     4096,    4098,          4099,  4100,
        8198,  8199,   10006,  10007,   10008,   16384,   16385,   20014,         20015, 30021,
        65536, 100003, 262145, 1048575, 1048576, 1048577, 2097157, 3145728 + 4099};
    std::vector<BoundaryFile> made;
    unsigned seed = 1;
    for (size_t length : lengths) {
      BoundaryFile f{random_bytes(length, seed++), {}};
      for (int speed = 1; speed <= 9; ++speed) f.crc[speed] = reference_crc(f.bytes, speed);
      made.push_back(std::move(f));
    }
    return made;
  }();
  return files;
}

TEST_P(FileCrcFormTest, EqualsTheDefinitionAcrossBlockAndChunkBoundaries) {
  for (const BoundaryFile& f : boundary_files())
    for (int speed = 1; speed <= 9; ++speed)
      EXPECT_EQ(crc_of(f.bytes, speed), f.crc[speed])
          << f.bytes.size() << " bytes at speed " << speed;
}

// Bytes in memory (a mapped file) give the definition's value too, taken in
// the blocks the reads take: as many steps of long work between them.
TEST_P(FileCrcFormTest, BytesInMemoryAreTakenAsTheReadsTakeThem) {
  for (const BoundaryFile& f : boundary_files()) {
    host.write_file("F.BIN", f.bytes);
    const int handle = dos::open_read("/F.BIN");
    ASSERT_GE(handle, 0);
    for (int speed = 1; speed <= 9; ++speed) {
      ASSERT_EQ(dos::seek(handle, 0, SEEK_SET), 0);
      uint16_t read = 0, mapped = 0;
      const int before = host.work_steps;
      ASSERT_TRUE(sampled_crc(handle, speed, &read));
      const int read_steps = host.work_steps - before;
      const auto* data = reinterpret_cast<const uint8_t*>(f.bytes.data());
      ASSERT_TRUE(sampled_crc_of(data, static_cast<long long>(f.bytes.size()), speed, &mapped));
      EXPECT_EQ(mapped, f.crc[speed]) << f.bytes.size() << " bytes at speed " << speed;
      EXPECT_EQ(read, f.crc[speed]) << f.bytes.size() << " bytes at speed " << speed;
      EXPECT_EQ(host.work_steps - before - read_steps, read_steps) << f.bytes.size();
    }
    dos::close(handle);
  }
}

// Bytes that come in pieces (a copy's blocks as they are written) give the
// definition's value whatever the pieces' lengths, the samples' phase
// running on from one piece into the next, and as many steps of long work
// as the bytes in memory take.
TEST_P(FileCrcFormTest, PiecesOfAnyLengthGiveTheDefinitionsValue) {
  const size_t pieces[] = {1, 7, 4096, 16385, 65536};
  for (const BoundaryFile& f : boundary_files()) {
    if (f.bytes.size() > 300000) continue;
    const auto* data = reinterpret_cast<const uint8_t*>(f.bytes.data());
    for (int speed = 1; speed <= 9; ++speed) {
      uint16_t crc = 0;
      int before = host.work_steps;
      ASSERT_TRUE(sampled_crc_of(data, static_cast<long long>(f.bytes.size()), speed, &crc));
      const int steps = host.work_steps - before;
      for (size_t piece : pieces) {
        if (piece == 1 && f.bytes.size() > 20000) continue;
        before = host.work_steps;
        SampledCrcStream stream(speed);
        for (size_t at = 0; at < f.bytes.size(); at += piece)
          stream.add(data + at, std::min(piece, f.bytes.size() - at));
        ASSERT_TRUE(stream.value(&crc));
        EXPECT_EQ(crc, f.crc[speed])
            << f.bytes.size() << " bytes in pieces of " << piece << " at speed " << speed;
        EXPECT_EQ(host.work_steps - before, steps) << f.bytes.size() << " in pieces of " << piece;
      }
    }
  }
}

TEST(SampledCrcStreamTest, ASpeedOutsideOneToNineGivesNoValue) {
  for (int speed : {0, 10}) {
    SampledCrcStream stream(speed);
    stream.add(reinterpret_cast<const uint8_t*>("abc"), 3);
    uint16_t crc = 0;
    EXPECT_FALSE(stream.value(&crc)) << speed;
    EXPECT_EQ(crc, kCrcFailure);
  }
}

TEST_P(FileCrcFormTest, ReadErrorPartWayFails) {
  const std::string bytes = random_bytes(50000, 3);
  host.write_file("F.BIN", bytes);
  // At the first byte, inside a block, at a chunk's start and near the end.
  for (long long at : {0ll, 5000ll, 10007ll, 49999ll}) {
    crc_state::Reading r = GetParam().reading;
    r.fail_reads_from = at;
    crc_state::reading = r;
    for (int speed : {1, 5, 9}) {
      settings.crc_speed = speed;
      uint16_t crc = 0;
      EXPECT_FALSE(file_crc("/F.BIN", &crc)) << "read failing at " << at << ", speed " << speed;
      EXPECT_EQ(crc, kCrcFailure);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FileCrcFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& form) { return std::string(form.param.name); });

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

// An operation's own threads take CRCs side by side, each with its own
// buffers; one of them at a time takes its file in chunks, the others read
// theirs alone. Every value is the definition's.
TEST_F(FileCrcTest, OperationThreadsSideBySideGiveTheDefinitionsValues) {
  crc_state::Reading chunked = crc_state::kDefaultReading;
  chunked.block = 4099;
  chunked.parallel_from = 1;
  chunked.chunk = 10007;
  chunked.workers = 3;
  std::optional<ScopedValue<crc_state::Reading>> reading(std::in_place, crc_state::reading,
                                                         chunked);
  constexpr int kThreads = 4;
  std::string bytes[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    bytes[t] = random_bytes(60000 + 977 * static_cast<size_t>(t), 50 + static_cast<unsigned>(t));
    host.write_file("F" + std::to_string(t) + ".BIN", bytes[t]);
  }
  uint16_t got[kThreads][10] = {};
  bool ok[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ok[t] = true;
      const std::string name = "/F" + std::to_string(t) + ".BIN";
      for (int round = 0; round < 5; ++round)
        for (int speed = 1; speed <= 9; ++speed)
          ok[t] = file_crc_on_worker(name.c_str(), speed, t, &got[t][speed]) && ok[t];
    });
  for (std::thread& t : threads) t.join();
  reading.reset();  // the definition's values below come from the plain reads
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(ok[t]) << t;
    for (int speed = 1; speed <= 9; ++speed)
      EXPECT_EQ(got[t][speed], reference_crc(bytes[t], speed))
          << "thread " << t << ", speed " << speed;
  }
}

TEST(CrcCombineTest, TwoPartsGiveTheWhole) {
  // The register of A followed by B from A's register, B's register and B's
  // length, for parts empty, short and long, on either side.
  const size_t lengths[] = {0, 1, 2, 3, 16, 255, 4099, 70001};
  unsigned seed = 100;
  for (size_t a : lengths)
    for (size_t b : lengths) {
      const std::string first = random_bytes(a, seed++);
      const std::string second = random_bytes(b, seed++);
      EXPECT_EQ(crc_forms::combine(reference_crc(first, 1), reference_crc(second, 1), b),
                reference_crc(first + second, 1))
          << a << " then " << b << " bytes";
    }
}

// The hook runs between blocks on the calling thread; a file that grows
// meanwhile is read to its new end, in one thread or in chunks.
std::string* growing_file = nullptr;
int hook_calls = 0;

class FileCrcHookTest : public FileCrcTest, public ::testing::WithParamInterface<int> {};

TEST_P(FileCrcHookTest, RunsBetweenBlocksAndAGrowingFileIsReadToItsEnd) {
  crc_state::Reading r = crc_state::kDefaultReading;
  r.block = 4099;
  r.workers = GetParam();
  r.parallel_from = GetParam() > 1 ? 1 : r.parallel_from;
  r.chunk = 10007;
  crc_state::reading = r;
  std::string bytes = random_bytes(30000, 9);
  host.write_file("F.BIN", bytes);
  static std::string host_name;
  host_name = host.host("F.BIN");
  growing_file = &bytes;
  hook_calls = 0;
  // Appended, never rewritten: the other threads may be reading meanwhile.
  crc_state::between_blocks = [] {
    if (hook_calls++ != 0) return;
    const std::string more = random_bytes(9000, 10);
    std::FILE* f = std::fopen(host_name.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(more.data(), 1, more.size(), f);
    std::fclose(f);
    *growing_file += more;
  };
  settings.crc_speed = 7;
  uint16_t crc = 0;
  EXPECT_TRUE(file_crc("/F.BIN", &crc));
  // In chunks, the other threads may take every chunk before the calling
  // thread reads a block: then the file is read before it grows.
  if (GetParam() == 1) {
    EXPECT_GT(hook_calls, 0);
  }
  EXPECT_EQ(bytes.size(), hook_calls > 0 ? 39000u : 30000u);
  EXPECT_EQ(crc, reference_crc(bytes, 7));
}

INSTANTIATE_TEST_SUITE_P(Threads, FileCrcHookTest, ::testing::Values(1, 3));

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

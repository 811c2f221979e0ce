/*
 * Runs the stepwise and the fast search engine on the same files and requires the same answer from
 * both, then does the same for the file positions they leave behind. A sample is compared in
 * chunks of up to 255 bytes, and after a failed later chunk the search resumes behind the first
 * chunk, not one byte on; many cases here pin down that rule. Results are 1 for found, 0 for not
 * found and -1 for a failed read. Fixed tables cover the edges, and generated files are judged by
 * answer(), a plain model of the rule. The last tests cover a sample held across several files and
 * the chunk finder alone.
 */
#include "samples/sample_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "samples/chunk_finder.h"
#include "samples/samples_state.h"
#include "tests/support/program_reset.h"
#include "tests/support/scoped_value.h"

namespace {

using Bytes = std::string;
using Engine = int (*)(int, int);

// Inverts each byte, which is the form a sample has in PROG.S1: 00 FF is stored as FF 00. Expected
// results are worked out on the plain bytes.
Bytes complemented(const Bytes& bytes) {
  Bytes out = bytes;
  for (char& c : out) c = static_cast<char>(~c);
  return out;
}

Bytes run(char c, size_t count) {
  return Bytes(count, c);
}

// Bytes that hold no run and no repeat of a sample cut from `pattern`.
Bytes filler(size_t count, uint8_t seed = 0x11) {
  Bytes out;
  // As 7 is odd, 256 steps pass through 256 different values, and i >> 8 then shifts the next
  // block by one. Seed 0x11 gives 11, 18, 1F and so on; index 256 gives 12 where index 0 gave 11.
  for (size_t i = 0; i < count; ++i) out += static_cast<char>((seed + i * 7 + (i >> 8)) & 0xFF);
  return out;
}

// The answer as a plain statement: the first occurrence of the first chunk
// (at most 255 bytes) from the origin on; 1 when the whole sample stands
// there, else the origin moves behind that first chunk.
int answer(const Bytes& file, const Bytes& sample) {
  // find() reports an empty string at once and compare() would then call it a match, so the empty
  // sample is answered first. This also keeps the first chunk non-empty, so the origin advances in
  // every round and the loop ends.
  if (sample.empty()) return 0;
  const Bytes first = sample.substr(0, 255);
  size_t origin = 0;
  for (;;) {
    const size_t at = file.find(first, origin);
    if (at == Bytes::npos) return 0;
    // compare() cuts the range at the file's end, so a sample that runs past it counts as
    // different.
    if (file.compare(at, sample.size(), sample) == 0) return 1;
    // Take 256 'A's and a 'B' as the file, 255 'A's and a 'B' as the sample: the chunk matches at
    // 0, byte 255 differs, and the origin becomes 255. Only "AB" is left, so the answer is 0
    // although the sample stands at offset 1.
    origin = at + first.size();
  }
}

// Resets the program state around each test. The backend is a member, so it exists before SetUp
// and until after TearDown, and both resets run with it in place.
class SampleSearch : public ::testing::Test {
 protected:
  void SetUp() override { reset_program_state(); }
  void TearDown() override { reset_program_state(); }

  // The engine's result for a file and a sample (stored complemented).
  int search(Engine engine, const Bytes& file, const Bytes& sample) {
    host.write_file("TARGET.EXE", file);
    host.write_file("PROG.S1", complemented(sample));
    const int f = dos::open_read("TARGET.EXE");
    const int s = dos::open_read("PROG.S1");
    // A fatal ASSERT needs a function that returns void, so a failed open is only recorded here
    // and the engine still runs with the bad handle.
    EXPECT_GE(f, 0);
    EXPECT_GE(s, 0);
    const int result = engine(f, s);
    dos::close(f);
    dos::close(s);
    return result;
  }

  // Every form of the engine gives `expected`.
  void expect_all(const Bytes& file, const Bytes& sample, int expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(search(sample_search_stepwise, file, sample), expected) << "step by step";
    EXPECT_EQ(search(sample_search, file, sample), expected) << "fast";
    // With 13 bytes a full chunk spans about twenty reads, and with 256 a read is one byte longer
    // than a chunk. The override ends with each pass, so the scalar run below has the usual read
    // size again.
    for (long block : {13L, 256L, 2048L}) {
      ScopedValue reads(samples_state::read_size, block);
      EXPECT_EQ(search(sample_search, file, sample), expected) << "fast, block " << block;
    }
    ScopedValue scalar(samples_state::scalar_only, true);
    EXPECT_EQ(search(sample_search, file, sample), expected) << "fast, no vector units";
  }

  platform::TestBackend host;
};

TEST_F(SampleSearch, EdgeCases) {
  const Bytes s255 = filler(255, 0x40);
  const Bytes s256 = filler(256, 0x40);
  const Bytes s510 = filler(510, 0x40);
  Bytes s256_other_end = s256;
  // Byte 255 is the whole second chunk, so the first chunk still matches and only the continuation
  // fails. Byte 400, changed below, lies in the second chunk too (255 to 509).
  s256_other_end.back() = static_cast<char>(s256_other_end.back() ^ 0x5A);
  Bytes s510_second_chunk_off = s510;
  s510_second_chunk_off[400] = static_cast<char>(s510_second_chunk_off[400] ^ 1);
  // Its first chunk matches at overlapping offsets, which reveals where the search resumes. After
  // 510 'A's and a 'B' the try at 0 fails and the next, at 255, succeeds.
  const Bytes stuck = run('A', 255) + "B";  // a run: the quirk's sample
  // The edge cases are laid out for blocks of 2048 bytes: 255 bytes at offset 1794 end one byte
  // past the edge, and at 2047 only one byte lies before it. Literals with a zero byte pass their
  // length, as the string would otherwise end there.
  struct Case {
    const char* what;
    Bytes file;
    Bytes sample;
    int expected;
  } cases[] = {
      {"255-byte sample: one chunk", filler(100) + s255 + filler(50), s255, 1},
      {"256-byte sample: the one-byte second chunk matches", filler(100) + s256, s256, 1},
      {"256-byte sample: the second chunk fails", filler(100) + s256_other_end + filler(9), s256,
       0},
      {"510-byte sample: two full chunks", filler(3000) + s510 + filler(10), s510, 1},
      {"510-byte sample: the second chunk differs", filler(3000) + s510_second_chunk_off, s510, 0},
      {"across the block edge, first of the last 254 bytes", filler(1794) + s255, s255, 1},
      {"across the block edge, middle", filler(2000) + s255 + filler(3), s255, 1},
      {"across the block edge, last byte of the block", filler(2047) + s255, s255, 1},
      {"510 bytes across the block edge", filler(1900) + s510 + filler(5000), s510, 1},
      {"at offset 0", s256 + filler(4000), s256, 1},
      {"ending at the file's last byte", filler(6001) + s510, s510, 1},
      {"a file of 2048 bytes without the sample", filler(2048), s255, 0},
      {"a file shorter than the sample", s255.substr(0, 200), s255, 0},
      {"the file ends in a later chunk", filler(10) + s510.substr(0, 400), s510, 0},
      {"FF 00 stored finds 00 FF", Bytes("\x12\x00\xFF\x34", 4), Bytes("\x00\xFF", 2), 1},
      {"FF 00 stored does not find FF 00", Bytes("\x12\xFF\x00\x34", 4), Bytes("\x00\xFF", 2), 0},
      {"a one-byte sample", filler(5000) + "\x99" + filler(10), "\x99", 1},
      {"a one-byte sample not there", run('x', 5000), "y", 0},
      {"failed continuation: an occurrence one byte later is not looked for",
       run('A', 256) + "B" + filler(100), stuck, 0},
      {"failed continuation: 254 bytes later is not looked for either", run('A', 509) + "B", stuck,
       0},
      {"failed continuation: 255 bytes later is found", run('A', 510) + "B", stuck, 1},
      {"failed continuation, then a separate occurrence", run('A', 256) + "B" + filler(300) + stuck,
       stuck, 1},
      {"an empty file", "", s255, 0},
      {"an empty sample finds nothing", filler(100), "", 0},
  };
  for (const Case& c : cases) expect_all(c.file, c.sample, c.expected, c.what);
}

TEST_F(SampleSearch, SamplesBeyond32KiB) {
  std::mt19937 random(7);
  Bytes big(40 * 1024, '\0');
  for (char& c : big) c = static_cast<char>(random());
  Bytes huge(70 * 1024, '\0');  // longer than the fast engine holds
  for (char& c : huge) c = static_cast<char>(random());
  Bytes big_last_off = big;
  // 40 KiB make 160 full chunks and one of 160 bytes, so every chunk but the last matches before
  // the search may fail.
  big_last_off.back() = static_cast<char>(big_last_off.back() ^ 1);
  expect_all(filler(1000) + big + filler(5000), big, 1, "40 KiB found");
  expect_all(filler(1000) + big_last_off + filler(5000), big, 0, "40 KiB, last byte differs");
  expect_all(filler(70000) + huge, huge, 1, "70 KiB found");
  // 70 KiB are 281 full chunks and 25 bytes, of which the file has only 24.
  expect_all(huge.substr(0, huge.size() - 1), huge, 0, "70 KiB, the file stops one byte short");
}

// The result 0 for a bad file handle means that the empty sample settles the search before the
// file matters.
TEST_F(SampleSearch, AnEmptySampleReadsNothingOfTheFile) {
  host.write_file("PROG.S1", "");
  for (Engine engine : {sample_search_stepwise, sample_search}) {
    const int s = dos::open_read("PROG.S1");
    EXPECT_EQ(engine(-1, s), 0);  // a file handle that could not be read
    dos::close(s);
  }
}

TEST_F(SampleSearch, FailedReadsGiveMinusOne) {
  host.write_file("TARGET.EXE", filler(3000));
  // The sample must not be empty: the bad file handle would then give 0 instead of -1.
  host.write_file("PROG.S1", complemented(filler(10)));
  for (Engine engine : {sample_search_stepwise, sample_search}) {
    const int f = dos::open_read("TARGET.EXE");
    const int s = dos::open_read("PROG.S1");
    EXPECT_EQ(engine(-1, s), -1) << "file";
    dos::seek(s, 0, SEEK_SET);
    EXPECT_EQ(engine(f, -1), -1) << "sample";
    dos::close(f);
    dos::close(s);
  }
}

TEST_F(SampleSearch, StepwisePositionsLeftBehind) {
  const Bytes sample = filler(300, 0x40);
  host.write_file("PROG.S1", complemented(sample));
  struct Case {
    Bytes file;
    int expected;
    long file_at;
    long sample_at;
  } cases[] = {
      // Found: the sample at its end, the file behind the bytes read (the
      // second chunk's read of 255 bytes from offset 555).
      {filler(300) + sample + filler(1000), 1, 810, 300},
      // Not found: the file at its end, the sample behind its first chunk.
      {filler(5000), 0, 5000, 255},
  };
  for (const Case& c : cases) {
    host.write_file("TARGET.EXE", c.file);
    const int f = dos::open_read("TARGET.EXE");
    const int s = dos::open_read("PROG.S1");
    EXPECT_EQ(sample_search_stepwise(f, s), c.expected);
    // A seek by 0 from the current position moves nothing and returns the offset, so it has to
    // come before the close.
    EXPECT_EQ(dos::seek(f, 0, SEEK_CUR), c.file_at);
    EXPECT_EQ(dos::seek(s, 0, SEEK_CUR), c.sample_at);
    dos::close(f);
    dos::close(s);
  }
}

// Found: the sample at its end, the file behind the bytes read, that is
// behind the occurrence for a sample of one chunk, and behind one read of up
// to 255 bytes per later chunk. Not found: the file at its end, the sample
// behind its first chunk. The same for both engines, from any start.
TEST_F(SampleSearch, PositionsLeftBehindByBothEngines) {
  // From index 153 on, filler() itself holds these 20 bytes (0x11 + 153 * 7 = 0x440, low byte
  // 0x40). That is why the found cases put only 100 bytes in front, and the not-found case uses a
  // run of 'x'.
  const Bytes s20 = filler(20, 0x40);
  const Bytes s300 = filler(300, 0x40);
  const Bytes s600 = filler(600, 0x40);
  const Bytes stuck = run('A', 255) + "B";
  // For three chunks at offset 50 the first ends at 305, and two reads of 255 lead to 560 and 815,
  // though only 90 bytes of the last are needed. After a failed continuation the sample is back at
  // 255, although its second chunk had been tried.
  struct Case {
    const char* what;
    Bytes file;
    Bytes sample;
    long start;  // the file's position before the search
    int expected;
    long file_at;
    long sample_at;
  } cases[] = {
      {"one chunk, found", filler(100) + s20 + filler(5000), s20, 0, 1, 120, 20},
      {"one chunk, found from offset 30", filler(100) + s20 + filler(5000), s20, 30, 1, 120, 20},
      {"two chunks, found", filler(300) + s300 + filler(1000), s300, 0, 1, 810, 300},
      {"three chunks, found", filler(50) + s600 + filler(3000), s600, 0, 1, 815, 600},
      {"the last chunk's read stops at the end", filler(1000) + s300, s300, 0, 1, 1300, 300},
      {"one chunk, not found", run('x', 5000), s20, 0, 0, 5000, 20},
      {"two chunks, not found", filler(5000), s300, 0, 0, 5000, 255},
      {"after a failed continuation", run('A', 256) + "C" + filler(3000), stuck, 0, 0, 3257, 255},
  };
  for (const Case& c : cases) {
    host.write_file("TARGET.EXE", c.file);
    host.write_file("PROG.S1", complemented(c.sample));
    for (Engine engine : {sample_search_stepwise, sample_search}) {
      SCOPED_TRACE(std::string(c.what) + (engine == sample_search ? ", fast" : ", step by step"));
      // New handles for each engine, because the one before has moved both positions.
      const int f = dos::open_read("TARGET.EXE");
      const int s = dos::open_read("PROG.S1");
      dos::seek(f, c.start, SEEK_SET);
      EXPECT_EQ(engine(f, s), c.expected);
      EXPECT_EQ(dos::seek(f, 0, SEEK_CUR), c.file_at);
      EXPECT_EQ(dos::seek(s, 0, SEEK_CUR), c.sample_at);
      dos::close(f);
      dos::close(s);
    }
  }
}

TEST_F(SampleSearch, TheFileIsSearchedFromItsCurrentPosition) {
  const Bytes sample = filler(20, 0x40);
  host.write_file("TARGET.EXE", sample + filler(100));
  host.write_file("PROG.S1", complemented(sample));
  for (Engine engine : {sample_search_stepwise, sample_search}) {
    const int f = dos::open_read("TARGET.EXE");
    const int s = dos::open_read("PROG.S1");
    // The sample stands at offset 0 only, so a start at 1 must miss it. The filler has to stay
    // short, since past index 153 it would contain the sample again.
    dos::seek(f, 1, SEEK_SET);
    EXPECT_EQ(engine(f, s), 0);
    dos::close(f);
    dos::close(s);
  }
}

// Few byte values and planted near-copies make many partial matches, runs
// and failed continuations, also across every block edge.
TEST_F(SampleSearch, FastEqualsStepwiseOnGeneratedCases) {
  // The seed fixes the generator, but uniform_int_distribution may turn its numbers into other
  // values in another standard library, so a round number identifies a case only within the same
  // one.
  std::mt19937 random(20240601);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 600; ++round) {
    const int values = pick(1, 4);
    // With one value the sample and the file are a single run; with four the bytes are F0 to F3.
    auto byte = [&] { return static_cast<char>(0xF0 + pick(0, values - 1)); };
    Bytes sample;
    const int length = pick(1, 4) == 1 ? pick(256, 700) : pick(1, 300);
    for (int i = 0; i < length; ++i) sample += byte();
    Bytes file;
    const int pieces = pick(0, 6);
    for (int p = 0; p < pieces; ++p) {
      const int gap = pick(0, 2500);
      for (int i = 0; i < gap; ++i) file += byte();
      Bytes copy = sample;
      // Two copies in three get one byte drawn anew, possibly the same value, and one in four is
      // then cut, possibly to nothing. A planted copy therefore proves no result, and answer() has
      // to supply it.
      if (pick(0, 2) != 0 && !copy.empty()) copy[pick(0, length - 1)] = byte();
      if (pick(0, 3) == 0) copy.resize(pick(0, length));
      file += copy;
    }
    const int expected = answer(file, sample);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(search(sample_search_stepwise, file, sample), expected);
    ASSERT_EQ(search(sample_search, file, sample), expected);
    // About one round in three reads 1 to 40 bytes at a time. This draw is part of the random
    // sequence too, so adding or moving one changes the rounds after it.
    ScopedValue reads(samples_state::read_size, pick(1, 3) == 1 ? pick(1, 40) : pick(200, 3000));
    ASSERT_EQ(search(sample_search, file, sample), expected);
  }
}

// Track reads the sample once and searches file after file with it.
TEST_F(SampleSearch, AHeldSampleAnswersForEveryFile) {
  const Bytes sample = filler(300, 0x40);
  const Bytes huge = filler(70 * 1024, 0x33);
  struct Case {
    Bytes sample;
    std::vector<std::pair<Bytes, int>> files;
  } cases[] = {
      {sample,
       {{filler(10) + sample, 1}, {filler(5000), 0}, {sample.substr(0, 299), 0}, {sample, 1}}},
      {huge, {{huge, 1}, {filler(100), 0}, {filler(9) + huge + "x", 1}}},
      {"", {{filler(10), 0}}},
  };
  for (const Case& c : cases) {
    host.write_file("PROG.S1", complemented(c.sample));
    const int s = dos::open_read("PROG.S1");
    // The hold must come before the searches. The first sample's files go hit, miss, one byte
    // short, hit, so a search that spoiled the held sample would show in the last.
    ASSERT_EQ(sample_hold(s), 0);
    for (const auto& [file, expected] : c.files) {
      host.write_file("TARGET.EXE", file);
      const int f = dos::open_read("TARGET.EXE");
      EXPECT_EQ(sample_search_held(f), expected);
      dos::close(f);
    }
    // Closed only after the last search, so this test does not show that a held sample can do
    // without its handle.
    dos::close(s);
  }
  // A sample that cannot be read gives every file the read error.
  ASSERT_EQ(sample_hold(-1), -1);
  host.write_file("TARGET.EXE", sample);
  const int f = dos::open_read("TARGET.EXE");
  // The sample held before was empty and would give 0, so -1 also shows that the failed hold did
  // not leave it in force.
  EXPECT_EQ(sample_search_held(f), -1);
  dos::close(f);
}

TEST(ChunkFinder, FindsTheLeftmostOccurrenceWithAndWithoutVectorUnits) {
  std::mt19937 random(5);
  std::vector<uint8_t> data(300);
  // Three byte values make short chunks recur, so the leftmost match can lie well before the place
  // the chunk was cut from.
  for (uint8_t& b : data) b = static_cast<uint8_t>(0xA0 + random() % 3);
  for (long length : {2L, 3L, 17L, 40L}) {
    for (long at = 0; at + length <= 300; at += 7) {
      const ChunkFinder finder(data.data() + at, length);
      for (long from : {0L, 1L, at, at + 1}) {
        // The end is exclusive: at + length just admits the chunk's own place, and one less shuts
        // it out.
        for (long end : {300L, at + length, at + length - 1}) {
          // A plain scan serves as reference; it stops at the first match and leaves -1 when none
          // fits before the end.
          long expected = -1;
          for (long s = from; expected < 0 && s + length <= end; ++s)
            if (std::equal(data.begin() + s, data.begin() + s + length, data.begin() + at))
              expected = s;
          {
            // The inner braces end this override, so the second find may use the vector units.
            ScopedValue scalar(samples_state::scalar_only, true);
            EXPECT_EQ(finder.find(data.data(), from, end), expected);
          }
          ASSERT_EQ(finder.find(data.data(), from, end), expected)
              << length << " " << at << " " << from << " " << end;
        }
      }
    }
  }
}

}  // namespace

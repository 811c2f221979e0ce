// The shared test helpers report what they find: the picture names the cell
// that differs, the snapshot the cell that changed, and the environment
// guard gives every variable back; key names and codes go both ways.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "crc/crc_state.h"
#include "operations/operations_state.h"
#include "platform/dos_files.h"
#include "platform/search_directories.h"
#include "platform/testing/test_backend.h"
#include "samples/sample_search.h"
#include "samples/samples_state.h"
#include "stamp/stamp_state.h"
#include "tests/support/env_guard.h"
#include "tests/support/key_names.h"
#include "tests/support/program_reset.h"
#include "tests/support/scoped_value.h"
#include "tests/support/screen_picture.h"

namespace {

// The host member is built before the constructor body runs, although it is declared below it, so
// both pokes reach a live backend.
class Picture : public ::testing::Test {
 protected:
  Picture() {
    bios::poke(3, 10, 0xC9, 0x1F);  // ╔ white on blue
    bios::poke(3, 11, 'A', 0x4F);
  }
  platform::TestBackend host;
};

TEST_F(Picture, DumpGivesTextAndAttributeRows) {
  // The rectangle is top, left, bottom, right with both ends included: rows 3 to 4 and columns 9
  // to 12 give two pairs of four-character strings, text first and attributes after it. B stands
  // for 0x1F, R for 0x4F and g for the untouched cells.
  EXPECT_EQ(picture::dump({3, 9, 4, 12}),
            (std::vector<std::string>{" ╔A ", "gBRg", "    ", "gggg"}));
  EXPECT_TRUE(picture::shows({" ╔A ", "gBRg"}, {3, 9, 3, 12}));
}

TEST_F(Picture, AFailureNamesTheRowTheColumnAndTheCell) {
  // The wrong B is the third character, so the column named is 9 + 2 = 11; the message then tells
  // what the screen holds there.
  const ::testing::AssertionResult text = picture::shows({" ╔B ", "gBRg"}, {3, 9, 3, 12});
  ASSERT_FALSE(text);
  EXPECT_NE(std::string(text.message()).find("text of row 3 column 11 differ"), std::string::npos)
      << text.message();
  EXPECT_NE(std::string(text.message()).find("character 0x41 (A), attribute 0x4F"),
            std::string::npos)
      << text.message();
  // An attribute without a letter shows as '?' and is given in full.
  bios::poke(3, 12, ' ', 0x5A);
  // The poked cell is still a blank, so the text row matches and the failure must come from the
  // attributes, at column 9 + 3 = 12.
  const ::testing::AssertionResult attrs = picture::shows({" ╔A ", "gBRg"}, {3, 9, 3, 12});
  ASSERT_FALSE(attrs);
  EXPECT_NE(std::string(attrs.message()).find("attributes of row 3 column 12 differ"),
            std::string::npos)
      << attrs.message();
  EXPECT_NE(std::string(attrs.message()).find("attribute 0x5A"), std::string::npos);
  EXPECT_FALSE(picture::shows({" ╔A "}, {3, 9, 3, 12}));  // a line short
}

TEST_F(Picture, UnchangedOutsideNamesTheFirstChangedCell) {
  // Taken ahead of the pokes, since it is the state they are compared with.
  const picture::Snapshot before;
  bios::poke(5, 5, 'x', 0x07);
  bios::poke(7, 2, 'y', 0x07);
  EXPECT_TRUE(picture::unchanged_outside(before, {{5, 5, 5, 5}, {7, 0, 7, 79}}));
  // Row 7 stays excused, which leaves the cell at row 5 column 5 as the one to report.
  const ::testing::AssertionResult result = picture::unchanged_outside(before, {{7, 0, 7, 79}});
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("row 5 column 5 changed"), std::string::npos)
      << result.message();
  EXPECT_FALSE(picture::unchanged(before));
}

TEST(EnvGuard, GivesBackSetAndUnsetVariablesAsTheyWere) {
  ::setenv("KAVOR_TEST_SET", "before", 1);
  ::unsetenv("KAVOR_TEST_UNSET");
  {
    // A null value unsets the variable for the guard's lifetime. The inner block ends that
    // lifetime before the final checks.
    EnvGuard env({{"KAVOR_TEST_SET", nullptr}, {"KAVOR_TEST_UNSET", "now"}});
    EXPECT_EQ(std::getenv("KAVOR_TEST_SET"), nullptr);
    EXPECT_STREQ(std::getenv("KAVOR_TEST_UNSET"), "now");
    env.set("KAVOR_TEST_SET", "again");  // a second change keeps the first old value
    EXPECT_STREQ(std::getenv("KAVOR_TEST_SET"), "again");
  }
  EXPECT_STREQ(std::getenv("KAVOR_TEST_SET"), "before");
  // A variable that was absent must come back absent, not as an empty string.
  EXPECT_EQ(std::getenv("KAVOR_TEST_UNSET"), nullptr);
  ::unsetenv("KAVOR_TEST_SET");
}

TEST(KeyNames, NamesAndCodesGoBothWays) {
  // The high byte is the scan code and the low byte the character: w and W share 0x11 and differ
  // in 0x77 and 0x57, while keys such as Up and F1 have a low byte of zero.
  const struct {
    const char* name;
    uint16_t code;
  } cases[] = {{"w", 0x1177},     {"W", 0x1157},     {"Esc", 0x011B}, {"Enter", 0x1C0D},
               {"Up", 0x4800},    {"PgDn", 0x5100},  {"F1", 0x3B00},  {"F10", 0x4400},
               {"Alt+V", 0x2F00}, {"Space", 0x3920}, {"\\", 0x2B5C},  {"~", 0x297E}};
  for (const auto& c : cases) {
    EXPECT_EQ(kbd::key(c.name), c.code) << c.name;
    // Codes are compared rather than names, so name() may choose another spelling as long as key()
    // reads it back to the same code.
    EXPECT_EQ(kbd::key(kbd::name(c.code)), c.code) << c.name;
  }
  EXPECT_EQ(kbd::keys("k K Esc"), (std::vector<uint16_t>{0x256B, 0x254B, 0x011B}));
  // A code with a zero scan byte gets no key name here and comes out as four hex digits.
  EXPECT_EQ(kbd::name(0x0071), "0x0071");
}

}  // namespace

namespace {
// The descriptor that the iterator itself holds is counted too. It adds the same amount to every
// call, so compare two results and don't read one as an exact total.
int open_descriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}
}  // namespace

TEST(ProgramReset, PutsBackEveryKnobLetsTheHeldSampleGoAndClosesSearchHandles) {
  platform::TestBackend host;
  samples_state::read_size = 7;
  samples_state::scalar_only = true;
  stamp_state::sha256_portable_only = true;
  crc_state::reading.block = 3;
  operations_state::crc_workers = 2;
  operations_state::track_choice = 4;
  host.write_file("P.S1", std::string(3, '\xBE'));  // "AAA" complemented
  // Holds the sample's plain text at offset 1, so a sample still held after the reset would be
  // found here.
  host.write_file("F.EXE", "xAAAx");
  const int sample = dos::open_read("P.S1");
  ASSERT_EQ(sample_hold(sample), 0);
  dos::close(sample);
  // Counted after the sample file is closed and before the directory is opened, so the difference
  // below is that one descriptor.
  const int before = open_descriptors();
  const int directory = ::open(host.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(platform::search_started("/", directory), 0);  // the entry owns it now
  // Shows that the search entry keeps the descriptor open; without this the later return to the
  // old count would prove nothing about the reset.
  ASSERT_EQ(open_descriptors(), before + 1);

  reset_program_state();
  EXPECT_EQ(samples_state::read_size, 0);
  EXPECT_FALSE(samples_state::scalar_only);
  EXPECT_FALSE(stamp_state::sha256_portable_only);
  EXPECT_EQ(crc_state::reading.block, crc_state::kDefaultReading.block);
  EXPECT_EQ(operations_state::crc_workers, -1);
  EXPECT_EQ(operations_state::track_choice, 0);
  EXPECT_EQ(open_descriptors(), before);
  const int file = dos::open_read("F.EXE");
  EXPECT_EQ(sample_search_held(file), 0) << "the sample let go finds nothing";
  dos::close(file);
}

TEST(ScopedValue, PutsTheValueBackWhenTheScopeEndsEvenAfterAFailedAssertion) {
  long value = 1;
  // The lambda gives the early return a function of its own to leave, so the check after it still
  // runs.
  [&] {
    ScopedValue outer(value, 2);
    // Destructors run in reverse order: inner puts back 2, then outer puts back 1. The other order
    // would leave 2.
    ScopedValue inner(value, 3);
    EXPECT_EQ(value, 3);
    return;  // as a fatal assertion leaves a test
  }();
  EXPECT_EQ(value, 1);
}

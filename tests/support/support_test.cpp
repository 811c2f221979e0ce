// The shared test helpers report what they find: the picture names the cell
// that differs, the snapshot the cell that changed, and the environment
// guard gives every variable back; key names and codes go both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testing/test_backend.h"
#include "tests/support/env_guard.h"
#include "tests/support/key_names.h"
#include "tests/support/screen_picture.h"

namespace {

class Picture : public ::testing::Test {
 protected:
  Picture() {
    bios::poke(3, 10, 0xC9, 0x1F);  // ╔ white on blue
    bios::poke(3, 11, 'A', 0x4F);
  }
  platform::TestBackend host;
};

TEST_F(Picture, DumpGivesTextAndAttributeRows) {
  EXPECT_EQ(picture::dump({3, 9, 4, 12}),
            (std::vector<std::string>{" ╔A ", "gBRg", "    ", "gggg"}));
  EXPECT_TRUE(picture::shows({" ╔A ", "gBRg"}, {3, 9, 3, 12}));
}

TEST_F(Picture, AFailureNamesTheRowTheColumnAndTheCell) {
  const ::testing::AssertionResult text = picture::shows({" ╔B ", "gBRg"}, {3, 9, 3, 12});
  ASSERT_FALSE(text);
  EXPECT_NE(std::string(text.message()).find("text of row 3 column 11 differ"), std::string::npos)
      << text.message();
  EXPECT_NE(std::string(text.message()).find("character 0x41 (A), attribute 0x4F"),
            std::string::npos)
      << text.message();
  // An attribute without a letter shows as '?' and is given in full.
  bios::poke(3, 12, ' ', 0x5A);
  const ::testing::AssertionResult attrs = picture::shows({" ╔A ", "gBRg"}, {3, 9, 3, 12});
  ASSERT_FALSE(attrs);
  EXPECT_NE(std::string(attrs.message()).find("attributes of row 3 column 12 differ"),
            std::string::npos)
      << attrs.message();
  EXPECT_NE(std::string(attrs.message()).find("attribute 0x5A"), std::string::npos);
  EXPECT_FALSE(picture::shows({" ╔A "}, {3, 9, 3, 12}));  // a line short
}

TEST_F(Picture, UnchangedOutsideNamesTheFirstChangedCell) {
  const picture::Snapshot before;
  bios::poke(5, 5, 'x', 0x07);
  bios::poke(7, 2, 'y', 0x07);
  EXPECT_TRUE(picture::unchanged_outside(before, {{5, 5, 5, 5}, {7, 0, 7, 79}}));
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
    EnvGuard env({{"KAVOR_TEST_SET", nullptr}, {"KAVOR_TEST_UNSET", "now"}});
    EXPECT_EQ(std::getenv("KAVOR_TEST_SET"), nullptr);
    EXPECT_STREQ(std::getenv("KAVOR_TEST_UNSET"), "now");
    env.set("KAVOR_TEST_SET", "again");  // a second change keeps the first old value
    EXPECT_STREQ(std::getenv("KAVOR_TEST_SET"), "again");
  }
  EXPECT_STREQ(std::getenv("KAVOR_TEST_SET"), "before");
  EXPECT_EQ(std::getenv("KAVOR_TEST_UNSET"), nullptr);
  ::unsetenv("KAVOR_TEST_SET");
}

TEST(KeyNames, NamesAndCodesGoBothWays) {
  const struct {
    const char* name;
    uint16_t code;
  } cases[] = {{"w", 0x1177},     {"W", 0x1157},     {"Esc", 0x011B}, {"Enter", 0x1C0D},
               {"Up", 0x4800},    {"PgDn", 0x5100},  {"F1", 0x3B00},  {"F10", 0x4400},
               {"Alt+V", 0x2F00}, {"Space", 0x3920}, {"\\", 0x2B5C},  {"~", 0x297E}};
  for (const auto& c : cases) {
    EXPECT_EQ(kbd::key(c.name), c.code) << c.name;
    EXPECT_EQ(kbd::key(kbd::name(c.code)), c.code) << c.name;
  }
  EXPECT_EQ(kbd::keys("k K Esc"), (std::vector<uint16_t>{0x256B, 0x254B, 0x011B}));
  EXPECT_EQ(kbd::name(0x0071), "0x0071");
}

}  // namespace

/*
 * Checks how load_configuration fills the global settings from kavor.cfg in the current directory.
 * The tests start from the default settings and, where a file is wanted, place a byte image in the
 * test backend, load it and compare the settings with what that image should yield. An item that
 * cannot be taken leaves its default standing, along with the defaults of the items after it, so
 * the expected values mix file contents and defaults.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

// Also cuts text longer than the width, so the fields of an image keep their offsets whatever is
// passed in.
std::string pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A sound file image: the two names, the speed byte, 25 entries.
std::string config_image(const std::string& source, const std::string& archive, char speed,
                         const std::string& extensions) {
  // Offsets: source 0 to 39, archive 40 to 79, speed 80, extensions 81 to 155, which makes 156
  // bytes. The speed is stored as a number, so 9 means the byte 9 and not the digit.
  return pad(source, 40) + pad(archive, 40) + std::string(1, speed) + pad(extensions, 75);
}

class ConfigLoadTest : public ::testing::Test {
 protected:
  // The settings are global and outlive a test, so without this a test would see what the one
  // before it loaded.
  void SetUp() override { set_default_settings(); }

  void expect_defaults() {
    EXPECT_EQ(std::string(settings.source_path), pad("/", 40));
    EXPECT_EQ(std::string(settings.archive_name), pad("CRC.CHK", 40));
    EXPECT_EQ(settings.crc_speed, 5);
    // Entries 0, 4 and 5 are the first default, the last one and the first blank after them.
    EXPECT_STREQ(settings.extensions[0], "EXE");
    EXPECT_STREQ(settings.extensions[4], "BAS");
    EXPECT_STREQ(settings.extensions[5], "   ");
  }

  platform::TestBackend host;
};

TEST_F(ConfigLoadTest, NoFileKeepsTheDefaults) {
  EXPECT_EQ(load_configuration(), ConfigLoad::kMissing);
  expect_defaults();
}

TEST_F(ConfigLoadTest, ReadsEveryItemInPlace) {
  host.write_file("kavor.cfg", config_image("C:/DOS", "C:/CHECK/MY.CHK", 9, "COMEXEOV?C* "));
  EXPECT_EQ(load_configuration(), ConfigLoad::kLoaded);
  EXPECT_EQ(std::string(settings.source_path), pad("C:/DOS", 40));
  EXPECT_EQ(std::string(settings.archive_name), pad("C:/CHECK/MY.CHK", 40));
  EXPECT_EQ(settings.crc_speed, 9);
  const char* expected[] = {"COM", "EXE", "OV?", "C* ", "   "};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(settings.extensions[i], expected[i]) << i;
  for (int i = 0; i < kExtensionCount; ++i) EXPECT_EQ(std::strlen(settings.extensions[i]), 3u);
}

// The first load runs in WORK while the file lies one level up; the second finds a file in WORK
// itself.
TEST_F(ConfigLoadTest, FileOfAnotherDirectoryIsNotUsed) {
  host.write_file("kavor.cfg", config_image("/DOS", "OTHER.CHK", 3, "COM"));
  host.make_dir("WORK");
  host.chdir("WORK");
  load_configuration();
  expect_defaults();
  host.write_file("WORK/kavor.cfg", config_image("/WORK", "HERE.CHK", 2, "BAT"));
  load_configuration();
  EXPECT_EQ(std::string(settings.archive_name), pad("HERE.CHK", 40));
  EXPECT_EQ(settings.crc_speed, 2);
}

TEST_F(ConfigLoadTest, TwentyFifthEntryStaysBlank) {
  // 75 bytes fill all 25 entries, yet the last one, bytes 153 to 155, must not reach the settings.
  host.write_file("kavor.cfg", config_image("/", "CRC.CHK", 5, std::string(75, 'X')));
  load_configuration();
  EXPECT_STREQ(settings.extensions[23], "XXX");
  EXPECT_STREQ(settings.extensions[24], "   ");
}

TEST_F(ConfigLoadTest, DamagedFilesAreReadUpToTheirLastSoundItem) {
  const std::string good = config_image("/DOS", "NEW.CHK", 7, "COM");
  struct Case {
    const char* name;
    std::string image;
    bool source, archive, speed, extensions;  // which items were taken
  };
  std::string nul_in_source = good;
  // Byte 10 lies in the blanks after "/DOS": a NUL in the padding also rejects the item.
  nul_in_source[10] = '\0';
  std::string nul_in_archive = good;
  nul_in_archive[79] = '\0';
  std::string nul_in_entry = good;
  nul_in_entry[81] = '\0';
  const Case cases[] = {
      {"empty", "", false, false, false, false},
      {"cut in the Source Path", good.substr(0, 39), false, false, false, false},
      {"cut in the Archive name", good.substr(0, 60), true, false, false, false},
      {"cut before the speed", good.substr(0, 80), true, true, false, false},
      {"cut in the extensions", good.substr(0, 82), true, true, true, false},
      {"cut before the end mark", good.substr(0, 153), true, true, true, true},
      {"NUL in the Source Path", nul_in_source, false, false, false, false},
      {"NUL in the Archive name", nul_in_archive, true, false, false, false},
      {"NUL in the first entry", nul_in_entry, true, true, true, false},
      {"speed 0", config_image("/DOS", "NEW.CHK", 0, "COM"), true, true, false, false},
      {"speed 10", config_image("/DOS", "NEW.CHK", 10, "COM"), true, true, false, false},
      {"speed digit", config_image("/DOS", "NEW.CHK", '7', "COM"), true, true, false, false},
      {"longer than 156", good + "junk", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_default_settings();
    host.write_file("kavor.cfg", c.image);
    // Sound only when whole: every item taken and the end mark there too.
    const bool sound = c.extensions && c.image.size() >= static_cast<size_t>(kConfigSize);
    EXPECT_EQ(load_configuration(), sound ? ConfigLoad::kLoaded : ConfigLoad::kDamaged);
    EXPECT_EQ(std::string(settings.source_path), pad(c.source ? "/DOS" : "/", 40));
    EXPECT_EQ(std::string(settings.archive_name), pad(c.archive ? "NEW.CHK" : "CRC.CHK", 40));
    EXPECT_EQ(settings.crc_speed, c.speed ? 7 : 5);
    EXPECT_STREQ(settings.extensions[0], c.extensions ? "COM" : "EXE");
    EXPECT_STREQ(settings.extensions[1], c.extensions ? "   " : "COM");
    for (int i = 0; i < kExtensionCount; ++i) EXPECT_EQ(std::strlen(settings.extensions[i]), 3u);
    EXPECT_STREQ(settings.extensions[24], "   ");
  }
}

TEST_F(ConfigLoadTest, RandomFilesKeepEveryLengthAndASpeedOfOneToNine) {
  std::mt19937 random(156);
  for (int round = 0; round < 300; ++round) {
    std::string image(random() % 200, '\0');
    // A quarter of the bytes are drawn from 0 to 11, so that NULs and speeds on both sides of the
    // limits 1 and 9 turn up often; the fixed seed repeats the same files in each run.
    for (char& c : image) c = static_cast<char>(random() % 4 == 0 ? random() % 12 : random());
    set_default_settings();
    host.write_file("kavor.cfg", image);
    load_configuration();
    ASSERT_EQ(std::strlen(settings.source_path), 40u);
    ASSERT_EQ(std::strlen(settings.archive_name), 40u);
    ASSERT_GE(settings.crc_speed, 1);
    ASSERT_LE(settings.crc_speed, 9);
    for (int i = 0; i < kExtensionCount; ++i) ASSERT_EQ(std::strlen(settings.extensions[i]), 3u);
    ASSERT_STREQ(settings.extensions[24], "   ");
  }
}

TEST_F(ConfigLoadTest, DirectoryNamedLikeTheFileIsIgnored) {
  host.make_dir("kavor.cfg");
  load_configuration();
  expect_defaults();
}

}  // namespace

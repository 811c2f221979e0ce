#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string default_extension_bytes() {
  return "EXECOMBATSYSBAS" + std::string(60, ' ');
}

struct ConfigSave : ::testing::Test {
  platform::TestBackend host;
  void SetUp() override { set_default_settings(); }

  bool saved_read_only() const {
    int attributes = dos::get_attributes(kConfigName);
    return attributes >= 0 && (attributes & dos::kReadOnly) != 0;
  }
};

TEST_F(ConfigSave, DefaultsMakeA156ByteReadOnlyFile) {
  ASSERT_EQ(save_configuration(), 1);
  const std::string bytes = host.read_file(kConfigName);
  ASSERT_EQ(bytes.size(), 156u);
  EXPECT_EQ(bytes.substr(0, 40), padded("/", 40));
  EXPECT_EQ(bytes.substr(40, 40), padded("CRC.CHK", 40));
  EXPECT_EQ(bytes[80], '\x05');  // the number, not the digit
  EXPECT_EQ(bytes.substr(81), default_extension_bytes());
  EXPECT_TRUE(saved_read_only());
}

TEST_F(ConfigSave, ABackslashPathIsStoredWithSlashes) {
  std::memcpy(settings.source_path, "C:\\DOS", 6);
  ASSERT_EQ(save_configuration(), 1);
  EXPECT_EQ(host.read_file(kConfigName).substr(0, 40), "C:/DOS" + std::string(34, ' '));
  EXPECT_EQ(std::string(settings.source_path), "C:/DOS" + std::string(34, ' '));
}

TEST_F(ConfigSave, ASecondSaveRewritesTheReadOnlyFileWithTheCurrentSettings) {
  ASSERT_EQ(save_configuration(), 1);
  ASSERT_TRUE(saved_read_only());

  settings.crc_speed = 9;
  std::strcpy(settings.extensions[1], "D?");  // shorter than 3: padded on save
  std::strcpy(settings.extensions[5], "OV*");
  std::memcpy(settings.archive_name, "D:/SAFE.CHK", 11);
  ASSERT_EQ(save_configuration(), 1);

  const std::string bytes = host.read_file(kConfigName);
  ASSERT_EQ(bytes.size(), 156u);
  EXPECT_EQ(bytes.substr(40, 40), padded("D:/SAFE.CHK", 40));
  EXPECT_EQ(bytes[80], '\x09');
  EXPECT_EQ(bytes.substr(81, 18), "EXED? BATSYSBASOV*");
  EXPECT_TRUE(saved_read_only());
}

// What one run saves is what the next start in that directory loads.
TEST_F(ConfigSave, TheNextStartLoadsWhatWasSaved) {
  std::memcpy(settings.source_path, "C:\\DOS", 6);
  std::memcpy(settings.archive_name, "D:/SAFE.CHK", 11);
  settings.crc_speed = 9;
  std::strcpy(settings.extensions[5], "OV?");
  std::strcpy(settings.extensions[6], ".  ");  // the names without an extension
  ASSERT_EQ(save_configuration(), 1);
  const Settings saved = settings;

  set_default_settings();
  load_configuration();
  EXPECT_EQ(std::string(settings.source_path), padded("C:/DOS", 40));
  EXPECT_EQ(std::string(settings.archive_name), std::string(saved.archive_name));
  EXPECT_EQ(settings.crc_speed, 9);
  for (int i = 0; i < kExtensionCount; ++i)
    EXPECT_EQ(std::string(settings.extensions[i]), std::string(saved.extensions[i])) << i;
}

TEST_F(ConfigSave, TheLastExtensionEntryIsAlwaysStoredBlank) {
  std::strcpy(settings.extensions[kExtensionCount - 1], "ZZZ");
  ASSERT_EQ(save_configuration(), 1);
  EXPECT_EQ(host.read_file(kConfigName).substr(153), "   ");
}

TEST_F(ConfigSave, TheFileGoesToTheCurrentDirectory) {
  host.make_dir("WORK");
  host.chdir("WORK");
  ASSERT_EQ(save_configuration(), 1);
  EXPECT_EQ(host.read_file("WORK/kavor.cfg").size(), 156u);
  EXPECT_FALSE(dos::exists("/kavor.cfg"));
}

// A save whose write is cut short (here by the process's file size limit,
// as a full disk would) is an error; the old file keeps its 156 bytes and
// stays protected, no file is left beside it, and without an old file none
// is made: never an empty or a cut kavor.cfg.
TEST_F(ConfigSave, AWriteCutShortIsAnErrorAndTheOldFileStaysWholeAndProtected) {
  const auto cut_short_save = [] {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = saved;
    low.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &low);
    const int result = save_configuration();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    return result;
  };
  EXPECT_EQ(cut_short_save(), 0);
  EXPECT_FALSE(dos::exists(kConfigName));

  ASSERT_EQ(save_configuration(), 1);
  const std::string before = host.read_file(kConfigName);
  settings.crc_speed = 9;
  EXPECT_EQ(cut_short_save(), 0);
  EXPECT_EQ(host.read_file(kConfigName), before);
  EXPECT_TRUE(saved_read_only());
  EXPECT_FALSE(dos::exists("kavor.cfg.new"));
}

// A directory above the current one swapped for a link to another tree
// just after the new file is made: the save still renames it over the old
// file in the directory where it was made, and the other tree's file keeps
// its bytes, with nothing beside it.
TEST_F(ConfigSave, ADirectorySwappedForALinkMeanwhileKeepsTheRenameWhereTheFileWasMade) {
  host.write_file("TOP/WORK/kavor.cfg", "old");
  host.write_file("OUTSIDE/WORK/kavor.cfg", "theirs");
  host.chdir("TOP/WORK");
  host.on_fresh_file = [this](const char*) {
    ASSERT_EQ(::rename(host.host("TOP").c_str(), host.host("TOP.MOVED").c_str()), 0);
    ASSERT_EQ(::symlink(host.host("OUTSIDE").c_str(), host.host("TOP").c_str()), 0);
  };
  ASSERT_EQ(save_configuration(), 1);
  EXPECT_FALSE(host.on_fresh_file);
  EXPECT_EQ(host.read_file("TOP.MOVED/WORK/kavor.cfg").size(), 156u);
  EXPECT_FALSE(dos::exists("/TOP.MOVED/WORK/kavor.cfg.new"));
  EXPECT_EQ(host.read_file("OUTSIDE/WORK/kavor.cfg"), "theirs");
  EXPECT_FALSE(dos::exists("/OUTSIDE/WORK/kavor.cfg.new"));
}

TEST_F(ConfigSave, AFileThatCannotBeCreatedIsAnError) {
  host.make_dir(kConfigName);  // a directory of that name blocks the file
  EXPECT_EQ(save_configuration(), 0);
  EXPECT_EQ(std::string(settings.source_path), padded("/", 40));
}

}  // namespace

// SIGKILL at random moments of a Write, of CRC updates and of configuration
// saves, each in a child process, many times over. Whatever moment the kill
// takes, the files are what the design leaves: the old Archive or the whole
// new one, each CRC field old or new (page boundaries inside the fields), kavor.cfg the old or the
// new 156 bytes; and the next start reads them. Each test tries for a time, not a count: as many
// tries as fit in KAVOR_KILL_SECONDS (default 8), and up to 50 if that time gave fewer, but never
// past 20 s on a busy machine, so that the test stays inside the suite's time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "crc/archive.h"
#include "crc/file_crc.h"
#include "operations/verify.h"
#include "operations/write.h"
#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"

namespace {

using Clock = std::chrono::steady_clock;

// Tries go on until the time is up, then on to the minimum while the hard
// limit allows.
class Tries {
 public:
  Tries() {
    const char* text = std::getenv("KAVOR_KILL_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    const Clock::time_point start = Clock::now();
    end_ = start + std::chrono::seconds(seconds > 0 ? seconds : 8);
    hard_end_ = std::max(end_, start + std::chrono::seconds(20));
  }
  bool more() const {
    const Clock::time_point now = Clock::now();
    return now < end_ || (done_ < kMinimum && now < hard_end_);
  }
  void next() { ++done_; }
  int done() const { return done_; }

 private:
  static constexpr int kMinimum = 50;
  Clock::time_point end_;
  Clock::time_point hard_end_;
  int done_ = 0;
};

void fresh_program() {
  reset_program_state();
  set_default_settings();
  main_Draw();
}

void set_text(char* setting, const char* text) {
  std::memset(setting, ' ', kNameLength);
  std::memcpy(setting, text, std::strlen(text));
  setting[kNameLength] = '\0';
}

// Runs `work` in a child and kills it after `delay`; true when the kill
// came before the child ended by itself.
bool kill_during(const std::function<void()>& work, Clock::duration delay) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    work();
    ::_exit(0);  // no destructor of the parent's test drive runs here
  }
  std::this_thread::sleep_for(delay);
  const bool killed = ::kill(child, SIGKILL) == 0;
  int status = 0;
  ::waitpid(child, &status, 0);
  return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

Clock::duration time_of(const std::function<void()>& work) {
  const auto start = Clock::now();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return Clock::now() - start;
}

struct KillTest : ::testing::Test {
  platform::TestBackend host;
  std::mt19937 random{20261224};

  void SetUp() override { fresh_program(); }

  // A random moment within 1.2 times the operation's own time.
  Clock::duration moment(Clock::duration whole) {
    std::uniform_int_distribution<long> pick(0, static_cast<long>(whole.count() * 12 / 10));
    return Clock::duration(pick(random));
  }

  // Every byte of every file depends on `base`: two trees of different bases
  // differ in every sampled byte.
  void make_tree(char base) {
    for (int d = 0; d < 6; ++d)
      for (int f = 0; f < 40; ++f)
        host.write_file(
            "TREE/D" + std::to_string(d) + "/F" + std::to_string(f) + ".EXE",
            std::string(static_cast<size_t>(100 + 37 * f), static_cast<char>(base + d)));
  }

  // The records an Archive reader reads back, and whether any was damaged.
  std::vector<std::string> read_back(bool* damaged) {
    std::vector<std::string> records;
    *damaged = false;
    std::FILE* archive = archive_open_quiet("rb+");
    if (archive == nullptr) {
      *damaged = true;
      return records;
    }
    ArchiveRecord record{};
    for (;;) {
      const bool more = archive_read_record(archive, &record);
      if (record.damaged != 0) *damaged = true;
      if (!more) break;
      records.push_back(std::string(record.path) + " " + record.crc_text);
    }
    std::fclose(archive);
    return records;
  }
};

TEST_F(KillTest, AKilledWriteLeavesTheOldArchiveOrTheWholeNewOne) {
  make_tree('a');
  set_text(settings.source_path, "/TREE/");
  const auto write_forever = [] {
    for (;;) write_archive();
  };
  const auto write_once = [] { write_archive(); };
  const Clock::duration whole = time_of(write_once);
  write_archive();
  const std::string full = host.read_file("CRC.CHK");
  const std::string old_archive = "\x05/OLD.EXE 1     \n";
  int killed = 0, old_left = 0;
  Tries tries;
  for (; tries.more(); tries.next()) {
    const int i = tries.done();
    host.write_file("CRC.CHK", old_archive);
    killed += kill_during(write_forever, moment(whole)) ? 1 : 0;
    const std::string left = host.read_file("CRC.CHK");
    ASSERT_TRUE(left == old_archive || left == full)
        << "try " << i << ": " << left.size() << " bytes";
    if (left == old_archive) ++old_left;
    fresh_program();
    set_text(settings.source_path, "/TREE/");
  }
  // The next Write takes the place of what a killed one left beside the Archive.
  write_archive();
  EXPECT_EQ(host.read_file("CRC.CHK"), full);
  EXPECT_FALSE(dos::exists("CRC.CHK.new"));
  EXPECT_GT(killed, tries.done() / 2);
  std::printf("Write: %d tries, %d killed, %d left the old Archive, the others the whole new one\n",
              tries.done(), killed, old_left);
}

TEST_F(KillTest, AKilledCrcUpdateLeavesEachFieldOldOrNew) {
  // Every page boundary of the Archive falls inside a CRC field, at each of
  // the field's places in turn: the fields a kill could tear.
  std::vector<std::string> names;
  int across = 0;
  long long at = 1;  // after the speed byte
  for (int i = 0; i < 240; ++i) {
    const std::string base = "/TREE/F" + std::to_string(i) + ".EXE";
    const long long room = kArchivePathMax - static_cast<long long>(base.size());
    const long long boundary = (at / kArchivePage + 1) * kArchivePage;
    // The field's first byte 1 to 5 bytes before the boundary, where the
    // record can reach it; else a long record.
    const long long wanted = boundary - 1 - static_cast<long long>(i % 5);
    long long pad = wanted - (at + static_cast<long long>(base.size()) + 1);
    if (pad < 0 || pad > room) pad = std::min(room, 48LL);
    std::string name = base;
    name.insert(6, std::string(static_cast<size_t>(pad), 'P'));
    const long long field_at = at + static_cast<long long>(name.size()) + 1;
    across += field_at / kArchivePage != (field_at + 5) / kArchivePage;
    names.push_back(name);
    at = field_at + 7;
  }
  const auto make_files = [this, &names](char base) {
    for (size_t i = 0; i < names.size(); ++i)
      host.write_file(names[i].substr(1),
                      std::string(100 + 37 * (i % 40), static_cast<char>(base + i % 7)));
  };
  make_files('a');
  std::string old_archive(1, static_cast<char>(settings.crc_speed));
  for (const std::string& name : names) {
    uint16_t crc = 0;
    ASSERT_TRUE(file_crc(name.c_str(), &crc));
    char field[8];
    std::snprintf(field, sizeof field, "%-6u", static_cast<unsigned>(crc));
    old_archive += name + " " + field + "\n";
  }
  ASSERT_GE(across, 3);
  host.write_file("CRC.CHK", old_archive);
  make_files('m');  // every file changed: every record raises the alert
  bool damaged = false;
  const size_t records = read_back(&damaged).size();
  ASSERT_EQ(records, names.size());
  const auto update_all = [records] {
    fresh_program();
    std::string keys;
    for (size_t r = 0; r < records; ++r) keys += "xu";  // the poll's key, then U
    // The keys go in after the fork, into the child's own keyboard.
    static_cast<platform::TestBackend&>(platform::backend()).type_text(keys);
    verify_archive();
  };
  const Clock::duration whole = time_of(update_all);
  const std::string new_archive = host.read_file("CRC.CHK");
  ASSERT_EQ(new_archive.size(), old_archive.size());
  ASSERT_NE(new_archive, old_archive);

  int killed = 0, mixed = 0, journals = 0;
  Tries tries;
  for (; tries.more(); tries.next()) {
    const int i = tries.done();
    host.write_file("CRC.CHK", old_archive);
    make_files('m');
    // The child goes on updating: the files turn back to their old bytes
    // and every field back to its old CRC, and so on, so that every kill
    // falls in the middle of some update.
    killed += kill_during(
                  [&] {
                    for (int pass = 0;; ++pass) {
                      if (pass > 0) make_files(pass % 2 == 0 ? 'm' : 'a');
                      update_all();
                    }
                  },
                  moment(whole) * 2)
                  ? 1
                  : 0;
    journals += dos::exists("CRC.CHK.jnl") ? 1 : 0;
    // The next open makes a field cut across two pages whole first.
    ASSERT_EQ(read_back(&damaged).size(), records) << "try " << i;
    ASSERT_FALSE(damaged) << "try " << i;
    EXPECT_FALSE(dos::exists("CRC.CHK.jnl"));
    const std::string left = host.read_file("CRC.CHK");
    ASSERT_EQ(left.size(), old_archive.size()) << "try " << i;
    // Line by line, each record is its old or its new form.
    size_t line_at = 0;
    int old_lines = 0, new_lines = 0;
    while (line_at < left.size()) {
      const size_t end = left.find('\n', line_at);
      ASSERT_NE(end, std::string::npos);
      const std::string line = left.substr(line_at, end - line_at);
      ASSERT_TRUE(line == old_archive.substr(line_at, end - line_at) ||
                  line == new_archive.substr(line_at, end - line_at))
          << "try " << i << ": " << line;
      if (line != new_archive.substr(line_at, end - line_at)) ++old_lines;
      if (line != old_archive.substr(line_at, end - line_at)) ++new_lines;
      line_at = end + 1;
    }
    if (old_lines > 0 && new_lines > 0) ++mixed;
  }
  EXPECT_GT(killed, tries.done() / 2);
  std::printf(
      "CRC update: %d tries, %d killed, %d Archives part old and part new, %d journals "
      "replayed, each field old or new\n",
      tries.done(), killed, mixed, journals);
}

TEST_F(KillTest, AKilledSaveLeavesTheOldOrTheNewConfiguration) {
  const auto use_settings = [](const char* source, int speed) {
    set_default_settings();
    set_text(settings.source_path, source);
    settings.crc_speed = speed;
  };
  use_settings("/OLD/", 3);
  ASSERT_EQ(save_configuration(), 1);
  const std::string old_bytes = host.read_file(kConfigName);
  use_settings("/NEW/ONE/", 7);
  ASSERT_EQ(save_configuration(), 1);
  const std::string one = host.read_file(kConfigName);
  use_settings("/NEW/TWO/", 9);
  ASSERT_EQ(save_configuration(), 1);
  const std::string two = host.read_file(kConfigName);

  const auto save_forever = [&use_settings] {
    for (int n = 0;; ++n) {
      use_settings(n % 2 == 0 ? "/NEW/ONE/" : "/NEW/TWO/", n % 2 == 0 ? 7 : 9);
      save_configuration();
    }
  };
  const auto save_once = [&use_settings] {
    use_settings("/NEW/ONE/", 7);
    save_configuration();
  };
  const Clock::duration whole = time_of(save_once);
  int killed = 0, outcomes[2] = {0, 0};
  Tries tries;
  for (; tries.more(); tries.next()) {
    const int i = tries.done();
    use_settings("/OLD/", 3);
    ASSERT_EQ(save_configuration(), 1);  // also over what a killed save left beside it
    killed += kill_during(save_forever, moment(whole) * 3) ? 1 : 0;
    const std::string left = host.read_file(kConfigName);
    ASSERT_TRUE(left == old_bytes || left == one || left == two) << "try " << i;
    ++outcomes[left == old_bytes ? 0 : 1];
    ASSERT_EQ(host.read_file(kConfigName).size(), 156u);
    ASSERT_EQ(dos::get_attributes(kConfigName) & dos::kReadOnly, dos::kReadOnly);
    set_default_settings();
    ASSERT_EQ(load_configuration(), ConfigLoad::kLoaded) << "try " << i;
  }
  EXPECT_GT(killed, tries.done() / 2);
  std::printf(
      "Configuration save: %d tries, %d killed, kavor.cfg whole every time (%d old, %d new)\n",
      tries.done(), killed, outcomes[0], outcomes[1]);
}

}  // namespace

// A subdirectory swapped for a link to a directory outside the tree, over
// and over, by another thread, while Lock, Unlock, Write and Track walk the
// tree for a few seconds: no file outside changes mode or bytes, every
// record Write makes holds the CRC of a file inside the tree, and Track,
// searching ahead on its workers, never finds the sample that only the files
// outside hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "operations/lock.h"
#include "operations/operations_state.h"
#include "operations/track.h"
#include "operations/write.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "tests/support/program_reset.h"

namespace {

constexpr auto kRunFor = std::chrono::seconds(2);
constexpr int kFiles = 10;
// The CRC at speed 1 of a one-byte file is the byte: every file inside holds
// "i", every file outside "o".
constexpr int kInsideCrc = 'i';

mode_t mode_of(const std::string& host_path) {
  struct stat st {};
  return ::lstat(host_path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// TREE/SUB and TREE/LINK (a link to OUTSIDE) trade names while it lives.
struct Swapper {
  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  std::thread thread;
  Swapper(const std::string& a, const std::string& b) {
    thread = std::thread([this, a, b] {
      while (!stop)
        if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    });
  }
  ~Swapper() {
    stop = true;
    thread.join();
  }
};

TEST(HostileSwap, ADirectorySwappedForALinkNeverLeadsAWalkOutsideTheTree) {
  reset_program_state();
  set_default_settings();
  settings.crc_speed = 1;
  platform::TestBackend host;
  main_Draw();
  // Outside, files of the inside's names: the unlocked ones would be locked
  // by a Lock that followed the link, the locked ones unlocked by an Unlock.
  host.write_file("TREE/TOP.EXE", "i");
  for (int i = 0; i < kFiles; ++i) {
    for (const char* kind : {"U", "L"}) {
      const std::string name = std::string(kind) + std::to_string(i) + ".EXE";
      host.write_file("TREE/SUB/" + name, "i");
      const std::string outside = host.write_file("OUTSIDE/" + name, "o");
      ::chmod(outside.c_str(), *kind == 'U' ? 0644 : 0444);
    }
  }
  ASSERT_EQ(::symlink(host.host("OUTSIDE").c_str(), host.host("TREE/LINK").c_str()), 0);
  // Track's sample, stored complemented: the byte of the files outside.
  host.write_file("PROG.S1", std::string(1, static_cast<char>(~'o')));

  long runs = 0, records = 0;
  std::string wrong;
  {
    Swapper swapper(host.host("TREE/SUB"), host.host("TREE/LINK"));
    const auto end = std::chrono::steady_clock::now() + kRunFor;
    while (std::chrono::steady_clock::now() < end && wrong.empty()) {
      switch (runs++ % 4) {
        case 0:
          host.type_text("TREE\\\n");
          lock_button();
          break;
        case 1:
          host.type_text("TREE\\\n");
          unlock_button();
          break;
        case 2:
          // A find would wait for its key, and none is typed.
          std::strcpy(settings.source_path, "/TREE/");
          operations_state::track_choice = 0;
          host.type({keys::kDown, keys::kEnter});
          try {
            track();
          } catch (const platform::KeyboardExhausted&) {
            wrong = "Track's search of a file outside";
          }
          break;
        default:
          std::strcpy(settings.source_path, "/TREE/");
          write_archive();
          std::istringstream archive(host.read_file("CRC.CHK").substr(1));
          std::string path;
          int crc = 0;
          while (archive >> path >> crc) {
            ++records;
            if (path.rfind("/TREE/", 0) != 0 || crc != kInsideCrc) wrong = path;
          }
      }
      msg_Clear();
    }
    EXPECT_GT(swapper.swaps.load(), 0);
  }
  EXPECT_EQ(wrong, "") << "a record of a file outside the tree";
  EXPECT_GT(records, 0);
  for (int i = 0; i < kFiles; ++i) {
    for (const char* kind : {"U", "L"}) {
      const std::string outside =
          host.host("OUTSIDE/" + std::string(kind) + std::to_string(i) + ".EXE");
      EXPECT_EQ(mode_of(outside), *kind == 'U' ? 0644u : 0444u) << outside;
      EXPECT_EQ(host.read_file("OUTSIDE/" + std::string(kind) + std::to_string(i) + ".EXE"), "o");
    }
  }
}

}  // namespace

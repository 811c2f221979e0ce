#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/long_work.h"
#include "platform/testing/test_backend.h"

namespace {

class Keyboard : public ::testing::Test {
 protected:
  platform::TestBackend host;
};

TEST_F(Keyboard, TheTestForAKeyLeavesItWaiting) {
  EXPECT_FALSE(bios::key_ready());
  host.type(keys::kEnter);
  EXPECT_TRUE(bios::key_ready());
  EXPECT_TRUE(bios::key_ready());
  EXPECT_EQ(bios::key_wait(), keys::kEnter);
  EXPECT_FALSE(bios::key_ready());
}

TEST_F(Keyboard, EachInsTakenFlipsTheInsertFlag) {
  EXPECT_FALSE(bios::insert_on());
  host.type({keys::kIns, keys::kIns, keys::kIns});
  EXPECT_TRUE(bios::key_ready());  // a key only looked at flips nothing
  EXPECT_FALSE(bios::insert_on());
  bios::key_wait();
  EXPECT_TRUE(bios::insert_on());
  bios::key_wait();
  EXPECT_FALSE(bios::insert_on());
  dos::getch_noecho();
  EXPECT_TRUE(bios::insert_on());
  platform::install(&host);  // a host installed afresh starts with the flag off
  EXPECT_FALSE(bios::insert_on());
}

TEST_F(Keyboard, CharacterInputGivesTheByteOrZeroThenTheScanCode) {
  host.type({0x1E61, keys::kF1, keys::kEsc, keys::kDel});
  EXPECT_EQ(dos::getch_noecho(), 'a');
  EXPECT_EQ(dos::getch_noecho(), 0);
  EXPECT_EQ(dos::getch_noecho(), 0x3B);
  EXPECT_EQ(dos::getch_noecho(), 27);
  EXPECT_EQ(dos::getch_noecho(), 0);
  EXPECT_EQ(dos::getch_noecho(), 0x53);
  EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(Keyboard, FlushDropsEveryWaitingKey) {
  host.type_text("abc");
  bios::key_flush();
  EXPECT_FALSE(bios::key_ready());
  EXPECT_THROW(bios::key_wait(), platform::KeyboardExhausted);
}

TEST_F(Keyboard, WaitingAndTestingDrawTheScreen) {
  host.type(keys::kEnter);
  int before = host.presents;
  bios::key_ready();
  bios::key_wait();
  EXPECT_EQ(host.presents, before + 2);
}

TEST_F(Keyboard, ConsoleKeyIsOneByteAndMinusOneAtTheEnd) {
  host.type_console("u\n");
  EXPECT_EQ(dos::console_key(), 'u');
  EXPECT_EQ(dos::console_key(), '\n');
  EXPECT_EQ(dos::console_key(), -1);
}

// Keys typed while a large file is read, during an operation that polls:
// an ESC waits for the operation's next poll and no dialog opened before
// it ever reads it; any other key is dropped as the poll drops it. Outside
// such an operation the keys stay for whatever reads next.
TEST_F(Keyboard, KeysTypedDuringLongWorkBelongToTheNextPoll) {
  struct Row {
    const char* what;
    bool polling;
    uint16_t typed;
    bool poll_sees_esc;   // the next test for a key finds an ESC
    uint16_t dialog_key;  // what a key read before that poll gets
  };
  const Row table[] = {
      {"ESC in a walk", true, keys::kEsc, true, 0x1E61},
      {"a letter in a walk", true, 0x1579, false, 0x1E61},
      {"ESC in the Filter's check", false, keys::kEsc, false, keys::kEsc},
      {"a letter outside", false, 0x1579, false, 0x1579},
  };
  for (const Row& row : table) {
    platform::TestBackend fresh;
    std::optional<platform::PollingOperation> operation;
    if (row.polling) operation.emplace();
    fresh.type_after_work_steps(1, row.typed);
    for (int block = 0; block < 4; ++block) platform::long_work_step();
    fresh.type(0x1E61);  // the answer a dialog gets before the next poll
    EXPECT_EQ(bios::key_wait(), row.dialog_key) << row.what;
    const bool ready = bios::key_ready();
    EXPECT_EQ(ready && bios::key_wait() == keys::kEsc, row.poll_sees_esc) << row.what;
    EXPECT_EQ(fresh.work_steps, 4) << row.what;
  }
}

// An ESC kept for a poll is taken once, and forgotten when the operation
// ends without another poll, so it never stops the next one.
TEST_F(Keyboard, AKeptEscIsTakenOnceAndEndsWithItsOperation) {
  {
    platform::PollingOperation walk;
    host.type_after_work_steps(0, keys::kEsc);
    platform::long_work_step();
    EXPECT_TRUE(bios::key_ready());
    EXPECT_TRUE(bios::key_ready());
    EXPECT_EQ(bios::key_wait(), keys::kEsc);
    EXPECT_FALSE(bios::key_ready());
    host.type_after_work_steps(0, keys::kEsc);
    platform::long_work_step();
  }
  platform::PollingOperation next;
  EXPECT_FALSE(bios::key_ready());
}

// Long work on another thread (a CRC taken ahead by a worker) leaves the
// screen and the keys alone: only the program's thread draws and reads them.
TEST_F(Keyboard, LongWorkOnAnotherThreadDrawsNothingAndTakesNoKey) {
  platform::PollingOperation walk;
  host.type(keys::kEsc);
  const int before = host.presents;
  std::thread worker([] { platform::long_work_step(); });
  worker.join();
  EXPECT_EQ(host.presents, before);
  EXPECT_EQ(host.keys_left(), 1u);
  platform::long_work_step();
  EXPECT_EQ(host.presents, before + 1);
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_TRUE(bios::key_ready());
}

}  // namespace

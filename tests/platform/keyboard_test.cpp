#include "platform/keyboard.h"

#include <gtest/gtest.h>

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

}  // namespace

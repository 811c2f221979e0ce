#include "platform/keyboard.h"

#include "platform/backend.h"

namespace bios {
namespace {

struct KeyboardState {
  bool insert = false;
  int pending_scan = -1;  // second half of an extended key for getch_noecho
};
KeyboardState g_keyboard;

uint16_t take(uint16_t key) {
  if (key == keys::kIns) g_keyboard.insert = !g_keyboard.insert;
  return key;
}

}  // namespace

void reset_keyboard() {
  g_keyboard = KeyboardState{};
}

uint16_t key_wait() {
  platform::backend().present(platform::PresentReason::kWait);
  return take(*platform::backend().next_key(true, true));
}

bool key_ready() {
  platform::backend().present(platform::PresentReason::kPoll);
  return platform::backend().next_key(false, false).has_value();
}

bool insert_on() {
  return g_keyboard.insert;
}
void set_insert(bool on) {
  g_keyboard.insert = on;
}

void key_flush() {
  while (platform::backend().next_key(false, true)) {
  }
}

}  // namespace bios

namespace dos {

int getch_noecho() {
  auto& kb = bios::g_keyboard;
  if (kb.pending_scan >= 0) {
    int scan = kb.pending_scan;
    kb.pending_scan = -1;
    return scan;
  }
  uint16_t key = bios::key_wait();
  int ch = key & 0xFF;
  if (ch == 0) kb.pending_scan = key >> 8;
  return ch;
}

int console_key() {
  platform::backend().present(platform::PresentReason::kWait);
  return platform::backend().console_key();
}

}  // namespace dos

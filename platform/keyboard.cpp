#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/long_work.h"

namespace bios {
namespace {

struct KeyboardState {
  bool insert = false;
  int pending_scan = -1;  // second half of an extended key for getch_noecho
  int polling_operations = 0;
  bool escape_kept = false;     // ESC typed during long work, for the next poll
  bool escape_offered = false;  // that poll saw it; the key read that follows takes it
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
  if (g_keyboard.escape_offered) {
    g_keyboard.escape_offered = g_keyboard.escape_kept = false;
    return keys::kEsc;
  }
  return take(*platform::backend().next_key(true, true));
}

bool key_ready() {
  platform::backend().present(platform::PresentReason::kPoll);
  if (g_keyboard.escape_kept) {
    g_keyboard.escape_offered = true;
    return true;
  }
  return platform::backend().next_key(false, false).has_value();
}

bool insert_on() {
  return g_keyboard.insert;
}
void set_insert(bool on) {
  g_keyboard.insert = on;
}

void key_flush() {
  g_keyboard.escape_kept = g_keyboard.escape_offered = false;
  while (platform::backend().next_key(false, true)) {
  }
}

}  // namespace bios

namespace platform {

void long_work_step() {
  // A CRC taken on a worker thread leaves the screen and keys to the
  // program's thread.
  if (!has_backend() || !on_program_thread()) return;
  backend().present(PresentReason::kWork);
  auto& kb = bios::g_keyboard;
  if (kb.polling_operations == 0) return;
  while (auto key = backend().next_key(false, true))
    if (bios::take(*key) == keys::kEsc) kb.escape_kept = true;
}

bool escape_kept() {
  return bios::g_keyboard.escape_kept;
}

bool take_kept_escape() {
  auto& kb = bios::g_keyboard;
  if (!kb.escape_kept) return false;
  kb.escape_kept = kb.escape_offered = false;
  return true;
}

PollingOperation::PollingOperation() {
  ++bios::g_keyboard.polling_operations;
}

PollingOperation::~PollingOperation() {
  auto& kb = bios::g_keyboard;
  if (kb.polling_operations > 0 && --kb.polling_operations == 0)
    kb.escape_kept = kb.escape_offered = false;
}

}  // namespace platform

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

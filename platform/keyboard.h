// The BIOS and DOS keyboard services. Keys are 16-bit BIOS codes: scan code
// in the high byte, character in the low byte, as a US PC keyboard gives them.
#pragma once

#include <cstdint>

namespace keys {
constexpr uint16_t kEsc = 0x011B;
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kTab = 0x0F09;
constexpr uint16_t kUp = 0x4800;
constexpr uint16_t kDown = 0x5000;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kEnd = 0x4F00;
constexpr uint16_t kPgUp = 0x4900;
constexpr uint16_t kPgDn = 0x5100;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
constexpr uint16_t kF1 = 0x3B00;  // F1..F10 are 0x3B00..0x4400
// The character bytes of ESC and Enter, as the DOS character reads give them.
constexpr int kEscChar = kEsc & 0xFF;
constexpr int kEnterChar = kEnter & 0xFF;
}  // namespace keys

namespace bios {

// INT 16h function 00h: waits for a key (drawing the screen first).
uint16_t key_wait();
// INT 16h function 01h: true when a key is waiting; never blocks, never
// removes the key. Draws the screen at most about 30 times a second.
bool key_ready();
// The Insert shift flag: off at start, flipped by each Ins key taken from
// the keyboard.
bool insert_on();
void set_insert(bool on);  // tests
// Drops every key already waiting.
void key_flush();
// The keyboard's flags and queue back to their start (platform::reset_state).
void reset_keyboard();

}  // namespace bios

namespace dos {

// DOS character input without echo (INT 21h function 08h): the character
// byte; for a key without one, 0 and then the scan code on the next call.
int getch_noecho();

// The console key read of KVF and the "/f" mode: one keystroke's character
// when standard input is a terminal, else one byte; -1 at end of input.
int console_key();

}  // namespace dos

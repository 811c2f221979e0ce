// Screen cells as short text for the dialog tests. Characters: the
// single-line box set as { } [ ] - |, the arrows 30 and 31 as ^ and ~,
// printable ASCII as itself, and besides: the junctions 0xC3 and 0xB4
// as > and <, the dark shade 178 as #, the half blocks 220 and 223 as m and
// w, the band's 0xF0 and 0xF7 as a and b, the bullet 7 as @. Attributes:
// . 0x00, F 0x0F, g 0x07, B 0x1F, L 0x79, f 0x70, and (colour set) s 0x01,
// P 0x4F, H 0x1E. A test platform keeps a
// copy of the screen each time it is drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/screen.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace dialog_picture {

inline char box_glyph(uint8_t ch) {
  switch (ch) {
    case 0xDA:
      return '{';
    case 0xBF:
      return '}';
    case 0xC0:
      return '[';
    case 0xD9:
      return ']';
    case 0xC4:
      return '-';
    case 0xB3:
      return '|';
    case 30:
      return '^';
    case 31:
      return '~';
    default:
      return ch >= 32 && ch < 127 ? static_cast<char>(ch) : '?';
  }
}

inline char base_role(uint8_t attribute) {
  switch (attribute) {
    case 0x00:
      return '.';
    case 0x0F:
      return 'F';
    case 0x07:
      return 'g';
    case 0x1F:
      return 'B';
    case 0x79:
      return 'L';
    case 0x70:
      return 'f';
    default:
      return '?';
  }
}

inline char glyph(uint8_t ch) {
  switch (ch) {
    case 0xC3:
      return '>';
    case 0xB4:
      return '<';
    case 178:
      return '#';
    case 220:
      return 'm';
    case 223:
      return 'w';
    case 0xF0:
      return 'a';
    case 0xF7:
      return 'b';
    case 7:
      return '@';
    default:
      return box_glyph(ch);
  }
}

inline char role(uint8_t attribute) {
  switch (attribute) {
    case 0x01:
      return 's';
    case 0x4F:
      return 'P';
    case 0x1E:
      return 'H';
    default:
      return base_role(attribute);
  }
}

// Columns first..last of one row of a screen (the live one by default).
inline std::string text(int row, int first, int last, const bios::VideoState& v = bios::video()) {
  std::string out;
  for (int col = first; col <= last; ++col) out += glyph(v.cells[row][col].ch);
  return out;
}

inline std::string attrs(int row, int first, int last, const bios::VideoState& v = bios::video()) {
  std::string out;
  for (int col = first; col <= last; ++col) out += role(v.cells[row][col].attr);
  return out;
}

using picture::repeat;

// The test platform, with a copy of the screen at every drawing and the
// length of the pause that followed it (0 for a wait for a key).
class Recorder : public platform::TestBackend {
 public:
  struct Frame {
    platform::PresentReason why;
    int pause_ms = 0;
    bios::VideoState video;
  };
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    frames.push_back({why, 0, bios::video()});
  }
  void sleep_ms(int ms) override {
    TestBackend::sleep_ms(ms);
    if (!frames.empty()) frames.back().pause_ms = ms;
  }
  // The frames drawn for a wait for a key, or for a pause of `ms`.
  std::vector<const Frame*> waits() const { return with(platform::PresentReason::kWait, 0); }
  std::vector<const Frame*> pauses(int ms) const {
    return with(platform::PresentReason::kPause, ms);
  }

  std::vector<Frame> frames;

 private:
  std::vector<const Frame*> with(platform::PresentReason why, int ms) const {
    std::vector<const Frame*> out;
    for (const Frame& f : frames)
      if (f.why == why && f.pause_ms == ms) out.push_back(&f);
    return out;
  }
};

constexpr int kButtonPauseMs = 150;
constexpr int kShortPauseMs = 15;

// The world of a dialog test: the main screen drawn as at start-up with the
// cursor hidden, a copy of it, and the frames drawn since.
struct OverMainScreen : ::testing::Test {
  Recorder host;
  bios::VideoState main_screen;

  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
    main_screen = bios::video();
    host.frames.clear();
  }
};

}  // namespace dialog_picture

// The attribute bytes of both sets, written out as the screen's design gives
// them, so that the tests do not take them from the code under test.
#pragma once

#include <cstdint>

struct AttributeSet {
  const char* name;
  bool mono;
  uint8_t banner, button_frame, subtitle, frame, plain, shadow, label, key_label, hint, field,
      pressed, key_pressed, alert;
};

constexpr AttributeSet kColourSet = {"colour", false, 0x1F, 0x1F, 0x1D, 0x0F, 0x07, 0x01,
                                     0x79,     0x79,  0x1E, 0x70, 0x4F, 0x4F, 0xCF};
constexpr AttributeSet kMonoSet = {"mono", true, 0x0F, 0x70, 0x0F, 0x0F, 0x07, 0x07,
                                   0x0F,   0x70, 0x70, 0x70, 0x70, 0x0F, 0xF0};

// The screen attribute roles, in a colour and a monochrome set; video_Setup
// chooses the set once.
#pragma once

#include <cstdint>

enum AttrRole {
  ATTR_BANNER,
  ATTR_BUTTON_FRAME,
  ATTR_SUBTITLE,
  ATTR_FRAME,
  ATTR_PLAIN,
  ATTR_SHADOW,
  ATTR_LABEL,
  ATTR_KEY_LABEL,
  ATTR_HINT,
  ATTR_FIELD,
  ATTR_PRESSED,
  ATTR_KEY_PRESSED,
  ATTR_ALERT,
};

// The attribute byte of a role in the set in use.
uint8_t attr(AttrRole role);

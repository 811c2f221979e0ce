#include "shell/attributes.h"

#include "settings/settings.h"

namespace {

struct AttrPair {
  uint8_t colour;
  uint8_t mono;
};

// In the order of AttrRole.
constexpr AttrPair kAttributes[] = {
    {0x1F, 0x0F},  // ATTR_BANNER
    {0x1F, 0x70},  // ATTR_BUTTON_FRAME
    {0x1D, 0x0F},  // ATTR_SUBTITLE
    {0x0F, 0x0F},  // ATTR_FRAME
    {0x07, 0x07},  // ATTR_PLAIN
    {0x01, 0x07},  // ATTR_SHADOW
    {0x79, 0x0F},  // ATTR_LABEL
    {0x79, 0x70},  // ATTR_KEY_LABEL
    {0x1E, 0x70},  // ATTR_HINT
    {0x70, 0x70},  // ATTR_FIELD
    {0x4F, 0x70},  // ATTR_PRESSED
    {0x4F, 0x0F},  // ATTR_KEY_PRESSED
    {0xCF, 0xF0},  // ATTR_ALERT
};
static_assert(sizeof kAttributes / sizeof kAttributes[0] == ATTR_ALERT + 1);

}  // namespace

uint8_t attr(AttrRole role) {
  const AttrPair& pair = kAttributes[role];
  return settings.mono ? pair.mono : pair.colour;
}

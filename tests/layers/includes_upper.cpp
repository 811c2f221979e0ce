// Built against the CRC layer: a header of the screens, above it. This file
// must not compile.
#include "shell/message.h"

void layer_probe_upper() {
  msg_Print("\nunreachable");
}

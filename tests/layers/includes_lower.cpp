// Built against the CRC layer: a header of the platform, below it.
#include "platform/dos_files.h"

int layer_probe_lower() {
  return dos::exists("/") ? 1 : 0;
}

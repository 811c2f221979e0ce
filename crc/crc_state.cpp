/*
 * Defines and resets the engine's shared settings.
 */
#include "crc/crc_state.h"

namespace crc_state {

Reading reading = kDefaultReading;
BlockHook between_blocks = nullptr;

void reset() {
  reading = kDefaultReading;
  between_blocks = nullptr;
  // Blocks while a chunked read holds chunked_busy.
  reset_chunked_reads();
}

}  // namespace crc_state

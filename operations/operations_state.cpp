/*
 * Defines the values the operations share, derives the ahead-thread count from them, and resets
 * them together.
 */
#include "operations/operations_state.h"

#include <algorithm>

#include "platform/worker_thread.h"

namespace operations_state {

int track_choice = 0;
uint8_t* find_record = nullptr;
int crc_workers = -1;

int ahead_workers() {
  const int beside = crc_workers >= 0 ? crc_workers : platform::usable_cores() - 1;
  // With crc_workers at -1, 1 core gives 0, 4 give 3 and 16 give 8.
  return std::clamp(beside, 0, kMostAheadWorkers);
}

void reset() {
  track_choice = 0;
  crc_workers = -1;
  delete[] find_record;
  // Nulled so that a second reset deletes nothing.
  find_record = nullptr;
  reset_track_menu();
}

}  // namespace operations_state

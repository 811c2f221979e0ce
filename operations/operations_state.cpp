#include "operations/operations_state.h"

namespace operations_state {

int track_choice = 0;
uint8_t* find_record = nullptr;
int crc_workers = -1;

void reset() {
  track_choice = 0;
  crc_workers = -1;
  delete[] find_record;
  find_record = nullptr;
  reset_track_menu();
}

}  // namespace operations_state

#include "operations/operations_state.h"

namespace operations_state {

int track_choice = 0;
uint8_t* find_record = nullptr;

void reset() {
  track_choice = 0;
  delete[] find_record;
  find_record = nullptr;
}

}  // namespace operations_state

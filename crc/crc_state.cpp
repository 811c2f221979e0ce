#include "crc/crc_state.h"

namespace crc_state {

bool tables_only = false;

void reset() {
  tables_only = false;
}

}  // namespace crc_state

/*
 * Holds the stamp layer's switch, off at start and after reset().
 */
#include "stamp/stamp_state.h"

namespace stamp_state {

bool sha256_portable_only = false;

void reset() {
  sha256_portable_only = false;
}

}  // namespace stamp_state

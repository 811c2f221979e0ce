/*
 * Sets the test knobs' start-up values, and on reset also releases the sample.
 */
#include "samples/samples_state.h"

#include "samples/sample_search.h"

namespace samples_state {

long read_size = 0;
bool scalar_only = false;

void reset() {
  read_size = 0;
  scalar_only = false;
  sample_release();
}

}  // namespace samples_state

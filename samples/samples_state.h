// The program-wide values of the sample search: the knobs tests turn and the
// sample Track holds. Reset together by samples_state::reset().
#pragma once

namespace samples_state {

// Tests: the fast engine reads the file in blocks of this many bytes (0 or
// more than its normal size: the normal size), so that small files cross
// many block edges.
extern long read_size;
// Tests: the first chunk is found without the vector units.
extern bool scalar_only;

// The knobs back to their start-up values, and the held sample let go.
void reset();

}  // namespace samples_state

// The program-wide values of the stamp layer. Reset by stamp_state::reset().
#pragma once

namespace stamp_state {

// Tests: SHA-256 takes every block with the portable rounds, also where the
// processor has SHA instructions.
extern bool sha256_portable_only;

void reset();

}  // namespace stamp_state

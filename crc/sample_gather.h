// Gathering the sampled bytes of a block: one byte in N, the phase carried
// from block to block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sample_gather {

// Copies the bytes at `*next`, `*next` + speed, ... below `end` of `block`
// to `out` and returns their number; `*next` is left at the first offset at
// or past `end`. Speed 2 to 9. `out` has room for end / speed + 1 bytes.
size_t gather(int speed, const uint8_t* block, long* next, long end, uint8_t* out);

// The vector form runs where the processor has byte shuffles (asked once)
// and the reading allows it.
bool processor_shuffles();

}  // namespace sample_gather

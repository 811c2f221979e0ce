// The program-wide values of the CRC engine. Reset by crc_state::reset().
#pragma once

namespace crc_state {

// Every CRC taken with the tables, also where the processor could fold
// (tests compare the two forms).
extern bool tables_only;

void reset();

}  // namespace crc_state

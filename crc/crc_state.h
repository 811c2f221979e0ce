// The program-wide values of the CRC engine. Reset by crc_state::reset().
#pragma once

namespace crc_state {

// How file_crc reads. The defaults suit the machine; tests set small sizes
// so that small files cross every block and chunk boundary, and switch the
// fast forms off to hold the plain ones against the definition.
constexpr long kBlockMax = 1 << 20;
struct Reading {
  long block;                 // bytes per read, 1 to kBlockMax
  long long parallel_from;    // a file this long or longer is taken in chunks
  long long chunk;            // bytes per chunk; 0 chooses from the file's length
  int workers;                // threads for the chunks; 0 as the processor has
  long long fail_reads_from;  // tests: a read reaching this offset fails; -1 never
  bool fold;                  // carry-less folding where the processor has it
  bool vector_gather;         // samples gathered with vector shuffles where it has them
};
// Half a megabyte a read: large enough that the calls cost little, small
// enough that the block is still in the core's cache when its CRC is taken.
constexpr Reading kDefaultReading{.block = kBlockMax / 2,
                                  .parallel_from = 16ll << 20,
                                  .chunk = 0,
                                  .workers = 0,
                                  .fail_reads_from = -1,
                                  .fold = true,
                                  .vector_gather = true};
extern Reading reading;

// Tests: called on the calling thread between the blocks that a CRC reads
// (after the screen's own step), to change the file while it is read. Null
// calls nothing.
using BlockHook = void (*)();
extern BlockHook between_blocks;

// Every value above back to its start-up value, and the chunked reads'
// shared record with them (reset_chunked_reads, kept by file_crc.cpp).
void reset();
void reset_chunked_reads();

}  // namespace crc_state

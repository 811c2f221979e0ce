// The program-wide values of the buttons' operations. Reset together by
// operations_state::reset().
#pragma once

#include <cstdint>

namespace operations_state {

// Track's remembered menu choice.
extern int track_choice;

// The find record that the directory walkers share, allocated at start; its
// allocation is the start-up's test of enough memory.
constexpr int kFindRecordSize = 43;
extern uint8_t* find_record;

// Threads that take CRCs ahead for Write and Verify: -1 as many as the
// processor has beside the caller's own, 0 none (each CRC then taken in turn).
extern int crc_workers;

// The most threads that work ahead of an operation (CRCs, searches): the
// program's thread, which shows and records every file in turn, keeps
// about eight busy on small files, and more only wait on each other's opens
// and closes in the kernel (one table of handles for the whole program).
constexpr int kMostAheadWorkers = 8;
// The threads an operation starts to work ahead of it: crc_workers when
// set, else one for every core the process may use beside its own; at most
// kMostAheadWorkers.
int ahead_workers();

// Every value above back to its start-up value (the find record is freed),
// and Track's menu entries and chosen sample with them (reset_track_menu,
// kept by track_menu.cpp).
void reset();
void reset_track_menu();

}  // namespace operations_state

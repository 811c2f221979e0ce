// The program-wide values of KAVOR's screen phase, in one place so that a
// test can reset them with one call.
#pragma once

#include <cstdint>

// Set when the user stops a walk or Verify with ESC, or when Write cannot
// write a record; only msg_End clears it.
extern bool aborted;
// The message window's cursor: the column before the next character, and
// the row.
extern int msg_col;
extern int msg_row;
// Added by panel_Button to every column it draws (the Paths dialog's slide).
extern int button_shift;
// Length of the button pause, 0 until pause_Calibrate runs. The platform
// times its pauses, so calibration sets it to that pause in milliseconds.
extern uint32_t pause_count;
// Video mode found by video_Setup.
extern int startup_video_mode;
// Track's remembered menu choice.
extern int track_choice;

// The find record that the directory walkers share, allocated at start.
constexpr int kFindRecordSize = 43;
extern uint8_t* find_record;

// Every value above back to its start-up value (the find record is freed).
void reset_program_state();

// The program-wide values of the screens: the message window's cursor, the
// abort flag of the long operations, the buttons' shift, the pause and the
// video mode found at start. Reset together by shell_state::reset().
#pragma once

#include <cstdint>

#include "shell/message_window.h"

namespace shell_state {

// The message window's home: the next character goes to column 37, row 9.
constexpr int kMsgHomeCol = message_window::kLeft;
constexpr int kMsgHomeRow = message_window::kTop;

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

// Every value above back to its start-up value.
void reset();

}  // namespace shell_state

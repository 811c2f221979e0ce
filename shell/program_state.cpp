#include "shell/program_state.h"

bool aborted = false;
int msg_col = 36;
int msg_row = 9;
int button_shift = 0;
uint32_t pause_count = 0;
int startup_video_mode = 3;
int track_choice = 0;
uint8_t* find_record = nullptr;

void reset_program_state() {
  aborted = false;
  msg_col = 36;  // the message window's home: the next character goes to column 37
  msg_row = 9;
  button_shift = 0;
  pause_count = 0;
  startup_video_mode = 3;
  track_choice = 0;
  delete[] find_record;
  find_record = nullptr;
}

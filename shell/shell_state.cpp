/*
 * Holds the values the screens share. Each one starts at what reset() gives it, so a changed start
 * value must change in both places.
 */
#include "shell/shell_state.h"

namespace shell_state {

namespace {
constexpr int kStartVideoMode = 3;
}  // namespace

bool aborted = false;
int msg_col = kMsgHomeCol;
int msg_row = kMsgHomeRow;
int button_shift = 0;
uint32_t pause_count = 0;
int startup_video_mode = kStartVideoMode;

void reset() {
  aborted = false;
  msg_col = kMsgHomeCol;
  msg_row = kMsgHomeRow;
  button_shift = 0;
  pause_count = 0;
  startup_video_mode = kStartVideoMode;
}

}  // namespace shell_state
